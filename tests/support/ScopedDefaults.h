#pragma once

#include "core/settings/UserDefaults.h"

#include <QTemporaryDir>

// A fresh, empty settings store in a temporary folder for one test.
class ScopedDefaults
{
public:
    ScopedDefaults() { UserDefaults::useFolder(m_dir.path()); }

    UserDefaults &store() { return UserDefaults::standard(); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
