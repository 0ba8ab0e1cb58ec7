#pragma once

#include "core/markdown/MarkdownOutline.h"

#include <QString>

// How the outline panel shows a text's headings and what the text holds:
// deeper headings step in and fade, the footer counts words and reading time.
namespace OutlineLook {

// Left padding of a heading's entry.
qreal indent(int level);
qreal opacity(int level);
// Level 1 stands out by its weight.
bool isMedium(int level);

QString noHeadingsText();
// "120 Wörter · 640 Zeichen"
QString countLine(const MarkdownOutline::Stats &stats);
// "etwa 2 Min. Lesezeit", or that there is nothing to read yet.
QString readingLine(const MarkdownOutline::Stats &stats);

}
