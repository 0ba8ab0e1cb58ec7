/*
 * Drives MarkdownStyler over small documents and checks the plans it produces: inline runs, hidden
 * or dimmed marks, and block decorations such as code panels, tables, bullets, checkboxes, quotes
 * and images. It also checks paragraph metrics, written as multiples of a 20-point base font. The
 * Styled helper installs base font and accent, loads the text, enables styling, optionally makes
 * one paragraph the caret line, and styles everything once. Tests compare the plans, flattened by
 * planText and decorationsText, with expected strings. Later tests call edit, moveCaret,
 * setPaused, setEnabled and plain and check the restyled paragraph spans that spansText reports.
 */
#include "PlanText.h"
#include "core/markdown/MarkdownStyler.h"
#include "core/markdown/MarkdownTable.h"

#include <QFontMetricsF>
#include <QTest>
#include <cmath>

namespace {

// Expected metrics are written as multiples of this size, so 0.7 * kPt is 14.
constexpr qreal kPt = 20;

QFont baseFont()
{
    // paragraphMetrics measures this font through QFontMetricsF, so its expected line heights
    // follow whatever font this resolves to.
    QFont font(QStringLiteral("Noto Sans"));
    font.setPointSizeF(kPt);
    return font;
}

// A styler over `text` with a known base, switched on, styled once.
struct Styled
{
    MarkdownStyler styler;
    QList<MarkdownStylePlan> plans;

    // activeParagraph -1 leaves no caret line. Otherwise the range enclosing that paragraph is
    // made active before styling, so its marks show dimmed instead of hidden. The final style call
    // over all() gives one plan per paragraph.
    explicit Styled(const QString &text, int activeParagraph = -1)
    {
        styler.base = [] { return MarkdownStyler::Base{baseFont(), Qt::black, {}}; };
        styler.accent = [] { return QColor(Qt::blue); };
        styler.setText(text);
        styler.setEnabled(true);
        if (activeParagraph >= 0)
            styler.setActiveRange(styler.index().enclosing(activeParagraph));
        plans = styler.style({styler.all()});
    }

    // Renders paragraph p's plan against that paragraph's own text from the styler's index.
    QString line(int p) const { return planText(plans.at(p), styler.index().line(p)); }
    // Joins every paragraph's rendering with \n, so an empty last paragraph shows as a trailing
    // line break.
    QString document() const
    {
        QStringList lines;
        for (int p = 0; p < plans.size(); ++p)
            lines << line(p);
        return lines.join(QLatin1Char('\n'));
    }
};

}

class TestMarkdownStyler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void line_data();
    void line();
    void codeFences_data();
    void codeFences();
    void codeBlockMetricsAndSharedPanel();
    void tableDrawnUnlessActive();
    void paragraphMetrics();
    void quotesJoinTheirNeighbours();
    void imageLineUsesThePictureOnceAvailable();
    void afterEdit_data();
    void afterEdit();
    void pausedOrDisabledRestylesNothing();
    void caretMoves();
    void plainStylingKeepsOnlyTheBase();
    void staticHelpers();
};

