#include "FileNames.h"

#include "core/text/Graphemes.h"
#include "core/text/Trim.h"

namespace {

constexpr int kTitleNameLength = 80;

// Every character of `separators` splits `name`; the pieces are joined by
// single spaces.
QString splitAndJoin(const QString &name, QStringView separators)
{
    QString joined;
    joined.reserve(name.size());
    for (const QChar c : name)
        joined.append(separators.contains(c) ? QChar(u' ') : c);
    return joined;
}

}

namespace FileNames {

QString safe(const QString &name)
{
    return Trim::matching(splitAndJoin(name, u"/:\\\n"), [](QChar c) { return c.isSpace() || c == u'.'; }).toString();
}

QString fromTitle(const QString &title)
{
    QString name = title;
    name.remove(QStringLiteral(" \u2026"));
    name = Trim::blanks(splitAndJoin(name, u"/:\\?%*|\"<>\n")).toString();
    // A leading dot would hide the document from the library's own listing.
    while (name.startsWith(u'.'))
        name = Trim::blanks(QStringView(name).sliced(1)).toString();
    return Graphemes::prefix(name, kTitleNameLength);
}

}
