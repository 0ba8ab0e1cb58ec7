#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Marks the display formats of every paragraph, so that a test can tell
// which paragraphs a view styled afterwards: styling replaces the mark.
namespace StylingProbe {

constexpr int kMark = QTextFormat::UserProperty + 99;

inline void mark(QTextDocument *document)
{
    QTextCharFormat marked;
    marked.setProperty(kMark, true);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QList<QTextLayout::FormatRange> formats = block.layout()->formats();
        formats.append({0, 0, marked});
        block.layout()->setFormats(formats);
    }
    // Setting formats marks the paragraphs for layout until the next edit,
    // which would then report them as changed too: lay them out now.
    document->markContentsDirty(0, 0);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        document->documentLayout()->blockBoundingRect(block);
}

// The paragraphs whose mark is gone.
inline QList<int> restyled(QTextDocument *document)
{
    QList<int> paragraphs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
        if (std::none_of(formats.begin(), formats.end(),
                         [](const QTextLayout::FormatRange &f) { return f.format.boolProperty(kMark); }))
            paragraphs << block.blockNumber();
    }
    return paragraphs;
}

}