void TestMarkdownStyler::line_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("runs");
    // Expected runs wrap each styled stretch as ‹text›{attributes} and leave default text bare.
    // Decorations read like bullet(level)@offset+length and are empty when there are none.
    QTest::addColumn<QString>("decorations");

    // Emphasis: markers hidden off the caret line, dimmed on it.
    QTest::newRow("bold, caret elsewhere") << "x\na **b** c" << 0 << 1 << "a ‹**›{hidden}‹b›{bold}‹**›{hidden} c" << "";
    QTest::newRow("bold, caret on the line") << "a **b** c" << 0 << 0 << "a ‹**›{bold dim}‹b›{bold}‹**›{bold dim} c" << "";
    QTest::newRow("italic both ways") << "_x_ and *y*" << -1 << 0
                                      << "‹_›{hidden}‹x›{italic}‹_›{hidden} and ‹*›{hidden}‹y›{italic}‹*›{hidden}" << "";
    QTest::newRow("bold italic") << "***x***" << -1 << 0 << "‹***›{hidden}‹x›{bold italic}‹***›{hidden}" << "";
    QTest::newRow("italic inside bold")
        << "**bold *it* on**" << -1 << 0
        << "‹**›{hidden}‹bold ›{bold}‹*›{hidden}‹it›{bold italic}‹*›{hidden}‹ on›{bold}‹**›{hidden}" << "";
    QTest::newRow("no emphasis inside words or around blanks") << "snake_case_name and 2 * 3 * 4" << -1 << 0
                                                               << "snake_case_name and 2 * 3 * 4" << "";
    QTest::newRow("strikethrough") << "~~gone~~ kept" << -1 << 0 << "‹~~›{hidden strike}‹gone›{strike}‹~~›{hidden strike} kept" << "";

    // Inline code protects its content.
    QTest::newRow("inline code") << "use `a*b*` now" << -1 << 0 << "use ‹`›{hidden}‹a*b*›{mono×0.82}‹`›{hidden} now" << "";
    QTest::newRow("bold inside code stays code") << "`**x**`" << -1 << 0 << "‹`›{hidden}‹**x**›{mono×0.82}‹`›{hidden}" << "";
    QTest::newRow("link inside code stays code") << "`[a](b.md)`" << -1 << 0 << "‹`›{hidden}‹[a](b.md)›{mono×0.82}‹`›{hidden}" << "";
    QTest::newRow("address inside code stays code") << "`see https://x.org`" << -1 << 0
                                                    << "‹`›{hidden}‹see https://x.org›{mono×0.82}‹`›{hidden}" << "";

    // Links and addresses.
    QTest::newRow("link") << "see [docs](https://x.org/a) now" << -1 << 0
                          << "see ‹[›{hidden}‹docs›{underline(dim) link=https://x.org/a}‹](https://x.org/a)›{hidden} now" << "";
    // On the caret line the brackets and target are dimmed rather than hidden, and the text keeps
    // its link.
    QTest::newRow("link on the caret line") << "[docs](d.md)" << 0 << 0
                                            << "‹[›{dim}‹docs›{underline(dim) link=d.md}‹](d.md)›{dim}" << "";
    QTest::newRow("address as link text and target, underlined once")
        << "[https://x.org](https://x.org)" << -1 << 0
        << "‹[›{hidden}‹https://x.org›{underline(dim) link=https://x.org}‹](https://x.org)›{hidden}" << "";
    QTest::newRow("address inside link text") << "[at https://x.org now](a.md)" << -1 << 0
                                              << "‹[›{hidden}‹at https://x.org now›{underline(dim) link=a.md}‹](a.md)›{hidden}" << "";
    QTest::newRow("bare address without trailing full stop")
        << "go to https://x.org/p. Then" << -1 << 0 << "go to ‹https://x.org/p›{underline(dim) link=https://x.org/p}. Then" << "";
    QTest::newRow("address in angle brackets is left alone") << "<https://x.org>" << -1 << 0 << "<https://x.org>" << "";
    QTest::newRow("inline image") << "see ![alt](p.png) here" << -1 << 0
                                  << "see ‹![›{hidden}‹alt›{italic soft}‹](p.png)›{hidden} here" << "";
    // When no picture is supplied, a line holding only an image is styled like an inline image.
    QTest::newRow("image line without a picture is text") << "![Bild](pic.png)" << -1 << 0
                                                          << "‹![›{hidden}‹Bild›{italic soft}‹](pic.png)›{hidden}" << "";

    // Headings take no inline styling; "#word" is no heading.
    QTest::newRow("heading") << "# Title **x**" << -1 << 0 << "‹# ›{hidden}‹Title **x**›{×1.3 semibold}" << "";
    // On the caret line the hashes stay visible but dimmed, and they keep the heading size.
    QTest::newRow("heading on the caret line") << "# Title" << 0 << 0 << "‹# ›{×1.3 semibold dim}‹Title›{×1.3 semibold}" << "";
    QTest::newRow("heading 3") << "### Third" << -1 << 0 << "‹### ›{hidden}‹Third›{×1.05 semibold}" << "";
    // A tab also separates hashes from title, and level 2 scales by 1.15.
    QTest::newRow("heading after a tab") << "##\tTab" << -1 << 0 << "‹##\t›{hidden}‹Tab›{×1.15 semibold}" << "";
    QTest::newRow("#word is no heading") << "#word **b**" << -1 << 0 << "#word ‹**›{hidden}‹b›{bold}‹**›{hidden}" << "";
    QTest::newRow("seven hashes are no heading") << "####### seven" << -1 << 0 << "####### seven" << "";

    // Rules win over list items and emphasis.
    QTest::newRow("rule of hyphens") << "---" << -1 << 0 << "‹---›{clear}" << "rule@0+3";
    // Spaced asterisks are taken as a rule before they could be a bullet, and the rule decoration
    // spans all five characters.
    QTest::newRow("rule of spaced asterisks") << "* * *" << -1 << 0 << "‹* * *›{clear}" << "rule@0+5";
    QTest::newRow("rule of spaced hyphens") << "- - -" << -1 << 0 << "‹- - -›{clear}" << "rule@0+5";
    QTest::newRow("rule of underscores") << "___" << -1 << 0 << "‹___›{clear}" << "rule@0+3";
    // On the caret line a rule is dimmed text and gets no decoration.
    QTest::newRow("rule on the caret line") << "---" << 0 << 0 << "‹---›{dim}" << "";
    QTest::newRow("two hyphens are text") << "--" << -1 << 0 << "--" << "";

    // List items.
    QTest::newRow("bullet") << "- item" << -1 << 0 << "‹-›{hidden}‹ ›{hidden kern}item" << "bullet(0)@0+2";
    QTest::newRow("bullet on the caret line") << "- item" << 0 << 0 << "‹- ›{dim}item" << "";
    // The hidden marker includes the two spaces of indentation, so the decoration starts at offset
    // 2 of the line.
    QTest::newRow("nested bullet") << "- top\n  - sub" << -1 << 1 << "‹  -›{hidden}‹ ›{hidden kern}sub" << "bullet(1)@2+2";
    // With tabs as the smallest indentation each tab is one level, so two tabs give bullet(2). +
    // is a bullet marker too.
    QTest::newRow("tab-indented bullets") << "- a\n\t- b\n\t\t+ c" << -1 << 2 << "‹\t\t+›{hidden}‹ ›{hidden kern}c" << "bullet(2)@2+2";
    QTest::newRow("bullet with bold") << "* **b**" << -1 << 0 << "‹*›{hidden}‹ ›{hidden kern}‹**›{hidden}‹b›{bold}‹**›{hidden}"
                                      << "bullet(0)@0+2";
    // The number stays visible and dimmed whether or not the caret is on the line.
    QTest::newRow("numbered item keeps its number") << "1. one" << -1 << 0 << "‹1. ›{dim}one" << "";
    QTest::newRow("numbered item on the caret line") << "1. one" << 0 << 0 << "‹1. ›{dim}one" << "";
    // Leading spaces are hidden while the number itself stays dimmed.
    QTest::newRow("indented numbered item") << "   2) two" << -1 << 0 << "‹   ›{hidden}‹2) ›{dim}two" << "";
    QTest::newRow("open task") << "- [ ] open" << -1 << 0 << "‹- [ ]›{hidden}‹ ›{hidden kern}open" << "checkbox@0+6";
    // A ticked task hides "- [x]" behind a six-character checkbox decoration and strikes through
    // its text.
    QTest::newRow("done task") << "- [x] done" << -1 << 0 << "‹- [x]›{hidden}‹ ›{hidden kern}‹done›{soft strike(dim)}"
                               << "checkbox(ticked)@0+6";
    QTest::newRow("done task on the caret line") << "- [x] done" << 0 << 0 << "‹- [x] ›{dim}‹done›{soft strike(dim)}" << "";
    // A capital X ticks too, and the numbered marker widens the checkbox decoration to seven
    // characters.
    QTest::newRow("numbered task") << "1. [X] task" << -1 << 0 << "‹1. [X]›{hidden}‹ ›{hidden kern}‹task›{soft strike(dim)}"
                                   << "checkbox(ticked)@0+7";

    // Quotes.
    QTest::newRow("quote") << "> said *it*" << -1 << 0
                           << "‹>›{hidden}‹ ›{hidden kern}‹said ›{italic soft}‹*›{hidden}‹it›{italic soft}‹*›{hidden}" << "quote@0+2";
    // On the caret line both the quote marker and the emphasis markers dim, and the emphasis
    // markers keep the quote's italic.
    QTest::newRow("quote on the caret line") << "> said *it*" << 0 << 0
                                             << "‹> ›{dim}‹said ›{italic soft}‹*›{italic dim}‹it›{italic soft}‹*›{italic dim}" << "";
    // Without a blank after >, the > itself takes the kern, and the quote decoration covers one
    // character.
    QTest::newRow("quote without blank") << ">close" << -1 << 0 << "‹>›{hidden kern}‹close›{italic soft}" << "quote@0+1";

    // Lone pipe lines show as code with dimmed pipes.
    QTest::newRow("lone pipe line") << "| lone | row |" << -1 << 0
                                    << "‹|›{mono×0.78 dim}‹ lone ›{mono×0.78}‹|›{mono×0.78 dim}‹ row ›{mono×0.78}‹|›{mono×0.78 dim}" << "";
    QTest::newRow("plain") << "plain text" << -1 << 0 << "plain text" << "";
}

