#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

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
    // Makes the program the default for Markdown files; the answer is
    // whether it is now, and the model has read it again.
    virtual QCoro::Task<bool> makeMarkdownDefault() = 0;
};
