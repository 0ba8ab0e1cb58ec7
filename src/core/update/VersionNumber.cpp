/*
 * parse splits on dots and accepts only non-empty runs of ASCII digits that fit an int; isNewer
 * pads the shorter list with zeros and compares the lists element by element.
 */
#include "VersionNumber.h"

#include <algorithm>

namespace VersionNumber {

std::optional<QList<int>> parse(const QString &text)
{
    QList<int> parts;
    for (const QStringView part : QStringView(text).split(u'.')) {
        // toInt() alone would take signs and spaces.
        if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        const int number = part.toInt(&ok);
        // Digit runs too large for an int fail here.
        if (!ok)
            return std::nullopt;
        parts << number;
    }
    return parts;
}

bool isNewer(const QString &candidate, const QString &current)
{
    std::optional<QList<int>> offered = parse(candidate);
    std::optional<QList<int>> running = parse(current);
    if (!offered || !running)
        return false;
    const qsizetype length = std::max(offered->size(), running->size());
    // "1.3" against "1.2.9": [1,3,0] beats [1,2,9] at the second element.
    offered->resize(length, 0);
    running->resize(length, 0);
    return *offered > *running;
}

}
