/*
 * Tests SlashCommand: all is the fixed catalogue of commands, and query finds a slash trigger and
 * the text typed after it up to the caret. search filters the catalogue by that text, and edit
 * turns a chosen command into one text replacement plus the selection or caret to set afterwards.
 * The edit test applies the returned range and replacement to the text itself and writes the
 * selection back as markers, so each row reads as text before and after.
 */
#include "core/suggestions/SlashCommand.h"
#include "support/MarkedText.h"

#include <QTest>

namespace {

QStringList ids(const QList<SlashCommand> &commands)
{
    QStringList list;
    for (const SlashCommand &command : commands)
        list << command.id;
    return list;
}

// Looks a command up in the catalogue; an unknown id stops the test run through qFatal instead of
// returning.
const SlashCommand &byId(const QString &id)
{
    for (const SlashCommand &command : SlashCommand::all()) {
        if (command.id == id)
            return command;
    }
    qFatal("no command %s", qPrintable(id));
}

}

class TestSlashCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue();
    void query_data();
    void query();
    void search_data();
    void search();
    void edit_data();
    void edit();
};

void TestSlashCommand::catalogue()
{
    QCOMPARE(ids(SlashCommand::all()), (QStringList{"h1", "h2", "h3", "task", "list", "numbered", "quote", "code",
                                                    "divider", "table", "image"}));
    QCOMPARE(byId(QStringLiteral("h2")).label(), QStringLiteral("H2"));
    QCOMPARE(byId(QStringLiteral("h2")).name, QStringLiteral("Zwischenüberschrift"));
    QCOMPARE(byId(QStringLiteral("task")).prefix, QStringLiteral("- [ ] "));
    // table has no label, so label() tests false.
    QVERIFY(!byId(QStringLiteral("table")).label());
}

void TestSlashCommand::query_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    QTest::addColumn<int>("slash"); // -1: none
    QTest::addColumn<QString>("query");

    // A lone slash is a trigger with an empty query.
    QTest::newRow("alone at the start") << "/|" << 0 << "";
    QTest::newRow("after a space") << "Text /tab|" << 5 << "tab";
    QTest::newRow("after a line break") << "eins\n/h2|" << 5 << "h2";
    QTest::newRow("after an emoji") << "😂/zi|" << 2 << "zi";
    QTest::newRow("after an emoji ending in a selector") << "❤️/zi|" << 2 << "zi";
    // A slash after a letter, digit or punctuation mark is not a trigger, so paths, dates and
    // sentence ends raise no suggestions.
    QTest::newRow("in a path") << "usr/bin|" << -1 << "";
    QTest::newRow("in a date") << "14/12|" << -1 << "";
    QTest::newRow("after punctuation") << "ja./h|" << -1 << "";
    QTest::newRow("a space after the slash") << "/ h|" << -1 << "";
    QTest::newRow("umlauts are letters") << "/aufzä|" << 0 << "aufzä";
    QTest::newRow("20 letters") << "/" + QString(20, u'a') + "|" << 0 << QString(20, u'a');
    // 20 letters is the longest query; at 21 the trigger is gone.
    QTest::newRow("21 letters") << "/" + QString(21, u'a') + "|" << -1 << "";
}

void TestSlashCommand::query()
{
    QFETCH(QString, text);
    QFETCH(int, slash);
    QFETCH(QString, query);
    const MarkedText marked(text);
    const std::optional<SlashCommand::Query> found = SlashCommand::query(marked.text, marked.caret);
    QCOMPARE(found.has_value(), slash >= 0);
    if (found)
        QCOMPARE(*found, (SlashCommand::Query{slash, query}));
}

