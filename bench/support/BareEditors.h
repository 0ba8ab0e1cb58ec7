#pragma once

#include "ui/editor/FocusTextView.h"

#include <QPlainTextEdit>
#include <QTextEdit>

// Qt's own text widgets as the writing view's yardstick: the same font and
// size, plain text, wrapped at the width, nothing styled.
template<typename Bare>
void likeView(Bare &bare, const FocusTextView &view)
{
    bare.setFont(view.bodyFont());
    bare.document()->setDefaultFont(view.bodyFont());
    bare.resize(view.size());
    bare.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if constexpr (std::is_same_v<Bare, QTextEdit>)
        bare.setAcceptRichText(false);
}
