#pragma once

#include "core/text/TextRange.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Paragraphs `first` … `last` of a text, both included.
struct ParagraphSpan
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    int count() const { return isEmpty() ? 0 : last - first + 1; }
    bool contains(int paragraph) const { return paragraph >= first && paragraph <= last; }

    friend bool operator==(const ParagraphSpan &, const ParagraphSpan &) = default;
};

// A Markdown text split into paragraphs, with what styling needs to know
// beyond one paragraph: fences (and so the fenced code blocks), table
// lines, quotes and the indentation of list items. Kept up to date edit by
// edit, so that no question costs a pass over the whole text, and typing
// into one paragraph touches nothing but that paragraph: each paragraph
// keeps its own characters, and the shift of the paragraph starts after
// the edited one is applied only when edits move elsewhere.
//
// Paragraphs end at "\n", "\r\n", "\r" or U+2029, as in a text document: a
// text ending in a line break has an empty last paragraph, and an empty
// text has one empty paragraph.
class MarkdownIndex
{
public:
    // What an edit did: paragraphs `first` … `first + removed - 1` of the
    // text before became `first` … `first + added - 1`.
    struct Change
    {
        int first = 0;
        int removed = 0;
        int added = 0;
        int fencesRemoved = 0;
        int fencesAdded = 0;
        int quotesRemoved = 0;
        int quotesAdded = 0;
    };

    explicit MarkdownIndex(const QString &text = QString());

    void setText(const QString &text);
    // Replaces `removed` code units at `position` by `inserted`.
    Change replace(qsizetype position, qsizetype removed, const QString &inserted);

    // The whole text, joined from its paragraphs (a copy: costs its length).
    QString text() const;
    qsizetype size() const { return m_size; }
    // The characters of a range, which may span paragraphs.
    QString slice(TextRange range) const;
    int count() const { return int(m_paragraphs.size()); }

    // The paragraph's characters without, and with, its line break.
    TextRange content(int paragraph) const;
    TextRange enclosing(int paragraph) const;
    QStringView line(int paragraph) const;
    // From the first paragraph's start to the end of the last one's line break.
    TextRange range(ParagraphSpan span) const;
    // The paragraph a position lies in (the end of the text counts as in the last one).
    int paragraphAt(qsizetype position) const;
    // The paragraphs a range touches; an empty range touches the one it lies in.
    ParagraphSpan paragraphs(TextRange range) const;

    // The trimmed line starts with three backticks.
    bool isFence(int paragraph) const;
    // The trimmed line starts with ">".
    bool isQuote(int paragraph) const;
    // Whether the neighbour paragraph is a quote; a last line has none after.
    bool isQuoteBefore(int paragraph) const;
    bool isQuoteAfter(int paragraph) const;

    // Fenced code blocks: a fence opens a block, the next one closes it
    // (its line included); a block left open runs to the end of the text.
    int codeBlockCount() const { return int((m_fences.size() + 1) / 2); }
    QList<TextRange> codeBlocks() const;
    // The code block the paragraph's start lies in.
    std::optional<ParagraphSpan> codeBlock(int paragraph) const;

    // Tables: a line starting with "|" followed by a separator row, and
    // every following line starting with "|". Lines inside code blocks
    // are never table lines.
    std::optional<ParagraphSpan> table(int paragraph) const;
    // Every table of the text, where `excluded` paragraphs are no table lines.
    QList<ParagraphSpan> tables(const std::function<bool(int)> &excluded) const;

    // The smallest indentation width of an indented list item, at least
    // 1; 2 when there is none.
    int listIndentUnit() const;
    // The width of a run of whitespace: 4 for a tab, 1 for anything else.
    static int whitespaceWidth(QStringView run);

private:
    enum Flag : quint8 { Fence = 1, Pipe = 2, Separator = 4, Quote = 8 };

    struct Paragraph
    {
        QString text; // with its line break
        qsizetype start = 0; // before the pending shift, see below
        quint8 lineBreak = 0;
        quint8 flags = 0;
        int indentWidth = 0;
        qsizetype length() const { return text.size() - lineBreak; }
    };

    // Paragraphs of `text` (which begins at `from`); the last one ends the
    // whole text when `atEnd`.
    std::vector<Paragraph> scan(const QString &text, qsizetype from, bool atEnd) const;
    static void describe(Paragraph &paragraph);
    qsizetype startOf(int paragraph) const;
    // Applies the pending shift to every paragraph it concerns.
    void settle();
    void count(const Paragraph &paragraph, int delta);
    bool has(int paragraph, Flag flag) const { return m_paragraphs[size_t(paragraph)].flags & flag; }
    // Within the run `first` … `last` of table lines, the table if any.
    std::optional<ParagraphSpan> tableInRun(int first, int last) const;

    std::vector<Paragraph> m_paragraphs;
    qsizetype m_size = 0;
    // Paragraphs from `m_shiftFrom` on start `m_shift` later than stored.
    int m_shiftFrom = 0;
    qsizetype m_shift = 0;
    // Indices of the fence paragraphs, ascending.
    std::vector<int> m_fences;
    // How many list items have each indentation width.
    std::map<int, int> m_indents;
};
