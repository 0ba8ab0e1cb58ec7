/*
 * Keeps the login item as one autostart file. Enabling writes it whole with --autostart after a
 * quoted Exec, and disabling deletes it. isEnabled reads it back and treats a file a session
 * manager switched off as disabled.
 */
#include "XdgAutostart.h"

#include "platform/system/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

XdgAutostart::XdgAutostart(QString executable)
    : m_executable(std::move(executable))
{
}

QString XdgAutostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/app.quillmere.Quillmere.desktop");
}

bool XdgAutostart::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An entry switched off by a desktop's session settings stays on disk.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // A file that exists and holds neither line, even an empty file, counts as enabled.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool XdgAutostart::setEnabled(bool enabled, QString *error)
{
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        // A missing file is already disabled and counts as success.
        if (file.exists() && !file.remove()) {
            *error = file.errorString();
            return false;
        }
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // Written through QSaveFile, so the old entry stays until the commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    // Rewriting the whole file drops any Hidden or disabled flag, so enabling undoes a switch-off
    // made in session settings.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Quillmere\n"
                                         "Exec=%1 --autostart\n"
                                         "Icon=app.quillmere.Quillmere\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(DesktopExec::quoted(m_executable));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
