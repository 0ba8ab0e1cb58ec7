#include "DictationCleanup.h"

#include "core/settings/UserDefaults.h"

namespace {
const QString kCleanup = QStringLiteral("dictationCleanup");
const QString kGlossary = QStringLiteral("dictationGlossary");
}

namespace DictationCleanup {

bool isEnabled()
{
    return UserDefaults::standard().flag(kCleanup, true);
}

void setEnabled(bool enabled)
{
    UserDefaults::standard().setValue(kCleanup, enabled);
}

QString glossaryText()
{
    return UserDefaults::standard().string(kGlossary).value_or(QStringLiteral("Quillmere"));
}

void setGlossaryText(const QString &text)
{
    UserDefaults::standard().setValue(kGlossary, text);
}

std::optional<QString> unavailableReason()
{
    return QStringLiteral("Kein lokales Sprachmodell eingerichtet.");
}

}
