#pragma once

#include <QString>
#include <QWidget>

class AppModel;
class SegmentedPicker;
class ToggleSwitch;

// The sound settings as a grid of four labelled rows, for the tour. The
// settings form shows the same controls in its own rows, so each control
// is made here, named and bound, for both.
class SoundControls : public QWidget
{
    Q_OBJECT
public:
    explicit SoundControls(AppModel &model, QWidget *parent = nullptr);

    // "Diktieren mit Strg+D"
    static QString dictationTitle();

    static SegmentedPicker *ambiencePicker(AppModel &model, QWidget *parent);
    // One segment per key sound, then "Aus".
    static SegmentedPicker *keySoundPicker(AppModel &model, QWidget *parent);
    static ToggleSwitch *pauseMediaSwitch(AppModel &model, QWidget *parent);
    static ToggleSwitch *dictationSwitch(AppModel &model, QWidget *parent);
};
