#include "DictationSetting.h"

#include "core/settings/UserDefaults.h"

namespace DictationSetting {

bool isEnabled()
{
    return UserDefaults::standard().flag(QStringLiteral("dictationEnabled"), true);
}

void setEnabled(bool enabled)
{
    UserDefaults::standard().setValue(QStringLiteral("dictationEnabled"), enabled);
}

}
