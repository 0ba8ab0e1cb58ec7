#pragma once

#include "core/moods/Palette.h"

#include <QString>
#include <QUrl>

#include <optional>

// The text of the preview page: a fixed template around the document's
// HTML, coloured by the mood. The printed page is the same with print
// rules added.
namespace PreviewPage {

// "rgb(R G B)" of the colour in sRGB, each channel truncated to 0…255.
QString css(const Rgba &color);
// The page's colours: "--ink: …; --accent: …; color-scheme: dark|light;".
QString theme(const Palette &palette);
// The whole page around `body`.
QString page(const QString &body, const QString &theme, const QString &extraStyle = {});

// The script that swaps the page's body in place (the scroll position
// stays): the HTML as a JSON string literal.
QString setContentScript(const QString &html);
// The script that scrolls to the index-th heading (h1…h6) of the page.
QString jumpScript(int index);

// For printing: every heading wrapped together with the paragraph, table
// or preformatted block right after it, so no page break parts them.
QString keepHeadingsWithNext(const QString &html);
QString printStyle();
// The proposed PDF name: the title without " …", plus ".pdf".
QString pdfFileName(const QString &title);

}

// What the preview must do to show the latest description of it: reload
// the page for a new document or theme, scroll once per jump token, swap
// the body when only the HTML changed.
class PreviewSync
{
public:
    struct Want
    {
        QString html;
        std::optional<QUrl> document;
        QString theme;
        std::optional<std::pair<int, int>> jump; // heading index, token
        // setContentScript(html) when made ahead off the GUI thread; empty:
        // made here.
        QString contentScript;
    };
    struct Steps
    {
        // The page to load (with the document's folder as base), if any.
        std::optional<QString> load;
        std::optional<QUrl> baseUrl;
        // Scripts to run after it, in order.
        QStringList scripts;
    };

    Steps update(const Want &want);
    // A new view starts from nothing loaded.
    void reset() { *this = PreviewSync(); }

private:
    static QString contentScript(const Want &want);

    std::optional<QUrl> m_loadedDocument;
    bool m_loaded = false;
    QString m_loadedTheme;
    QString m_loadedHtml;
    int m_lastJump = 0;
};
