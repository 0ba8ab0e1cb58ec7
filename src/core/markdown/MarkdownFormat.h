#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <optional>

// How the characters of one run of a Markdown text are shown. Fonts and
// colours are roles resolved against the host's base font and colour, so a
// plan stays valid data until it is applied.
struct MarkdownFormat
{
    enum class Font : quint8 {
        Base,      // the base font's face
        Monospace, // the system's monospaced face, regular weight
        Hidden,    // syntax that takes no room (always with Color::Clear)
    };
    enum class Weight : quint8 { Own, Semibold, Bold };
    enum class Color : quint8 {
        Base,
        Dim,   // the base colour at alpha 0.32: syntax on the active line
        Soft,  // the base colour at alpha 0.6: quotes, done tasks, image text
        Clear,
    };

    Font font = Font::Base;
    // Factor of the base font's size (Base and Monospace).
    qreal size = 1;
    Weight weight = Weight::Own;
    bool italic = false;
    Color color = Color::Base;
    bool underline = false;
    std::optional<Color> underlineColor; // none: the text's own colour
    bool strike = false;
    std::optional<Color> strikeColor;
    // Extra room after the character, in the base font's unit; hidden list
    // and quote markers keep the place their drawing needs this way.
    qreal kern = 0;
    // The target of a link or web address (`markdownLink`).
    QString link;

    // The text format property that carries `link` in applied formatting.
    static constexpr int markdownLink = QTextFormat::UserProperty + 1;

    static QColor colorOf(Color role, const QColor &base);
    QFont resolvedFont(const QFont &base) const;
    QTextCharFormat charFormat(const QFont &base, const QColor &color) const;

    friend bool operator==(const MarkdownFormat &, const MarkdownFormat &) = default;
};
