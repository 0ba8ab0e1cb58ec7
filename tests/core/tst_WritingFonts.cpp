/*
 * Checks that the writing fonts carry their own fallback list: each font's families start with its
 * main family exactly once and include the colour emoji and symbol faces where they are installed.
 * Sample text in every styler role is laid out with QTextLayout, and each glyph run must come from
 * a family that font lists and contain no missing glyph. Further cases check that plain symbols
 * stay in a text face while emoji go to the colour face. They also check that emojiFirst puts the
 * colour face ahead of exactly the list withoutEmoji gives, and skip when that face is not
 * installed.
 */
#include "core/markdown/MarkdownFont.h"
#include "core/markdown/MarkdownFormat.h"
#include "core/text/WritingFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

namespace {

// The faces of the writing view and of the styler's roles over it.
QFont fontFor(const QString &role)
{
    // The code, bold heading and italic roles resolve a MarkdownFormat over the serif, changing
    // only the fields their branch sets.
    const QFont serif = WritingFonts::serif();
    MarkdownFormat format;
    if (role == QLatin1String("serif"))
        return serif;
    if (role == QLatin1String("monospaced mood"))
        return WritingFonts::monospaced();
    if (role == QLatin1String("code")) {
        format.font = MarkdownFormat::Font::Monospace;
        format.size = 0.82;
    } else if (role == QLatin1String("bold heading")) {
        format.weight = MarkdownFormat::Weight::Bold;
        format.size = 1.6;
    } else if (role == QLatin1String("italic")) {
        format.italic = true;
    } else if (role == QLatin1String("table cell")) {
        return MarkdownFont::system(serif, 24);
    }
    // A role no branch names falls through with a default format, so it gets the serif resolved
    // with nothing changed.
    return format.resolvedFont(serif);
}

}

class TestWritingFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emojiAndSymbolFacesFollowTheFamily_data();
    void emojiAndSymbolFacesFollowTheFamily();
    void textIsSetInTheListedFaces_data();
    void textIsSetInTheListedFaces();
    void symbolsStayTextEmojiInColour_data();
    void symbolsStayTextEmojiInColour();
    void emojiFaceFirstOrLeftOut();
};

void TestWritingFonts::emojiAndSymbolFacesFollowTheFamily_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::newRow("serif") << WritingFonts::serif() << QStringLiteral("Noto Serif");
    QTest::newRow("monospaced") << WritingFonts::monospaced() << QStringLiteral("JetBrains Mono");
    QTest::newRow("system") << WritingFonts::system()
                            << QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    QTest::newRow("system fixed") << WritingFonts::systemFixed()
                                  << QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

void TestWritingFonts::emojiAndSymbolFacesFollowTheFamily()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    const QStringList families = font.families();
    // value(0) yields an empty string for an empty list, so a font with no families fails here
    // instead of crashing.
    QCOMPARE(families.value(0), family);
    // A list that names the main family again further down fails.
    QCOMPARE(families.count(family), 1);
    for (const QString &face : {QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")}) {
        // A face that is not installed is not required, so the row still passes on a machine
        // without it.
        if (QFontDatabase::hasFamily(face))
            QVERIFY2(families.contains(face), qPrintable(face));
    }
}

void TestWritingFonts::textIsSetInTheListedFaces_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char *, QString>> texts = {
        {"latin", QStringLiteral("Ein ruhiger Absatz mit Wörtern, „Zitat“ – und so weiter …")},
        {"arrows", QStringLiteral("Strg+↩ übergibt, ⇥ rückt ein → weiter")},
        {"symbols", QStringLiteral("✓ erledigt ✔ ★ ☐ ☑ ❤ ☕")},
        {"emoji", QStringLiteral("gut 😀 👍")},
    };
    // Six roles times four texts give 24 rows, named like "code, emoji".
    for (const char *role : {"serif", "monospaced mood", "code", "bold heading", "italic", "table cell"}) {
        for (const auto &[name, text] : texts)
            QTest::addRow("%s, %s", role, name) << QString::fromLatin1(role) << text;
    }
}

// Every character is found in the font's own list, so none sends Qt through
// the system's faces.
void TestWritingFonts::textIsSetInTheListedFaces()
{
    QFETCH(QString, role);
    QFETCH(QString, text);
    const QFont font = fontFor(role);
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Lines are created until one comes back invalid, so all of the text is laid out.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();

    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        const QString family = run.rawFont().familyName();
        QVERIFY2(font.families().contains(family), qPrintable(family + QLatin1String(" is not in ") + font.families().join(u',')));
        // Glyph index 0 is a font's missing-glyph box, so a listed face that lacks the character
        // still fails.
        QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(family + QLatin1String(" shows a missing glyph")));
    }
}

void TestWritingFonts::symbolsStayTextEmojiInColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inColour");
    QTest::newRow("check mark") << QStringLiteral("✓") << false;
    QTest::newRow("star") << QStringLiteral("★") << false;
    QTest::newRow("ballot box") << QStringLiteral("☐") << false;
    QTest::newRow("grinning face") << QStringLiteral("😀") << true;
    QTest::newRow("thumbs up") << QStringLiteral("👍") << true;
    // Inside the basic plane, made emoji by U+FE0F.
    QTest::newRow("red heart") << QStringLiteral("❤️") << true;
    QTest::newRow("sun") << QStringLiteral("☀️") << true;
}

void TestWritingFonts::symbolsStayTextEmojiInColour()
{
    QFETCH(QString, text);
    QFETCH(bool, inColour);
    const QString colour = QStringLiteral("Noto Color Emoji");
    if (!QFontDatabase::hasFamily(colour))
        QSKIP("the colour emoji face is not installed");
    // A single line is created, which holds the one character.
    QTextLayout layout(text, WritingFonts::serif());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // The character's own glyph; a presentation selector after it may
    // come from another face, as an empty glyph.
    const QList<QGlyphRun> runs = layout.glyphRuns(0, 1);
    QCOMPARE(runs.size(), 1);
    // A row with inColour false passes for any face except the colour one.
    QCOMPARE(runs.first().rawFont().familyName() == colour, inColour);
}

void TestWritingFonts::emojiFaceFirstOrLeftOut()
{
    const QString colour = QStringLiteral("Noto Color Emoji");
    if (!QFontDatabase::hasFamily(colour))
        QSKIP("the colour emoji face is not installed");
    const QStringList first = WritingFonts::emojiFirst(WritingFonts::system()).families();
    QCOMPARE(first.value(0), colour);
    QCOMPARE(first.count(colour), 1);
    // Because the colour face appears only once and first, the rest of the list must equal what
    // withoutEmoji gives.
    QCOMPARE(first.mid(1), WritingFonts::withoutEmoji(WritingFonts::system()).families());

    // The Return key's arrow is an emoji too; as text it stays black.
    const auto runFamily = [](const QString &text, const QFont &font) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // With no run, value(0) gives a default run whose family is empty, so the comparison fails
        // instead of the test crashing.
        return layout.glyphRuns(0, 1).value(0).rawFont().familyName();
    };
    // In the system font's list the colour face takes ↩, and withoutEmoji must send it to another
    // face.
    QCOMPARE(runFamily(QStringLiteral("↩"), WritingFonts::system()), colour);
    QVERIFY(runFamily(QStringLiteral("↩"), WritingFonts::withoutEmoji(WritingFonts::system())) != colour);
    QCOMPARE(runFamily(QStringLiteral("❤️"), WritingFonts::emojiFirst(WritingFonts::system())), colour);
}

QTEST_MAIN(TestWritingFonts)
#include "tst_WritingFonts.moc"
