/*
 * Tests PDF export and printing of markdown by running the real component and reading the results
 * back with poppler's command-line tools, each called through `tool`. Helpers in the anonymous
 * namespace turn that output into page counts, page sizes, word boxes, rendered grey pages and the
 * bands of rows that hold ink. initTestCase starts a private session bus and creates the
 * file-manager peer and the DocsPrinting object against it, so reveal requests land on the peer.
 * Each test writes its markdown into a FileTree, waits for the exported or printed signal, and
 * then checks layout, colour, images, file replacement or what the peer was asked to show. init
 * puts the settle delay back to zero after any test that raised it.
 */
#include "ui/docs/DocsPrinting.h"

#include "support/FileTree.h"
#include "support/LogLines.h"
#include "support/Peer.h"
#include "support/ScopedVariable.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A4 in PostScript points: 210 mm / 25.4 × 72 = 595.28 and 297 mm gives 841.89, the figures
// pdfinfo reports for an A4 page.
constexpr double a4Width = 595.28;
constexpr double a4Height = 841.89;

// Returns standard output as UTF-8. A program that fails to start, runs past 60 s or exits
// non-zero gives an empty string and a warning with its stderr, so callers' regular expressions
// then find nothing.
QString tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Both fields keep their defaults, 0 pages and an invalid size, when pdfinfo output lacks the
// matching line.
struct PdfInfo
{
    int pages = 0;
    QSizeF size;
};

// MultilineOption lets ^ match at every line start of pdfinfo's report. A missing line leaves the
// default, so checks such as `pages >= 3` fail cleanly instead of reading garbage.
PdfInfo pdfInfo(const QString &pdf)
{
    PdfInfo info;
    const QString text = tool(QStringLiteral("pdfinfo"), {pdf});
    const auto pages = QRegularExpression(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption).match(text);
    const auto size = QRegularExpression(QStringLiteral(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)"),
                                         QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

// page counts from 1 in document order, and box is in points with the origin at the top left, as
// pdftotext writes it.
struct Word
{
    int page;
    QRectF box;
    QString text;
};

// pdftotext -bbox writes XHTML to stdout ("-"). The first alternative matches each `<page ` tag
// and only moves the counter on, so every word gets the number of the latest page tag. Example:
// after the second `<page ` the following words carry page 2. Word text is taken as it appears in
// the markup, with no entity decoding.
QList<Word> words(const QString &pdf)
{
    QList<Word> found;
    const QString xhtml = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        R"re((<page )|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (const QRegularExpressionMatch &m : tag.globalMatch(xhtml)) {
        if (m.capturedLength(1)) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(2).toDouble(), m.captured(3).toDouble());
        const QPointF to(m.captured(4).toDouble(), m.captured(5).toDouble());
        found.append({page, QRectF(from, to), m.captured(6)});
    }
    return found;
}

// Passing the same number to -f and -l limits the text to that single page, counted from 1.
QString pageText(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

// The page in shades of grey.
QImage rendered(const QString &pdf, int page, const QString &prefix, int dpi = 36)
{
    // -singlefile drops the page number from the output name, so the image is read from prefix +
    // ".pgm". At the default 36 dpi an A4 page is about 298 × 421 pixels.
    const QString n = QString::number(page);
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-r"),
                                      QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                      pdf, prefix});
    return QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The bounds of each run of rows holding ink, top to bottom.
QList<QRect> inkLines(const QImage &page)
{
    // A pixel counts as ink when its grey is below 160. A row's ink pixels are united into one
    // rect, and consecutive inked rows merge into the last entry. Example: ink in rows 10–14 and a
    // blank row 15 give one rect spanning rows 10–14.
    QList<QRect> lines;
    bool inLine = false;
    for (int y = 0; y < page.height(); ++y) {
        QRect row;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 160)
                row |= QRect(x, y, 1, 1);
        }
        if (row.isNull()) {
            inLine = false;
        } else if (inLine) {
            lines.last() |= row;
        } else {
            lines.append(row);
            inLine = true;
        }
    }
    return lines;
}

// paragraphs(2, "Wort") gives "Wort 1.\n\nWort 2.\n\n". The period after each number lets tests
// search for "Wort 1." without also matching "Wort 12.".
QString paragraphs(int count, const QString &word)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1 %2.\n\n").arg(word).arg(i);
    return text;
}

}

