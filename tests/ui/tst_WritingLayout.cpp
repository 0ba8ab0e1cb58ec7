/*
 * Tests WritingLayout, a document layout installed on a QTextDocument, by comparing what it
 * computes with what a from-scratch layout gives: paragraph geometry under block formats,
 * incremental edits, hit-testing, vertical insets, lazy layout and repaint rectangles. Each
 * Fixture owns a document with a fixed 12-point font and a text width of 300, and installs the
 * layout before the text is set. Paragraphs are laid out on demand: blockBoundingRect or hitTest
 * on a paragraph lays it out, and blockRects asks for every one.
 */
#include "ui/editor/WritingLayout.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

struct Fixture
{
    QTextDocument document;
    // The document is its parent and, once it is installed as the document layout, its owner, so
    // the fixture never deletes it.
    WritingLayout *layout;

    explicit Fixture(const QString &text)
    {
        layout = new WritingLayout(&document);
        document.setDocumentLayout(layout);
        document.setDefaultFont(QFont(QStringLiteral("Noto Sans"), 12));
        document.setTextWidth(300);
        document.setPlainText(text);
    }

    QList<QRectF> blockRects() const
    {
        QList<QRectF> rects;
        // Asking for each rectangle lays out every paragraph, so this call turns a lazy layout
        // into a full one.
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            rects << layout->blockBoundingRect(b);
        return rects;
    }
};

// Every third paragraph gets an extra clause so that heights differ; each ends with a newline,
// which leaves an empty last block after them.
QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Absatz %1 mit etwas Text, der bei dreihundert Punkten Breite %2 umbricht.\n")
                    .arg(i)
                    .arg(i % 3 == 0 ? QStringLiteral("vielleicht zweimal oder sogar dreimal") : QString());
    return text;
}

}

class TestWritingLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paragraphMetrics();
    void editsMatchAFullLayout_data();
    void editsMatchAFullLayout();
    void hitTestFindsPositions();
    void insetsMoveTheTextOnly();
    void laidOutWhenNeeded();
    void aLazyParagraphEqualsAnEagerOne();
    void aKeyRepaintsItsParagraph_data();
    void aKeyRepaintsItsParagraph();
};

void TestWritingLayout::paragraphMetrics()
{
    Fixture f(QStringLiteral("erste\nzweite Zeile\ndritte"));
    const QList<QRectF> plain = f.blockRects();

    QTextCursor cursor(f.document.findBlockByNumber(1));
    QTextBlockFormat format;
    format.setTopMargin(10);
    format.setBottomMargin(6);
    format.setLeftMargin(20);
    format.setTextIndent(-8);
    format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(format);

    const QList<QRectF> styled = f.blockRects();
    QCOMPARE(styled[0], plain[0]);
    // The top margin lies inside the paragraph's own rectangle, so its top stays put while its
    // height grows.
    QCOMPARE(styled[1].top(), plain[1].top());
    const qreal lineHeight = plain[1].height();
    // A 200 percent proportional line height doubles the one-line height: 10 + 2 * line + 6.
    QCOMPARE(styled[1].height(), 10 + 2 * lineHeight + 6);
    QCOMPARE(styled[2].top(), styled[1].bottom());
    const QTextLine line = f.document.findBlockByNumber(1).layout()->lineAt(0);
    // Left margin 20 plus indent -8 puts the first line at x = 12; the top margin puts it at y =
    // 10.
    QCOMPARE(line.x(), 12.0);
    QCOMPARE(line.y(), 10.0);
    // Paragraph tops already include the margin above, so only the margin below the last bottom is
    // added.
    QCOMPARE(f.layout->documentSize().height(), styled[2].bottom() + f.document.documentMargin());
}

void TestWritingLayout::editsMatchAFullLayout_data()
{
    QTest::addColumn<int>("seed");
    QTest::newRow("seed 1") << 1;
    QTest::newRow("seed 2") << 2;
    QTest::newRow("seed 3") << 3;
}

