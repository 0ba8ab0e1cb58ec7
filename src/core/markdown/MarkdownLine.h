#pragma once

#include "MarkdownStylePlan.h"

#include <QStringView>
#include <vector>

// One paragraph being styled: a format per character, changed rule by rule,
// then handed out as runs. Syntax on the active line is dimmed, elsewhere
// hidden.
class MarkdownLine
{
public:
    MarkdownLine(QStringView text, bool active);

    QStringView text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    bool isActive() const { return m_active; }

    template<typename Change>
    void apply(qsizetype start, qsizetype end, Change change)
    {
        for (qsizetype i = qMax(start, qsizetype(0)); i < qMin(end, size()); ++i)
            change(m_formats[size_t(i)]);
    }
    void hide(qsizetype start, qsizetype end);
    void dim(qsizetype start, qsizetype end);
    // Dimmed on the active line, hidden on any other.
    void syntax(qsizetype start, qsizetype end);
    void decorate(qsizetype start, qsizetype end, std::shared_ptr<const MarkdownDecoration> decoration);

    // Inline code, emphasis, strikethrough, inline images, links and web
    // addresses over the whole line.
    void styleInline();

    QList<MarkdownRun> runs() const;
    const QList<MarkdownDecorationSpan> &decorations() const { return m_decorations; }
    const QList<TextRange> &protectedRanges() const { return m_protected; }

private:
    bool isProtected(qsizetype start, qsizetype end) const;

    QStringView m_text;
    bool m_active;
    std::vector<MarkdownFormat> m_formats;
    QList<MarkdownDecorationSpan> m_decorations;
    QList<TextRange> m_protected;
};