void TestSlashCommand::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("ids");

    // An empty query lists the whole catalogue in its own order.
    QTest::newRow("empty: all") << "" << ids(SlashCommand::all());
    QTest::newRow("a keyword") << "h2" << QStringList{"h2"};
    QTest::newRow("a word of a name, in catalogue order") << "uber" << QStringList{"h1", "h2", "h3"};
    // Queries fold case and umlauts, so ÜBER searches as uber.
    QTest::newRow("with umlaut, any case") << "ÜBER" << QStringList{"h1", "h2", "h3"};
    QTest::newRow("a second word") << "liste" << QStringList{"list", "numbered"};
    QTest::newRow("keyword with umlaut") << "hakchen" << QStringList{"task"};
    QTest::newRow("prefix of a keyword") << "scr" << QStringList{"image"};
    // A query with a space must match the start of a whole term, so überschrift 2 picks out h2
    // alone.
    QTest::newRow("a term's whole start") << "überschrift 2" << QStringList{"h2"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void TestSlashCommand::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, ids);
    QCOMPARE(::ids(SlashCommand::search(query)), ids);
}

void TestSlashCommand::edit_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text"); // "/" to "|" is the typed command, "|" the caret
    QTest::addColumn<QString>("after"); // "[" and "]" mark the selection, "|" a caret

    QTest::newRow("heading on an empty line") << "h1" << "/h1|" << "# |";
    QTest::newRow("heading, text after the command") << "h2" << "/zw|Titel" << "## |Titel";
    // Changing a line's kind replaces its existing marks, so ## gives way to >, and the command is
    // removed where it was typed with the caret left there.
    QTest::newRow("quote replaces heading marks, caret stays") << "quote" << "## Titel /zi|" << "> Titel |";
    QTest::newRow("list item becomes a task") << "task" << "- Milch /che|\nBrot" << "- [ ] Milch |\nBrot";
    QTest::newRow("task becomes a numbered item") << "numbered" << "- [x] erledigt/|" << "1. erledigt|";
    QTest::newRow("only the command's line") << "list" << "eins\nzwei /li|\ndrei" << "eins\n- zwei |\ndrei";
    // Inside a sentence code becomes inline backticks with the caret between them; on a line of
    // its own it becomes a fenced block.
    QTest::newRow("inline code in a sentence") << "code" << "ein /co| Satz" << "ein `|` Satz";
    QTest::newRow("fenced code on an empty line") << "code" << "vorher\n/code|\nnachher"
                                                  << "vorher\n```\n|\n```\nnachher";
    // Under text, divider and table start after a blank line.
    QTest::newRow("divider under text") << "divider" << "Text /tr|" << "Text \n\n---\n|";
    QTest::newRow("divider alone") << "divider" << "/hr|\nweiter" << "---\n|\nweiter";
    QTest::newRow("table selects the first header") << "table" << "/tab|" << "| [Spalte 1] | Spalte 2 |\n| --- | --- |\n|  |  |";
    QTest::newRow("table under text") << "table" << "Zahlen /ta|" << "Zahlen \n\n| [Spalte 1] | Spalte 2 |\n| --- | --- |\n|  |  |";
    QTest::newRow("image removes the command") << "image" << "Hier /bi|." << "Hier |.";
}

void TestSlashCommand::edit()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(QString, after);
    const MarkedText marked(text);
    text = marked.text;
    const qsizetype caret = marked.caret;
    // The typed command runs from the last slash before the caret up to the caret, and that span
    // is passed as start and length.
    const qsizetype slash = text.lastIndexOf(u'/', caret - 1);
    const SlashCommand::Edit edit = byId(id).edit(text, {slash, caret - slash});
    QString result = text;
    // One replace at range, followed by marking the selection in the result, gives the text the
    // user would see.
    result.replace(edit.range.start, edit.range.length, edit.replacement);
    // An empty selection is a caret, written as |; otherwise ] goes in before [, so inserting at
    // the end does not shift the start.
    if (edit.selection.length == 0) {
        result.insert(edit.selection.start, u'|');
    } else {
        result.insert(edit.selection.end(), u']');
        result.insert(edit.selection.start, u'[');
    }
    QCOMPARE(result, after);
    // The line's own line break is never replaced.
    QVERIFY(edit.range.end() == text.size() || text.at(edit.range.end()) == u'\n' || edit.range.length == caret - slash);
}

QTEST_GUILESS_MAIN(TestSlashCommand)
#include "tst_SlashCommand.moc"
