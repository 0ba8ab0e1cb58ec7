/*
 * Keeps the delivered texts in the settings store, most recent first and capped at five, and
 * builds short one-line titles for them. recent() falls back to an older single-text key. add()
 * rewrites the list and removes that key, so the old form moves into the list on the first add.
 */
#include "LastText.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/text/Graphemes.h"
#include "core/text/LineBreaks.h"
#include "core/text/Trim.h"

#include <QJsonArray>

namespace {

constexpr int kLimit = 5;

}

namespace LastText {

bool isEnabled(const UserDefaults &defaults)
{
    return defaults.flag(SettingsKey::keepRecentTexts, true);
}

void setEnabled(UserDefaults &defaults, bool enabled)
{
    defaults.setValue(SettingsKey::keepRecentTexts, enabled);
    if (!enabled)
        clear(defaults);
}

QStringList recent(const UserDefaults &defaults)
{
    // A present list key wins over the older key; a value there that is not a string list reads as
    // an empty list.
    if (defaults.contains(SettingsKey::recentTexts))
        return defaults.stringList(SettingsKey::recentTexts).value_or(QStringList());
    if (const std::optional<QString> last = defaults.string(SettingsKey::lastText))
        return {*last};
    return {};
}

void add(UserDefaults &defaults, const QString &text)
{
    if (!isEnabled(defaults))
        return;
    QStringList list = recent(defaults);
    // Removing the text before prepending it moves a repeated text to the front instead of storing
    // it twice.
    list.removeAll(text);
    list.prepend(text);
    // A sixth distinct text pushes the oldest one off the end.
    while (list.size() > kLimit)
        list.removeLast();
    defaults.setValue(SettingsKey::recentTexts, QJsonArray::fromStringList(list));
    defaults.remove(SettingsKey::lastText);
}

void clear(UserDefaults &defaults)
{
    defaults.remove(SettingsKey::recentTexts);
    defaults.remove(SettingsKey::lastText);
}

QString title(const QString &text, int length)
{
    QString first;
    qsizetype start = 0;
    // The loop runs one past the end, so a last line without a break still counts; consecutive
    // breaks move start past each other, which skips empty lines.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || LineBreaks::isLineBreak(text.at(i))) {
            if (i > start) {
                first = text.mid(start, i - start);
                break;
            }
            start = i + 1;
        }
    }
    QString result = Trim::blanks(first).toString();
    if (Graphemes::isLongerThan(result, length))
        result = Trim::blanks(Graphemes::prefix(result, length)).toString() + QStringLiteral(" \u2026");
    return result;
}

}
