# make run  — install what is missing, build, start Quillmere
# make test — install what is missing, build, run every test
BUILD ?= build
JOBS ?= 2

.PHONY: deps configure build run test clean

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
