#pragma once

#include "core/system/LoginItem.h"

// The login item as an XDG autostart entry. Its Exec passes --autostart,
// which is how a start at login is recognised.
class XdgAutostart : public LoginItem
{
public:
    // `executable` is what the entry starts.
    explicit XdgAutostart(QString executable);

    static QString entryPath();

    bool isEnabled() const override;
    bool setEnabled(bool enabled, QString *error) override;

private:
    QString m_executable;
};
