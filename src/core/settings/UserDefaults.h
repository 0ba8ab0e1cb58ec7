#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The program's one typed settings store: a JSON object kept in memory and
// written atomically on every change, so Booleans, numbers, strings and
// lists stay distinguishable ("a stored non-Boolean counts as true").
class UserDefaults
{
public:
    explicit UserDefaults(const QString &filePath);

    // The store in $XDG_CONFIG_HOME/quillmere/.
    static UserDefaults &standard();
    // Points the standard store at another folder (tests, sandboxes).
    static void useFolder(const QString &folder);

    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    QJsonValue value(const QString &key) const;
    void setValue(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    std::optional<bool> boolean(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    // Only the string entries of a stored array; absent or no array: none.
    std::optional<QStringList> stringList(const QString &key) const;

    // The switch rule: absent or not a Boolean reads as `fallback`.
    bool flag(const QString &key, bool fallback) const;

private:
    void load() const;
    void save() const;

    QString m_path;
    mutable bool m_loaded = false;
    mutable QJsonObject m_values;
};
