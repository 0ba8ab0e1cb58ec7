#pragma once

#include "platform/files/FileReveal.h"

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

// Paper output of a Markdown document: typeset into the preview page with
// the print rules (always dark on white) in a hidden web view, then printed
// or written to a PDF file. One job at a time: a new one replaces the view
// and the continuations of the one before, which then never completes.
class DocsPrinting : public QObject
{
    Q_OBJECT

public:
    explicit DocsPrinting(QObject *parent = nullptr, FileReveal reveal = FileReveal());
    ~DocsPrinting() override;

    // A4 portrait with the printed page's margins, in points.
    static QPageLayout pageLayout();
    // Where the save dialog starts: the desktop folder (the home folder
    // when there is none) and the PDF name for `title`.
    static QString proposedPath(const QString &title);

    // Asks for a file (over `window`), writes the PDF there and shows it
    // in the file manager.
    void exportPdf(const QString &markdown, const QUrl &document, const QString &title, QWidget *window);
    // The same without asking; ends with exported() unless replaced.
    void exportPdfTo(const QString &markdown, const QUrl &document, const QString &path);

    // The print dialog (over `window`), then the document on the chosen printer.
    void print(const QString &markdown, const QUrl &document, QWidget *window);
    // Prints on `printer`, which must live until printed(). The pages are
    // pictures of the exported PDF's pages and fill the whole sheet (the
    // printer is set to full-page). Once they go to the printer a newer job
    // no longer stops this one.
    void printTo(QPrinter &printer, const QString &markdown, const QUrl &document);

    // From a job's start until every started job has ended or been replaced.
    bool isBusy() const { return m_typesetting || m_printingPages > 0; }

    // The pause after the body is in, for pictures to lay out.
    void setSettleDelay(std::chrono::milliseconds delay) { m_settle = delay; }

Q_SIGNALS:
    // The page of the running job is laid out; the PDF is being made.
    void pageReady();
    void exported(const QString &path, bool ok);
    void printed(bool ok);
    void busyChanged();

private:
    using Loaded = std::function<void(QWebEngineView *)>;
    // Loads the page into a new hidden view; `then` gets the view once the
    // body is in and has settled, or null when the page did not load.
    void typeset(const QString &markdown, const QUrl &document, Loaded then);
    // Loads the page with the converted body into a new hidden view.
    void load(quint64 job, const QUrl &document, const QString &bodyScript);
    void finishLoad(quint64 job, bool ok);
    void finishExport(const QString &path, const QByteArray &pdf, const QString &whenEmpty);
    // `keep` holds a printer of our own until its pages are out.
    void printOn(QPrinter &printer, std::shared_ptr<QPrinter> keep, const QString &markdown, const QUrl &document);
    void release();
    // Every end of a job goes through here, so that busy follows it.
    void setTypesetting(bool typesetting);

    FileReveal m_reveal;
    std::chrono::milliseconds m_settle{300};
    QPointer<QWebEngineView> m_view;
    quint64 m_job = 0;
    bool m_typesetting = false;
    int m_printingPages = 0;
    Loaded m_whenLoaded;
};
