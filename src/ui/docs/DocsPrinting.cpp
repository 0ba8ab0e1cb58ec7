#include "DocsPrinting.h"

#include "core/docs/PreviewPage.h"
#include "core/log/Log.h"
#include "core/markdown/Markdown.h"
#include "core/moods/Mood.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

namespace {

// The view is as large as the printable part of the page, in CSS pixels
// (96 per inch), so the page lays out at its printed width.
QSize imageableSize()
{
    const QRectF area = DocsPrinting::pageLayout().paintRect(QPageLayout::Point);
    return (area.size() * 96.0 / 72.0).toSize();
}

// Puts the pages of `pdf` on the printer as pictures of at most 300 dpi,
// each scaled to fit the sheet. The pages carry their own margins, so the
// printer paints the whole sheet. Any thread.
bool printPdf(const QByteArray &pdf, QPrinter &printer)
{
    QTemporaryFile file;
    if (pdf.isEmpty() || !file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    printer.setFullPage(true);
    const QPageRanges ranges = printer.pageRanges();
    const int dpi = qMin(printer.resolution(), 300);
    QPainter painter;
    bool first = true;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        if (!first && !printer.newPage())
            return false;
        // The painter starts after the page's orientation is known.
        if (first && !painter.begin(&printer))
            return false;
        first = false;
        const QSizeF points = document.pagePointSize(i);
        const QImage rendered = document.render(i, (points * dpi / 72.0).toSize());
        if (rendered.isNull())
            return false;
        // The margins come transparent; paper is white.
        QImage picture(rendered.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).drawImage(0, 0, rendered);
        const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
        QRectF target(sheet.topLeft(), points.scaled(sheet.size(), Qt::KeepAspectRatio));
        painter.drawImage(target, picture);
    }
    return !first && painter.end();
}

// The body as the script that puts it into the page, with the print rules.
QString bodyScript(const QString &markdown, const QUrl &document)
{
    return PreviewPage::setContentScript(
        PreviewPage::keepHeadingsWithNext(Markdown::embedLocalImages(Markdown::html(markdown), document)));
}

}

DocsPrinting::DocsPrinting(QObject *parent, FileReveal reveal)
    : QObject(parent)
    , m_reveal(std::move(reveal))
{
}

DocsPrinting::~DocsPrinting()
{
    delete m_view.data();
}

QPageLayout DocsPrinting::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(64, 56, 64, 56), QPageLayout::Point);
}

QString DocsPrinting::proposedPath(const QString &title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(PreviewPage::pdfFileName(title));
}

void DocsPrinting::typeset(const QString &markdown, const QUrl &document, Loaded then)
{
    release();
    const quint64 job = ++m_job;
    m_whenLoaded = std::move(then);
    setTypesetting(true);
    // A large document takes seconds to convert: off the window's thread.
    auto *converting = new QFutureWatcher<QString>(this);
    connect(converting, &QFutureWatcher<QString>::finished, this, [this, converting, job, document] {
        converting->deleteLater();
        if (job == m_job)
            load(job, document, converting->result());
    });
    converting->setFuture(QtConcurrent::run(bodyScript, markdown, document));
}

void DocsPrinting::load(quint64 job, const QUrl &document, const QString &bodyScript)
{
    // Print output ignores the mood: always the winter day colours.
    const QString theme = PreviewPage::theme(Mood::winter().day);
    auto *view = new QWebEngineView;
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(imageableSize());
    m_view = view;
    connect(view, &QWebEngineView::loadFinished, this, [this, job, bodyScript](bool ok) {
        if (job != m_job || !m_view)
            return;
        if (!ok) {
            finishLoad(job, false);
            return;
        }
        // The engine refuses setHtml over 2 MB, so the body always goes in by script.
        QPointer<DocsPrinting> self(this);
        m_view->page()->runJavaScript(bodyScript, [self, job](const QVariant &) {
            if (!self || job != self->m_job)
                return;
            QTimer::singleShot(self->m_settle, self, [self, job] {
                if (self)
                    self->finishLoad(job, true);
            });
        });
    });
    const QUrl base = document.isLocalFile()
        ? QUrl::fromLocalFile(QFileInfo(document.toLocalFile()).absolutePath() + QLatin1Char('/'))
        : QUrl();
    view->setHtml(PreviewPage::page({}, theme, PreviewPage::printStyle()), base);
}