void TestWritingLayout::editsMatchAFullLayout()
{
    QFETCH(int, seed);
    Fixture f(paragraphs(40));
    // Seeded, so each row replays the same 200 edits.
    QRandomGenerator random{quint32(seed)};
    const QStringList pieces{QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("ein längeres Stück Text "),
                             QStringLiteral("zwei\nneue\nAbsätze"), QString()};
    for (int step = 0; step < 200; ++step) {
        QTextCursor cursor(&f.document);
        // characterCount includes the final paragraph separator, so length is the last valid
        // cursor position and at ranges over 0 to length.
        const int length = f.document.characterCount() - 1;
        const int at = random.bounded(length + 1);
        // Half of the edits replace up to 29 characters, clamped at the end; the empty piece makes
        // those edits pure deletions.
        const int selected = random.bounded(2) ? random.bounded(30) : 0;
        cursor.setPosition(at);
        cursor.setPosition(qMin(length, at + selected), QTextCursor::KeepAnchor);
        cursor.insertText(pieces.at(random.bounded(int(pieces.size()))));
    }
    const QList<QRectF> incremental = f.blockRects();
    // Everything laid out again from scratch.
    f.document.markContentsDirty(0, f.document.characterCount());
    // After 200 incremental edits the rectangles must match a full relayout of the same text.
    QCOMPARE(incremental, f.blockRects());
    QCOMPARE(f.layout->documentSize().height(), f.blockRects().last().bottom() + f.document.documentMargin());
}

void TestWritingLayout::hitTestFindsPositions()
{
    Fixture f(paragraphs(30));
    for (int position : {0, 5, 120, 700, f.document.characterCount() - 1}) {
        const QTextBlock block = f.document.findBlock(position);
        // Asking for its rectangle gives the paragraph its lines.
        const QPointF origin = f.layout->blockBoundingRect(block).topLeft();
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        // Half a unit right of the cursor line, at the vertical middle of its line, so the nearest
        // cursor position is position itself.
        const QPointF at(origin.x() + line.cursorToX(position - block.position()) + 0.5,
                         origin.y() + line.y() + line.height() / 2);
        QCOMPARE(f.layout->hitTest(at, Qt::FuzzyHit), position);
    }
    // Below the text: the end.
    QCOMPARE(f.layout->hitTest(QPointF(5, 1e6), Qt::FuzzyHit), f.document.lastBlock().position());
}

// Room above and below shifts every paragraph and the size by exactly the
// insets; where a position is stays where it was, relative to its paragraph.
void TestWritingLayout::insetsMoveTheTextOnly()
{
    Fixture f(paragraphs(30));
    const QList<QRectF> before = f.blockRects();
    const QSizeF size = f.layout->documentSize();
    const QTextBlock fifth = f.document.findBlockByNumber(5);
    // A point 40 right and 5 down in paragraph 5; it lands past the paragraph's start, so the
    // later check tests a real offset and not just a paragraph start.
    const QPointF inFifth = before.at(5).topLeft() + QPointF(40, 5);
    const int position = f.layout->hitTest(inFifth, Qt::FuzzyHit);
    int sizeSignals = 0;
    // Counts size announcements: one per change of insets, none for a repeat.
    connect(f.layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [&] { ++sizeSignals; });

    f.layout->setVerticalInsets(120, 300);
    QCOMPARE(sizeSignals, 1);
    // 120 above plus 300 below add 420 to the height and nothing to the width.
    QCOMPARE(f.layout->documentSize(), size + QSizeF(0, 420));
    const QList<QRectF> after = f.blockRects();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i).translated(0, 120));
    QCOMPARE(f.layout->hitTest(inFifth + QPointF(0, 120), Qt::FuzzyHit), position);
    QVERIFY(position > fifth.position());
    // The same insets again change nothing.
    f.layout->setVerticalInsets(120, 300);
    QCOMPARE(sizeSignals, 1);
}

