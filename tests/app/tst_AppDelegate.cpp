#include "app/AppDelegate.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/moods/Mood.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void launchReason_data();
    void launchReason();
    void selectMood_data();
    void selectMood();
    void copyRecentText();
    void clearRecentTexts();

private:
    std::unique_ptr<ScopedDefaults> m_defaults;
};

void TestAppDelegate::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
}

void TestAppDelegate::launchReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonValue>("relaunched");
    QTest::addColumn<bool>("openedByUser");

    QTest::newRow("user start") << QStringList{} << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("login item") << QStringList{"--autostart"} << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("after update") << QStringList{} << QJsonValue(true) << false;
    QTest::newRow("flag false") << QStringList{"notes.md"} << QJsonValue(false) << true;
}

void TestAppDelegate::launchReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QJsonValue, relaunched);
    QFETCH(bool, openedByUser);
    if (!relaunched.isUndefined())
        m_defaults->store().setValue(QStringLiteral("RelaunchedAfterUpdate"), relaunched);
    AppDelegate delegate;
    delegate.applicationWillFinishLaunching(arguments);
    QCOMPARE(delegate.openedByUser(), openedByUser);
    QVERIFY(!m_defaults->store().contains(QStringLiteral("RelaunchedAfterUpdate")));
}

void TestAppDelegate::selectMood_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("listed mood") << "sun" << "sun" << 1;
    QTest::newRow("hidden mood is not in the menu") << "matrix" << "winter" << 0;
    QTest::newRow("unknown") << "storm" << "winter" << 0;
}

void TestAppDelegate::selectMood()
{
    QFETCH(QString, id);
    QFETCH(QString, selected);
    QFETCH(int, refreshes);
    AppDelegate delegate;
    QSignalSpy moodSpy(&delegate.model(), &AppModel::moodChanged);
    delegate.selectMood(id);
    QCOMPARE(Mood::selected().id, selected);
    QCOMPARE(delegate.model().mood().id, selected);
    QCOMPARE(moodSpy.count(), refreshes);
}

void TestAppDelegate::copyRecentText()
{
    LastText::add(QStringLiteral("älter"));
    LastText::add(QStringLiteral("neuer"));
    AppDelegate delegate;
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    delegate.copyRecentText(1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("älter"));
    // The list changed while the menu was open: nothing happens.
    delegate.copyRecentText(2);
    delegate.copyRecentText(-1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("älter"));
}

void TestAppDelegate::clearRecentTexts()
{
    // Both forms present at once, as after a downgrade and upgrade.
    LastText::add(QStringLiteral("Y"));
    m_defaults->store().setValue(QStringLiteral("lastText"), QStringLiteral("X"));
    AppDelegate delegate;
    QCOMPARE(delegate.model().recentTextCount(), 1);
    delegate.clearRecentTexts();
    QVERIFY(!m_defaults->store().contains(QStringLiteral("recentTexts")));
    QVERIFY(!m_defaults->store().contains(QStringLiteral("lastText")));
    QCOMPARE(delegate.model().recentTextCount(), 0);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_AppDelegate.moc"
