#pragma once

#include "core/media/NowPlayingState.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What a query asks of the now-playing player, besides its state.
enum class NowPlayingMode {
    State, // only ask
    Pause, // pause it if it plays
    Play,  // play it if it is paused
};

// The name the bridge reads in QM_MODE.
inline QString modeName(NowPlayingMode mode)
{
    switch (mode) {
    case NowPlayingMode::Pause:
        return QStringLiteral("pause");
    case NowPlayingMode::Play:
        return QStringLiteral("play");
    case NowPlayingMode::State:
        break;
    }
    return QStringLiteral("state");
}

// Asks which program plays media and may tell it to pause or play. Any
// failure (no bridge, no bus, a hang, an unreadable answer) is no answer,
// logged by the implementation, never an error.
class NowPlayingQuery
{
public:
    virtual ~NowPlayingQuery() = default;
    // With `playerPid` (the player paused earlier) the answer is about
    // that player, pid 0 once it is gone, unless another one plays: a
    // resume must not start media the user paused elsewhere.
    virtual QCoro::Task<std::optional<NowPlayingState>> query(NowPlayingMode mode, qint32 playerPid = 0) = 0;
};