void TestMarkdownStyler::line()
{
    QFETCH(QString, text);
    QFETCH(int, active);
    QFETCH(int, paragraph);
    QFETCH(QString, runs);
    QFETCH(QString, decorations);
    // The caret paragraph and the compared paragraph come from separate columns and may differ.
    const Styled styled(text, active);
    QCOMPARE(styled.line(paragraph), runs);
    QCOMPARE(decorationsText(styled.plans.at(paragraph)), decorations);
}

void TestMarkdownStyler::codeFences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("document");

    QTest::newRow("closed block, caret outside") << "a\n```\nx **y**\n```\nb" << 0
                                                 << "a\n‹```›{hidden}\n‹x **y**›{mono×0.78}\n‹```›{hidden}\nb";
    // The caret on paragraph 2 makes the whole block active, so both fences show as dimmed
    // monospace.
    QTest::newRow("closed block, caret inside") << "a\n```\nx **y**\n```\nb" << 2
                                                << "a\n‹```›{mono×0.78 dim}\n‹x **y**›{mono×0.78}\n‹```›{mono×0.78 dim}\nb";
    // An unclosed fence turns the rest into code, so heading and bullet syntax stays plain. The
    // trailing \n leaves an empty last paragraph.
    QTest::newRow("unclosed fence runs to the end")
        << "a\n```swift\n# no heading\n- no bullet\n" << -1
        << "a\n‹```swift›{hidden}\n‹# no heading›{mono×0.78}\n‹- no bullet›{mono×0.78}\n";
    QTest::newRow("table inside a block is code") << "```\n| a |\n|---|\n```" << -1
                                                 << "‹```›{hidden}\n‹| a |›{mono×0.78}\n‹|---|›{mono×0.78}\n‹```›{hidden}";
    // Three backticks inside a line open no block, so the next line still gets bold styling.
    QTest::newRow("fence marker inside a line opens nothing") << "say ``` here\n**b**" << -1
                                                             << "say ``` here\n‹**›{hidden}‹b›{bold}‹**›{hidden}";
}

