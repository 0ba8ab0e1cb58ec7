/*
 * Checks LastText, a list of recently delivered texts kept in the settings store. add puts a text
 * first, moves an exact duplicate to the front and keeps at most five entries; recent reads the
 * list back. Switching recording off deletes both the list and the older single-entry key
 * lastText, and later adds record nothing. recent also reads the older lastText form, which the
 * next add folds into the list. title builds a one-line heading from the first non-empty line, cut
 * to a length counted in grapheme clusters.
 */
#include "core/delivery/LastText.h"
#include "support/ScopedDefaults.h"

#include <QJsonArray>
#include <QTest>

class TestLastText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void add_data();
    void add();
    void disabledRecordsNothingAndSwitchingOffDeletes();
    void olderSingleEntryForm();
    void title_data();
    void title();
};

void TestLastText::add_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first") << QStringList{} << "A" << QStringList{"A"};
    QTest::newRow("existing moves to front") << QStringList{"A", "B", "C"} << "B" << QStringList{"B", "A", "C"};
    // Comparison is case-sensitive, so A and a stay as two separate entries.
    QTest::newRow("case matters") << QStringList{"a"} << "A" << QStringList{"A", "a"};
    // Five is the limit: with five already stored, adding a sixth drops the last one.
    QTest::newRow("sixth drops oldest") << QStringList{"1", "2", "3", "4", "5"} << "6"
                                        << QStringList{"6", "1", "2", "3", "4"};
}

void TestLastText::add()
{
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    ScopedDefaults defaults;
    // The list lives as a JSON array under recentTexts and is seeded directly to set up the before
    // state.
    defaults.store().setValue(QStringLiteral("recentTexts"), QJsonArray::fromStringList(before));
    LastText::add(defaults.store(), text);
    QCOMPARE(LastText::recent(defaults.store()), after);
}

void TestLastText::disabledRecordsNothingAndSwitchingOffDeletes()
{
    ScopedDefaults defaults;
    LastText::add(defaults.store(), QStringLiteral("one"));
    // Written after the add, so switching off must remove this older key as well, not only
    // recentTexts.
    defaults.store().setValue(QStringLiteral("lastText"), QStringLiteral("old"));
    LastText::setEnabled(defaults.store(), false);
    QVERIFY(!defaults.store().contains(QStringLiteral("recentTexts")));
    QVERIFY(!defaults.store().contains(QStringLiteral("lastText")));
    LastText::add(defaults.store(), QStringLiteral("two"));
    QVERIFY(LastText::recent(defaults.store()).isEmpty());

    // A stored non-Boolean counts as switched on.
    defaults.store().setValue(QStringLiteral("keepRecentTexts"), 0);
    QVERIFY(LastText::isEnabled(defaults.store()));
}

void TestLastText::olderSingleEntryForm()
{
    ScopedDefaults defaults;
    defaults.store().setValue(QStringLiteral("lastText"), QStringLiteral("X"));
    // With only lastText stored, recent presents it as a one-entry list.
    QCOMPARE(LastText::recent(defaults.store()), QStringList{"X"});
    LastText::add(defaults.store(), QStringLiteral("Y"));
    QCOMPARE(defaults.store().stringList(QStringLiteral("recentTexts")), std::optional<QStringList>({"Y", "X"}));
    // After the add the older key is gone, so its text is not read a second time.
    QVERIFY(!defaults.store().contains(QStringLiteral("lastText")));
}

void TestLastText::title_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    const QString sixty(60, QLatin1Char('a'));
    QTest::newRow("empty lines, then spaced words") << "\n\n  two words \nsecond" << "two words";
    // Sixty characters exceed 44, so the title keeps 44 of them and appends a space and an
    // ellipsis.
    QTest::newRow("long line") << sixty << QString(44, QLatin1Char('a')) + QStringLiteral(" \u2026");
    QTest::newRow("exactly 44") << QString(44, QLatin1Char('b')) << QString(44, QLatin1Char('b'));
    // The 44-character cut ends in a space, yet the expected title has only one space before the
    // ellipsis, so the cut is trimmed first.
    QTest::newRow("space at the cut") << QString(43, QLatin1Char('c')) + QStringLiteral(" tail end")
                                      << QString(43, QLatin1Char('c')) + QStringLiteral(" \u2026");
    // LF, CRLF and U+2028 all count as line breaks, so a text made only of them gives an empty
    // title.
    QTest::newRow("only newlines") << "\n\r\n\u2028" << "";
    // U+2029 also ends the first line.
    QTest::newRow("paragraph separator") << "first\u2029second" << "first";
    QTest::newRow("tabs trimmed") << "\tindented\t" << "indented";
    // 44 family emoji are 44 characters, many more UTF-16 units.
    QString family;
    for (int i = 0; i < 45; ++i)
        family += QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString cut;
    for (int i = 0; i < 44; ++i)
        cut += QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // A cut by UTF-16 units would split a cluster; getting exactly 44 whole clusters shows the
    // limit counts grapheme clusters.
    QTest::newRow("grapheme clusters") << family << cut + QStringLiteral(" \u2026");
}

void TestLastText::title()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(LastText::title(text, 44), title);
}

QTEST_GUILESS_MAIN(TestLastText)
#include "tst_LastText.moc"
