/*
 * Checks the geometry of the decorations drawn beside Markdown text: checkbox hit areas, quote bar
 * extents and code panel edges. Every decoration is built by make() with the same colours and a
 * 20-point font, so each expected value is a plain multiple of 20 or comes from that font's
 * metrics.
 */
#include "core/markdown/MarkdownDecoration.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

// Twenty points turns the size factors in the expectations into round numbers, e.g. 0.66 × 20 =
// 13.2 for a checkbox side.
QFont baseFont()
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPointSizeF(20);
    return font;
}

// Wraps a decoration kind in the shared const pointer that Placed entries hold, with black and
// blue as its two colours.
std::shared_ptr<const MarkdownDecoration> make(MarkdownDecoration::Kind kind)
{
    return std::make_shared<const MarkdownDecoration>(std::move(kind), Qt::black, Qt::blue, baseFont());
}

}

class TestMarkdownDecoration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkboxHitTest();
    void quoteBarsJoinNeighbours();
    void codePanelEdges();
};

void TestMarkdownDecoration::checkboxHitTest()
{
    const auto first = make(MarkdownDecoration::Checkbox{false});
    const auto second = make(MarkdownDecoration::Checkbox{true});
    const auto bullet = make(MarkdownDecoration::Bullet{0});
    // The two numbers in each entry are the ones later passed to checkboxRect or bulletRect, so
    // checkboxAt must rebuild each box from them to hit-test it.
    const QList<MarkdownDecoration::Placed> line{
        {{0, 2}, bullet, 300, 40},
        {{10, 6}, first, 0, 40},
        {{30, 6}, second, 200, 40},
    };
    const QRectF box = first->checkboxRect(0, 40);
    QCOMPARE(box.size(), QSizeF(0.66 * 20, 0.66 * 20));
    QCOMPARE(MarkdownDecoration::checkboxAt(box.center(), line), std::optional<TextRange>({10, 6}));
    QCOMPARE(MarkdownDecoration::checkboxAt(second->checkboxRect(200, 40).center(), line), std::optional<TextRange>({30, 6}));
    // Eight points of slack on every side, and no more.
    QCOMPARE(MarkdownDecoration::checkboxAt(box.topLeft() - QPointF(7.5, 7.5), line), std::optional<TextRange>({10, 6}));
    // Half a point past the 8-point slack on the right is a miss, while 7.5 points out diagonally
    // above was still a hit.
    QCOMPARE(MarkdownDecoration::checkboxAt(QPointF(box.right() + 8.5, box.center().y()), line), std::nullopt);
    // A bullet is no checkbox.
    QCOMPARE(MarkdownDecoration::checkboxAt(bullet->bulletRect(300, 40).center(), line), std::nullopt);
}

void TestMarkdownDecoration::quoteBarsJoinNeighbours()
{
    const auto quote = make(MarkdownDecoration::Quote{});
    const QFontMetricsF metrics(baseFont());
    // As the asserts below show, 130 and 230 act as the first and last baselines, and 100 and 200
    // as the top of the first line and the bottom of the last.
    MarkdownDecoration::QuoteLines lines{100, 130, 200, 230, false, false};
    const QRectF alone = quote->quoteBar(40, lines);
    // The bar starts 2 to the right of the x given (40 → 42).
    QCOMPARE(alone.left(), 42.0);
    QCOMPARE(alone.width(), 3.0);
    // Alone: a little above the first line's ascender, below the last line's descender.
    QCOMPARE(alone.top(), 130 - metrics.ascent() - 0.12 * 20);
    QCOMPARE(alone.bottom(), 230 + metrics.descent() + 0.12 * 20);
    // Between quotes: from the first line's top to the last line's bottom,
    // so the bars of consecutive quotes touch.
    lines.quoteBefore = lines.quoteAfter = true;
    // With a quote on both sides the font metrics are not used and the bar spans exactly the line
    // edges.
    const QRectF joined = quote->quoteBar(40, lines);
    QCOMPARE(joined.top(), 100.0);
    QCOMPARE(joined.bottom(), 200.0);
}

void TestMarkdownDecoration::codePanelEdges()
{
    const auto code = make(MarkdownDecoration::CodeBlock{});
    const QRectF lines(8, 100, 400, 200);
    // pt 20: 0.6 × pt = 12 and 0.55 × pt = 11.
    QCOMPARE(code->codePanel(lines, 130, 280, 640), QRectF(8, 112, 640, 291 - 112));
    QCOMPARE(code->codePanel(lines, 105, 297, 640), QRectF(8, 94, 640, 308 - 94));
}

QTEST_MAIN(TestMarkdownDecoration)
#include "tst_MarkdownDecoration.moc"
