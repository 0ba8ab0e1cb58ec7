/*
 * Exercises the pieces MarkdownTable builds a rendered table from. cells() splits a row line,
 * alignments() reads the delimiter row, styled() turns inline markup into plain text plus format
 * ranges, and distribute() shares the available width among columns. layout() combines them into a
 * table whose rows(), columns(), heights() and rectangles the later tests inspect, and blocks()
 * finds runs of table lines outside code ranges. The expected numbers tie the steps together: a
 * column is its widest cell rounded up plus 20 of padding, a row is its wrapped text height
 * rounded up plus 12, and cellRect() takes those paddings back off.
 */
#include "core/markdown/MarkdownFont.h"
#include "core/markdown/MarkdownTable.h"

#include <QFontInfo>
#include <QTest>
#include <cmath>

namespace {

// All sizes in these tests are point sizes of this font; layout() derives the smaller cell font
// from it.
QFont baseFont(qreal size)
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPointSizeF(size);
    return font;
}

// Scans the ranges in order and returns the first whose half-open span from start to start+length
// covers position, or a default-constructed format when none does.
QTextCharFormat formatAt(const MarkdownTable::Cell &cell, int position)
{
    for (const QTextLayout::FormatRange &range : cell.formats) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return {};
}

}

class TestMarkdownTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
    void alignments();
    void cellFormatting();
    void distribute_data();
    void distribute();
    void layoutFillsRowsAndMeasures();
    void narrowEditorKeepsTheFloor_data();
    void narrowEditorKeepsTheFloor();
    void longCellWrapsIntoATallerRow();
    void blocksOutsideCode();
    void rowGeometry();
};

void TestMarkdownTable::cells_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("leading and trailing pipes") << "| a | b |" << QStringList{"a", "b"};
    QTest::newRow("no outer pipes") << "a | b" << QStringList{"a", "b"};
    QTest::newRow("escaped pipe is text") << "| a \\| b | c |" << QStringList{"a | b", "c"};
    QTest::newRow("empty cell between") << "| a | | c |" << QStringList{"a", "", "c"};
    // The C++ literal holds two backslashes, a pipe and x: the first backslash escapes the second,
    // so the pipe still splits and the first cell is a single backslash.
    QTest::newRow("escaped backslash") << "\\\\|x" << QStringList{"\\", "x"};
    // A line of only outer pipes and blanks still gives one empty cell, not an empty list; blanks
    // outside the outer pipes are trimmed first, as the next row shows.
    QTest::newRow("only blanks inside") << "|  |" << QStringList{""};
    QTest::newRow("surrounding blanks") << "   |x|   " << QStringList{"x"};
}

void TestMarkdownTable::cells()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QCOMPARE(MarkdownTable::cells(line), cells);
}

void TestMarkdownTable::alignments()
{
    using A = MarkdownTable::Alignment;
    // Colons on both ends centre, a trailing colon alone right-aligns, and a leading colon or none
    // left-aligns; the second call shows that outer pipes are optional and blanks around them are
    // ignored.
    QCOMPARE(MarkdownTable::alignments(u"|:--|:-:|--:|---|"), QList<A>({A::Left, A::Center, A::Right, A::Left}));
    QCOMPARE(MarkdownTable::alignments(u" :---: | ---: "), QList<A>({A::Center, A::Right}));
}

