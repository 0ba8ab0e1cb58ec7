#pragma once

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "support/ScopedDefaults.h"

#include <QTemporaryDir>

// The settings model for one test over a fresh store, with the real login
// item writing its entry into a temporary config folder and the real trust
// query (false without an X server).
class ScopedModel
{
public:
    AppModel &model() { return m_model; }
    UserDefaults &store() { return m_defaults.store(); }
    XdgAutostart &loginItem() { return m_loginItem; }

private:
    static bool pointConfigAt(const QTemporaryDir &dir) { return qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }

    ScopedDefaults m_defaults;
    QTemporaryDir m_config;
    // Before the model first asks the login item.
    bool m_configSet = pointConfigAt(m_config);
    XdgAutostart m_loginItem{QStringLiteral("/opt/quillmere/bin/quillmere")};
    XTestTrust m_trust;
    AppModel m_model{m_defaults.store(), m_loginItem, m_trust};
};
