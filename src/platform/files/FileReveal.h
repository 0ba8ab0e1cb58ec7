#pragma once

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

// Shows a file or folder selected in the file manager. The desktop's file
// manager is asked over D-Bus (org.freedesktop.FileManager1.ShowItems);
// when none answers within the timeout, the folder holding the item is
// opened with xdg-open instead, without the selection.
class FileReveal
{
public:
    enum class Outcome {
        Shown,        // a file manager took the request
        FolderOpened, // xdg-open was started on the containing folder
        Failed,       // neither: logged
    };

    explicit FileReveal(QDBusConnection bus = QDBusConnection::sessionBus(),
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

    QCoro::Task<Outcome> reveal(QString path);

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
};
