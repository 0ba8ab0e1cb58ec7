/*
 * Turns a markdown style plan into short strings that a test table can state and compare. planText
 * walks the plan's runs over the source line and wraps every run that has attributes as
 * ‹text›{attributes}, taking those attributes from formatText. decorationsText and spansText
 * flatten a plan's decorations and a list of paragraph spans in the same way. Each helper joins
 * its parts with single blanks, so nothing to report gives an empty string.
 */
#pragma once

#include "core/markdown/MarkdownIndex.h"
#include "core/markdown/MarkdownStylePlan.h"
#include "core/markdown/MarkdownTable.h"

#include <QStringList>

// A style plan written out so a test table can state it: plain runs as
// their text, others as ‹text›{attributes}.
inline QString formatText(const MarkdownFormat &f)
{
    using F = MarkdownFormat;
    QStringList parts;
    // Hidden takes the place of the size, weight, italic and color parts, but underline, strike,
    // kern and link are still appended after it.
    if (f.font == F::Font::Hidden) {
        parts << QStringLiteral("hidden");
    } else {
        // Monospace always states its size, as mono×1, while other fonts state it only when it
        // differs from 1, as ×2.
        if (f.font == F::Font::Monospace)
            parts << QStringLiteral("mono×%1").arg(f.size);
        else if (f.size != 1)
            parts << QStringLiteral("×%1").arg(f.size);
        if (f.weight == F::Weight::Semibold)
            parts << QStringLiteral("semibold");
        if (f.weight == F::Weight::Bold)
            parts << QStringLiteral("bold");
        if (f.italic)
            parts << QStringLiteral("italic");
        if (f.color == F::Color::Dim)
            parts << QStringLiteral("dim");
        if (f.color == F::Color::Soft)
            parts << QStringLiteral("soft");
        if (f.color == F::Color::Clear)
            parts << QStringLiteral("clear");
    }
    // Only a Dim line color is spelled out, as underline(dim). Any other color, or none, gives the
    // bare name.
    auto colored = [](const char *name, const std::optional<F::Color> &color) {
        return color == F::Color::Dim ? QStringLiteral("%1(dim)").arg(QLatin1String(name)) : QLatin1String(name);
    };
    if (f.underline)
        parts << colored("underline", f.underlineColor);
    if (f.strike)
        parts << colored("strike", f.strikeColor);
    // Only whether kern is nonzero is written, not its amount.
    if (f.kern != 0)
        parts << QStringLiteral("kern");
    if (!f.link.isEmpty())
        parts << QStringLiteral("link=") + f.link;
    return parts.join(QLatin1Char(' '));
}

// Runs are written in plan order, each taking its text from line by start and length. For example,
// runs 0+2 hidden, 2+1 bold and 3+2 hidden over "**b**" give ‹**›{hidden}‹b›{bold}‹**›{hidden}.
inline QString planText(const MarkdownStylePlan &plan, QStringView line)
{
    QString out;
    for (const MarkdownRun &run : plan.runs) {
        const QString text = line.mid(run.start, run.length).toString();
        const QString attributes = formatText(run.format);
        // A run with no attributes stays bare, so plain text reads as itself.
        out += attributes.isEmpty() ? text : QStringLiteral("‹%1›{%2}").arg(text, attributes);
    }
    return out;
}

inline QString decorationText(const MarkdownDecoration &decoration)
{
    using D = MarkdownDecoration;
    // Kinds are tried one after another. A decoration that is none of the six named kinds is
    // written as codeBlock.
    if (const auto *c = decoration.as<D::Checkbox>())
        return c->ticked ? QStringLiteral("checkbox(ticked)") : QStringLiteral("checkbox");
    if (const auto *b = decoration.as<D::Bullet>())
        return QStringLiteral("bullet(%1)").arg(b->level);
    if (decoration.as<D::Table>())
        return QStringLiteral("table");
    if (decoration.as<D::Image>())
        return QStringLiteral("image");
    if (decoration.as<D::Quote>())
        return QStringLiteral("quote");
    if (decoration.as<D::Rule>())
        return QStringLiteral("rule");
    return QStringLiteral("codeBlock");
}

// Character decorations as "kind@start+length", then the paragraph's own.
inline QString decorationsText(const MarkdownStylePlan &plan)
{
    QStringList parts;
    // A checkbox spanning two characters from 0 is written as checkbox@0+2.
    for (const MarkdownDecorationSpan &span : plan.decorations)
        parts << QStringLiteral("%1@%2+%3").arg(decorationText(*span.decoration)).arg(span.range.start).arg(span.range.length);
    // The paragraph's own decoration has no range and comes last.
    if (plan.blockDecoration)
        parts << decorationText(*plan.blockDecoration);
    return parts.join(QLatin1Char(' '));
}

// Paragraph spans as "first-last", separated by blanks.
inline QString spansText(const QList<ParagraphSpan> &spans)
{
    QStringList parts;
    // A span with first 0 and last 2 is written as 0-2.
    for (const ParagraphSpan &s : spans)
        parts << QStringLiteral("%1-%2").arg(s.first).arg(s.last);
    return parts.join(QLatin1Char(' '));
}
