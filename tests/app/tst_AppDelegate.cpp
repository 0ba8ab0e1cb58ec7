/*
 * Drives AppDelegate on the offscreen platform against a ScopedDefaults store. The cases cover how
 * a launch is classified, which moods can be selected, and the alert shown when no X server gives
 * a global shortcut. They also check how a chosen mood reaches the overlay, the model and the tray
 * menu, the recent-text actions, the settings item, and whether the first start opens the tour.
 * Full launches queue closeAlertOnceLaunched first, because on this platform launching shows the
 * shortcut alert.
 */
#include "app/AppDelegate.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/moods/Mood.h"
#include "core/settings/SettingsKey.h"
#include "platform/system/DesktopAppearance.h"
#include "support/ScopedDefaults.h"
#include "ui/editor/FocusTextView.h"
#include "ui/overlay/FocusOverlay.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/status/StatusMenu.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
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
    void withoutX11TheAlertSaysSo();
    void chosenMoodReachesEveryView_data();
    void chosenMoodReachesEveryView();
    void copyRecentText();
    void clearRecentTexts();
    void settingsItemShowsTheForm();
    void firstStartShowsTheTour_data();
    void firstStartShowsTheTour();

private:
    // Without an X server the shortcut cannot be had; the alert must not stay.
    void closeAlertOnceLaunched();

    std::unique_ptr<ScopedDefaults> m_defaults;
};

void TestAppDelegate::init()
{
    // A new store for each test, so values written by one never reach the next.
    m_defaults = std::make_unique<ScopedDefaults>();
}

void TestAppDelegate::launchReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonValue>("relaunched");
    QTest::addColumn<bool>("openedByUser");

    // An undefined value means the flag is not written at all. Only the login-item argument or a
    // true relaunch flag counts as not opened by the user; a false flag with a file argument still
    // counts as the user's.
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
    AppDelegate delegate(m_defaults->store());
    delegate.applicationWillFinishLaunching(arguments);
    QCOMPARE(delegate.openedByUser(), openedByUser);
    // In every row, also when it was never written, the relaunch flag is gone after launching, so
    // it counts for one launch only.
    QVERIFY(!m_defaults->store().contains(QStringLiteral("RelaunchedAfterUpdate")));
}

void TestAppDelegate::selectMood_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("refreshes");
    // Only a mood the menu lists is stored and announced. A hidden mood and an unknown id both
    // leave the selection at winter, with no moodChanged.
    QTest::newRow("listed mood") << "sun" << "sun" << 1;
    QTest::newRow("hidden mood is not in the menu") << "matrix" << "winter" << 0;
    QTest::newRow("unknown") << "storm" << "winter" << 0;
}

void TestAppDelegate::selectMood()
{
    QFETCH(QString, id);
    QFETCH(QString, selected);
    QFETCH(int, refreshes);
    AppDelegate delegate(m_defaults->store());
    QSignalSpy moodSpy(&delegate.model(), &AppModel::moodChanged);
    delegate.selectMood(id);
    QCOMPARE(Mood::selected(m_defaults->store()).id, selected);
    QCOMPARE(delegate.model().mood().id, selected);
    QCOMPARE(moodSpy.count(), refreshes);
}

// The offscreen platform has no X server, as a Wayland session has none.
void TestAppDelegate::withoutX11TheAlertSaysSo()
{
    AppDelegate delegate(m_defaults->store());
    delegate.applicationDidFinishLaunching();
    QMessageBox *alert = nullptr;
    // The last visible message box among the top-level windows is taken as the alert.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            alert = box;
    }
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("Kein globales Tastenkürzel in dieser Sitzung"));
    // The alert uses the wording for a session without the shortcut, not the one for a taken
    // shortcut.
    QVERIFY(!alert->text().contains(QStringLiteral("belegt")));
    alert->close();
    // The tray menu's "Fokus-Schreiben" still opens the overlay.
    delegate.statusMenu()->writeItem()->trigger();
    QVERIFY(delegate.overlay().isVisible());
    // A second toggle closes the overlay again.
    delegate.toggle();
}

void TestAppDelegate::chosenMoodReachesEveryView_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("tray menu") << "tray";
    QTest::newRow("overlay key") << "key";
}

