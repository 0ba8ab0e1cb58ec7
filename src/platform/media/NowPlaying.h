#pragma once

#include "core/media/NowPlayingQuery.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The now-playing query through the bridge library in a perl child: perl
// loads the library and calls its export, which prints one line and ends
// the child. A hang or crash on the bus stays in that child, which is
// terminated after three seconds and killed if it still lingers.
//
// The child inherits nothing: it sees the library, the mode, the session
// bus and the player paused earlier, so no PERL5OPT or LD_PRELOAD of the
// program's own environment reaches it.
class NowPlaying : public NowPlayingQuery
{
public:
    static inline const QString interpreter = QStringLiteral("/usr/bin/perl");

    // lib/quillmere/mediabridge.so beside the program's bin/ folder.
    static QString installedLibrary();

    explicit NowPlaying(const QString &library = installedLibrary());

    QCoro::Task<std::optional<NowPlayingState>> query(NowPlayingMode mode, qint32 playerPid = 0) override;

    // "-e" and the loader script.
    static QStringList arguments();
    // The child's whole environment: QM_LIB, QM_MODE, the session bus's
    // address when there is one, and QM_PID when `playerPid` is set.
    static QProcessEnvironment environment(const QString &library, NowPlayingMode mode, qint32 playerPid);

private:
    QString m_library;
};