void TestMarkdownStyler::codeFences()
{
    QFETCH(QString, text);
    QFETCH(int, active);
    QFETCH(QString, document);
    QCOMPARE(Styled(text, active).document(), document);
}

void TestMarkdownStyler::codeBlockMetricsAndSharedPanel()
{
    // Paragraphs are 0 "a", 1 the opening fence, 2 "x", 3 empty, 4 "y", 5 the closing fence and 6
    // "b".
    const Styled styled(QStringLiteral("a\n```\nx\n\ny\n```\nb"));
    const QList<MarkdownStylePlan> &plans = styled.plans;
    QVERIFY(!plans[0].blockDecoration);
    QVERIFY(plans[1].blockDecoration && plans[1].blockDecoration->as<MarkdownDecoration::CodeBlock>());
    // Every line from fence to fence points at the same CodeBlock decoration, so one panel spans
    // the block.
    for (int p = 2; p <= 5; ++p)
        QCOMPARE(plans[p].blockDecoration.get(), plans[1].blockDecoration.get());
    QVERIFY(!plans[6].blockDecoration);

    // The block gets 1.15 × 20 = 23 above its opening fence and 23 below its closing fence, with
    // nothing between its lines.
    QCOMPARE(plans[1].paragraphFormat.spacingBefore, 1.15 * kPt);
    QCOMPARE(plans[1].paragraphFormat.spacingAfter, 0.0);
    QCOMPARE(plans[5].paragraphFormat.spacingAfter, 1.15 * kPt);
    // The empty line inside the block is a code line, not a short empty line.
    QCOMPARE(plans[3].paragraphFormat.lineHeightMultiple, 1.15);
    QCOMPARE(plans[3].paragraphFormat.maximumLineHeight, 0.0);
    QCOMPARE(plans[3].paragraphFormat.headIndent, 0.5 * kPt);
    // blockCount is the styler's own count of code blocks.
    QCOMPARE(styled.styler.blockCount(), 1);
}