void TestMarkdownTable::cellFormatting()
{
    const QFont font = baseFont(16);
    const QColor ink(10, 20, 30);
    {
        // Markers are dropped from the text, so positions count in "bold rest": 0 is inside the
        // bold run, and 5 is the r of rest, which must carry the given ink colour.
        const auto cell = MarkdownTable::styled(QStringLiteral("**bold** rest"), font, ink, MarkdownTable::Alignment::Left);
        QCOMPARE(cell.text, QStringLiteral("bold rest"));
        QCOMPARE(formatAt(cell, 0).font().weight(), QFont::Bold);
        QCOMPARE(formatAt(cell, 5).font().weight(), QFont::Normal);
        QCOMPARE(formatAt(cell, 5).foreground().color(), ink);
    }
    {
        // The link keeps only its label: 0 is in site and underlined, 4 is the blank after it, 9
        // is in it and italic, and 8 is the blank before it.
        const auto cell = MarkdownTable::styled(QStringLiteral("[site](https://x.org) and *it*"), font, ink,
                                                MarkdownTable::Alignment::Left);
        QCOMPARE(cell.text, QStringLiteral("site and it"));
        QVERIFY(formatAt(cell, 0).fontUnderline());
        QVERIFY(!formatAt(cell, 4).fontUnderline());
        QVERIFY(formatAt(cell, 9).fontItalic());
        QVERIFY(!formatAt(cell, 8).fontItalic());
    }
    {
        // Inside a code span the asterisks stay literal; the span's font is fixed-pitch at 0.92 ×
        // the given size, here 14.72 points, and position 6 falls in the struck-out old.
        const auto cell = MarkdownTable::styled(QStringLiteral("`a*b*` ~~old~~"), font, ink, MarkdownTable::Alignment::Left);
        QCOMPARE(cell.text, QStringLiteral("a*b* old"));
        QVERIFY(QFontInfo(formatAt(cell, 0).font()).fixedPitch());
        QCOMPARE(formatAt(cell, 0).font().pointSizeF(), 0.92 * 16);
        QVERIFY(formatAt(cell, 6).fontStrikeOut());
    }
    {
        // Underscores mark nothing in cells; a bold link keeps its boldness.
        const auto cell = MarkdownTable::styled(QStringLiteral("__a__ _b_ **[c](u)**"), font, ink, MarkdownTable::Alignment::Right);
        // Position 10 is the c from the bold link, carrying both weight and underline; the
        // alignment argument is stored on the cell unchanged.
        QCOMPARE(cell.text, QStringLiteral("__a__ _b_ c"));
        QCOMPARE(formatAt(cell, 10).font().weight(), QFont::Bold);
        QVERIFY(formatAt(cell, 10).fontUnderline());
        QCOMPARE(cell.alignment, MarkdownTable::Alignment::Right);
    }
}

void TestMarkdownTable::distribute_data()
{
    QTest::addColumn<QList<qreal>>("natural");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<qreal>("minimum");
    QTest::addColumn<QList<qreal>>("widths");

    // Everything fits in 200, so the natural widths come back as they are.
    QTest::newRow("fits") << QList<qreal>{50, 80} << qreal(200) << qreal(60) << QList<qreal>{50, 80};
    // The share is 400 / 3 ≈ 133; 40 is below it and kept, and the remaining 360 is split between
    // the other two, 180 each.
    QTest::newRow("narrow keeps its width, wide ones share")
        << QList<qreal>{40, 300, 500} << qreal(400) << qreal(60) << QList<qreal>{40, 180, 180};
    // A width equal to the share counts as fitting: 300 / 3 = 100, so 30 and 100 are kept and the
    // last column gets 300 − 130 = 170.
    QTest::newRow("columns at the share are kept in the same round")
        << QList<qreal>{30, 100, 500} << qreal(300) << qreal(60) << QList<qreal>{30, 100, 170};
    // 120 / 3 = 40 lies under the floor of 60, so each column gets 60 and the total exceeds the
    // room given.
    QTest::newRow("never below the floor") << QList<qreal>{200, 300, 400} << qreal(120) << qreal(60)
                                           << QList<qreal>{60, 60, 60};
    QTest::newRow("a larger floor") << QList<qreal>{500, 500} << qreal(100) << qreal(96) << QList<qreal>{96, 96};
}

