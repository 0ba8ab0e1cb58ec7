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
        store.setValue(QStringLiteral("flag"), false);
        store.setValue(QStringLiteral("text"), QStringLiteral("true"));
        store.setValue(QStringLiteral("count"), 3);
        store.setValue(QStringLiteral("list"), QJsonArray{QStringLiteral("a"), 2, QStringLiteral("b")});
    }
    UserDefaults reread(path);
    QCOMPARE(reread.boolean(QStringLiteral("flag")), std::optional<bool>(false));
    QCOMPARE(reread.boolean(QStringLiteral("text")), std::nullopt);
    QCOMPARE(reread.string(QStringLiteral("text")), std::optional<QString>(QStringLiteral("true")));
    QCOMPARE(reread.integer(QStringLiteral("count")), std::optional<qint64>(3));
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
    QTest::newRow("string") << QJsonValue(QStringLiteral("no")) << true << false << false;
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
    QVERIFY(!store.flag(QStringLiteral("absent"), false));
    QVERIFY(store.flag(QStringLiteral("absent"), true));
}

void TestUserDefaults::unreadableFileIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const QByteArray broken = "{ \"mood\": \"rain\", ";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    UserDefaults store(path);
    QVERIFY(!store.contains(QStringLiteral("mood")));
    store.setValue(QStringLiteral("mood"), QStringLiteral("sun"));

    QFile aside(path + QStringLiteral(".unreadable"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), broken);
    QCOMPARE(UserDefaults(path).string(QStringLiteral("mood")), std::optional<QString>(QStringLiteral("sun")));
}

void TestUserDefaults::createsFolderOnFirstWrite()
{
    QTemporaryDir dir;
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
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_UserDefaults.moc"
