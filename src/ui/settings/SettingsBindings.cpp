/*
 * Each bind() shows the binding's value at once and again on the given model signal. On user input
 * it writes through the binding, then reads back, so the control settles on the stored value. The
 * control is the connections' context, so they end with it.
 */
#include "SettingsBindings.h"

#include "ui/settings/SegmentedPicker.h"
#include "ui/settings/ToggleSwitch.h"

namespace SettingsBindings {

void bind(ToggleSwitch *control, AppModel &model, AppModel::Binding<bool> binding, Changed changed)
{
    const auto show = [control, get = binding.get] { control->setChecked(get()); };
    show();
    QObject::connect(&model, changed, control, show);
    QObject::connect(control, &ToggleSwitch::clicked, control, [show, set = binding.set](bool checked) {
        set(checked);
        show();
    });
}

void bind(SegmentedPicker *control, AppModel &model, AppModel::Binding<QString> binding, Changed changed)
{
    const auto show = [control, get = binding.get] { control->setValue(get()); };
    show();
    QObject::connect(&model, changed, control, show);
    QObject::connect(control, &SegmentedPicker::chosen, control, [show, set = binding.set](const QString &value) {
        set(value);
        show();
    });
}

}