void TestMarkdownTable::distribute()
{
    QFETCH(QList<qreal>, natural);
    QFETCH(qreal, available);
    QFETCH(qreal, minimum);
    QFETCH(QList<qreal>, widths);
    QCOMPARE(MarkdownTable::distribute(natural, available, minimum), widths);
}

void TestMarkdownTable::layoutFillsRowsAndMeasures()
{
    const QStringList lines{"| a | b | c |", "|:-:|--:|---|", "| 1 |", "| x | y | z | w |"};
    const auto table = MarkdownTable::layout(lines, 10000, baseFont(20), Qt::darkGreen);
    // The delimiter line is not a row, so four lines give three rows; the widest row sets four
    // columns, and shorter rows are padded with empty cells.
    QCOMPARE(table->rows().size(), 3);
    QCOMPARE(table->columns().size(), 4);
    for (const auto &row : table->rows())
        QCOMPARE(row.size(), 4);
    QCOMPARE(table->rows()[1][0].text, QStringLiteral("1"));
    QCOMPARE(table->rows()[1][3].text, QString());
    QCOMPARE(table->rows()[2][3].text, QStringLiteral("w"));
    QCOMPARE(table->rows()[1][0].alignment, MarkdownTable::Alignment::Center);
    QCOMPARE(table->rows()[1][1].alignment, MarkdownTable::Alignment::Right);
    // The fourth column has no delimiter entry and falls back to Left.
    QCOMPARE(table->rows()[1][3].alignment, MarkdownTable::Alignment::Left);
    // Cells use the system face at 0.8 × the size, the header semibold.
    QCOMPARE(MarkdownFont::size(table->rows()[0][0].font), 16.0);
    QCOMPARE(table->rows()[0][0].font.weight(), QFont::DemiBold);
    QCOMPARE(table->rows()[1][0].font.weight(), QFont::Normal);
    QCOMPARE(table->color(), QColor(Qt::darkGreen));
    // With room enough, every column takes its widest cell plus padding.
    for (int j = 0; j < 4; ++j) {
        qreal widest = 0;
        for (const auto &row : table->rows())
            widest = qMax(widest, std::ceil(row[j].naturalWidth()));
        // With room of 10000, distribute() keeps the natural widths, so each column is the ceiling
        // of its widest cell plus 20.
        QCOMPARE(table->columns()[j], widest + 20);
    }
    QCOMPARE(table->heights().size(), 3);
}

void TestMarkdownTable::narrowEditorKeepsTheFloor_data()
{
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<qreal>("floor");

    // The floor is the larger of 60 and four times the cell font, which is 0.8 × the base size: 12
    // points gives 4 × 9.6 = 38.4, so 60; 30 points gives 4 × 24 = 96.
    QTest::newRow("60 points") << qreal(12) << qreal(60);
    QTest::newRow("four times the cell font") << qreal(30) << qreal(96);
}

void TestMarkdownTable::narrowEditorKeepsTheFloor()
{
    QFETCH(qreal, pointSize);
    QFETCH(qreal, floor);
    const QString wide(60, QLatin1Char('w'));
    const QStringList lines{"| n | " + wide + " | " + wide + " |", "|---|---|---|", "| 1 | 2 | 3 |"};
    const auto roomy = MarkdownTable::layout(lines, 100000, baseFont(pointSize), Qt::black);
    // The width of the single-character column, measured with room to spare, is the reference for
    // the narrow cases.
    const qreal narrow = roomy->columns()[0];
    // Splitting 80 three ways leaves a share of about 26.7, below either floor, so the wide
    // columns sit at the floor and the table is wider than the 80 given.
    const auto table = MarkdownTable::layout(lines, 80, baseFont(pointSize), Qt::black);
    QCOMPARE(table->columns()[1], floor);
    QCOMPARE(table->columns()[2], floor);
    // The narrow column keeps its natural width if that is within the share.
    if (narrow <= 80.0 / 3)
        QCOMPARE(table->columns()[0], narrow);
    QVERIFY(table->width() > 80);

    // With more room the wide columns share what the narrow one leaves.
    const auto shared = MarkdownTable::layout(lines, 600, baseFont(pointSize), Qt::black);
    QCOMPARE(shared->columns()[0], narrow);
    // With 600 the narrow column is kept, and the wide two split 600 − narrow unless half of that
    // is below the floor.
    QCOMPARE(shared->columns()[1], qMax(floor, (600 - narrow) / 2));
    QCOMPARE(shared->columns()[2], shared->columns()[1]);
}

