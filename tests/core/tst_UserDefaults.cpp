/*
 * Tests the settings store that keeps JSON values in one file at a given path. Every test points
 * it into a fresh temporary folder. setValue reaches the file while the store is still alive, and
 * a second store on the same path reads the values back. Typed reads return a value only when the
 * stored JSON has that type, and flag falls back on anything else. A file that cannot be read as a
 * JSON object is moved aside under a .unreadable name before new values are written.
 */
#include "core/settings/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestUserDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTypesAcrossInstances();
    void typedReadsRejectOtherTypes_data();
    void typedReadsRejectOtherTypes();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void createsFolderOnFirstWrite();
    void removeOfAbsentKeyWritesNothing();
};

void TestUserDefaults::keepsTypesAcrossInstances()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        UserDefaults store(path);
        // False is stored as a value, not treated as absent, so it must read back as false.
        store.setValue(QStringLiteral("flag"), false);
        // A string that spells true stays a string, and boolean refuses it.
        store.setValue(QStringLiteral("text"), QStringLiteral("true"));
        store.setValue(QStringLiteral("count"), 3);
        store.setValue(QStringLiteral("list"), QJsonArray{QStringLiteral("a"), 2, QStringLiteral("b")});
    }
    UserDefaults reread(path);
    QCOMPARE(reread.boolean(QStringLiteral("flag")), std::optional<bool>(false));
    QCOMPARE(reread.boolean(QStringLiteral("text")), std::nullopt);
    QCOMPARE(reread.string(QStringLiteral("text")), std::optional<QString>(QStringLiteral("true")));
    QCOMPARE(reread.integer(QStringLiteral("count")), std::optional<qint64>(3));
    // The list reads back with only its string members; the 2 is dropped.
    QCOMPARE(reread.stringList(QStringLiteral("list")), std::optional<QStringList>({QStringLiteral("a"), QStringLiteral("b")}));
}

void TestUserDefaults::typedReadsRejectOtherTypes_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("flagWithTrueFallback");
    QTest::addColumn<bool>("flagWithFalseFallback");
    QTest::addColumn<bool>("isInteger");

    QTest::newRow("true") << QJsonValue(true) << true << true << false;
    QTest::newRow("false") << QJsonValue(false) << false << false << false;
    // flag returns the fallback for anything that is not a JSON boolean, so this row and the ones
    // below it follow whichever fallback is passed.
    QTest::newRow("string") << QJsonValue(QStringLiteral("no")) << true << false << false;
    // Only a whole number reads as an integer; 1.5 does not.
    QTest::newRow("zero") << QJsonValue(0) << true << false << true;
    QTest::newRow("fraction") << QJsonValue(1.5) << true << false << false;
    QTest::newRow("object") << QJsonValue(QJsonObject{}) << true << false << false;
}

void TestUserDefaults::typedReadsRejectOtherTypes()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, flagWithTrueFallback);
    QFETCH(bool, flagWithFalseFallback);
    QFETCH(bool, isInteger);

    QTemporaryDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("defaults.json")));
    store.setValue(QStringLiteral("key"), stored);
    QCOMPARE(store.flag(QStringLiteral("key"), true), flagWithTrueFallback);
    QCOMPARE(store.flag(QStringLiteral("key"), false), flagWithFalseFallback);
    QCOMPARE(store.integer(QStringLiteral("key")).has_value(), isInteger);
    // An absent key also gives back the fallback.
    QVERIFY(!store.flag(QStringLiteral("absent"), false));
    QVERIFY(store.flag(QStringLiteral("absent"), true));
}

void TestUserDefaults::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("aside");

    QTest::newRow("cut off") << QByteArray("{ \"mood\": \"rain\", ") << false << "unterminated object"
                             << "defaults.json.unreadable";
    QTest::newRow("an array") << QByteArray("[1, 2]") << false << "a JSON array, not an object"
                              << "defaults.json.unreadable";
    // An earlier unreadable copy is already present, so the new one gets a -2 suffix and the older
    // copy stays untouched.
    QTest::newRow("an earlier one stays") << QByteArray("nonsense") << true << "illegal value"
                                          << "defaults.json.unreadable-2";
}

void TestUserDefaults::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, earlier);
    QFETCH(QString, why);
    QFETCH(QString, aside);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(path, content);
    if (earlier)
        write(path + QStringLiteral(".unreadable"), "older");
    UserDefaults store(path);
    // The expected message must come after this call, so the store reports the bad file on first
    // use and not in its constructor.
    QTest::ignoreMessage(QtInfoMsg, QStringLiteral("Quillmere: settings file %1 is unreadable (%2); kept as %3")
                                        .arg(path, why, dir.filePath(aside))
                                        .toUtf8()
                                        .constData());
    QVERIFY(!store.contains(QStringLiteral("mood")));
    // Writing after a failed read must leave the copy that was moved aside unchanged.
    store.setValue(QStringLiteral("mood"), QStringLiteral("sun"));

    QFile kept(dir.filePath(aside));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    if (earlier) {
        QFile older(path + QStringLiteral(".unreadable"));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
    }
    // A fresh store reads the new value, so the path holds a valid file again.
    QCOMPARE(UserDefaults(path).string(QStringLiteral("mood")), std::optional<QString>(QStringLiteral("sun")));
}

void TestUserDefaults::createsFolderOnFirstWrite()
{
    QTemporaryDir dir;
    // Neither a nor b exists yet, so the first write has to create both folders.
    const QString path = dir.filePath(QStringLiteral("a/b/defaults.json"));
    UserDefaults store(path);
    store.setValue(QStringLiteral("x"), 1);
    QVERIFY(QFile::exists(path));
}

void TestUserDefaults::removeOfAbsentKeyWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    UserDefaults store(path);
    store.remove(QStringLiteral("RelaunchedAfterUpdate"));
    // Removing a key that is not there leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_UserDefaults.moc"