// Paper output on a real web engine, read back with poppler's tools. The
// file manager is a peer on a private session bus that records what it
// was asked to show.
class TestDocsPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pagesAreA4AndTextKeepsTheMargins();
    void aHeadingStaysWithItsTable_data();
    void aHeadingStaysWithItsTable();
    void aHeadingBeforeAListIsNotHeldBack();
    void darkOnWhiteWhateverTheDesktop();
    void aPictureBesideTheDocumentIsPrinted();
    void aLargeDocumentReachesItsLastLine();
    void aWrittenPdfIsShown();
    void aFailedExportKeepsTheOldFile();
    void printingToAFile();
    void aSecondExportReplacesTheFirst();
    void theProposedPath_data();
    void theProposedPath();

private:
    // Writes `markdown` as name.md and exports it to name.pdf.
    QString exportPdf(const QString &name, const QString &markdown, bool expectOk = true);
    // What the file manager was asked to show in the last `settle` ms.
    QStringList shown(int settle)
    {
        // Takes each "ShowItems " message until none arrives within `settle` ms, so a call also
        // drains requests left over from earlier tests.
        QStringList items;
        while (const auto item = m_fileManager->next(QStringLiteral("ShowItems "), settle))
            items << *item;
        return items;
    }
    // The markdown is stored as name.md and its file URL is passed as the document, so a picture
    // saved in the same folder, as in aPictureBesideTheDocumentIsPrinted, sits beside it.
    QUrl document(const QString &name, const QString &markdown)
    {
        m_files->write(name + QStringLiteral(".md"), markdown.toUtf8());
        return QUrl::fromLocalFile(m_files->path(name + QStringLiteral(".md")));
    }

    // A private dbus-daemon. It outlives the peer and the printing object, which cleanupTestCase
    // destroys before terminating it.
    QProcess m_daemon;
    std::unique_ptr<Peer> m_fileManager;
    std::unique_ptr<FileTree> m_files;
    std::unique_ptr<DocsPrinting> m_printing;
};

