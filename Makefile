# make run  — install what is missing, build, start Quillmere
# make test — install what is missing, build, run every test
BUILD ?= build
JOBS ?= 2

.PHONY: deps configure build run test clean emoji-data sounds

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/quillmere

test: build
	ctest --test-dir $(BUILD) --output-on-failure

clean:
	rm -rf $(BUILD)

# Regenerates resources/emoji.tsv from Debian's Unicode data (the packages
# unicode-data and unicode-cldr-core, about 230 MB, needed only for this).
emoji-data: configure
	cmake --build $(BUILD) -j$(JOBS) --target emoji-table
	$(BUILD)/tools/emoji-table resources/emoji.tsv

# Regenerates the ambient loops (resources/sounds) and key clicks
# (resources/keys) with our own synthesizer; the same files every time.
sounds: configure
	cmake --build $(BUILD) -j$(JOBS) --target sound-synth
	$(BUILD)/tools/sound-synth resources