void TestMarkdownStyler::tableDrawnUnlessActive()
{
    // The text is a header row, a separator with a centred column, one body row with bold, and a
    // plain line after.
    const QString text = QStringLiteral("| a | b |\n|---|:-:|\n| 1 | **2** |\nafter");
    const Styled drawn(text);
    const auto &plans = drawn.plans;
    // Every table line is wholly hidden text, and all three share the one Table decoration that
    // draws them.
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(drawn.line(p), QStringLiteral("‹%1›{hidden}").arg(drawn.styler.index().line(p)));
        QCOMPARE(plans[p].blockDecoration.get(), plans[0].blockDecoration.get());
    }
    const auto *table = plans[0].blockDecoration->as<MarkdownDecoration::Table>();
    QVERIFY(table);
    // The separator is no row, and cell text drops the bold markers.
    QCOMPARE(table->table->rows().size(), 2);
    QCOMPARE(table->table->rows()[1][1].text, QStringLiteral("2"));
    // Each drawn row's line height is pinned to the table's measured row height, while the
    // separator line collapses to 0.5.
    QCOMPARE(plans[0].paragraphFormat.minimumLineHeight, table->table->heights()[0]);
    QCOMPARE(plans[0].paragraphFormat.maximumLineHeight, table->table->heights()[0]);
    // The table gets 0.4 × 20 = 8 above its first line and 0.6 × 20 = 12 below its last.
    QCOMPARE(plans[0].paragraphFormat.spacingBefore, 0.4 * kPt);
    QCOMPARE(plans[1].paragraphFormat.maximumLineHeight, 0.5);
    QCOMPARE(plans[2].paragraphFormat.maximumLineHeight, table->table->heights()[1]);
    QCOMPARE(plans[2].paragraphFormat.spacingAfter, 0.6 * kPt);
    QCOMPARE(drawn.line(3), QStringLiteral("after"));

    // With the caret in it, the table is monospaced text with dimmed pipes.
    const Styled active(text, 2);
    QCOMPARE(active.line(0), QStringLiteral("‹|›{mono×0.78 dim}‹ a ›{mono×0.78}‹|›{mono×0.78 dim}‹ b ›{mono×0.78}‹|›{mono×0.78 dim}"));
    QCOMPARE(active.line(1), QStringLiteral("‹|---|:-:|›{mono×0.78 dim}"));
    QVERIFY(!active.plans[0].blockDecoration);
    // The active table falls back to the default paragraph format, with no fixed heights or
    // spacing.
    QCOMPARE(active.plans[0].paragraphFormat, MarkdownParagraphFormat());
}

void TestMarkdownStyler::paragraphMetrics()
{
    // List items get at least the base font's line spacing, rounded up.
    const qreal lineHeight = std::ceil(QFontMetricsF(baseFont()).lineSpacing());
    {
        // The paragraphs are "a", an empty one, "b" and an empty last one after the final \n. The
        // empty middle one is squeezed to 0.7 × 20 = 14.
        const Styled styled(QStringLiteral("a\n\nb\n"));
        QCOMPARE(styled.plans[1].paragraphFormat.minimumLineHeight, 0.7 * kPt);
        QCOMPARE(styled.plans[1].paragraphFormat.maximumLineHeight, 0.7 * kPt);
        // The empty last paragraph has no line break and keeps the base.
        QCOMPARE(styled.plans[3].paragraphFormat, MarkdownParagraphFormat());
        // As the caret line, the empty paragraph keeps the default format.
        const Styled active(QStringLiteral("a\n\nb\n"), 1);
        QCOMPARE(active.plans[1].paragraphFormat, MarkdownParagraphFormat());
    }
    {
        const Styled styled(QStringLiteral("# H\n- a\n  - b\n1. one"));
        QCOMPARE(styled.plans[0].paragraphFormat.spacingBefore, 0.7 * kPt);
        QCOMPARE(styled.plans[0].paragraphFormat.spacingAfter, 0.45 * kPt);
        const MarkdownParagraphFormat &top = styled.plans[1].paragraphFormat;
        QCOMPARE(top.firstLineHeadIndent, 0.0);
        QCOMPARE(top.headIndent, 0.85 * kPt);
        QCOMPARE(top.minimumLineHeight, lineHeight);
        const MarkdownParagraphFormat &sub = styled.plans[2].paragraphFormat;
        QCOMPARE(sub.firstLineHeadIndent, 1.3 * kPt);
        QCOMPARE(sub.headIndent, 1.3 * kPt + 0.85 * kPt);
        const MarkdownParagraphFormat &numbered = styled.plans[3].paragraphFormat;
        // A numbered item hangs by the measured width of its marker plus blank, "1. ".
        QCOMPARE(numbered.headIndent, QFontMetricsF(baseFont()).horizontalAdvance(QStringLiteral("1. ")));
        QVERIFY(numbered.headIndent > 0);
    }
    {
        // Tabs count four: with a tab as the smallest indentation, one tab is level 1.
        const Styled styled(QStringLiteral("- a\n\t- b\n\t\t- [ ] c"));
        // The indentation unit is four columns because a tab counts four.
        QCOMPARE(styled.styler.index().listIndentUnit(), 4);
        QCOMPARE(styled.plans[1].paragraphFormat.firstLineHeadIndent, 1.3 * kPt);
        QCOMPARE(styled.plans[2].paragraphFormat.firstLineHeadIndent, 2 * 1.3 * kPt);
        // The checkbox item at level 2 starts at 2 × 26 = 52 and hangs 21 further, the same 21
        // that is the kern of its blank.
        QCOMPARE(styled.plans[2].paragraphFormat.headIndent, 2 * 1.3 * kPt + 1.05 * kPt);
        QCOMPARE(styled.plans[2].runs[1].format.kern, 1.05 * kPt);
    }
    {
        // The caret line keeps its text where it is written.
        const Styled active(QStringLiteral("  - b"), 0);
        QCOMPARE(active.plans[0].paragraphFormat, MarkdownParagraphFormat());
    }
}