void DocsPrinting::finishLoad(quint64 job, bool ok)
{
    if (job != m_job)
        return;
    Loaded then = std::exchange(m_whenLoaded, nullptr);
    if (!then)
        return;
    if (ok)
        Q_EMIT pageReady();
    then(ok ? m_view.data() : nullptr);
}

void DocsPrinting::setTypesetting(bool typesetting)
{
    const bool wasBusy = isBusy();
    m_typesetting = typesetting;
    if (isBusy() != wasBusy)
        Q_EMIT busyChanged();
}

void DocsPrinting::release()
{
    if (m_view)
        m_view->deleteLater();
    m_view = nullptr;
}

void DocsPrinting::exportPdf(const QString &markdown, const QUrl &document, const QString &title, QWidget *window)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString proposed = proposedPath(title);
    dialog.setDirectory(QFileInfo(proposed).path());
    dialog.selectFile(QFileInfo(proposed).fileName());
    QPointer<DocsPrinting> self(this);
    if (dialog.exec() != QDialog::Accepted || !self || dialog.selectedFiles().isEmpty())
        return;
    exportPdfTo(markdown, document, dialog.selectedFiles().constFirst());
}

void DocsPrinting::exportPdfTo(const QString &markdown, const QUrl &document, const QString &path)
{
    typeset(markdown, document, [this, path](QWebEngineView *view) {
        if (!view) {
            release();
            finishExport(path, {}, QStringLiteral("the page did not load"));
            return;
        }
        const quint64 job = m_job;
        QPointer<DocsPrinting> self(this);
        view->page()->printToPdf(
            [self, job, path](const QByteArray &pdf) {
                if (!self || job != self->m_job)
                    return;
                self->release();
                self->finishExport(path, pdf, QStringLiteral("the engine made no PDF"));
            },
            pageLayout());
    });
}

void DocsPrinting::finishExport(const QString &path, const QByteArray &pdf, const QString &whenEmpty)
{
    setTypesetting(false);
    QString reason;
    if (pdf.isEmpty()) {
        reason = whenEmpty;
    } else {
        // The old file stays until the new one is complete.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        Log::line(QStringLiteral("PDF export failed: %1: %2").arg(path, reason));
        Q_EMIT exported(path, false);
        return;
    }
    m_reveal.reveal(path);
    Q_EMIT exported(path, true);
}

void DocsPrinting::print(const QString &markdown, const QUrl &document, QWidget *window)
{
    // A fresh printer each time: one still printing keeps its own.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(pageLayout());
    printer->setDocName(QStringLiteral("Quillmere"));
    QPrintDialog dialog(printer.get(), window);
    QPointer<DocsPrinting> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    printOn(*printer, printer, markdown, document);
}

void DocsPrinting::printTo(QPrinter &printer, const QString &markdown, const QUrl &document)
{
    printOn(printer, nullptr, markdown, document);
}

void DocsPrinting::printOn(QPrinter &printer, std::shared_ptr<QPrinter> keep, const QString &markdown,
                           const QUrl &document)
{
    // The same PDF as the export, put on the printer page by page: the
    // engine's own printing scales each page past the sheet when the
    // printer has margins.
    typeset(markdown, document, [this, &printer, keep](QWebEngineView *view) {
        if (!view) {
            release();
            setTypesetting(false);
            Q_EMIT printed(false);
            return;
        }
        const quint64 job = m_job;
        QPointer<DocsPrinting> self(this);
        view->page()->printToPdf(
            [self, job, &printer, keep](const QByteArray &pdf) {
                if (!self || job != self->m_job)
                    return;
                self->release();
                // Once pages go to the printer the job runs to its end.
                ++self->m_printingPages;
                self->setTypesetting(false);
                auto *watcher = new QFutureWatcher<bool>(self);
                connect(watcher, &QFutureWatcher<bool>::finished, self, [self, watcher] {
                    watcher->deleteLater();
                    --self->m_printingPages;
                    if (!self->isBusy())
                        Q_EMIT self->busyChanged();
                    Q_EMIT self->printed(watcher->result());
                });
                watcher->setFuture(QtConcurrent::run([pdf, &printer, keep] { return printPdf(pdf, printer); }));
            },
            pageLayout());
    });
}
