#pragma once

#include <QFlags>
#include <QString>

// Folding for matching what a person types against what a list holds:
// "Über" finds "uber", "Ａ" finds "a". One helper for every search, each
// caller picking the folds it needs.
namespace TextFolding {

enum class Fold {
    // Simple case folding: one character for one, so "ß" stays "ß".
    Case = 1,
    // Letters lose their accents: "ä" becomes "a" (never "ae").
    Diacritics = 2,
    // Wide and narrow forms become their ordinary ones: "Ａ" is "A".
    Width = 4,
    // "ß" and "ẞ" become "ss", as German is written without the letter:
    // "Straße" finds "STRASSE". The text grows by one for each.
    SharpS = 8,
};
Q_DECLARE_FLAGS(Folds, Fold)

inline constexpr Folds all = Folds(Fold::Case) | Fold::Diacritics | Fold::Width;

QString folded(const QString &text, Folds folds = all);

}

Q_DECLARE_OPERATORS_FOR_FLAGS(TextFolding::Folds)