void TestMarkdownStyler::quotesJoinTheirNeighbours()
{
    // Paragraphs 1 to 3 are quote lines, paragraph 3 indented by two spaces. Paragraphs 0 and 4
    // are plain text.
    const Styled styled(QStringLiteral("a\n> one\n> two\n  > nested\nb"));
    const auto &p = styled.plans;
    // A run of quote lines gets 6 above its first line and 6 below its last, with none in between,
    // so the lines join.
    QCOMPARE(p[1].paragraphFormat.spacingBefore, 0.3 * kPt);
    QCOMPARE(p[1].paragraphFormat.spacingAfter, 0.0);
    QCOMPARE(p[2].paragraphFormat.spacingBefore, 0.0);
    QCOMPARE(p[2].paragraphFormat.spacingAfter, 0.0);
    QCOMPARE(p[3].paragraphFormat.spacingAfter, 0.3 * kPt);
    // Quote text hangs 16 in, and the indented quote starts one level, 26, in.
    QCOMPARE(p[1].paragraphFormat.headIndent, 0.8 * kPt);
    QCOMPARE(p[3].paragraphFormat.firstLineHeadIndent, 1.3 * kPt);
    QCOMPARE(styled.line(3), QStringLiteral("‹  >›{hidden}‹ ›{hidden kern}‹nested›{italic soft}"));
    QCOMPARE(decorationsText(p[3]), QStringLiteral("quote@2+2"));

    // The spacing holds on the caret line too.
    const Styled active(QStringLiteral("a\n> one\nb"), 1);
    // On the caret line a lone quote keeps both spacings but loses its hanging indent.
    QCOMPARE(active.plans[1].paragraphFormat.spacingBefore, 0.3 * kPt);
    QCOMPARE(active.plans[1].paragraphFormat.spacingAfter, 0.3 * kPt);
    QCOMPARE(active.plans[1].paragraphFormat.headIndent, 0.0);
}

void TestMarkdownStyler::imageLineUsesThePictureOnceAvailable()
{
    // There are three image lines: a wide picture, a target the callback does not supply, and an
    // indented line with a tall picture.
    const QString text = QStringLiteral("![Bild](pics/wide.png)\n![x](missing.png)\n  ![tall](tall.png)  ");
    Styled styled(text);
    QImage wide(1200, 300, QImage::Format_ARGB32);
    QImage tall(100, 2000, QImage::Format_ARGB32);
    QStringList asked;
    // Records each requested target and returns an empty image for unknown ones. It is installed
    // after construction, so the style call below is the one that asks for pictures.
    styled.styler.image = [&](const QString &target) {
        asked << target;
        return target == QLatin1String("pics/wide.png") ? wide : target == QLatin1String("tall.png") ? tall : QImage();
    };
    styled.styler.availableWidth = [] { return qreal(600); };
    const QList<MarkdownStylePlan> plans = styled.styler.style({styled.styler.all()});
    // Each image line is asked for once, in paragraph order.
    QCOMPARE(asked, QStringList({"pics/wide.png", "missing.png", "tall.png"}));

    const auto *image = plans[0].blockDecoration ? plans[0].blockDecoration->as<MarkdownDecoration::Image>() : nullptr;
    QVERIFY(image);
    // Scaled to the available width.
    QCOMPARE(image->size, QSizeF(600, 150));
    QCOMPARE(image->spacing, 0.4 * kPt);
    // The line height equals the picture height, since 1200 × 300 scaled by 0.5 is 600 × 150.
    QCOMPARE(plans[0].paragraphFormat.maximumLineHeight, 150.0);
    QCOMPARE(plans[0].paragraphFormat.spacingAfter, 0.6 * kPt);
    QCOMPARE(planText(plans[0], styled.styler.index().line(0)), QStringLiteral("‹![Bild](pics/wide.png)›{hidden}"));

    // Not loaded: the line stays text.
    QVERIFY(!plans[1].blockDecoration);
    QCOMPARE(planText(plans[1], styled.styler.index().line(1)), QStringLiteral("‹![›{hidden}‹x›{italic soft}‹](missing.png)›{hidden}"));

    // Tall pictures are held to 22 × the font size (440 here, above 240).
    const auto *held = plans[2].blockDecoration->as<MarkdownDecoration::Image>();
    // The 100 × 2000 picture keeps its aspect ratio: 440 / 2000 × 100 = 22 wide.
    QCOMPARE(held->size, QSizeF(22, 440));

    // On the caret line the picture gives way to its Markdown.
    styled.styler.setActiveRange(styled.styler.index().enclosing(0));
    // Restyles only paragraph 0, given as the span {0, 0}, now that it is active.
    QVERIFY(!styled.styler.style({{0, 0}}).first().blockDecoration);
}

