#pragma once

#include "SampleMarkdown.h"
#include "core/markdown/Markdown.h"

// The sample document as HTML of about `bytes` UTF-8 bytes.
inline QString sampleHtml(qsizetype bytes)
{
    qsizetype markdown = bytes / 4;
    QString html = Markdown::html(sampleMarkdown(markdown));
    while (html.toUtf8().size() < bytes) {
        markdown = markdown * 11 / 10;
        html = Markdown::html(sampleMarkdown(markdown));
    }
    return html;
}
