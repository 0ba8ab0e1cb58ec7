#include "LastText.h"

#include "core/settings/UserDefaults.h"
#include "core/text/Graphemes.h"

#include <QJsonArray>

namespace {

const QString kRecentTexts = QStringLiteral("recentTexts");
const QString kLastText = QStringLiteral("lastText");
const QString kKeepRecentTexts = QStringLiteral("keepRecentTexts");
constexpr int kLimit = 5;

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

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

bool isEnabled()
{
    return defaults().flag(kKeepRecentTexts, true);
}

void setEnabled(bool enabled)
{
    defaults().setValue(kKeepRecentTexts, enabled);
    if (!enabled)
        clear();
}

QStringList recent()
{
    if (defaults().contains(kRecentTexts))
        return defaults().stringList(kRecentTexts).value_or(QStringList());
    if (const std::optional<QString> last = defaults().string(kLastText))
        return {*last};
    return {};
}

void add(const QString &text)
{
    if (!isEnabled())
        return;
    QStringList list = recent();
    list.removeAll(text);
    list.prepend(text);
    while (list.size() > kLimit)
        list.removeLast();
    defaults().setValue(kRecentTexts, QJsonArray::fromStringList(list));
    defaults().remove(kLastText);
}

void clear()
{
    defaults().remove(kRecentTexts);
    defaults().remove(kLastText);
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
