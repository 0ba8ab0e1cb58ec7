/*
 * Holds one format per character of a paragraph and lets rules change them by range. styleInline
 * runs its rules in a fixed order over regex matches: inline code, emphasis, strikethrough,
 * images, links, then web addresses. Code spans are recorded as protected first, and each later
 * rule skips matches touching them; links skip image matches, and addresses skip text already
 * linked. runs() then folds the per-character formats into runs; decorations are only collected.
 */
#include "MarkdownLine.h"

#include "core/text/Regex.h"

#include <utility>

using Font = MarkdownFormat::Font;
using Color = MarkdownFormat::Color;
using Weight = MarkdownFormat::Weight;

namespace {

// Linear scan: true when any of `ranges` intersects `range`.
bool intersectsAny(const QList<TextRange> &ranges, const TextRange &range)
{
    for (const TextRange &r : ranges) {
        if (r.intersects(range))
            return true;
    }
    return false;
}

// Group 0 is the whole match.
TextRange rangeOf(const QRegularExpressionMatch &match, int group = 0)
{
    return {match.capturedStart(group), match.capturedLength(group)};
}

}

// The line stores a view, so the caller's string must outlive it; every character starts with a
// default format.
MarkdownLine::MarkdownLine(QStringView text, bool active)
    : m_text(text)
    , m_active(active)
    , m_formats(size_t(text.size()))
{
}

void MarkdownLine::hide(qsizetype start, qsizetype end)
{
    // Hidden font and clear colour are always set together, as Font::Hidden requires.
    apply(start, end, [](MarkdownFormat &f) {
        f.font = Font::Hidden;
        f.color = Color::Clear;
    });
}

void MarkdownLine::dim(qsizetype start, qsizetype end)
{
    apply(start, end, [](MarkdownFormat &f) { f.color = Color::Dim; });
}

void MarkdownLine::syntax(qsizetype start, qsizetype end)
{
    if (m_active)
        dim(start, end);
    else
        hide(start, end);
}

void MarkdownLine::decorate(qsizetype start, qsizetype end, std::shared_ptr<const MarkdownDecoration> decoration)
{
    // Unlike apply, the range is stored as given, not clipped to the line.
    m_decorations.append({{start, end - start}, std::move(decoration)});
}

bool MarkdownLine::isProtected(qsizetype start, qsizetype end) const
{
    // Turns the end into a length for the TextRange.
    return intersectsAny(m_protected, {start, end - start});
}

