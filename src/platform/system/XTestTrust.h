#pragma once

#include "core/system/AccessibilityTrust.h"

// On X11 any client may post synthetic keys once the server offers XTEST;
// there is no permission to grant elsewhere.
class XTestTrust : public AccessibilityTrust
{
public:
    bool isTrusted() const override;
    // Nothing to ask for: the server either offers XTEST or not.
    void requestAccess() const override {}
};
