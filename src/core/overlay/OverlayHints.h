#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The keys the overlay names at its bottom edge.
struct OverlayHint
{
    QStringList keys; // glyph forms, one key cap each
    QString label;

    friend bool operator==(const OverlayHint &, const OverlayHint &) = default;

    // Commit and cancel first; formatting before emoji in Markdown; dictation last when offered.
    static QList<OverlayHint> forSession(const QString &commitLabel, const QString &cancelLabel, bool markdown,
                                         bool dictation);
};
