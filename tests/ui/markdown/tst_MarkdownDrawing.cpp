/*
 * Paints Markdown decorations into transparent images and samples single pixels to check their
 * shapes: list bullets, task checkboxes, quote bars, code panels, tables and rounded images. Each
 * test builds a MarkdownDecoration with black text, a pure blue second colour and a font size,
 * then draws it with the matching MarkdownDrawing function. Pixels are judged against the
 * rectangle the decoration reports for the same arguments, so its geometry and its painting must
 * agree.
 */
#include "core/markdown/MarkdownTable.h"
#include "ui/markdown/MarkdownDrawing.h"

#include <QPainter>
#include <QTest>
#include <cmath>

namespace {

QFont fontOf(qreal size)
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPointSizeF(size);
    return font;
}

MarkdownDecoration make(MarkdownDecoration::Kind kind, qreal size = 100)
{
    // The 100 pt default makes shapes large enough that sampled pixels fall clearly inside or
    // outside them.
    return MarkdownDecoration(std::move(kind), Qt::black, QColor(0, 0, 255), fontOf(size));
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The pixel a point lies in.
QColor colorAt(const QImage &image, QPointF point)
{
    return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
}

int alphaAt(const QImage &image, QPointF point)
{
    return colorAt(image, point).alpha();
}

}

class TestMarkdownDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bulletsCycleCircleRingSquare();
    void checkboxes();
    void consecutiveQuotesShowOneBar();
    void codePanelSpansTheContainer();
    void tableHeaderBordersAndWrappedCells();
    void imageClippedToRoundedCorners();
};

void TestMarkdownDrawing::bulletsCycleCircleRingSquare()
{
    QImage image = canvas(700, 250);
    QPainter painter(&image);
    QList<QRectF> rects;
    for (int level = 0; level < 4; ++level) {
        // Levels 0 to 3; the styles repeat after three, so level 3 draws a circle again.
        const MarkdownDecoration bullet = make(MarkdownDecoration::Bullet{level});
        MarkdownDrawing::bullet(painter, bullet, 50 + 150 * level, 150);
        rects << bullet.bulletRect(50 + 150 * level, 150);
    }
    painter.end();
    // At 100 pt the bullet box is 24 px wide; corner samples sit 10% in from its top-left.
    const qreal s = rects[0].width();
    QCOMPARE(s, 24.0);
    auto corner = [&](int level) { return rects[level].topLeft() + QPointF(0.1 * s, 0.1 * s); };
    // Filled circle: solid middle, empty corners.
    for (int level : {0, 3}) {
        QVERIFY(alphaAt(image, rects[level].center()) > 100);
        QCOMPARE(alphaAt(image, corner(level)), 0);
    }
    // The filled circle is drawn in the text colour, black.
    QCOMPARE(colorAt(image, rects[0].center()).rgb() & 0xffffff, 0u);
    // Ring: empty middle, drawn edge.
    QCOMPARE(alphaAt(image, rects[1].center()), 0);
    // 0.6 px inside the left edge lands on the ring's stroke.
    QVERIFY(alphaAt(image, QPointF(rects[1].left() + 0.6, rects[1].center().y())) > 40);
    // Square: solid corners too.
    QVERIFY(alphaAt(image, rects[2].center()) > 100);
    // 15% in from the corner lies outside a circle in that box but inside the square.
    QVERIFY(alphaAt(image, rects[2].topLeft() + QPointF(0.15 * s, 0.15 * s)) > 100);
}

void TestMarkdownDrawing::checkboxes()
{
    QImage image = canvas(400, 250);
    QPainter painter(&image);
    const MarkdownDecoration open = make(MarkdownDecoration::Checkbox{false});
    const MarkdownDecoration done = make(MarkdownDecoration::Checkbox{true});
    MarkdownDrawing::checkbox(painter, open, 20, 150);
    MarkdownDrawing::checkbox(painter, done, 200, 150);
    painter.end();

    const QRectF openBox = open.checkboxRect(20, 150);
    // The open box is hollow, and its outline is drawn without the blue.
    QCOMPARE(alphaAt(image, openBox.center()), 0);
    const QColor edge = colorAt(image, QPointF(openBox.left(), openBox.center().y()));
    QVERIFY(edge.alpha() > 40);
    QCOMPARE(edge.blue(), 0);

    const QRectF box = done.checkboxRect(200, 150);
    const qreal s = box.width();
    // The done box is filled with the blue, and a white mark passes through the point 42% across
    // and 72% down.
    QCOMPARE(colorAt(image, QPointF(box.left() + 0.5 * s, box.top() + 0.2 * s)), QColor(0, 0, 255));
    QCOMPARE(colorAt(image, QPointF(box.left() + 0.42 * s, box.top() + 0.72 * s)), QColor(Qt::white));
}

void TestMarkdownDrawing::consecutiveQuotesShowOneBar()
{
    QImage image = canvas(100, 220);
    QPainter painter(&image);
    const MarkdownDecoration quote = make(MarkdownDecoration::Quote{}, 20);
    const MarkdownDecoration::QuoteLines first{20, 45, 100, 90, false, true};
    const MarkdownDecoration::QuoteLines second{100, 125, 160, 150, true, false};
    // Two adjacent quote blocks, the second starting where the first ends, both drawn at x 10.
    MarkdownDrawing::quoteBar(painter, quote, 10, first);
    MarkdownDrawing::quoteBar(painter, quote, 10, second);
    painter.end();

    const QRectF top = quote.quoteBar(10, first);
    const QRectF bottom = quote.quoteBar(10, second);
    // Every row from just below the first bar's top to the second bar's bottom is inked at x 13,
    // so the bars join with no gap; 2 px beyond either end and at x 17 stay clear.
    for (int y = int(top.top()) + 1; y < int(bottom.bottom()); ++y)
        QVERIFY2(alphaAt(image, QPointF(13, y)) > 40, qPrintable(QStringLiteral("gap at %1").arg(y)));
    QCOMPARE(alphaAt(image, QPointF(13, top.top() - 2)), 0);
    QCOMPARE(alphaAt(image, QPointF(13, bottom.bottom() + 2)), 0);
    QCOMPARE(alphaAt(image, QPointF(17, 100)), 0);
}

