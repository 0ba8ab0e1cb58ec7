// Plays the desktop's file manager on the session bus: it owns
// org.freedesktop.FileManager1 and prints each ShowItems call as
// "ShowItems <uri>…", after "ready" once the name is taken. With
// "--silent" it takes the calls but never answers them.
// Usage: file_manager_peer [--silent]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <cstdio>

class FileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FileManager(bool silent)
        : m_silent(silent)
    {
    }

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId, const QDBusMessage &message)
    {
        Q_UNUSED(startupId);
        std::printf("ShowItems %s\n", qPrintable(uris.join(u' ')));
        std::fflush(stdout);
        if (m_silent) {
            message.setDelayedReply(true);
            m_unanswered.append(message);
        }
    }

private:
    bool m_silent;
    QList<QDBusMessage> m_unanswered;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FileManager manager(app.arguments().contains(QStringLiteral("--silent")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fprintf(stderr, "file_manager_peer: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "file_manager_peer.moc"