void TestMarkdownStyler::afterEdit_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("restyled");

    // 0 "# T", 1 "para one", 2 "", 3-5 code block, 6-8 table, 9 "tail"
    QTest::newRow("a letter in a paragraph") << qsizetype(8) << qsizetype(0) << "x" << "1-1";
    // Offset 18 is the start of "code", inside the block on paragraphs 3 to 5.
    QTest::newRow("a letter in a code block restyles the block") << qsizetype(18) << qsizetype(0) << "x" << "3-5";
    // Offset 30 lies in "| a | b |", which is paragraph 6.
    QTest::newRow("a letter in a table restyles the table") << qsizetype(30) << qsizetype(0) << "x" << "6-8";
    // Offset 12 is the break after "para one", so a second break splits it into paragraphs 1 and
    // 2.
    QTest::newRow("a line break styles both halves") << qsizetype(12) << qsizetype(0) << "\n" << "1-2";
    // Removing the break at offset 3 merges "# T" and "para one" into paragraph 0.
    QTest::newRow("joining two lines") << qsizetype(3) << qsizetype(1) << "" << "0-0";
    // A new fence changes which lines are code, so all ten paragraphs are restyled.
    QTest::newRow("typing a fence restyles everything") << qsizetype(4) << qsizetype(0) << "```" << "0-9";
    QTest::newRow("a fence marker inside a line restyles everything") << qsizetype(8) << qsizetype(0) << " ``` " << "0-9";
    // Removing "```\n" at 23 drops the closing fence, and the text shrinks to paragraphs 0 to 8.
    QTest::newRow("deleting a fence line restyles everything") << qsizetype(23) << qsizetype(4) << "" << "0-8";
    // Removing "|---|---|\n" at 37 leaves two pipe lines, paragraphs 6 and 7, that no longer form
    // a table.
    QTest::newRow("breaking a table restyles what was the table") << qsizetype(37) << qsizetype(10) << "" << "6-7";
    // Quote spacing depends on the neighbours, so paragraphs 0 and 2 are restyled along with the
    // new quote.
    QTest::newRow("becoming a quote restyles the neighbours") << qsizetype(4) << qsizetype(0) << "> " << "0-2";
    // Replacing "para" with itself gives an empty span list.
    QTest::newRow("the same characters again change nothing") << qsizetype(4) << qsizetype(4) << "para" << "";
}

void TestMarkdownStyler::afterEdit()
{
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, removed);
    QFETCH(QString, inserted);
    QFETCH(QString, restyled);
    const QString text = QStringLiteral("# T\npara one\n\n```\ncode\n```\n| a | b |\n|---|---|\n| 1 | 2 |\ntail");
    Styled styled(text);
    QString expected = text;
    // edit must leave the styler's copy of the text equal to this replacement.
    expected.replace(position, removed, inserted);
    QCOMPARE(spansText(styled.styler.edit(position, removed, inserted)), restyled);
    QCOMPARE(styled.styler.text(), expected);
}

