/*
 * Provides static factories that each create one sound control, give it an object name, and bind
 * it to an AppModel binding and that binding's change signal through SettingsBindings. The
 * constructor calls all four factories and lays out the results in a grid: labels in column 0,
 * controls in column 1. Because each factory takes its own parent, the same controls can also be
 * built for other layouts.
 */
#include "SoundControls.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/moods/AmbienceLevel.h"
#include "core/moods/KeySound.h"
#include "ui/settings/SegmentedPicker.h"
#include "ui/settings/SettingsBindings.h"
#include "ui/settings/ToggleSwitch.h"

#include <QGridLayout>
#include <QLabel>

SoundControls::SoundControls(AppModel &model, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // The list order is the row order. Row i gets its label in column 0 and its control in column
    // 1.
    const QList<std::pair<QString, QWidget *>> rows{
        {QStringLiteral("Hintergrundklang"), ambiencePicker(model, this)},
        {QStringLiteral("Tippger\u00E4usch"), keySoundPicker(model, this)},
        {QStringLiteral("Videos und Musik anhalten"), pauseMediaSwitch(model, this)},
        {dictationTitle(), dictationSwitch(model, this)},
    };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows.at(i).first, this), i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(rows.at(i).second, i, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The empty third column absorbs extra width, so labels and controls keep their natural widths
    // at the left.
    grid->setColumnStretch(2, 1);
}

QString SoundControls::dictationTitle()
{
    // The shortcut part goes through KeyDisplay::shown rather than being written out.
    return QStringLiteral("Diktieren mit ") + KeyDisplay::shown(QStringLiteral("\u2318D"));
}

SegmentedPicker *SoundControls::ambiencePicker(AppModel &model, QWidget *parent)
{
    QList<SegmentedPicker::Option> options;
    // One segment per entry of AmbienceLevel::all(), in that order. The title is shown and the id
    // is the segment's value.
    for (const AmbienceLevel &level : AmbienceLevel::all())
        options.append({level.title, level.id});
    auto *picker = new SegmentedPicker(options, parent);
    picker->setObjectName(QStringLiteral("ambiencePicker"));
    SettingsBindings::bind(picker, model, model.ambienceBinding(), &AppModel::ambienceLevelIDChanged);
    return picker;
}

SegmentedPicker *SoundControls::keySoundPicker(AppModel &model, QWidget *parent)
{
    QList<SegmentedPicker::Option> options;
    for (const KeySound &sound : KeySound::all())
        options.append({sound.title, sound.id});
    // The "off" segment is always last. Its value is KeySound::off(), so the binding treats it
    // like any other sound id.
    options.append({QStringLiteral("Aus"), KeySound::off()});
    auto *picker = new SegmentedPicker(options, parent);
    picker->setObjectName(QStringLiteral("keySoundPicker"));
    SettingsBindings::bind(picker, model, model.keySoundBinding(), &AppModel::keySoundIDChanged);
    return picker;
}

ToggleSwitch *SoundControls::pauseMediaSwitch(AppModel &model, QWidget *parent)
{
    // Empty text: the grid row's label serves as the title, so the switch draws only its track and
    // knob.
    auto *control = new ToggleSwitch(QString(), parent);
    control->setObjectName(QStringLiteral("pauseMediaSwitch"));
    SettingsBindings::bind(control, model, model.pauseMediaBinding(), &AppModel::pauseMediaChanged);
    return control;
}

ToggleSwitch *SoundControls::dictationSwitch(AppModel &model, QWidget *parent)
{
    auto *control = new ToggleSwitch(QString(), parent);
    control->setObjectName(QStringLiteral("dictationSwitch"));
    SettingsBindings::bind(control, model, model.dictationBinding(), &AppModel::dictationEnabledChanged);
    return control;
}
