/*
 * Keeps settings as one JSON object, read lazily from a file on first access and written back
 * whole after every change. Every getter passes through load(), which runs once. setValue() and
 * remove() change the object in memory, call save() and then emit changed(). A file that is
 * present but cannot be opened or parsed is moved aside and replaced on the next save; if it
 * cannot be moved, saving stops for the rest of the run.
 */
#include "UserDefaults.h"

#include "core/files/UnreadableFile.h"
#include "core/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
{
}

QString UserDefaults::standardPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("quillmere/defaults.json"));
}

void UserDefaults::load() const
{
    if (m_loaded)
        return;
    // Set before reading, so a file that failed to load is not tried again on each later access;
    // m_values then stays empty.
    m_loaded = true;
    QFile file(m_path);
    // A missing file gives an empty store, and the first save creates the file.
    if (!file.exists())
        return;
    QString problem;
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (doc.isObject()) {
            m_values = doc.object();
            return;
        }
        // Picks the most specific reason for the log: the parser's message, or a note that valid
        // JSON held an array or a single value.
        problem = error.error != QJsonParseError::NoError ? error.errorString()
            : doc.isArray()                                ? QStringLiteral("a JSON array, not an object")
                                                           : QStringLiteral("not a JSON object");
    } else {
        problem = file.errorString();
    }
    // Keep the unreadable file beside the new one instead of overwriting it.
    if (const std::optional<QString> aside = UnreadableFile::keepAside(m_path)) {
        Log::line(QStringLiteral("settings file %1 is unreadable (%2); kept as %3").arg(m_path, problem, *aside));
        return;
    }
    // Without this, the next save() would overwrite the unreadable file.
    m_keepFile = true;
    Log::line(QStringLiteral("settings file %1 is unreadable (%2) and cannot be moved aside; changed settings "
                             "last until the program ends")
                  .arg(m_path, problem));
}

void UserDefaults::save() const
{
    if (m_keepFile)
        return;
    // Creates the folder on the first save. QSaveFile writes to a temporary file and replaces the
    // target only on commit, so a failed write leaves the old file whole.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::line(QStringLiteral("saving %1 failed: %2").arg(m_path, file.errorString()));
        return;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        Log::line(QStringLiteral("saving %1 failed: %2").arg(m_path, file.errorString()));
}

bool UserDefaults::contains(const QString &key) const
{
    load();
    return m_values.contains(key);
}

QJsonValue UserDefaults::value(const QString &key) const
{
    load();
    return m_values.value(key);
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value)
{
    load();
    // An unchanged value skips both the disk write and the signal.
    if (m_values.contains(key) && m_values.value(key) == value)
        return;
    m_values.insert(key, value);
    save();
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString &key)
{
    load();
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    save();
    Q_EMIT changed(key);
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    const std::optional<double> n = number(key);
    // Accepts only whole numbers: 3.0 gives 3, and 2.5 gives nothing.
    if (!n || std::floor(*n) != *n)
        return std::nullopt;
    return static_cast<qint64>(*n);
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &entry : v.toArray()) {
        // Entries that are not strings are dropped, so ["a", 1, "b"] reads as a, b.
        if (entry.isString())
            list.append(entry.toString());
    }
    return list;
}

bool UserDefaults::flag(const QString &key, bool fallback) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? v.toBool() : fallback;
}
