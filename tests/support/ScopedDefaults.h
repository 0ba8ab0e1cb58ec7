#pragma once

#include "core/settings/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

// A fresh, empty settings store in a temporary folder for one test.
class ScopedDefaults
{
public:
    UserDefaults &store() { return m_store; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    UserDefaults m_store{QDir(m_dir.path()).filePath(QStringLiteral("defaults.json"))};
};