void TestMarkdownStyler::pausedOrDisabledRestylesNothing()
{
    Styled styled(QStringLiteral("a\nb"));
    MarkdownStyler &s = styled.styler;
    s.setPaused(true);
    QVERIFY(s.edit(2, 0, QStringLiteral("```\n")).isEmpty());
    QVERIFY(s.moveCaret({2, 0}).isEmpty());
    QCOMPARE(s.activeRange(), std::nullopt);
    // The text is followed all the same, so styling resumes on the right text.
    QCOMPARE(s.text(), QStringLiteral("a\n```\nb"));
    s.setPaused(false);
    // While styling is disabled, both edit and restyleAround return no spans.
    s.setEnabled(false);
    QVERIFY(s.edit(0, 0, QStringLiteral("x")).isEmpty());
    QVERIFY(s.restyleAround({{0, 1}}).isEmpty());
    s.setEnabled(true);
    // The index already counts the new fence, but the styler's own block count is still 0.
    QCOMPARE(s.index().codeBlockCount(), 1);
    QCOMPARE(s.blockCount(), 0);
    // The first edit after that sees the number of code blocks changed.
    QCOMPARE(spansText(s.edit(0, 0, QStringLiteral("y"))), QStringLiteral("0-2"));
}

void TestMarkdownStyler::caretMoves()
{
    // Paragraphs are 0 "one" (0–3), 1 "two" (4–7), 2–4 the code block (8–20) and 5 "six" (21–23).
    // Each range includes its line break.
    const QString text = QStringLiteral("one\ntwo\n```\ncode\n```\nsix");
    Styled styled(text);
    MarkdownStyler &s = styled.styler;
    // Offset 5 lies in "two", and the active range {4, 4} covers "two\n".
    QCOMPARE(spansText(s.moveCaret({5, 0})), QStringLiteral("1-1"));
    QCOMPARE(s.activeRange(), std::optional<TextRange>({4, 4}));
    // Moving within the active paragraph restyles nothing.
    QCOMPARE(spansText(s.moveCaret({6, 0})), QString());
    // Offset 24, the end of the text, activates "six", so both the old and the new caret lines are
    // restyled.
    QCOMPARE(spansText(s.moveCaret({24, 0})), QStringLiteral("1-1 5-5"));
    // Into a code block: the whole block changes its fences.
    QCOMPARE(spansText(s.moveCaret({14, 0})), QStringLiteral("2-5"));
    // A selection over two paragraphs makes both active.
    QCOMPARE(spansText(s.moveCaret({0, 6})), QStringLiteral("0-4"));
    QCOMPARE(s.activeRange(), std::optional<TextRange>({0, 8}));
    // Beyond the text nothing is active.
    QCOMPARE(spansText(s.moveCaret({99, 0})), QStringLiteral("0-1"));
    QCOMPARE(s.activeRange(), std::nullopt);
}

void TestMarkdownStyler::plainStylingKeepsOnlyTheBase()
{
    MarkdownParagraphFormat paragraph;
    // A visible spacing lets the test tell that plain applies the base paragraph format.
    paragraph.spacingAfter = 3;
    Styled styled(QStringLiteral("# **x**\n"));
    styled.styler.base = [paragraph] { return MarkdownStyler::Base{baseFont(), Qt::black, paragraph}; };
    // plain ignores the heading and bold marks, giving one default run over all seven characters
    // of "# **x**".
    const MarkdownStylePlan plan = styled.styler.plain(0);
    QCOMPARE(plan.runs.size(), 1);
    QCOMPARE(plan.runs[0], (MarkdownRun{0, 7, MarkdownFormat()}));
    QCOMPARE(plan.paragraphFormat, paragraph);
    QVERIFY(plan.decorations.isEmpty() && !plan.blockDecoration);
    // Paragraph 1 is the empty one after the final \n, so it gets no runs.
    QVERIFY(styled.styler.plain(1).runs.isEmpty());
}

void TestMarkdownStyler::staticHelpers()
{
    const QString text = QStringLiteral("a\n```\nb\n```\n\n```\nopen");
    // Ranges are {offset, length}. The closed block 2+10 ends after its closing fence's break, and
    // the open block 13+8 runs to the end.
    QCOMPARE(MarkdownStyler::codeBlocks(text), QList<TextRange>({{2, 10}, {13, 8}}));
    // The smallest indentation, three spaces, becomes the unit. Without any indentation the unit
    // is 2.
    QCOMPARE(MarkdownStyler::listIndentUnit(QStringLiteral("- a\n   - b\n    1. c")), 3);
    QCOMPARE(MarkdownStyler::listIndentUnit(QStringLiteral("- a\n- b")), 2);
    // font keeps the base family and sets only the size and weight it is given.
    const QFont heavy = MarkdownStyler::font(baseFont(), 33, QFont::DemiBold);
    QCOMPARE(heavy.pointSizeF(), 33.0);
    QCOMPARE(heavy.weight(), QFont::DemiBold);
    QCOMPARE(heavy.family(), baseFont().family());
}

QTEST_MAIN(TestMarkdownStyler)
#include "tst_MarkdownStyler.moc"