void TestMarkdownDrawing::codePanelSpansTheContainer()
{
    QImage image = canvas(450, 200);
    QPainter painter(&image);
    const MarkdownDecoration code = make(MarkdownDecoration::CodeBlock{}, 20);
    MarkdownDrawing::codePanel(painter, code, QRectF(10, 50, 300, 100), 60, 140, 400);
    painter.end();
    const QRectF panel = code.codePanel(QRectF(10, 50, 300, 100), 60, 140, 400);
    // The panel runs the 400 px container width from the text rect's left edge and adds 1 px above
    // and below its 100 px height.
    QCOMPARE(panel, QRectF(10, 49, 400, 102));
    QVERIFY(alphaAt(image, QPointF(405, 100)) > 0);
    // Inked near the right edge but not past it; the top-left corner pixel and the space above
    // stay empty.
    QCOMPARE(alphaAt(image, QPointF(412, 100)), 0);
    QCOMPARE(alphaAt(image, QPointF(10, 49)), 0);
    QVERIFY(alphaAt(image, QPointF(30, 50)) > 0);
    QCOMPARE(alphaAt(image, QPointF(100, 47)), 0);
}

void TestMarkdownDrawing::tableHeaderBordersAndWrappedCells()
{
    const QString words = QStringLiteral("ein langer Satz mit vielen Wörtern, der nicht in eine Zelle passt");
    // Lays out a two-column table 300 px wide whose second body cell is too long for one line.
    const auto table = MarkdownTable::layout({"| kurz | lang |", "|---|---|", "| a | " + words + " |"}, 300,
                                             fontOf(20), Qt::black);
    const MarkdownDecoration decoration = make(MarkdownDecoration::Table{table}, 20);
    const qreal h0 = table->heights()[0];
    const qreal h1 = table->heights()[1];
    // Line rectangles for the header, a 0.5 px separator and the body row; the header line is 20
    // px taller than its row.
    const QList<QRectF> lines{QRectF(0, 0, 500, 20 + h0), QRectF(0, 20 + h0, 500, 0.5), QRectF(0, 20.5 + h0, 500, h1)};
    QImage image = canvas(500, int(30 + h0 + h1));
    QPainter painter(&image);
    MarkdownDrawing::table(painter, decoration, lines, 0);
    painter.end();

    const qreal column = table->columns()[0];
    const QRectF row1(0, 20.5 + h0, table->width(), h1);
    // Just left of the column divider the header band is faintly tinted, alpha between 5 and 30,
    // while the body row is not.
    const int header = alphaAt(image, QPointF(column - 5, 23));
    QVERIFY2(header > 5 && header < 30, qPrintable(QString::number(header)));
    QCOMPARE(alphaAt(image, QPointF(column - 5, row1.top() + 3)), 0);
    // The outline and the line between the columns.
    QVERIFY(alphaAt(image, QPointF(0, row1.center().y())) > 20);
    QVERIFY(alphaAt(image, QPointF(column - 1, row1.center().y())) > 5);
    QCOMPARE(alphaAt(image, QPointF(table->width() + 3, row1.center().y())), 0);

    // The long cell wraps inside its rectangle: ink on its lower lines, none beside it.
    const QRectF cell = table->cellRect(row1, 1);
    int below = 0;
    int beside = 0;
    // Counts strongly inked pixels from the cell's left edge to near the table's right: those past
    // the cell's right edge count as beside, those below its middle as below.
    for (int y = int(row1.top()); y < int(row1.bottom()); ++y) {
        for (int x = int(cell.left()); x < int(table->width()) - 3; ++x) {
            if (alphaAt(image, QPointF(x, y)) <= 128)
                continue;
            if (x > cell.right() + 1)
                ++beside;
            else if (y > cell.center().y())
                ++below;
        }
    }
    QVERIFY(below > 20);
    QCOMPARE(beside, 0);
}

void TestMarkdownDrawing::imageClippedToRoundedCorners()
{
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const MarkdownDecoration decoration = make(MarkdownDecoration::Image{picture, QSizeF(100, 100), 10}, 20);
    QImage image = canvas(300, 150);
    QPainter painter(&image);
    // The 100 px picture is placed at x 5 and 10 px down, half of the 20 spare pixels in the 120
    // px height.
    MarkdownDrawing::image(painter, decoration, QRectF(0, 0, 300, 120), 5);
    painter.end();
    QCOMPARE(decoration.imageRect(QRectF(0, 0, 300, 120), 5), QRectF(5, 10, 100, 100));
    QCOMPARE(image.pixelColor(55, 60), QColor(Qt::red));
    QCOMPARE(image.pixelColor(7, 60), QColor(Qt::red));
    // The exact corner pixel is clipped, while the middle and a point 2 px inside the left edge
    // are red; nothing is painted right of or above the picture.
    QCOMPARE(alphaAt(image, QPointF(5, 10)), 0);
    QCOMPARE(alphaAt(image, QPointF(106, 60)), 0);
    QCOMPARE(alphaAt(image, QPointF(55, 8)), 0);
}

QTEST_MAIN(TestMarkdownDrawing)
#include "tst_MarkdownDrawing.moc"