// A mood chosen anywhere is only written to the settings: the overlay, the
// model and the tray menu follow from there, with no refresh by hand.
void TestAppDelegate::chosenMoodReachesEveryView()
{
    QFETCH(QString, from);
    AppDelegate delegate(m_defaults->store());
    // Queued before launching, so its zero timer fires at the first event-loop turn after the
    // alert appears, here inside shown.wait.
    closeAlertOnceLaunched();
    delegate.applicationDidFinishLaunching();
    FocusOverlay &overlay = delegate.overlay();
    QSignalSpy shown(&overlay, &FocusOverlay::shown);
    delegate.toggle();
    QVERIFY(shown.wait(2000));
    QTRY_VERIFY(overlay.textView()->hasFocus());
    QSignalSpy moodSpy(&delegate.model(), &AppModel::moodChanged);

    if (from == QLatin1String("tray")) {
        // The third mood entry is Sonne, the same mood Ctrl+3 picks in the overlay.
        const QList<QAction *> moods = delegate.statusMenu()->moodMenu()->actions();
        QCOMPARE(moods.at(2)->text(), QStringLiteral("Sonne"));
        moods.at(2)->trigger();
    } else {
        QTest::keyClick(overlay.textView(), Qt::Key_3, Qt::ControlModifier);
    }

    QCOMPARE(Mood::selected(m_defaults->store()).id, QStringLiteral("sun"));
    QCOMPARE(overlay.mood().id, QStringLiteral("sun"));
    const Palette &sun = Mood::sun().palette(DesktopAppearance::instance().current());
    QCOMPARE(overlay.textView()->bodyColor(), sun.text.toColor());
    QCOMPARE(delegate.model().mood().id, QStringLiteral("sun"));
    // Exactly one moodChanged, whichever way the mood was chosen.
    QCOMPARE(moodSpy.count(), 1);
    // The menu updates its checks when it is about to show, so the signal is emitted by hand
    // instead of opening the menu.
    Q_EMIT delegate.statusMenu()->menu()->aboutToShow();
    const QList<QAction *> moods = delegate.statusMenu()->moodMenu()->actions();
    QVERIFY(moods.at(2)->isChecked());
    QVERIFY(!moods.at(0)->isChecked());
}

void TestAppDelegate::copyRecentText()
{
    LastText::add(m_defaults->store(), QStringLiteral("älter"));
    LastText::add(m_defaults->store(), QStringLiteral("neuer"));
    AppDelegate delegate(m_defaults->store());
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    // Recent texts are kept newest first: after adding älter, then neuer, index 1 is älter.
    delegate.copyRecentText(1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("älter"));
    // The list changed while the menu was open: nothing happens.
    delegate.copyRecentText(2);
    // Index 2 is past the two entries and -1 is before them; both leave the clipboard as it was.
    delegate.copyRecentText(-1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("älter"));
}

void TestAppDelegate::clearRecentTexts()
{
    // Both forms present at once, as after a downgrade and upgrade.
    LastText::add(m_defaults->store(), QStringLiteral("Y"));
    // Written directly under lastText, beside what LastText::add stored.
    m_defaults->store().setValue(QStringLiteral("lastText"), QStringLiteral("X"));
    AppDelegate delegate(m_defaults->store());
    // With both stored, the model still counts one text.
    QCOMPARE(delegate.model().recentTextCount(), 1);
    delegate.clearRecentTexts();
    QVERIFY(!m_defaults->store().contains(QStringLiteral("recentTexts")));
    QVERIFY(!m_defaults->store().contains(QStringLiteral("lastText")));
    QCOMPARE(delegate.model().recentTextCount(), 0);
}

void TestAppDelegate::closeAlertOnceLaunched()
{
    // A zero timer runs at the next event-loop turn, after the launch has opened its alert; it
    // closes every top-level message box, shown or not.
    QTimer::singleShot(0, this, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(window))
                window->close();
        }
    });
}

void TestAppDelegate::settingsItemShowsTheForm()
{
    // Marked as introduced, so the launch opens no tour. The mode is then set to Tour by hand to
    // see the item switch it to Settings.
    m_defaults->store().setValue(SettingsKey::onboardingDone, true);
    AppDelegate delegate(m_defaults->store());
    closeAlertOnceLaunched();
    delegate.applicationDidFinishLaunching();
    delegate.model().setMode(AppModel::Mode::Tour);
    QAction *settings = nullptr;
    for (QAction *item : delegate.statusMenu()->menu()->actions()) {
        // Matched by prefix, so whatever follows the ellipsis does not matter.
        if (item->text().startsWith(QStringLiteral("Einstellungen \u2026")))
            settings = item;
    }
    QVERIFY(settings);
    settings->trigger();
    QVERIFY(delegate.settingsWindow().window()->isVisible());
    QCOMPARE(delegate.model().mode(), AppModel::Mode::Settings);
}

void TestAppDelegate::firstStartShowsTheTour_data()
{
    QTest::addColumn<bool>("onboardingDone");
    QTest::newRow("first start") << false;
    QTest::newRow("introduced before") << true;
}

void TestAppDelegate::firstStartShowsTheTour()
{
    QFETCH(bool, onboardingDone);
    m_defaults->store().setValue(SettingsKey::onboardingDone, onboardingDone);
    AppDelegate delegate(m_defaults->store());
    // Even an autostart launch shows the tour on the first start.
    delegate.applicationWillFinishLaunching({QStringLiteral("--autostart")});
    closeAlertOnceLaunched();
    delegate.applicationDidFinishLaunching();
    // The wait lets a window opened later from the event loop appear before the check.
    QTest::qWait(900);
    QWidget *window = delegate.settingsWindow().window();
    // The window pointer is checked for null first, so a settings window that was never built
    // counts as not shown.
    QCOMPARE(window && window->isVisible(), !onboardingDone);
    if (!onboardingDone)
        QCOMPARE(delegate.model().mode(), AppModel::Mode::Tour);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_AppDelegate.moc"