void TestDocsPrinting::initTestCase()
{
    // --print-address writes the bus address as the first line of stdout, and --nofork keeps the
    // daemon as this child process so terminate() reaches it.
    m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    QVERIFY(m_daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // Set before the peer and the printing object are created, so both find this bus and not the
    // desktop's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    m_fileManager = std::make_unique<Peer>(QStringLiteral(FILE_MANAGER_PEER), QStringList{});
    // Waits for the peer's "ready" so no reveal request is sent before it listens.
    QVERIFY(m_fileManager->next(QStringLiteral("ready")));
    m_files = std::make_unique<FileTree>(QStringList{});
    // The printing object gets its own named connection to the private bus, so its reveal calls
    // reach the peer.
    m_printing = std::make_unique<DocsPrinting>(nullptr, FileReveal(QDBusConnection::connectToBus(address, "printing")));
    m_printing->setSettleDelay(0ms);
}

void TestDocsPrinting::cleanupTestCase()
{
    // Objects using the bus go first, then the daemon gets up to 5 s to exit.
    m_printing.reset();
    m_fileManager.reset();
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

void TestDocsPrinting::init()
{
    m_printing->setSettleDelay(0ms);
}

// The spy is created before the call so that no emission is missed. The first argument of exported
// is the path and the second is success. The path is returned whenever the outcome matches
// expectOk, even if the reported path differs, which only warns. Example: a failed export with
// expectOk false still returns the path so the caller can inspect the old file.
QString TestDocsPrinting::exportPdf(const QString &name, const QString &markdown, bool expectOk)
{
    const QString pdf = m_files->path(name + QStringLiteral(".pdf"));
    QSignalSpy exported(m_printing.get(), &DocsPrinting::exported);
    m_printing->exportPdfTo(markdown, document(name, markdown), pdf);
    if (!exported.wait(240000)) {
        qWarning() << "no export of" << name;
        return {};
    }
    const bool ok = exported.constFirst().at(1).toBool();
    if (ok != expectOk || exported.constFirst().at(0).toString() != pdf)
        qWarning() << "export of" << name << "ended" << exported.constFirst();
    return ok == expectOk ? pdf : QString();
}

// Forty blocks of paragraph, list and table must give at least 3 A4 pages, over 500 words, the
// last word on the last page, and every word inside 62-point side margins and 54-point top and
// bottom margins.
void TestDocsPrinting::pagesAreA4AndTextKeepsTheMargins()
{
    QString markdown = QStringLiteral("# Ein Titel über die ganze Breite der Seite hinweg\n\n");
    for (int i = 0; i < 40; ++i)
        markdown += QStringLiteral("Ein Absatz mit Text, der bis an den rechten Rand läuft und umbricht, "
                                   "Nummer %1 von vierzig, mit **fetten** und *schrägen* Wörtern.\n\n"
                                   "- ein Punkt\n- noch einer\n\n| Spalte | Andere Spalte |\n|---|---|\n| a | b |\n\n")
                        .arg(i);
    const QString pdf = exportPdf(QStringLiteral("ränder"), markdown);
    QVERIFY(!pdf.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    QVERIFY2(info.pages >= 3, qPrintable(QString::number(info.pages)));
    QVERIFY2(qAbs(info.size.width() - a4Width) < 0.5 && qAbs(info.size.height() - a4Height) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(info.size.width()).arg(info.size.height())));

    const QList<Word> all = words(pdf);
    QVERIFY(all.size() > 500);
    QCOMPARE(all.constLast().page, info.pages);
    double rightmost = 0;
    for (const Word &word : all) {
        const QString where = QStringLiteral("%1 on page %2 at %3,%4-%5,%6").arg(word.text).arg(word.page)
                                  .arg(word.box.left()).arg(word.box.top()).arg(word.box.right()).arg(word.box.bottom());
        // Boxes measure from the top left, so these are the left and top margins. The next check
        // mirrors them against the page size.
        QVERIFY2(word.box.left() >= 62 && word.box.top() >= 54, qPrintable(where));
        QVERIFY2(word.box.right() <= a4Width - 62 && word.box.bottom() <= a4Height - 54, qPrintable(where));
        // The check below requires rightmost > 595.28 − 124 = 471.28, which is less than 62 points
        // short of the right margin line at 533.28.
        rightmost = qMax(rightmost, word.box.right());
    }
    // The text fills the width between the margins, not a narrow column.
    QVERIFY2(rightmost > a4Width - 64 - 60, qPrintable(QString::number(rightmost)));
}

void TestDocsPrinting::aHeadingStaysWithItsTable_data()
{
    QTest::addColumn<int>("filler");
    // One-line paragraphs: about 24 fill a page, so these move the
    // heading over the bottom of the first page.
    for (int filler : {17, 18, 19, 20, 21, 22, 23, 24})
        QTest::newRow(qPrintable(QStringLiteral("%1 paragraphs").arg(filler))) << filler;
}

// The heading and the table's first cell must share a page, and the last filler must come on or
// before that page, so keeping them together never reorders text.
void TestDocsPrinting::aHeadingStaysWithItsTable()
{
    QFETCH(int, filler);
    QString markdown = paragraphs(filler, QStringLiteral("Füllzeile"));
    markdown += QStringLiteral("## Tabellenkopf\n\n| Zellealpha | Zellebeta |\n|---|---|\n");
    for (int i = 0; i < 6; ++i)
        markdown += QStringLiteral("| Wert %1 | Wert |\n").arg(i);
    markdown += QStringLiteral("\n") + paragraphs(10, QStringLiteral("Nachlauf"));
    const QString pdf = exportPdf(QStringLiteral("tabelle"), markdown);
    QVERIFY(!pdf.isEmpty());

    int headingPage = 0, cellPage = 0, lastFiller = 0;
    for (int page = 1; page <= pdfInfo(pdf).pages; ++page) {
        const QString text = pageText(pdf, page);
        if (text.contains(QStringLiteral("Tabellenkopf")))
            headingPage = page;
        if (text.contains(QStringLiteral("Zellealpha")))
            cellPage = page;
        if (text.contains(QStringLiteral("Füllzeile %1.").arg(filler)))
            lastFiller = page;
    }
    // headingPage stays 0 if the heading never appears, for example when the export was empty.
    QVERIFY(headingPage > 0);
    QCOMPARE(cellPage, headingPage);
    QVERIFY(lastFiller > 0 && lastFiller <= headingPage);
}

void TestDocsPrinting::aHeadingBeforeAListIsNotHeldBack()
{
    // A list longer than a page is not kept with its heading: held
    // together, the heading would leave the first page half empty.
    QString markdown = paragraphs(12, QStringLiteral("Füllzeile"));
    markdown += QStringLiteral("## Listenkopf\n\n");
    for (int i = 1; i <= 90; ++i)
        markdown += QStringLiteral("- Punkt %1\n").arg(i);
    const QString pdf = exportPdf(QStringLiteral("liste"), markdown);
    QVERIFY(!pdf.isEmpty());

    const QString first = pageText(pdf, 1);
    QVERIFY2(first.contains(QStringLiteral("Listenkopf")), qPrintable(first));
    // The newline keeps "Punkt 1" from matching "Punkt 10" to "Punkt 19", so the first item itself
    // is on page 1.
    QVERIFY2(first.contains(QStringLiteral("Punkt 1\n")), qPrintable(first));
    // Twelve fillers and ninety items span at least three pages, so the list really is longer than
    // a page.
    QVERIFY(pdfInfo(pdf).pages >= 3);
}

void TestDocsPrinting::darkOnWhiteWhateverTheDesktop()
{
    // A dark desktop and a dark mood around it change nothing on paper.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const QString pdf = exportPdf(QStringLiteral("dunkel"),
                                  QStringLiteral("# Nachtstück\n\n") + paragraphs(12, QStringLiteral("**Schwarze Schrift**")));
    // The palette is restored before any QVERIFY can return early, so later tests never run with
    // the dark palette.
    QApplication::setPalette(before);
    QVERIFY(!pdf.isEmpty());

    const QImage page = rendered(pdf, 1, m_files->path(QStringLiteral("dunkel-seite")));
    QVERIFY(!page.isNull());
    int white = 0, ink = 0, darkest = 255;
    for (int y = 0; y < page.height(); ++y) {
        const uchar *row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Counts near-white pixels (≥ 250) and dark pixels (< 128), and tracks the darkest
            // grey on the page.
            white += row[x] >= 250;
            ink += row[x] < 128;
            darkest = qMin(darkest, int(row[x]));
        }
    }
    const int all = page.width() * page.height();
    // More than 80 % white. At 298 × 421 = 125458 pixels that means more than 100366 in integer
    // arithmetic.
    QVERIFY2(white > all * 8 / 10, qPrintable(QStringLiteral("%1 of %2 white").arg(white).arg(all)));
    // The text must be really dark: over 100 pixels below 128 and at least one below 90.
    QVERIFY2(ink > 100 && darkest < 90, qPrintable(QStringLiteral("%1 dark, darkest %2").arg(ink).arg(darkest)));
    // The margins stay white.
    for (const QPoint corner : {QPoint(2, 2), QPoint(page.width() - 3, 2), QPoint(2, page.height() - 3),
                                QPoint(page.width() - 3, page.height() - 3)})
        QCOMPARE(qGray(page.pixel(corner)), 255);
}

