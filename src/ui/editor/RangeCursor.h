#pragma once

#include "core/text/TextRange.h"

#include <QTextCursor>

// A cursor with the characters of `range` selected.
inline QTextCursor rangeCursor(QTextDocument *document, TextRange range)
{
    QTextCursor cursor(document);
    cursor.setPosition(int(range.start));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    return cursor;
}
