#pragma once

#include <QObject>
#include <QString>
#include <optional>

class UserDefaults;

// The update controller: its automatic-check flag and the quietly offered
// update that the status menu shows.
class Updater : public QObject
{
    Q_OBJECT
public:
    explicit Updater(UserDefaults &defaults, QObject *parent = nullptr);

    bool automaticChecks() const;
    void setAutomaticChecks(bool enabled);

    std::optional<QString> pendingVersion() const { return m_pendingVersion; }

    // Applies the older "UpdateCheckEnabled" flag once.
    void start();

private:
    UserDefaults &m_defaults;
    std::optional<QString> m_pendingVersion;
};