void TestDocsPrinting::aPictureBesideTheDocumentIsPrinted()
{
    // The only test with a settle delay. init sets it back to zero for the tests after it.
    m_printing->setSettleDelay(300ms);
    // A flat 48 × 32 picture saved beside the markdown, so the document can refer to it by its
    // bare file name.
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(picture.save(m_files->path(QStringLiteral("bild.png"))));
    const QString pdf = exportPdf(QStringLiteral("mit-bild"), QStringLiteral("# Bild\n\n![x](bild.png)\n\nDarunter.\n"));
    QVERIFY(!pdf.isEmpty());
    const QStringList listed = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then one per image.
    QCOMPARE(listed.size(), 3);
    QVERIFY2(listed.at(2).contains(QStringLiteral(" 48 ")) && listed.at(2).contains(QStringLiteral(" 32 ")),
             qPrintable(listed.at(2)));
}

void TestDocsPrinting::aLargeDocumentReachesItsLastLine()
{
    QString markdown;
    // Grows the text until it holds at least a million characters, with a heading every 20
    // paragraphs, so the export runs through several thousand blocks.
    for (int i = 0; markdown.size() < 1'000'000; ++i) {
        if (i % 20 == 0)
            markdown += QStringLiteral("## Abschnitt %1\n\n").arg(i / 20);
        markdown += QStringLiteral("Absatz %1 mit gewöhnlichem Text, der sich über ein paar Zeilen zieht, damit "
                                   "die Seiten sich füllen wie bei einem langen Manuskript aus vielen Kapiteln.\n\n")
                        .arg(i);
    }
    markdown += QStringLiteral("Die Schlusszeile steht ganz am Ende.\n");
    const QString pdf = exportPdf(QStringLiteral("gross"), markdown);
    QVERIFY(!pdf.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    // The 200–1000 page range and the closing sentence on the last page show that the whole
    // document was laid out, not cut short.
    QVERIFY2(info.pages >= 200 && info.pages <= 1000, qPrintable(QString::number(info.pages)));
    QVERIFY(pageText(pdf, info.pages).contains(QStringLiteral("Die Schlusszeile steht ganz am Ende.")));
}

void TestDocsPrinting::aWrittenPdfIsShown()
{
    // Drains reveal requests from earlier exports, so only this export's request is compared.
    shown(500);
    const QString pdf = exportPdf(QStringLiteral("gezeigt"), QStringLiteral("Zum Zeigen.\n"));
    QVERIFY(!pdf.isEmpty());
    // Exactly one request: the PDF as a fully percent-encoded file URL.
    QCOMPARE(shown(1500), QStringList{QUrl::fromLocalFile(pdf).toString(QUrl::FullyEncoded)});
}

void TestDocsPrinting::aFailedExportKeepsTheOldFile()
{
    shown(500);
    const QByteArray old = "%PDF-1.4 die alte Fassung";
    m_files->write(QStringLiteral("alt.pdf"), old);

    // Files may not grow past 1 KB: the write fails, for root as well.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write instead fails with an error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Collects log lines for this category while the export runs, and exactly one failure line is
    // expected.
    LogLines log("app.quillmere.Quillmere");
    const QString pdf = exportPdf(QStringLiteral("alt"), paragraphs(40, QStringLiteral("Neue Fassung")), false);
    // Limit and handler are restored before any check can return early, so later tests write files
    // normally.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!pdf.isEmpty());

    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().constFirst().startsWith(QStringLiteral("Quillmere: PDF export failed: ")),
             qPrintable(log.lines().constFirst()));
    // A failed export must not ask the file manager to show anything.
    QCOMPARE(shown(1500), QStringList{});
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(m_files->path({})).entryList({QStringLiteral("alt*")}, QDir::Files),
             (QStringList{QStringLiteral("alt.md"), QStringLiteral("alt.pdf")}));
}

