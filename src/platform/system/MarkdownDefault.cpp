/*
 * Makes this program the text/markdown handler in two steps. It first makes sure a desktop entry
 * exists where the desktop searches, writing one into the user's applications folder from the
 * template beside the executable. It then runs xdg-mime default. Success is judged by asking
 * xdg-mime afterwards, not by how the setting command exited, and any obstacle is logged rather
 * than returned.
 */
#include "MarkdownDefault.h"

#include "core/log/Log.h"
#include "platform/system/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

namespace {

const QString kMarkdownType = QStringLiteral("text/markdown");
constexpr int kXdgMimeTimeoutMs = 10000;

}

MarkdownDefault::MarkdownDefault(QString executable)
    : m_executable(std::move(executable))
{
}

QString MarkdownDefault::desktopId()
{
    return QStringLiteral("app.quillmere.Quillmere.desktop");
}

QString MarkdownDefault::named()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kMarkdownType});
    // A hung or crashed xdg-mime yields an empty name, which never equals desktopId(), so it reads
    // as not the default.
    if (!query.waitForFinished(kXdgMimeTimeoutMs) || query.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool MarkdownDefault::isDefault() const
{
    return named() == desktopId();
}

std::optional<QString> MarkdownDefault::installEntry() const
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString userEntry = applications + u'/' + desktopId();
    // locate searches the user folder first, then the system ones. An entry found anywhere but the
    // user's own path counts as installed, and nothing is written. Our own user entry is
    // rewritten, so its Exec follows the current executable.
    const QString known = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId());
    // An installed entry is the one the desktop should start.
    if (!known.isEmpty() && QFileInfo(known) != QFileInfo(userEntry))
        return std::nullopt;

    // For an executable in /opt/q/bin the template is read from /opt/q/bin/../share/applications.
    const QString templatePath = QFileInfo(m_executable).absolutePath() + QStringLiteral("/../share/applications/")
        + desktopId();
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot read %1: %2").arg(QDir::cleanPath(templatePath), source.errorString());
    QByteArrayList lines = source.readAll().split('\n');
    // Every line starting with Exec= is replaced and other lines stay as the template has them; %F
    // lets the desktop pass the opened files.
    for (QByteArray &line : lines) {
        if (line.startsWith("Exec="))
            line = "Exec=" + DesktopExec::bareWherePossible(m_executable).toUtf8() + " %F";
    }

    if (!QDir().mkpath(applications))
        return QStringLiteral("cannot create %1").arg(applications);
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry whole.
    QSaveFile entry(userEntry);
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("cannot write %1: %2").arg(userEntry, entry.errorString());
    entry.write(lines.join('\n'));
    if (!entry.commit())
        return QStringLiteral("cannot write %1: %2").arg(userEntry, entry.errorString());
    return std::nullopt;
}

QCoro::Task<bool> MarkdownDefault::makeDefault() const
{
    std::optional<QString> error = installEntry();
    if (!error) {
        const QString program = QStringLiteral("xdg-mime");
        const QStringList arguments{QStringLiteral("default"), desktopId(), kMarkdownType};
        QProcess xdgMime;
        auto process = qCoro(xdgMime);
        const bool started = co_await process.start(program, arguments);
        const bool finished = started && co_await process.waitForFinished(std::chrono::milliseconds(kXdgMimeTimeoutMs));
        // xdg-mime answers 0 even when it could not write the list; what
        // it says on standard error is the failure.
        const QString said = QString::fromLocal8Bit(xdgMime.readAllStandardError()).trimmed();
        if (!finished)
            error = xdgMime.errorString();
        else if (xdgMime.exitStatus() != QProcess::NormalExit || xdgMime.exitCode() != 0 || !said.isEmpty())
            error = said.isEmpty() ? QStringLiteral("xdg-mime exited with %1").arg(xdgMime.exitCode()) : said;
    }
    // Asked even after an error: the answer is what xdg-mime names now, so an association made
    // earlier still returns true.
    const QString now = named();
    const bool isNow = now == desktopId();
    if (!error && !isNow)
        error = now.isEmpty() ? QStringLiteral("xdg-mime names no application for %1").arg(kMarkdownType)
                              : QStringLiteral("xdg-mime names %1 for %2").arg(now, kMarkdownType);
    if (error)
        Log::line(QStringLiteral("not the Markdown default: ") + *error);
    co_return isNow;
}
