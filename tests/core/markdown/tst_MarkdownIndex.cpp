/*
 * Tests the index that splits a Markdown text into paragraphs and records fenced code blocks, pipe
 * tables, quote lines and the list indent unit. Its answers are checked both on fresh texts and
 * after replace() edits, including the Change that replace returns. paragraphsText and summary
 * write the index's answers out as strings, so the randomised test can compare an index updated by
 * thousands of edits with one built fresh from the same text.
 */
#include "PlanText.h"
#include "core/markdown/MarkdownIndex.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Each paragraph as "start+length" and its line break ("", "n", "rn", "r", "p").
QString paragraphsText(const MarkdownIndex &index)
{
    QStringList parts;
    for (int p = 0; p < index.count(); ++p) {
        const TextRange content = index.content(p);
        // The line break is whatever the enclosing range holds beyond the content, e.g. "a\r\nb":
        // content 0+1, enclosing length 3, break "\r\n" written "rn"; any other break character is
        // written "p".
        const QStringView lineBreak = QStringView(index.text()).mid(content.end(), index.enclosing(p).length - content.length);
        QString name;
        for (QChar c : lineBreak)
            name += c == QLatin1Char('\n') ? QLatin1Char('n') : c == QLatin1Char('\r') ? QLatin1Char('r') : QLatin1Char('p');
        parts << QStringLiteral("%1+%2%3").arg(content.start).arg(content.length).arg(name);
    }
    return parts.join(QLatin1Char(' '));
}

// Everything the index answers, written out, to compare two indexes.
QString summary(const MarkdownIndex &index)
{
    QStringList lines{paragraphsText(index)};
    QString flags;
    QList<ParagraphSpan> blocks;
    QList<ParagraphSpan> tables;
    for (int p = 0; p < index.count(); ++p) {
        // One flag per paragraph, with a fence taking precedence over a quote.
        flags += index.isFence(p) ? QLatin1Char('F') : index.isQuote(p) ? QLatin1Char('Q') : QLatin1Char('.');
        // Every paragraph of a block reports the same span, so a span is recorded only when it
        // differs from the last one, giving one entry per block.
        if (const auto block = index.codeBlock(p); block && (blocks.isEmpty() || blocks.last() != *block))
            blocks << *block;
        if (const auto table = index.table(p); table && (tables.isEmpty() || tables.last() != *table))
            tables << *table;
    }
    QStringList ranges;
    for (const TextRange &r : index.codeBlocks())
        ranges << QStringLiteral("%1+%2").arg(r.start).arg(r.length);
    // Besides the paragraphs: flags, block spans, block character ranges, table spans, indent unit
    // and block count, one per line.
    lines << flags << spansText(blocks) << ranges.join(QLatin1Char(' ')) << spansText(tables)
          << QString::number(index.listIndentUnit()) << QString::number(index.codeBlockCount());
    return lines.join(QLatin1Char('\n'));
}

}

class TestMarkdownIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paragraphs_data();
    void paragraphs();
    void codeBlocks_data();
    void codeBlocks();
    void tables_data();
    void tables();
    void listIndentUnit_data();
    void listIndentUnit();
    void quoteNeighbours();
    void editsAnswerWhatChanged();
    void incrementalEditsMatchAFreshIndex();
};

void TestMarkdownIndex::paragraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paragraphs");

    // Even an empty text has one empty paragraph.
    QTest::newRow("empty text") << "" << "0+0";
    QTest::newRow("one line") << "abc" << "0+3";
    QTest::newRow("final line break leaves an empty paragraph") << "a\n" << "0+1n 2+0";
    // "\r\n" is a single break, U+2029 ends a paragraph, and "\n\n" leaves an empty paragraph 9+0
    // between "d" and "e".
    QTest::newRow("all kinds of breaks") << "a\r\nb\rc\u2029d\n\ne" << "0+1rn 3+1r 5+1p 7+1n 9+0n 10+1";
    // U+2028 is not a paragraph break, so all three characters form one paragraph.
    QTest::newRow("line separator stays inside") << "a\u2028b" << "0+3";
}

void TestMarkdownIndex::paragraphs()
{
    QFETCH(QString, text);
    QFETCH(QString, paragraphs);
    QCOMPARE(paragraphsText(MarkdownIndex(text)), paragraphs);
}

