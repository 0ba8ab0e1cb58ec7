#include "TextFolding.h"

namespace TextFolding {

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString withoutWidth(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        const QChar::Decomposition tag = c.decompositionTag();
        if (tag == QChar::Wide || tag == QChar::Narrow)
            plain += c.decomposition();
        else
            plain += c;
    }
    return plain;
}

QString withoutMarks(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (QChar c : decomposed) {
        // Variation selectors are marks too, but they choose how an emoji
        // shows, not an accent.
        const bool selector = c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F;
        if (c.category() != QChar::Mark_NonSpacing || selector)
            plain += c;
    }
    return plain.normalized(QString::NormalizationForm_C);
}

}

QString folded(const QString &text, Folds folds)
{
    // Plain ASCII, the common case, only ever changes case.
    if (isAscii(text))
        return folds.testFlag(Fold::Case) ? text.toCaseFolded() : text;
    QString result = text;
    if (folds.testFlag(Fold::Width))
        result = withoutWidth(result);
    if (folds.testFlag(Fold::Diacritics))
        result = withoutMarks(result);
    if (folds.testFlag(Fold::Case))
        result = result.toCaseFolded();
    return result;
}

}
