#pragma once

#include "core/app/AppActions.h"

#include <QStringList>

// Stands in for the controller and records what the model and its views
// ask of it.
class RecordingActions : public AppActions
{
public:
    QStringList calls;
    bool automaticChecks = true;

    bool automaticUpdateChecks() const override { return automaticChecks; }
    void setAutomaticUpdateChecks(bool enabled) override
    {
        automaticChecks = enabled;
        calls << QStringLiteral("autoUpdate:%1").arg(enabled);
    }
    bool isMarkdownDefault() const override { return true; }
    QCoro::Task<bool> makeMarkdownDefault() override
    {
        calls << QStringLiteral("makeMarkdownDefault");
        co_return true;
    }
};
