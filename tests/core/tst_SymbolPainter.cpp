/*
 * Checks SymbolPainter against every symbol name the app shows: the mood symbols (hidden moods
 * included), the slash-command symbols and a check mark. picture() renders one symbol into a
 * transparent 48×48 image, so results can be compared pixel for pixel. One test requires every
 * name to be known and to be drawn unlike the circle fallback and unlike every other symbol. The
 * other requires slash-command symbols to use only the given ink.
 */
#include "core/moods/Mood.h"
#include "core/suggestions/SlashCommand.h"
#include "core/symbols/SymbolPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Every picture is drawn in this colour; drawnInTheOneColour allows ±3 per channel from it.
const QColor kInk(200, 30, 40);

QImage picture(const QString &symbol)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    // Cleared to transparent first so untouched pixels are identical in every picture and only the
    // symbol's strokes differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolPainter::draw(painter, QRectF(8, 8, 32, 32), symbol, kInk);
    return image;
}

}

class TestSymbolPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySymbolShownIsDrawnAsItself();
    void drawnInTheOneColour();
};

void TestSymbolPainter::everySymbolShownIsDrawnAsItself()
{
    QStringList shown;
    for (const Mood &mood : Mood::all() + Mood::hidden())
        shown << mood.symbol();
    for (const SlashCommand &command : SlashCommand::all())
        shown << command.symbol;
    shown << QStringLiteral("checkmark.circle"); // access granted
    // Duplicate names are dropped before counting, so a symbol shared by a mood and a command
    // counts once.
    shown.removeDuplicates();
    QCOMPARE(shown.size(), 16); // three moods, the circle, eleven commands and the check mark

    // An unknown name draws exactly the same image as "circle"; this image is the reference that
    // detects symbols which fall back to it.
    const QImage fallback = picture(QStringLiteral("no.such.symbol"));
    QCOMPARE(fallback, picture(QStringLiteral("circle")));
    QList<QImage> pictures;
    for (const QString &symbol : shown) {
        QVERIFY2(SymbolPainter::known().contains(symbol), qPrintable(symbol));
        const QImage image = picture(symbol);
        // "circle" itself is exempt because it equals the fallback by design.
        if (symbol != QLatin1String("circle"))
            QVERIFY2(image != fallback, qPrintable(symbol + QLatin1String(" is drawn as the circle")));
        // Each image must differ from all earlier ones, so two names can't end up with the same
        // drawing.
        QVERIFY2(!pictures.contains(image), qPrintable(symbol + QLatin1String(" looks like another symbol")));
        pictures << image;
    }
}

void TestSymbolPainter::drawnInTheOneColour()
{
    for (const SlashCommand &command : SlashCommand::all()) {
        const QImage image = picture(command.symbol);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Faint edge pixels below alpha 64 are ignored, and only clearly inked pixels must
                // match the colour.
                if (pixel.alpha() < 64)
                    continue;
                ++inked;
                QVERIFY2(qAbs(pixel.red() - kInk.red()) <= 3 && qAbs(pixel.green() - kInk.green()) <= 3
                             && qAbs(pixel.blue() - kInk.blue()) <= 3,
                         qPrintable(command.symbol));
            }
        }
        // Requiring more than 20 inked pixels makes an empty drawing fail, which would otherwise
        // pass the colour check trivially.
        QVERIFY2(inked > 20, qPrintable(command.symbol));
    }
}

QTEST_MAIN(TestSymbolPainter)
#include "tst_SymbolPainter.moc"