void TestMarkdownIndex::codeBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("blockOfParagraph");

    // Blocks are character ranges and blockOfParagraph is a paragraph span: 2+10 covers
    // "```\nb\n```\n" from the opening fence through the closing line's break, and paragraph 3,
    // the closing fence, lies in span 1-3.
    QTest::newRow("closed block with its closing line") << "a\n```\nb\n```\nc" << "2+10" << 3 << "1-3";
    QTest::newRow("line after the block") << "a\n```\nb\n```\nc" << "2+10" << 4 << "";
    QTest::newRow("indented fences with a language") << "  ```js\nx\n ```" << "0+14" << 1 << "0-2";
    QTest::newRow("open block to the end") << "```\nx\ny" << "0+7" << 2 << "0-2";
    // The block's range includes the final "\n", but the empty paragraph after it is not part of
    // the block.
    QTest::newRow("open block: empty last paragraph is outside") << "```\nx\n" << "0+6" << 2 << "";
    // The first two fences close block 0+8; the third opens a block running to the end, 8+5 or
    // paragraphs 2-3.
    QTest::newRow("two blocks") << "```\n```\n```\nz" << "0+8 8+5" << 3 << "2-3";
    // Backticks count as a fence only at the start of a line.
    QTest::newRow("backticks inside a line") << "a ``` b" << "" << 0 << "";
}

void TestMarkdownIndex::codeBlocks()
{
    QFETCH(QString, text);
    QFETCH(QString, blocks);
    QFETCH(int, paragraph);
    QFETCH(QString, blockOfParagraph);
    const MarkdownIndex index(text);
    QStringList ranges;
    for (const TextRange &r : index.codeBlocks())
        ranges << QStringLiteral("%1+%2").arg(r.start).arg(r.length);
    QCOMPARE(ranges.join(QLatin1Char(' ')), blocks);
    const auto block = index.codeBlock(paragraph);
    QCOMPARE(block ? spansText({*block}) : QString(), blockOfParagraph);
    // The count must agree with the list, so either can be used.
    QCOMPARE(index.codeBlockCount(), index.codeBlocks().size());
}

void TestMarkdownIndex::tables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tables");

    // A table spans from its header row through its last row and is found only when a separator
    // row follows the header.
    QTest::newRow("header, separator, rows") << "x\n| a | b |\n|---|---|\n| 1 | 2 |\ny" << "1-3";
    QTest::newRow("no separator, no table") << "| a | b |\n| 1 | 2 |" << "";
    QTest::newRow("separator must start with a pipe") << "| a |\n---|---\n| 1 |" << "";
    // Only the line just above the separator is the header, so the lone pipe line before it stays
    // outside.
    QTest::newRow("lone pipe line before the header") << "| x |\n| a |\n| :-: |\n| 1 |" << "1-3";
    QTest::newRow("ends at the first other line") << "| a |\n|--|\n| 1 |\ntext\n| 2 |" << "0-2";
    QTest::newRow("inside a code block") << "```\n| a |\n|---|\n```" << "";
    // Pipe lines inside a fence do not count, but once the fence closes a table is found again.
    QTest::newRow("after a code block") << "```\n| a |\n```\n| a |\n|---|" << "3-4";
    // An empty line ends the first table, and "|-|" or "|:-|" is enough for a separator.
    QTest::newRow("two tables") << "| a |\n|-|\n\n|b|\n|:-|" << "0-1 3-4";
}

void TestMarkdownIndex::tables()
{
    QFETCH(QString, text);
    QFETCH(QString, tables);
    const MarkdownIndex index(text);
    // Asked paragraph by paragraph and all at once, the answers agree.
    QList<ParagraphSpan> found;
    for (int p = 0; p < index.count(); ++p) {
        if (const auto table = index.table(p); table && (found.isEmpty() || found.last() != *table))
            found << *table;
    }
    QCOMPARE(spansText(found), tables);
    // tables() is told by a predicate which paragraphs lie in code blocks, and must give the same
    // spans as asking one paragraph at a time.
    QCOMPARE(spansText(index.tables([&](int p) { return index.codeBlock(p).has_value(); })), tables);
}

void TestMarkdownIndex::listIndentUnit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");

    // With no indented list item the unit is 2.
    QTest::newRow("no indented item") << "- a\n- b\n  text" << 2;
    QTest::newRow("two spaces") << "- a\n  - b\n    - c" << 2;
    // A tab counts as four columns.
    QTest::newRow("tabs count four") << "- a\n\t- b" << 4;
    // The smallest indentation of an item wins, here 3 over 4.
    QTest::newRow("smallest wins") << "- a\n    - b\n   1) c" << 3;
    QTest::newRow("one space") << " * a" << 1;
    // A marker followed by a line break counts as an item, while one at the very end of the text
    // does not.
    QTest::newRow("marker at the line end counts") << "   -\nx" << 3;
    QTest::newRow("marker at the text end does not") << "   -" << 2;
    QTest::newRow("a marker needs a blank after it") << "  -x\n  2.y" << 2;
}

