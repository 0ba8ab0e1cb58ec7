/*
 * A table of TextFolding::folded results for combinations of Fold flags. all lower-cases and
 * strips diacritics, and turns wide and narrow forms into ordinary ones, but keeps ß. Adding
 * Fold::SharpS turns ß and ẞ into "ss". Each flag acts alone, so SharpS by itself keeps the case
 * and an empty flag set returns the text unchanged.
 */
#include "core/text/TextFolding.h"

#include <QTest>

using TextFolding::Fold;

class TestTextFolding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folded_data();
    void folded();
};

void TestTextFolding::folded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFolding::Folds>("folds");
    QTest::addColumn<QString>("folded");

    const TextFolding::Folds all = TextFolding::all;
    QTest::newRow("ascii") << "Herz" << all << "herz";
    QTest::newRow("umlaut to its base letter") << "Über grün" << all << "uber grun";
    QTest::newRow("accents") << "Café Noël" << all << "cafe noel";
    // A base letter followed by a combining accent loses the accent just like the precomposed é.
    QTest::newRow("decomposed input") << QStringLiteral("Cafe\u0301") << all << "cafe";
    QTest::newRow("sharp s stays") << "Straße STRASSE" << all << "straße strasse";
    // Under case folding the capital ẞ becomes ß, not "ss".
    QTest::newRow("capital sharp s is folded to its small one") << QStringLiteral("STRA\u1E9EE") << all << "straße";
    QTest::newRow("sharp s as ss") << QStringLiteral("Straße STRA\u1E9EE STRASSE") << (all | Fold::SharpS)
                                   << "strasse strasse strasse";
    QTest::newRow("sharp s as ss, case kept") << "Straße" << TextFolding::Folds(Fold::SharpS) << "Strasse";
    // Ç becomes c, a followed by a combining diaeresis becomes a, and Greek loses its accents with
    // final ς becoming σ. Fullwidth Ｚ becomes z while the punctuation stays.
    QTest::newRow("letters beside ASCII and runs of others") << QString::fromUtf16(u"Ça\u0308 Ὀδυσσεύς Ｚ!") << all
                                                             << QString::fromUtf16(u"ca οδυσσευσ z!");
    QTest::newRow("wide letters") << QStringLiteral("\uFF21\uFF42\uFF43") << all << "abc";
    // Halfwidth katakana ｶ becomes the ordinary カ.
    QTest::newRow("narrow katakana become ordinary") << QStringLiteral("\uFF76") << all << QStringLiteral("\u30AB");
    // The emoji keep their variation selector and skin-tone modifier.
    QTest::newRow("emoji untouched") << QStringLiteral("❤️ 👍🏻") << all << QStringLiteral("❤️ 👍🏻");
    QTest::newRow("case only") << "Über" << TextFolding::Folds(Fold::Case) << "über";
    // Without width folding, fullwidth Ａ is only lower-cased to its fullwidth ａ.
    QTest::newRow("no width fold") << QStringLiteral("\uFF21é") << (Fold::Case | Fold::Diacritics)
                                   << QStringLiteral("\uFF41e");
    // With no flags, even case is kept.
    QTest::newRow("nothing folded") << "Über" << TextFolding::Folds() << "Über";
    QTest::newRow("empty") << "" << all << "";
}

void TestTextFolding::folded()
{
    QFETCH(QString, text);
    QFETCH(TextFolding::Folds, folds);
    QFETCH(QString, folded);
    QCOMPARE(TextFolding::folded(text, folds), folded);
}

QTEST_GUILESS_MAIN(TestTextFolding)
#include "tst_TextFolding.moc"
