#pragma once

#include <QStringView>

// Trimming as the Markdown rules say it: spaces and tabs only (unlike
// QString::trimmed, which takes line breaks and every Unicode space too),
// or one character such as the closing "#" of a heading.
namespace Trim {

// A space or a tab.
bool isBlank(QChar c);

// `text` without spaces and tabs at either end.
QStringView blanks(QStringView text);

// `text` without `c` at either end.
QStringView character(QStringView text, QChar c);

// `text` without the characters at either end for which `strip` holds.
QStringView matching(QStringView text, bool (*strip)(QChar));

}
