#pragma once

#include <QObject>

struct Mood;

// The route from the settings model and its views back to the application
// controller. The model holds it through a QPointer, so it never keeps the
// controller alive.
class AppActions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool automaticUpdateChecks() const = 0;
    virtual void setAutomaticUpdateChecks(bool enabled) = 0;
    virtual bool isMarkdownDefault() const = 0;

    virtual void switchOverlayMood(const Mood &mood) = 0;
    virtual void setAmbienceSound(const QString &sound) = 0;
    virtual void setAmbienceVolume(float volume) = 0;
    virtual void setAmbienceKeySound(const QString &id) = 0;

    virtual bool isDictationRunning() const = 0;
    // Stops a running dictation in a task of its own, announcing the smoothing.
    virtual void stopDictationAnnounced() = 0;
    virtual void configureDictation() = 0;
};
