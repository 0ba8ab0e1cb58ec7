#pragma once

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"

class SegmentedPicker;
class ToggleSwitch;

// Ties a control to one of the model's bindings: a click writes through
// the binding, and the control shows the binding's value whenever the
// model announces the property, also right after a write the binding
// refused (a login item that could not change shows its real state).
namespace SettingsBindings {

using Changed = void (AppModel::*)();

void bind(ToggleSwitch *control, AppModel &model, AppModel::Binding<bool> binding, Changed changed);
void bind(SegmentedPicker *control, AppModel &model, AppModel::Binding<QString> binding, Changed changed);

}
