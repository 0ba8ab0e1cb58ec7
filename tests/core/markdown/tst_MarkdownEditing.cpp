/*
 * Table-driven checks of two helpers that decide what the editor writes as the user types.
 * continuation reads a whole line and reports the marker the next line should start with, how many
 * leading characters make up the current marker, and whether the item holds no text. taskItem
 * turns a box typed at the start of a line into a complete task item, or gives nothing. Each _data
 * slot adds rows, and its matching slot fetches the columns in the order they were added.
 */
#include "core/markdown/MarkdownEditing.h"

#include <QTest>

class TestMarkdownEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void continuation_data();
    void continuation();
    void taskItem_data();
    void taskItem();
};

void TestMarkdownEditing::continuation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("continues");
    QTest::addColumn<QString>("mark");
    // The number of leading characters the marker takes up, counting its indentation and every
    // blank after it.
    QTest::addColumn<int>("prefix");
    QTest::addColumn<bool>("empty");

    QTest::newRow("plain text") << "Ein Satz." << false << "" << 0 << false;
    QTest::newRow("heading") << "# Titel" << false << "" << 0 << false;
    QTest::newRow("bullet") << "- Punkt" << true << "- " << 2 << false;
    // The extra spaces collapse to one in the mark, but prefix still counts all six leading
    // characters.
    QTest::newRow("bullet, wide spacing, star") << "  *   Punkt" << true << "  * " << 6 << false;
    QTest::newRow("bullet without a space is no item") << "-Punkt" << false << "" << 0 << false;
    // A ticked box continues as an unticked one, and the indentation is kept in the mark.
    QTest::newRow("ticked task") << "  - [x] erledigt" << true << "  - [ ] " << 8 << false;
    // Both spaces after "[X]" count towards the prefix of 7, and the "+" marker is kept.
    QTest::newRow("task, upper-case tick, plus") << "+ [X]  fertig" << true << "+ [ ] " << 7 << false;
    QTest::newRow("empty task") << "- [ ] " << true << "- [ ] " << 6 << true;
    // Ordered items continue with the next number and keep their delimiter: "1." becomes "2." and
    // "10)" becomes "11)".
    QTest::newRow("numbered with a dot") << "1. eins" << true << "2. " << 3 << false;
    QTest::newRow("ten with a parenthesis") << "10)  zehn" << true << "11) " << 5 << false;
    // The twenty digits do not fit in a number, so the mark restarts at "1. ", while the prefix
    // still covers all 22 characters.
    QTest::newRow("number too large to read") << "99999999999999999999. viel" << true << "1. " << 22 << false;
    // This is the largest signed 64-bit value, so adding one would overflow; the mark restarts at
    // "1. " and the prefix is 19 digits plus ". ".
    QTest::newRow("largest number") << "9223372036854775807. viel" << true << "1. " << 21 << false;
    QTest::newRow("indented number") << "\t3. drei" << true << "\t4. " << 4 << false;
    QTest::newRow("quote") << "> Zitat" << true << "> " << 2 << false;
    // The mark gets the space that the line lacked, while the prefix is only the one ">".
    QTest::newRow("quote without a space") << ">Zitat" << true << "> " << 1 << false;
    QTest::newRow("nested quote") << "> > tief" << true << "> > " << 4 << false;
    QTest::newRow("empty quote") << ">" << true << "> " << 1 << true;
    // All three trailing spaces belong to the prefix, and with nothing after them the item counts
    // as empty.
    QTest::newRow("empty bullet, trailing spaces") << "-   " << true << "- " << 4 << true;
}

void TestMarkdownEditing::continuation()
{
    QFETCH(QString, line);
    QFETCH(bool, continues);
    QFETCH(QString, mark);
    QFETCH(int, prefix);
    QFETCH(bool, empty);
    const std::optional<MarkdownEditing::Continuation> c = MarkdownEditing::continuation(line);
    QCOMPARE(c.has_value(), continues);
    // Rows with no continuation leave placeholders in the other columns, so those columns are not
    // compared.
    if (!c)
        return;
    QCOMPARE(c->mark, mark);
    QCOMPARE(c->prefix, prefix);
    QCOMPARE(c->empty, empty);
}

void TestMarkdownEditing::taskItem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("item"); // empty: no task item

    QTest::newRow("box with a space") << "[ ] " << "- [ ] ";
    // An empty "[]" is accepted too and becomes a full "- [ ] " item.
    QTest::newRow("box without a space") << "[] " << "- [ ] ";
    // Whatever mix of spaces and tabs comes before the box is kept in front of the "- ".
    QTest::newRow("indented") << "  \t[ ] " << "  \t- [ ] ";
    // Only an unticked box at the line start, followed by the typed space and holding at most one
    // inner space, becomes an item.
    QTest::newRow("ticked box stays") << "[x] " << "";
    QTest::newRow("text before") << "a [ ] " << "";
    QTest::newRow("no space typed after") << "[ ]" << "";
    QTest::newRow("two spaces inside") << "[  ] " << "";
}

void TestMarkdownEditing::taskItem()
{
    QFETCH(QString, typed);
    QFETCH(QString, item);
    // value_or maps "no item" to an empty string, matching the empty item column of the refused
    // rows.
    QCOMPARE(MarkdownEditing::taskItem(typed).value_or(QString()), item);
}

// Both helpers only take and return strings, so no application object is created.
QTEST_APPLESS_MAIN(TestMarkdownEditing)
#include "tst_MarkdownEditing.moc"
