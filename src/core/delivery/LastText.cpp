#include "LastText.h"

#include "core/settings/SettingsKey.h"
#include "core/settings/UserDefaults.h"
#include "core/text/Graphemes.h"

#include <QJsonArray>

namespace {

constexpr int kLimit = 5;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QString trimSpacesAndTabs(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(s.at(start)))
        ++start;
    while (end > start && blank(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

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
    list.removeAll(text);
    list.prepend(text);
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
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text.at(i))) {
            if (i > start) {
                first = text.mid(start, i - start);
                break;
            }
            start = i + 1;
        }
    }
    QString result = trimSpacesAndTabs(first);
    if (Graphemes::isLongerThan(result, length))
        result = trimSpacesAndTabs(Graphemes::prefix(result, length)) + QStringLiteral(" \u2026");
    return result;
}

}
