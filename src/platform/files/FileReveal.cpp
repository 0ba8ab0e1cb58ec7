/*
 * Reveals an item in the file manager. The absolute path goes as a file URL to
 * FileManager1.ShowItems on the given bus, and only a reply message counts as shown. An error, a
 * timeout or a missing bus connection falls back to starting xdg-open, detached, on the item's
 * parent folder, and each fallback is logged.
 */
#include "FileReveal.h"

#include "core/log/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>

FileReveal::FileReveal(QDBusConnection bus, std::chrono::milliseconds timeout)
    : m_bus(std::move(bus))
    , m_timeout(timeout)
{
}

QCoro::Task<FileReveal::Outcome> FileReveal::reveal(QString path)
{
    const QString item = QFileInfo(path).absoluteFilePath();
    if (m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, which is left empty here.
        call << QStringList{QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded)} << QString();
        const QDBusPendingCall pending = m_bus.asyncCall(call, int(m_timeout.count()));
        const QDBusMessage answer = co_await pending;
        if (answer.type() == QDBusMessage::ReplyMessage)
            co_return Outcome::Shown;
        Log::line(QStringLiteral("no file manager showed %1 (%2); opening its folder").arg(item, answer.errorMessage()));
    }
    // For /data/notes/a.md this is /data/notes; a folder item likewise opens its parent.
    const QString folder = QFileInfo(item).path();
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        co_return Outcome::FolderOpened;
    Log::line(QStringLiteral("opening the folder %1 failed: xdg-open could not be started").arg(folder));
    co_return Outcome::Failed;
}