void TestMarkdownIndex::listIndentUnit()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QCOMPARE(MarkdownIndex(text).listIndentUnit(), unit);
}

void TestMarkdownIndex::quoteNeighbours()
{
    // Paragraphs are "> a", "  > b" (an indented quote), "c", "> d" and an empty one left by the
    // final break.
    const MarkdownIndex index(QStringLiteral("> a\n  > b\nc\n> d\n"));
    QVERIFY(!index.isQuoteBefore(0));
    QVERIFY(index.isQuoteAfter(0));
    QVERIFY(index.isQuoteBefore(1));
    QVERIFY(!index.isQuoteAfter(1));
    // The last line ends the text: nothing comes after it.
    QVERIFY(index.isQuoteBefore(2));
    QVERIFY(index.isQuoteAfter(2));
    QVERIFY(!index.isQuoteAfter(3));
}

void TestMarkdownIndex::editsAnswerWhatChanged()
{
    MarkdownIndex index(QStringLiteral("a\nb\nc"));
    // Typing inside one paragraph.
    MarkdownIndex::Change change = index.replace(3, 0, QStringLiteral("x"));
    QCOMPARE(change.first, 1);
    QCOMPARE(change.removed, 1);
    QCOMPARE(change.added, 1);
    // A fence typed at a line start; the paragraph before is looked at again.
    change = index.replace(2, 0, QStringLiteral("```"));
    QCOMPARE(change.first, 0);
    QCOMPARE(change.fencesRemoved, 0);
    QCOMPARE(change.fencesAdded, 1);
    QCOMPARE(index.text(), QStringLiteral("a\n```bx\nc"));
    // Removing a line break joins two paragraphs.
    change = index.replace(7, 1, QString());
    QCOMPARE(change.removed - change.added, 1);
    QCOMPARE(index.count(), 2);
    // "\n" after "\r" joins its line break.
    index.setText(QStringLiteral("a\rb"));
    // The inserted "\n" directly after "\r" forms one "\r\n" break rather than a new empty
    // paragraph.
    index.replace(2, 0, QStringLiteral("\n"));
    QCOMPARE(paragraphsText(index), QStringLiteral("0+1rn 3+1"));
}

void TestMarkdownIndex::incrementalEditsMatchAFreshIndex()
{
    // "\n" appears twice, which makes line breaks likelier; the other pieces supply fences, table
    // rows, quote and list markers and plain words.
    const QStringList pieces{"\n", "\n", "\r", "\r\n", "\u2029", "```", "```\n", "| a |", "|---|", "> ", "  - ",
                             "\t", "1. ", "x", "word ", " ", "#", "-"};
    // A fixed seed makes every run take the same edits, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    MarkdownIndex index;
    qsizetype caret = 0;
    for (int step = 0; step < 3000; ++step) {
        const qsizetype size = index.size();
        // Half the time typing goes on where it stopped, as it does.
        const qsizetype position = random.bounded(2) == 0 ? qMin(caret, size) : random.bounded(int(size) + 1);
        // One edit in three removes up to 12 characters, never more than lie after the position.
        const qsizetype removed = random.bounded(3) == 0 ? random.bounded(int(qMin<qsizetype>(12, size - position)) + 1) : 0;
        QString inserted;
        // Zero to two pieces are inserted.
        for (int n = random.bounded(3); n > 0; --n)
            inserted += pieces.at(random.bounded(int(pieces.size())));
        // Past 400 characters only removals happen, which keeps the text short and the fresh
        // rebuild each step cheap.
        if (size > 400)
            inserted.clear();
        QString expected = index.text();
        expected.replace(position, removed, inserted);
        // slice must match QString::mid for the same range before the edit is applied.
        QCOMPARE(index.slice({position, removed}), index.text().mid(position, removed));
        index.replace(position, removed, inserted);
        caret = position + inserted.size();
        QCOMPARE(index.text(), expected);
        QCOMPARE(index.size(), expected.size());
        const MarkdownIndex fresh(index.text());
        // The warning prints the edit and the text before the comparison fails, since the
        // summaries alone do not show which edit broke the index.
        if (summary(index) != summary(fresh)) {
            qWarning() << "after step" << step << "at" << position << "removing" << removed << "inserting" << inserted
                       << "text" << index.text();
            QCOMPARE(summary(index), summary(fresh));
        }
    }
}

// The index needs no GUI, so only a core application is created.
QTEST_GUILESS_MAIN(TestMarkdownIndex)
#include "tst_MarkdownIndex.moc"