// A text is estimated, not laid out, until a paragraph is asked for; the
// estimate is replaced and announced.
void TestWritingLayout::laidOutWhenNeeded()
{
    Fixture f(paragraphs(400));
    int laidOut = 0;
    for (QTextBlock b = f.document.begin(); b.isValid(); b = b.next())
        laidOut += f.layout->isLaidOut(b);
    QCOMPARE(laidOut, 0);
    QList<QList<qreal>> corrections;
    connect(f.layout, &WritingLayout::heightCorrected, this,
            [&](qreal top, qreal estimated, qreal height) { corrections << QList<qreal>{top, estimated, height}; });
    const QTextBlock block = f.document.findBlockByNumber(200);
    // Laying out paragraph 199 gives its real bottom, and paragraph 200 must start exactly there.
    const qreal estimatedTop = f.layout->blockBoundingRect(block.previous()).bottom();
    const QRectF rect = f.layout->blockBoundingRect(block);
    QVERIFY(f.layout->isLaidOut(block));
    // Only the paragraph asked for is laid out; the one after it stays an estimate.
    QVERIFY(!f.layout->isLaidOut(block.next()));
    QCOMPARE(rect.top(), estimatedTop);
    QVERIFY(block.layout()->lineCount() > 0);
    QVERIFY(!corrections.isEmpty());
    // The latest correction is for paragraph 200: its top and its real height.
    QCOMPARE(corrections.last().at(0), rect.top());
    QCOMPARE(corrections.last().at(2), rect.height());
    // The sums follow the real height.
    QCOMPARE(f.layout->blockBoundingRect(block.next()).top(), rect.bottom());
    // Hit-testing far away lays out what it lands in, and finds the right place.
    const QTextBlock far = f.document.findBlockByNumber(390);
    const QRectF farRect = f.layout->blockBoundingRect(far);
    // A point 1 right and 2 down from paragraph 390's corner maps to its first position.
    QCOMPARE(f.layout->hitTest(farRect.topLeft() + QPointF(1, 2), Qt::FuzzyHit), far.position());
}

// Laid out alone among estimates, a paragraph has the lines it has when
// everything is laid out.
void TestWritingLayout::aLazyParagraphEqualsAnEagerOne()
{
    Fixture lazy(paragraphs(60));
    Fixture eager(paragraphs(60));
    // The result is dropped; the call only lays out every paragraph.
    eager.blockRects(); // asks for every paragraph
    // The first, a middle and the last text paragraph; 60 would be the empty block after the final
    // newline.
    for (int number : {0, 17, 59}) {
        const QTextBlock a = lazy.document.findBlockByNumber(number);
        const QTextBlock b = eager.document.findBlockByNumber(number);
        QCOMPARE(lazy.layout->blockBoundingRect(a).height(), eager.layout->blockBoundingRect(b).height());
        QCOMPARE(a.layout()->lineCount(), b.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            QCOMPARE(a.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textStart());
            QCOMPARE(a.layout()->lineAt(i).position(), b.layout()->lineAt(i).position());
        }
    }
    // Laying out the rest afterwards must give the same rectangles and size in both fixtures.
    QCOMPARE(lazy.blockRects(), eager.blockRects());
    QCOMPARE(lazy.layout->documentSize(), eager.layout->documentSize());
}

void TestWritingLayout::aKeyRepaintsItsParagraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // Positions inside, at the start of, and within the last of several paragraphs; "eins\n" and
    // "zwei\n" take 10 characters, so 11 lies inside "drei".
    QTest::newRow("a text of one paragraph") << "Ein einziger Absatz, kurz." << 3;
    QTest::newRow("its start") << "Ein einziger Absatz, kurz." << 0;
    QTest::newRow("the last of several") << "eins\nzwei\ndrei" << 11;
}

// A key that leaves the paragraph's height as it was repaints that
// paragraph, not the whole view.
void TestWritingLayout::aKeyRepaintsItsParagraph()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    Fixture f(text);
    QList<QRectF> repaints;
    // Collects every update rectangle emitted while one character is inserted.
    connect(f.layout, &QAbstractTextDocumentLayout::update, this, [&](const QRectF &r) { repaints << r; });
    QTextCursor cursor(&f.document);
    cursor.setPosition(position);
    cursor.insertText(QStringLiteral("x"));
    // Exactly one repaint, covering vertically the edited paragraph as it is after the insert.
    QCOMPARE(repaints.size(), 1);
    const QRectF paragraph = f.layout->blockBoundingRect(cursor.block());
    QCOMPARE(repaints.first().top(), paragraph.top());
    QCOMPARE(repaints.first().bottom(), paragraph.bottom());
}

QTEST_MAIN(TestWritingLayout)
#include "tst_WritingLayout.moc"
