#pragma once

#include <QString>

// The platform's record that the program starts at login.
class LoginItem
{
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // False with a readable reason in `error` when the change failed.
    virtual bool setEnabled(bool enabled, QString *error) = 0;
};
