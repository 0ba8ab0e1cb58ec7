#pragma once

#include <QString>
#include <optional>

// The now-playing bridge's answer: which process plays media, whether it
// plays, and whether a pause or play command reached it. The bridge says
// it in one line, "pid=%d playing=%d sent=%d"; anything that does not
// carry all three is no answer.
struct NowPlayingState
{
    qint32 pid = 0; // 0: no player
    bool playing = false;
    bool sent = false;

    bool operator==(const NowPlayingState &) const = default;

    // Reads key=integer pairs between whitespace; other tokens are
    // ignored, a later pair replaces an earlier one. A pid beyond 32 bits
    // is no answer.
    static std::optional<NowPlayingState> parse(const QString &text);
};