void TestDocsPrinting::printingToAFile()
{
    // The engine hands the printer each page as a picture, so the printed
    // page is compared with the exported one, whose text poppler reads.
    const QString markdown = QStringLiteral("# Gedruckt\n\n") + paragraphs(60, QStringLiteral("Papierzeile"));
    const QString exported = exportPdf(QStringLiteral("exportiert"), markdown);
    QVERIFY(!exported.isEmpty());
    QVERIFY(pageText(exported, 1).contains(QStringLiteral("Papierzeile 1.")));

    // A 300 dpi PDF printer given the component's own page layout, so its pages can be compared
    // with the exported file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_files->path(QStringLiteral("gedruckt.pdf")));
    printer.setPageLayout(DocsPrinting::pageLayout());
    QSignalSpy printed(m_printing.get(), &DocsPrinting::printed);
    m_printing->printTo(printer, markdown, document(QStringLiteral("gedruckt"), markdown));
    // Printing runs asynchronously: busy right after printTo and no longer busy once printed
    // reports true.
    QVERIFY(m_printing->isBusy());
    QVERIFY(printed.wait(120000));
    QCOMPARE(printed.constFirst().at(0).toBool(), true);
    QVERIFY(!m_printing->isBusy());

    const QString pdf = m_files->path(QStringLiteral("gedruckt.pdf"));
    const PdfInfo info = pdfInfo(pdf);
    QCOMPARE(info.pages, pdfInfo(exported).pages);
    QVERIFY(qAbs(info.size.width() - a4Width) < 0.5 && qAbs(info.size.height() - a4Height) < 0.5);
    // Only the first and last pages are compared. A one-page result would compare page 1 twice.
    for (int page : {1, info.pages}) {
        // Glyphs come out a little differently from a picture than from the
        // font; what counts is that every line of text lies where it does in
        // the exported file, within 2 points.
        const QList<QRect> onPaper = inkLines(rendered(pdf, page, m_files->path(QStringLiteral("gedruckt-seite")), 72));
        const QList<QRect> inFile = inkLines(rendered(exported, page, m_files->path(QStringLiteral("exportiert-seite")), 72));
        // At least three ink lines, so equal counts cannot pass on nearly empty pages.
        QVERIFY(inFile.size() >= 3);
        // Equal counts fail if printing split or merged a line.
        QCOMPARE(onPaper.size(), inFile.size());
        for (qsizetype i = 0; i < inFile.size(); ++i) {
            const QRect a = onPaper.at(i), b = inFile.at(i);
            // At 72 dpi one pixel is one point, so this is the 2-point tolerance on each line's
            // vertical centre and horizontal extent.
            QVERIFY2(qAbs(a.center().y() - b.center().y()) <= 2 && qAbs(a.left() - b.left()) <= 2
                         && qAbs(a.right() - b.right()) <= 2,
                     qPrintable(QStringLiteral("page %1, line %2: printed at %3,%4-%5,%6, exported at %7,%8-%9,%10")
                                    .arg(page).arg(i).arg(a.left()).arg(a.top()).arg(a.right()).arg(a.bottom())
                                    .arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom())));
        }
    }
}