void MarkdownLine::styleInline()
{
    const QStringView text = m_text;
    // The pattern is compiled through Regex::cached and matched over the whole line.
    auto each = [&](const QString &pattern, auto handle) {
        auto it = Regex::cached(pattern).globalMatch(text);
        while (it.hasNext())
            handle(it.next());
    };

    // The contains checks skip the pattern matching when the marker character is absent.
    if (text.contains(QLatin1Char('`'))) {
        // "a `x*y` b" gives the span 2 to 7: both backticks are syntax and the rest monospace at
        // 0.82, so the "*" inside never starts emphasis.
        each(QStringLiteral("`[^`\\n]+`"), [&](const QRegularExpressionMatch &m) {
            const qsizetype start = m.capturedStart();
            const qsizetype end = m.capturedEnd();
            apply(start, end, [](MarkdownFormat &f) {
                f.font = Font::Monospace;
                f.size = 0.82;
                f.weight = Weight::Own;
                f.italic = false;
            });
            syntax(start, start + 1);
            syntax(end - 1, end);
            // An emphasis or strike match that merely touches a code span is skipped whole: "**a
            // `b` c**" gets no bold.
            m_protected.append({start, end - start});
        });
    }

    if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('_'))) {
        struct Emphasis
        {
            QString pattern;
            qsizetype marker;
            bool bold;
            bool italic;
        };
        // The longest markers run first, and lookarounds on neighbouring "*" or "_" keep the
        // shorter patterns from matching inside longer markers.
        static const Emphasis emphases[] = {
            {QStringLiteral("(?<![*_])(\\*\\*\\*|___)(?![*_\\s])(.+?)(?<=\\S)\\1(?![*_])"), 3, true, true},
            {QStringLiteral("(?<![*_])(\\*\\*|__)(?![*_\\s])(.+?)(?<=[^\\s*_])\\1(?![*_])"), 2, true, false},
            {QStringLiteral("(?<![*\\w])(\\*|_)(?=\\S)([^*_\\n]+?)(?<=\\S)\\1(?![*\\w])"), 1, false, true},
        };
        for (const Emphasis &emphasis : emphases) {
            each(emphasis.pattern, [&](const QRegularExpressionMatch &m) {
                const qsizetype start = m.capturedStart();
                const qsizetype end = m.capturedEnd();
                if (isProtected(start, end))
                    return;
                apply(start, end, [&](MarkdownFormat &f) {
                    if (emphasis.bold)
                        f.weight = Weight::Bold;
                    if (emphasis.italic)
                        f.italic = true;
                });
                // `marker` characters are syntax at each end: 2 for "**bold**".
                syntax(start, start + emphasis.marker);
                syntax(end - emphasis.marker, end);
            });
        }
    }

    if (text.contains(QLatin1String("~~"))) {
        each(QStringLiteral("~~(?=\\S)(.+?)(?<=\\S)~~"), [&](const QRegularExpressionMatch &m) {
            const qsizetype start = m.capturedStart();
            const qsizetype end = m.capturedEnd();
            if (isProtected(start, end))
                return;
            apply(start, end, [](MarkdownFormat &f) { f.strike = true; });
            syntax(start, start + 2);
            syntax(end - 2, end);
        });
    }

    QList<TextRange> images;
    if (text.contains(QLatin1String("!["))) {
        // For "![cat](c.png)" at 0: "![" (0 to 2) and "](c.png)" (5 to 13) are syntax, and "cat"
        // is soft italic in the base face at full size, whatever earlier rules set.
        each(QStringLiteral("!\\[([^\\]\\n]*)\\]\\(([^)\\n]+)\\)"), [&](const QRegularExpressionMatch &m) {
            const TextRange match = rangeOf(m);
            if (intersectsAny(m_protected, match))
                return;
            // Recorded so the link rule, which would match the "[cat](c.png)" inside, skips it.
            images.append(match);
            const TextRange alt = rangeOf(m, 1);
            syntax(match.start, match.start + 2);
            syntax(alt.end(), match.end());
            apply(alt.start, alt.end(), [](MarkdownFormat &f) {
                f.color = Color::Soft;
                f.font = Font::Base;
                f.size = 1;
                f.weight = Weight::Own;
                f.italic = true;
            });
        });
    }

    if (text.contains(QLatin1String("]("))) {
        // For "[x](u)": "[" and "](u)" are syntax, and "x" is underlined with a dim underline and
        // carries "u" as its link.
        each(QStringLiteral("\\[([^\\]\\n]+)\\]\\(([^)\\n]+)\\)"), [&](const QRegularExpressionMatch &m) {
            const TextRange match = rangeOf(m);
            if (intersectsAny(m_protected, match) || intersectsAny(images, match))
                return;
            const TextRange label = rangeOf(m, 1);
            const QString target = m.captured(2);
            syntax(match.start, match.start + 1);
            syntax(label.end(), match.end());
            apply(label.start, label.end(), [&](MarkdownFormat &f) {
                f.underline = true;
                f.underlineColor = Color::Dim;
                f.link = target;
            });
        });
    }

    if (text.contains(QLatin1String("http"))) {
        each(QStringLiteral("(?<![(\\[<])\\bhttps?://[^\\s<>)\\]]+[^\\s<>)\\].,;:!?'\"]"),
             [&](const QRegularExpressionMatch &m) {
                 const TextRange match = rangeOf(m);
                 // A start already carrying a link lies in a link label and keeps that target.
                 if (intersectsAny(m_protected, match) || !m_formats[size_t(match.start)].link.isEmpty())
                     return;
                 const QString address = m.captured();
                 apply(match.start, match.end(), [&](MarkdownFormat &f) {
                     f.underline = true;
                     f.underlineColor = Color::Dim;
                     f.link = address;
                 });
             });
    }
}

QList<MarkdownRun> MarkdownLine::runs() const
{
    // Hidden characters show no face: conversions that reached them do not
    // split runs.
    auto shown = [this](qsizetype i) {
        // Hidden characters drop size, weight and italic, so only differences that show split
        // runs.
        MarkdownFormat f = m_formats[size_t(i)];
        if (f.font == Font::Hidden) {
            f.size = 1;
            f.weight = Weight::Own;
            f.italic = false;
        }
        return f;
    };
    QList<MarkdownRun> runs;
    qsizetype start = 0;
    // An empty line gives no runs: the loop never runs.
    MarkdownFormat current = size() > 0 ? shown(0) : MarkdownFormat();
    for (qsizetype i = 1; i <= size(); ++i) {
        if (i < size()) {
            MarkdownFormat next = shown(i);
            if (next == current)
                continue;
            // The finished run takes the old format while `current` becomes the next one: formats
            // A A B give runs {0, 2, A} and {2, 1, B}.
            runs.append({start, i - start, std::exchange(current, std::move(next))});
        } else {
            runs.append({start, i - start, current});
        }
        start = i;
    }
    return runs;
}
