#include "TextFolding.h"

#include <array>
#include <memory>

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

// What one run of characters beyond ASCII folds to.
QString foldedRun(const QString &run, Folds folds)
{
    QString result = run;
    if (folds.testFlag(Fold::Width))
        result = withoutWidth(result);
    if (folds.testFlag(Fold::Diacritics))
        result = withoutMarks(result);
    if (folds.testFlag(Fold::Case))
        result = result.toCaseFolded();
    if (folds.testFlag(Fold::SharpS))
        result.replace(u'\u00DF', QStringLiteral("ss")).replace(u'\u1E9E', QStringLiteral("ss"));
    return result;
}

// Latin letters with their accents are most of what German and its
// neighbours write beyond ASCII; what each folds to alone is worked out
// once for every choice of folds.
constexpr char16_t kLatinEnd = 0x0250;
constexpr int kFoldChoices = 16;

const QString &foldedLatin(QChar c, Folds folds)
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::array<QString, kLatinEnd - 0x80>, kFoldChoices>>();
        for (int choice = 0; choice < kFoldChoices; ++choice) {
            for (char16_t letter = 0x80; letter < kLatinEnd; ++letter)
                (*t)[choice][letter - 0x80] = foldedRun(QString(QChar(letter)), Folds::fromInt(choice));
        }
        return t;
    }();
    return (*table)[folds.toInt() % kFoldChoices][c.unicode() - 0x80];
}

}

QString folded(const QString &text, Folds folds)
{
    // Plain ASCII, the common case, only ever changes case.
    if (isAscii(text))
        return folds.testFlag(Fold::Case) ? text.toCaseFolded() : text;
    // ASCII runs as above; the rest in runs of its own, so a letter with
    // its marks or a surrogate pair is folded whole. Nothing composes with
    // an ASCII letter but the marks that go anyway.
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            result += folds.testFlag(Fold::Case) ? c.toCaseFolded() : c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && text.at(end).unicode() >= 0x80)
            ++end;
        if (end == i + 1 && c.unicode() < kLatinEnd)
            result += foldedLatin(c, folds);
        else
            result += foldedRun(text.sliced(i, end - i), folds);
        i = end;
    }
    return result;
}

}
