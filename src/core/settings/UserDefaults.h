#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The program's one typed settings store: a JSON object kept in memory and
// written atomically on every change, so Booleans, numbers, strings and
// lists stay distinguishable ("a stored non-Boolean counts as true").
//
// One store is made where the program is put together and handed to whoever
// reads or writes settings; there is no process-wide instance. Every change
// goes through setValue() or remove() and is announced by changed(), so
// writers never have to know who follows a setting. A change made to the
// file from outside while the program runs is not noticed.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);

    // $XDG_CONFIG_HOME/quillmere/defaults.json
    static QString standardPath();

    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    QJsonValue value(const QString &key) const;
    // Writing the value a key already has changes nothing and announces nothing.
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

    // Calls `action` in `context` whenever `key` changes.
    template<typename Action>
    QMetaObject::Connection onChange(const QString &key, const QObject *context, Action action)
    {
        return connect(this, &UserDefaults::changed, context, [key, action](const QString &changedKey) {
            if (changedKey == key)
                action();
        });
    }

Q_SIGNALS:
    // After the new value is in memory (and, where possible, on disk).
    void changed(const QString &key);

private:
    void load() const;
    void save() const;

    QString m_path;
    mutable bool m_loaded = false;
    // An unreadable file that could not be moved aside is never overwritten.
    mutable bool m_keepFile = false;
    mutable QJsonObject m_values;
};