void TestDocsPrinting::aSecondExportReplacesTheFirst()
{
    QSignalSpy exported(m_printing.get(), &DocsPrinting::exported);
    QSignalSpy busy(m_printing.get(), &DocsPrinting::busyChanged);
    const QString first = m_files->path(QStringLiteral("erste.pdf"));
    const QString second = m_files->path(QStringLiteral("zweite.pdf"));
    // Both calls run back to back, before the event loop runs again, so the second arrives while
    // the first is still pending.
    m_printing->exportPdfTo(QStringLiteral("# Erste\n"), document(QStringLiteral("erste"), QStringLiteral("# Erste\n")), first);
    m_printing->exportPdfTo(QStringLiteral("# Zweite\n"), document(QStringLiteral("zweite"), QStringLiteral("# Zweite\n")), second);
    // Busy once, through the replaced job, until the second ends.
    QVERIFY(m_printing->isBusy());
    QVERIFY(exported.wait(60000));
    QVERIFY(!m_printing->isBusy());
    // An extra 1.5 s gives a late signal from the replaced job time to arrive before the counts
    // are checked.
    QTest::qWait(1500);
    QCOMPARE(exported.size(), 1);
    // Two busyChanged signals, on and then off, and no toggle between the two jobs.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(exported.constFirst().at(0).toString(), second);
    // The replaced job never leaves its file behind.
    QVERIFY(!QFile::exists(first));
    QVERIFY(pageText(second, 1).contains(QStringLiteral("Zweite")));
}

void TestDocsPrinting::theProposedPath_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("on the desktop") << true << QStringLiteral("Reisenotizen") << QStringLiteral("Desktop/Reisenotizen.pdf");
    // A title cut with " …" (U+2026) gives a file name without the ellipsis and the space before
    // it.
    QTest::newRow("cut title") << true << QStringLiteral("Ein sehr langer Titel \u2026")
                               << QStringLiteral("Desktop/Ein sehr langer Titel.pdf");
    QTest::newRow("no desktop folder") << false << QStringLiteral("Reisenotizen") << QStringLiteral("Reisenotizen.pdf");
}

void TestDocsPrinting::theProposedPath()
{
    QFETCH(bool, desktop);
    QFETCH(QString, title);
    QFETCH(QString, file);
    // A fresh home, with a Desktop folder only in the rows that want one.
    FileTree home(desktop ? QStringList{QStringLiteral("Desktop/")} : QStringList{});
    const ScopedVariable inHome("HOME", QFile::encodeName(home.path({})));
    // Scoped to this test, so the path comes from the fresh home tree and nothing of the real
    // environment.
    const ScopedVariable noConfig("XDG_CONFIG_HOME", {}, false);
    // For example <home>/Desktop/Reisenotizen.pdf, or <home>/Reisenotizen.pdf when there is no
    // Desktop folder.
    QCOMPARE(DocsPrinting::proposedPath(title), QDir(home.path({})).filePath(file));
}

int main(int argc, char *argv[])
{
    // The engine ends the process when it runs as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this attribute set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // qExec runs initTestCase first, then init before each test, in declaration order, with data
    // rows from the _data slots.
    TestDocsPrinting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DocsPrinting.moc"
