#pragma once

#include <QObject>

// The route from the settings model and its views back to the application
// controller, for what is not a setting in the store. The model holds it
// through a QPointer, so it never keeps the controller alive.
class AppActions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool automaticUpdateChecks() const = 0;
    virtual void setAutomaticUpdateChecks(bool enabled) = 0;
    virtual bool isMarkdownDefault() const = 0;
};
