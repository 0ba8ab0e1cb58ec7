/*
 * Checks how styling results become Qt text and block formats. A MarkdownStyler, given a base font
 * and colour, styles one line, and the resulting plan's formatRanges are probed character by
 * character through formatAt. Two further slots test MarkdownFormat::resolvedFont on a pixel-sized
 * base font and MarkdownParagraphFormat::blockFormat turning line heights, indents and spacing
 * into QTextBlockFormat values.
 */
#include "core/markdown/MarkdownStyler.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

namespace {

QFont baseFont()
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPointSizeF(20);
    return font;
}

// Returns the format of the first range covering the position, or a default format when no range
// covers it.
QTextCharFormat formatAt(const QList<QTextLayout::FormatRange> &ranges, int position)
{
    for (const QTextLayout::FormatRange &range : ranges) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return {};
}

}

// What a view applies: the plan's roles turned into text and block formats.
class TestMarkdownFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void charFormatsFromAPlan();
    void pixelSizedBaseStaysInPixels();
    void blockFormats();
};

void TestMarkdownFormat::charFormatsFromAPlan()
{
    MarkdownStyler styler;
    const QColor ink(200, 100, 50);
    // The styler asks for its base through this callable each time it needs it; the third member
    // is left default.
    styler.base = [ink] { return MarkdownStyler::Base{baseFont(), ink, {}}; };
    // Positions probed below: 1 is the blank after "-", 2 the first "*" of "**", 4 the "b", 9 the
    // link text "l" and 19 the "c" inside the backticks.
    styler.setText(QStringLiteral("- **b** [l](t.md) `c`"));
    // all() covers the whole text, and first() is the plan for its only paragraph.
    const MarkdownStylePlan plan = styler.style({styler.all()}).first();
    const QList<QTextLayout::FormatRange> ranges = plan.formatRanges(baseFont(), ink);

    // Hidden syntax takes no room and shows nothing.
    const QTextCharFormat hidden = formatAt(ranges, 2);
    QCOMPARE(hidden.foreground().color().alpha(), 0);
    // Hidden syntax is fully transparent and also zero wide, so the text after it moves left with
    // no gap.
    QCOMPARE(QFontMetricsF(hidden.font()).horizontalAdvance(QStringLiteral("**")), 0.0);
    // The bullet's blank keeps the room its drawing needs.
    const QTextCharFormat kerned = formatAt(ranges, 1);
    QCOMPARE(kerned.font().letterSpacingType(), QFont::AbsoluteSpacing);
    // The blank after the bullet gets absolute letter spacing of 0.85 × 20 = 17, leaving room for
    // the drawn bullet.
    QCOMPARE(kerned.font().letterSpacing(), 0.85 * 20);

    const QTextCharFormat bold = formatAt(ranges, 4);
    QCOMPARE(bold.font().weight(), QFont::Bold);
    QCOMPARE(bold.font().family(), baseFont().family());
    // Bold changes only the weight; the family, the 20-point size and the ink stay those of the
    // base.
    QCOMPARE(bold.font().pointSizeF(), 20.0);
    QCOMPARE(bold.foreground().color(), ink);

    const QTextCharFormat link = formatAt(ranges, 9);
    QVERIFY(link.fontUnderline());
    // The underline keeps the ink's RGB but is drawn at alpha 0.32.
    QCOMPARE(link.underlineColor().rgb(), ink.rgb());
    QCOMPARE(link.underlineColor().alphaF(), 0.32f);
    // The link target "t.md" is stored as a property of the format under the markdownLink key, so
    // a view can read it from the character.
    QCOMPARE(link.property(MarkdownFormat::markdownLink).toString(), QStringLiteral("t.md"));

    const QTextCharFormat code = formatAt(ranges, 19);
    QVERIFY(QFontInfo(code.font()).fixedPitch());
    // Inline code switches to a fixed-pitch font at 0.82 × 20 = 16.4 points, and the link property
    // does not carry over to it.
    QCOMPARE(code.font().pointSizeF(), 0.82 * 20);
    QVERIFY(!code.hasProperty(MarkdownFormat::markdownLink));

    // On the caret line the same syntax is dimmed.
    styler.setActiveRange(styler.index().enclosing(0));
    const QList<QTextLayout::FormatRange> active = styler.style({styler.all()}).first().formatRanges(baseFont(), ink);
    QCOMPARE(formatAt(active, 2).foreground().color().alphaF(), 0.32f);
    QCOMPARE(formatAt(active, 2).font().pointSizeF(), 20.0);
}

void TestMarkdownFormat::pixelSizedBaseStaysInPixels()
{
    QFont pixels(QStringLiteral("Noto Sans"));
    pixels.setPixelSize(30);
    MarkdownFormat heading;
    heading.size = 1.3;
    heading.weight = MarkdownFormat::Weight::Semibold;
    const QFont font = heading.resolvedFont(pixels);
    // A pixel-sized base is scaled in pixels: 30 × 1.3 = 39.
    QCOMPARE(font.pixelSize(), 39);
    QCOMPARE(font.weight(), QFont::DemiBold);
    MarkdownFormat code;
    code.font = MarkdownFormat::Font::Monospace;
    code.size = 0.78;
    // 30 × 0.78 = 23.4 gives a pixel size of 23.
    QCOMPARE(code.resolvedFont(pixels).pixelSize(), 23);
}

void TestMarkdownFormat::blockFormats()
{
    MarkdownParagraphFormat empty;
    empty.lineHeightMultiple = 1;
    // A multiple of 1 with equal minimum and maximum heights becomes a fixed line height of 14.
    empty.minimumLineHeight = empty.maximumLineHeight = 14;
    QCOMPARE(empty.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(empty.blockFormat().lineHeight(), 14.0);

    MarkdownParagraphFormat code;
    code.lineHeightMultiple = 1.15;
    code.firstLineHeadIndent = code.headIndent = 10;
    code.spacingBefore = 23;
    QCOMPARE(code.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // Without a fixed height, the multiple 1.15 becomes a proportional height given in percent,
    // 115.
    QCOMPARE(code.blockFormat().lineHeight(), 115.0);
    QCOMPARE(code.blockFormat().leftMargin(), 10.0);
    // Equal first-line and head indents give a left margin of 10 and no extra indent for the first
    // line.
    QCOMPARE(code.blockFormat().textIndent(), 0.0);
    QCOMPARE(code.blockFormat().topMargin(), 23.0);

    // A hanging indent: the first line starts left of the others.
    MarkdownParagraphFormat item;
    item.firstLineHeadIndent = 26;
    item.headIndent = 43;
    item.minimumLineHeight = 28;
    QCOMPARE(item.blockFormat().leftMargin(), 43.0);
    // The first-line indent is expressed relative to the left margin: 26 − 43 = −17.
    QCOMPARE(item.blockFormat().textIndent(), -17.0);
    // With only a minimum height set, the block uses minimum-height mode at 28.
    QCOMPARE(item.blockFormat().lineHeightType(), int(QTextBlockFormat::MinimumHeight));
    QCOMPARE(item.blockFormat().lineHeight(), 28.0);

    // A default paragraph format leaves single line height.
    QCOMPARE(MarkdownParagraphFormat().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
}

QTEST_MAIN(TestMarkdownFormat)
#include "tst_MarkdownFormat.moc"