void TestMarkdownTable::longCellWrapsIntoATallerRow()
{
    const QString words = QStringLiteral("ein langer Satz mit vielen Wörtern, der nicht in eine Zelle passt");
    const QStringList lines{"| kurz | lang |", "|---|---|", "| a | " + words + " |"};
    const auto table = MarkdownTable::layout(lines, 300, baseFont(20), Qt::black);
    // The long cell wraps to two or more lines, so its row is more than 1.8 times the one-line
    // header row.
    QVERIFY(table->heights()[1] > 1.8 * table->heights()[0]);
    QTextLayout layout;
    // Laying the cell out again at the column width less its 20 of padding reproduces the wrap
    // layout() used; the row height is that text height rounded up plus 12.
    const qreal wrapped = table->rows()[1][1].layOut(layout, table->columns()[1] - 20);
    QCOMPARE(table->heights()[1], std::ceil(wrapped) + 12);
    QVERIFY(layout.lineCount() >= 2);
    for (int i = 0; i < layout.lineCount(); ++i)
        QVERIFY(layout.lineAt(i).naturalTextWidth() <= table->columns()[1] - 20);
}

void TestMarkdownTable::blocksOutsideCode()
{
    const QString text = QStringLiteral("x\n| a |\n|---|\n```\n| b |\n|---|\n```\n| no |");
    const QList<TextRange> code{{14, 20}};
    // TextRange is a start and a length here: the first table runs from offset 2 through the
    // newline at 13. The code range from 14 covers both fence lines and the second table, which is
    // dropped, and the final "| no |" line has no delimiter line after it.
    QCOMPARE(MarkdownTable::blocks(text, code), QList<TextRange>({{2, 12}}));
    // Without code ranges, the second table is found too, starting at offset 18 with 12
    // characters.
    QCOMPARE(MarkdownTable::blocks(text, {}), QList<TextRange>({{2, 12}, {18, 12}}));
}

void TestMarkdownTable::rowGeometry()
{
    const auto table = MarkdownTable::layout({"| a | b |", "|---|---|", "| 1 | 2 |"}, 1000, baseFont(20), Qt::black);
    const qreal h0 = table->heights()[0];
    const QRectF first(10, 100, 500, h0 + 8);
    // Row 0's line is 8 taller than the row, and the row is placed 8 below the line's top, with x
    // moved in by the margin of 5 and the table's full width.
    QCOMPARE(table->rowRect(0, first, 5), QRectF(15, 108, table->width(), h0));
    QCOMPARE(table->rowRect(1, first, 5), std::nullopt);
    // A body row starts at its line's top with its own measured height.
    QCOMPARE(table->rowRect(2, QRectF(10, 200, 500, 40), 5), QRectF(15, 200, table->width(), table->heights()[1]));
    QCOMPARE(table->rowRect(3, QRectF(10, 300, 500, 40), 5), std::nullopt);
    const QRectF row(15, 200, table->width(), 40);
    // Column 1 starts after column 0 plus 10 of padding and 6 down from the row's top, with 20 off
    // the width and 12 off the height: 40 − 12 = 28.
    QCOMPARE(table->cellRect(row, 1), QRectF(15 + table->columns()[0] + 10, 206, table->columns()[1] - 20, 28));
}

QTEST_MAIN(TestMarkdownTable)
#include "tst_MarkdownTable.moc"
