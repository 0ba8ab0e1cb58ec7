#include "OverlayHints.h"

// Builds the key hints for an editing session. Commit and cancel come first, then emoji. Markdown
// inserts a formatting hint before emoji, and dictation appends its hint at the end.
QList<OverlayHint> OverlayHint::forSession(const QString &commitLabel, const QString &cancelLabel, bool markdown,
                                           bool dictation)
{
    QList<OverlayHint> hints{
        {{QStringLiteral("\u2318"), QStringLiteral("\u21A9")}, commitLabel},
        {{QStringLiteral("esc")}, cancelLabel},
        {{QStringLiteral(":")}, QStringLiteral("Emoji")},
    };
    if (markdown)
        hints.insert(2, {{QStringLiteral("/")}, QStringLiteral("Formatieren")});
    if (dictation)
        hints.append({{QStringLiteral("\u2318"), QStringLiteral("D")}, QStringLiteral("Diktieren")});
    return hints;
}
