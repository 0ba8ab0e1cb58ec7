// A media player on the session bus that owns every MPRIS name given on
// its command line through one connection, as a program with several
// players in one process does. It plays until told to pause, and prints
// "PlaybackStatus" for each time its state is asked and "Pause" or "Play"
// for each command; "ready" once the names are taken. With
// "--cannot-pause" it says so in CanPause (and pauses all the same).
// Usage: mpris_peer [--cannot-pause] NAME...

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}

class Player : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(bool CanPause READ canPause)

public:
    explicit Player(bool canPause)
        : m_canPause(canPause)
    {
    }

    QString playbackStatus() const
    {
        say("PlaybackStatus");
        return m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
    }
    bool canPause() const { return m_canPause; }

public Q_SLOTS:
    void Pause()
    {
        say("Pause");
        m_playing = false;
    }
    void Play()
    {
        say("Play");
        m_playing = true;
    }

private:
    bool m_canPause;
    bool m_playing = true;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList names = app.arguments().mid(1);
    Player player(!names.removeOne(QStringLiteral("--cannot-pause")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
        std::fprintf(stderr, "mpris_peer: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    for (const QString &name : std::as_const(names)) {
        if (!bus.registerService(name)) {
            std::fprintf(stderr, "mpris_peer: %s: %s\n", qPrintable(name), qPrintable(bus.lastError().message()));
            return 1;
        }
    }
    say("ready");
    return app.exec();
}

#include "mpris_peer.moc"
