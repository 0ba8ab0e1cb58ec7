/*
 * Checks the settings window against a full set of real collaborators built for each test: a
 * scoped settings store, a temporary XDG config home, an autostart entry, a permission the test
 * controls, a recording controller, the app model, the hot-key registry, the shortcut recorder and
 * the main menu. Most tests press a widget found by object name, then read back the store, the
 * model, the recorded controller calls or another widget. This proves that each control writes
 * through and follows changes made elsewhere. Other tests cover trust polling, the tour page,
 * closing, sizing to the screen, the footer keys, the mood picker and the backdrop.
 */
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/hotkey/ShortcutRecorder.h"
#include "core/settings/SettingsKey.h"
#include "core/system/AccessibilityTrust.h"
#include "platform/hotkey/X11HotKeyRegistry.h"
#include "platform/system/XdgAutostart.h"
#include "support/RecordingActions.h"
#include "support/ScopedDefaults.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/menus/MainMenu.h"
#include "ui/scenes/MoodBackdrop.h"
#include "ui/settings/CheckedLabel.h"
#include "ui/settings/MoodPicker.h"
#include "ui/settings/SegmentedPicker.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ToggleSwitch.h"
#include "ui/settings/WindowRoot.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The permission as the test grants it; counts how often it was asked.
class GrantedByTest : public AccessibilityTrust
{
public:
    // Set by a test to decide what isTrusted answers.
    bool granted = false;
    // Mutable because isTrusted is const. Each poll of the permission raises it, which is how
    // grantedTrustShowsWithinOnePoll counts polls.
    mutable int asked = 0;
    bool isTrusted() const override
    {
        ++asked;
        return granted;
    }
    // Does nothing, so asking for access never changes granted.
    void requestAccess() const override {}
};

}

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controlsWriteThroughTheirBindings_data();
    void controlsWriteThroughTheirBindings();
    void glossaryFieldStoresWhatIsTyped();
    void updatesRowAsksTheController();
    void launchAtLoginSwitchFollowsTheLoginItem();
    void frostedGlassChangesTheDetail();
    void clearingRecentTexts();
    void smoothingSwitch_data();
    void smoothingSwitch();
    void grantedTrustShowsWithinOnePoll();
    void markdownRow();
    void introductionShowsTheTourInPlace();
    void closing_data();
    void closing();
    void theWindowFitsTheScreen_data();
    void theWindowFitsTheScreen();
    void showingTheTourStartsItAfresh();
    void footerShowsTheKeysOfThisKeyboard();
    void moodPicker_data();
    void moodPicker();
    void backdropFollowsRealChangesOnly();
    void longFormScrollsWithoutFrame();

private:
    template<typename T>
    T *find(const QString &name) const
    {
        // Searches from the top-level window, so it also finds widgets outside the form. A missing
        // name is logged, so a failing test names the widget instead of only failing on a null
        // pointer.
        T *found = m_window->window()->findChild<T *>(name);
        if (!found)
            qWarning() << "no widget named" << name;
        return found;
    }

    // Created by init() and destroyed by cleanup() around every test function.
    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<XdgAutostart> m_loginItem;
    std::unique_ptr<GrantedByTest> m_trust;
    std::unique_ptr<RecordingActions> m_actions;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<X11HotKeyRegistry> m_hotKeys;
    std::unique_ptr<ShortcutRecorder> m_recorder;
    std::unique_ptr<MainMenu> m_menu;
    std::unique_ptr<SettingsWindow> m_window;
};

void TestSettingsWindow::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
    m_config = std::make_unique<QTemporaryDir>();
    // An XDG autostart entry lives under XDG_CONFIG_HOME. Pointing that at a per-test temporary
    // directory keeps each test's login item apart from the others.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    m_loginItem = std::make_unique<XdgAutostart>(QStringLiteral("/opt/quillmere/bin/quillmere"));
    m_trust = std::make_unique<GrantedByTest>();
    m_actions = std::make_unique<RecordingActions>();
    m_model = std::make_unique<AppModel>(m_defaults->store(), *m_loginItem, *m_trust);
    m_model->setActions(m_actions.get());
    m_hotKeys = std::make_unique<X11HotKeyRegistry>();
    m_recorder = std::make_unique<ShortcutRecorder>(m_defaults->store(), *m_hotKeys);
    m_menu = std::make_unique<MainMenu>();
    m_window = std::make_unique<SettingsWindow>(*m_model, m_defaults->store(), *m_trust, *m_recorder, *m_menu);
    // Every test starts with the form shown in Settings mode.
    m_window->show(AppModel::Mode::Settings);
}

void TestSettingsWindow::cleanup()
{
    // Teardown runs in reverse order of construction, so each object is destroyed before the
    // objects it was given.
    m_window.reset();
    m_menu.reset();
    m_recorder.reset();
    m_hotKeys.reset();
    m_model.reset();
    m_actions.reset();
    m_trust.reset();
    m_loginItem.reset();
    m_config.reset();
    m_defaults.reset();
}

void TestSettingsWindow::controlsWriteThroughTheirBindings_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("segment"); // empty: the control is a switch
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");

    // Each row names the control, the segment to press (if any), the store key it writes and the
    // value expected there. The switches start on, so one click stores false.
    QTest::newRow("backdrop") << "backdropPicker" << "frosted" << SettingsKey::landscapes << QJsonValue(false);
    QTest::newRow("ambience") << "ambiencePicker" << "quiet" << SettingsKey::ambienceLevel << QJsonValue("quiet");
    QTest::newRow("key sound off") << "keySoundPicker" << "off" << SettingsKey::keySound << QJsonValue("off");
    QTest::newRow("key sound soft") << "keySoundPicker" << "soft" << SettingsKey::keySound << QJsonValue("soft");
    QTest::newRow("media") << "pauseMediaSwitch" << "" << SettingsKey::pauseMedia << QJsonValue(false);
    QTest::newRow("dictation") << "dictationSwitch" << "" << SettingsKey::dictationEnabled << QJsonValue(false);
    QTest::newRow("smoothing") << "cleanupSwitch" << "" << SettingsKey::dictationCleanup << QJsonValue(false);
    QTest::newRow("recent texts") << "keepRecentSwitch" << "" << SettingsKey::keepRecentTexts << QJsonValue(false);
    QTest::newRow("mood") << "mood-rain" << "" << SettingsKey::mood << QJsonValue("rain");
}

void TestSettingsWindow::controlsWriteThroughTheirBindings()
{
    QFETCH(QString, control);
    QFETCH(QString, segment);
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    // Clears any reason for smoothing to be unavailable, so cleanupSwitch is enabled and its click
    // can store a value.
    m_model->setCleanupUnavailableReason(std::nullopt);

    auto *widget = find<QWidget>(control);
    QVERIFY(widget);
    // A picker is pressed through its named segment button; a switch or a mood tile is pressed
    // directly.
    QAbstractButton *pressed = segment.isEmpty() ? qobject_cast<QAbstractButton *>(widget)
                                                 : static_cast<SegmentedPicker *>(widget)->segment(segment);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    // This is read right after the click, with no refresh in between, so the control must write to
    // the store at once.
    QCOMPARE(m_defaults->store().value(key), stored);
    // The control shows what the store now holds.
    if (auto *picker = qobject_cast<SegmentedPicker *>(widget))
        QCOMPARE(picker->value(), segment);
    else if (auto *toggle = qobject_cast<ToggleSwitch *>(widget))
        QCOMPARE(QJsonValue(toggle->isChecked()), stored);
    else
        QVERIFY(pressed->isChecked());
}

void TestSettingsWindow::glossaryFieldStoresWhatIsTyped()
{
    auto *field = find<QLineEdit>(QStringLiteral("glossaryField"));
    QCOMPARE(field->placeholderText(), QStringLiteral("Quillmere, \u2026"));
    // Clears any text shown from the store, so the typed text becomes the whole value.
    field->clear();
    // keyClicks types one key at a time; afterwards the store must hold the full text.
    QTest::keyClicks(field, QStringLiteral("Ahorn, Birke"));
    QCOMPARE(m_defaults->store().string(SettingsKey::dictationGlossary), QStringLiteral("Ahorn, Birke"));
    // A change from elsewhere reaches the field.
    m_model->setGlossaryText(QStringLiteral("Eibe"));
    QCOMPARE(field->text(), QStringLiteral("Eibe"));
}

void TestSettingsWindow::updatesRowAsksTheController()
{
    auto *automatic = find<ToggleSwitch>(QStringLiteral("autoUpdateSwitch"));
    QCOMPARE(automatic->text(), QStringLiteral("Automatisch suchen"));
    QVERIFY(automatic->isChecked());
    // This switch does not write the store: the click becomes a controller call, recorded as
    // autoUpdate:0 for off. The test reads the switch again after refresh().
    QTest::mouseClick(automatic, Qt::LeftButton);
    QCOMPARE(m_actions->calls, QStringList{QStringLiteral("autoUpdate:0")});
    m_model->refresh();
    QVERIFY(!automatic->isChecked());

    // Check now is not handled by the model; the window raises updateCheckRequested instead.
    QSignalSpy checks(m_window.get(), &SettingsWindow::updateCheckRequested);
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("checkNowButton")), Qt::LeftButton);
    QCOMPARE(checks.size(), 1);

    auto *row = find<QWidget>(QStringLiteral("updatesRow"));
    QVERIFY(row->isVisible());
    m_window->setUpdatesRowVisible(false);
    QVERIFY(!row->isVisible());
}

void TestSettingsWindow::launchAtLoginSwitchFollowsTheLoginItem()
{
    auto *login = find<ToggleSwitch>(QStringLiteral("launchAtLoginSwitch"));
    // With a fresh config home the switch starts off. Each click changes the autostart entry, and
    // the switch then shows the entry's state.
    QVERIFY(!login->isChecked());
    QTest::mouseClick(login, Qt::LeftButton);
    QVERIFY(m_loginItem->isEnabled());
    QVERIFY(login->isChecked());
    QTest::mouseClick(login, Qt::LeftButton);
    QVERIFY(!m_loginItem->isEnabled());
    QVERIFY(!login->isChecked());
}

void TestSettingsWindow::frostedGlassChangesTheDetail()
{
    auto *detail = find<QLabel>(QStringLiteral("backdropRowDetail"));
    auto *picker = find<SegmentedPicker>(QStringLiteral("backdropPicker"));
    // The detail under the backdrop row follows the picker in both directions, starting from the
    // landscape text.
    QCOMPARE(picker->value(), QStringLiteral("landscape"));
    QCOMPARE(detail->text(), QStringLiteral("Ein blasses Bild zur Stimmung, davor f\u00E4llt Schnee oder Regen."));
    QTest::mouseClick(picker->segment(QStringLiteral("frosted")), Qt::LeftButton);
    QCOMPARE(detail->text(), QStringLiteral("Dein Bildschirm scheint unscharf durch, wie durch Milchglas."));
    QTest::mouseClick(picker->segment(QStringLiteral("landscape")), Qt::LeftButton);
    QCOMPARE(detail->text(), QStringLiteral("Ein blasses Bild zur Stimmung, davor f\u00E4llt Schnee oder Regen."));
}

void TestSettingsWindow::clearingRecentTexts()
{
    auto *clear = find<QAbstractButton>(QStringLiteral("clearRecentButton"));
    // The button is enabled once a recent text is stored, and LastText::add enables it without any
    // refresh.
    QVERIFY(!clear->isEnabled());
    LastText::add(m_defaults->store(), QStringLiteral("Erster Text"));
    QVERIFY(clear->isEnabled());
    // The older single-entry form goes too.
    m_defaults->store().setValue(SettingsKey::lastText, QStringLiteral("alt"));
    // One click removes both the list key and the single-entry key, and leaves the model's count
    // at 0.
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(!m_defaults->store().contains(SettingsKey::recentTexts));
    QVERIFY(!m_defaults->store().contains(SettingsKey::lastText));
    QCOMPARE(m_model->recentTextCount(), 0);
    QVERIFY(!clear->isEnabled());
}

void TestSettingsWindow::smoothingSwitch_data()
{
    // An empty optional means smoothing is available; a set string is the reason, which is shown
    // in place of the usual detail.
    QTest::addColumn<std::optional<QString>>("reason");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("available") << std::optional<QString>()
                               << "Lokal mit deinem Sprachmodell: F\u00FCllw\u00F6rter, Satzzeichen, deine Begriffe."
                               << true;
    QTest::newRow("no model") << std::optional<QString>(QStringLiteral("Kein lokales Sprachmodell eingerichtet."))
                              << "Kein lokales Sprachmodell eingerichtet." << false;
}

void TestSettingsWindow::smoothingSwitch()
{
    QFETCH(std::optional<QString>, reason);
    QFETCH(QString, detail);
    QFETCH(bool, enabled);
    m_model->setCleanupUnavailableReason(reason);
    auto *toggle = find<ToggleSwitch>(QStringLiteral("cleanupSwitch"));
    QCOMPARE(find<QLabel>(QStringLiteral("cleanupRowDetail"))->text(), detail);
    QCOMPARE(toggle->isEnabled(), enabled);
    // A disabled switch ignores the click, so the key appears in the store only in the enabled
    // row.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(m_defaults->store().contains(SettingsKey::dictationCleanup), enabled);
}

void TestSettingsWindow::grantedTrustShowsWithinOnePoll()
{
    // A 5 ms interval makes the polls come quickly; the window is then shown again.
    m_window->setTrustPollInterval(5);
    m_window->show(AppModel::Mode::Settings);
    auto *allowed = find<CheckedLabel>(QStringLiteral("accessAllowed"));
    auto *ask = find<QAbstractButton>(QStringLiteral("accessButton"));
    QVERIFY(!allowed->isVisible());
    QVERIFY(ask->isVisible());
    QCOMPARE(ask->text(), QStringLiteral("Zugriff erlauben \u2026"));

    // Unchanged answers leave the model alone.
    QSignalSpy changes(m_model.get(), &AppModel::trustedChanged);
    const int asked = m_trust->asked;
    // Waits for at least three more polls that give the same answer; none of them may emit
    // trustedChanged.
    QTRY_VERIFY(m_trust->asked > asked + 2);
    QCOMPARE(changes.size(), 0);

    // Flipping the answer must show within one poll and emit exactly one change signal.
    m_trust->granted = true;
    QTRY_VERIFY(allowed->isVisible());
    QVERIFY(!ask->isVisible());
    QCOMPARE(allowed->text(), QStringLiteral("Erlaubt"));
    QCOMPARE(changes.size(), 1);

    // Closed, it asks no more.
    m_window->window()->close();
    QVERIFY(!m_window->isPollingTrust());
}

void TestSettingsWindow::markdownRow()
{
    // Before the controller is known the model reports "not the default".
    m_model->setActions(nullptr);
    m_model->refresh();
    auto *open = find<QAbstractButton>(QStringLiteral("markdownDefaultButton"));
    auto *done = find<CheckedLabel>(QStringLiteral("markdownDefaultLabel"));
    QVERIFY(open->isVisible());
    QVERIFY(!done->isVisible());
    QCOMPARE(open->text(), QStringLiteral("Mit Quillmere \u00F6ffnen \u2026"));
    // With no controller, the click has nowhere to go and nothing is recorded.
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(m_actions->calls.isEmpty());

    // Once the controller is set again, the same button reaches makeMarkdownDefault, and after
    // refresh() the label takes the button's place.
    m_model->setActions(m_actions.get());
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(m_actions->calls, QStringList{QStringLiteral("makeMarkdownDefault")});
    m_model->refresh();
    QVERIFY(done->isVisible());
    QVERIFY(!open->isVisible());
    QCOMPARE(done->text(), QStringLiteral("Mit Quillmere"));
}

void TestSettingsWindow::introductionShowsTheTourInPlace()
{
    auto *tour = new QLabel(QStringLiteral("Tour"));
    // The tour view is placed in the root's tour page, and practice text is set so the test can
    // see it cleared.
    m_window->root()->setTourView(tour);
    m_model->setPracticeText(QStringLiteral("geübt"));
    QCOMPARE(m_window->root()->currentPage(), m_window->root()->settingsView());
    auto *button = find<QAbstractButton>(QStringLiteral("tourButton"));
    QCOMPARE(button->text(), QStringLiteral("Einf\u00FChrung zeigen"));
    // Pressing the button switches the model to Tour, empties the practice text and turns the root
    // to the tour page inside the same window.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_model->mode(), AppModel::Mode::Tour);
    QCOMPARE(m_model->practiceText(), QString());
    QCOMPARE(m_window->root()->currentPage(), m_window->root()->tourPage());
    QVERIFY(tour->isVisible());

    // Finishing the tour returns to the form and records onboardingDone in the store.
    m_window->root()->finishTour();
    QCOMPARE(m_model->mode(), AppModel::Mode::Settings);
    QCOMPARE(m_defaults->store().boolean(SettingsKey::onboardingDone), true);
    QCOMPARE(m_window->root()->currentPage(), m_window->root()->settingsView());
}

void TestSettingsWindow::closing_data()
{
    QTest::addColumn<AppModel::Mode>("mode");
    QTest::addColumn<bool>("tourEnds");
    QTest::newRow("tour") << AppModel::Mode::Tour << true;
    QTest::newRow("settings") << AppModel::Mode::Settings << false;
}

void TestSettingsWindow::closing()
{
    QFETCH(AppModel::Mode, mode);
    QFETCH(bool, tourEnds);
    // Showing the window in either mode starts trust polling; closing it stops the polling.
    m_window->show(mode);
    QVERIFY(m_window->isPollingTrust());
    QSignalSpy tourClosed(m_window.get(), &SettingsWindow::tourClosed);
    QWidget *window = m_window->window();
    QVERIFY(window->close());
    QVERIFY(!m_window->isPollingTrust());
    // Only closing during the tour counts as finishing it: onboardingDone is stored and tourClosed
    // fires once. Closing from Settings does neither.
    QCOMPARE(m_defaults->store().contains(SettingsKey::onboardingDone), tourEnds);
    QCOMPARE(tourClosed.size(), tourEnds ? 1 : 0);
    // Closing only hides: the same window comes back.
    m_window->show(AppModel::Mode::Settings);
    // Getting the same top-level widget pointer back shows the window was hidden, not destroyed.
    QCOMPARE(m_window->window(), window);
    QVERIFY(window->isVisible());
}

void TestSettingsWindow::theWindowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<bool>("asDesigned");
    // A desktop has room for kSize. A laptop's 776 px height and a 700 px width do not, so the
    // size shrinks.
    QTest::newRow("desktop") << QSize(1920, 1050) << true;
    QTest::newRow("laptop") << QSize(1280, 776) << false;
    QTest::newRow("narrow") << QSize(700, 1050) << false;
}

void TestSettingsWindow::theWindowFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(bool, asDesigned);
    // fittedSize is static, so it is checked without showing any window.
    const QSize size = SettingsWindow::fittedSize(available);
    QCOMPARE(size == SettingsWindow::kSize, asDesigned);
    // Room is left for the window manager's title bar and frame.
    QVERIFY(size.width() <= available.width() && size.height() < available.height());
    // However much room there is, the size never grows past kSize.
    QVERIFY(size.width() <= SettingsWindow::kSize.width() && size.height() <= SettingsWindow::kSize.height());
}

void TestSettingsWindow::showingTheTourStartsItAfresh()
{
    // Stale practice text that showing the tour must clear.
    m_model->setPracticeText(QStringLiteral("alter Text"));
    m_window->show(AppModel::Mode::Tour);
    QCOMPARE(m_model->mode(), AppModel::Mode::Tour);
    QCOMPARE(m_model->practiceText(), QString());
    QCOMPARE(m_window->root()->currentPage(), m_window->root()->tourPage());
    // The window is sized by fittedSize for the primary screen's available area.
    QCOMPARE(m_window->window()->size(),
             SettingsWindow::fittedSize(QGuiApplication::primaryScreen()->availableGeometry().size()));
    QCOMPARE(m_window->window()->windowTitle(), QStringLiteral("Quillmere"));

    // Showing the form keeps what was practised.
    m_model->setPracticeText(QStringLiteral("neu"));
    m_window->show(AppModel::Mode::Settings);
    QCOMPARE(m_model->practiceText(), QStringLiteral("neu"));
}

void TestSettingsWindow::footerShowsTheKeysOfThisKeyboard()
{
    // Everything after the shortcut stays fixed, and Strg+D for dictation appears both here and in
    // the dictation row.
    const QString rest = QStringLiteral(" schreiben \u00B7 Strg+\u21A9 einsetzen \u00B7 Esc beiseitelegen \u00B7 Strg+D "
                                        "diktieren \u00B7 :wort Emoji \u00B7 Strg+1\u2060\u2013\u20603 Stimmung");
    auto *footer = find<QLabel>(QStringLiteral("footerKeys"));
    QCOMPARE(footer->text(), QStringLiteral("Alt+M") + rest);
    // Storing a new shortcut updates the footer at once. Only its start and the fixed rest are
    // checked.
    m_defaults->store().setValue(SettingsKey::shortcut,
                                 QJsonObject{{"keyCode", 49}, {"modifiers", 2048 + 4096}, {"key", " "}});
    QVERIFY(footer->text().endsWith(rest));
    QVERIFY2(footer->text().startsWith(QStringLiteral("Alt+Super+")), qPrintable(footer->text()));
    QCOMPARE(find<QWidget>(QStringLiteral("dictationRow"))->findChild<QLabel *>()->text(),
             QStringLiteral("Diktieren mit Strg+D"));
}

void TestSettingsWindow::moodPicker_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("compact") << false;
    QTest::newRow("large") << true;
}

void TestSettingsWindow::moodPicker()
{
    QFETCH(bool, large);
    // This picker is built on its own, outside the window, from the model alone.
    MoodPicker picker(*m_model, large);
    // The tooltips pair each mood with its Strg+number key, in order.
    QCOMPARE(picker.tile(QStringLiteral("winter"))->toolTip(), QStringLiteral("Winter  Strg+1"));
    QCOMPARE(picker.tile(QStringLiteral("rain"))->toolTip(), QStringLiteral("Regen  Strg+2"));
    QCOMPARE(picker.tile(QStringLiteral("sun"))->toolTip(), QStringLiteral("Sonne  Strg+3"));
    if (large)
        QCOMPARE(picker.tile(QStringLiteral("sun"))->size(), QSize(104, 84));
    QCOMPARE(picker.selectedId(), QStringLiteral("winter"));

    // Clicking a tile stores the mood and moves the check mark off the previous tile.
    QTest::mouseClick(picker.tile(QStringLiteral("sun")), Qt::LeftButton);
    QCOMPARE(m_defaults->store().string(SettingsKey::mood), QStringLiteral("sun"));
    QCOMPARE(picker.selectedId(), QStringLiteral("sun"));
    QVERIFY(!picker.tile(QStringLiteral("winter"))->isChecked());

    // Chosen elsewhere (the tray menu), the mark follows.
    m_defaults->store().setValue(SettingsKey::mood, QStringLiteral("rain"));
    // A value written straight into the store moves the mark without any refresh.
    QCOMPARE(picker.selectedId(), QStringLiteral("rain"));

    // Without the controller nothing is chosen, and the mark stays.
    m_model->setActions(nullptr);
    QTest::mouseClick(picker.tile(QStringLiteral("winter")), Qt::LeftButton);
    QCOMPARE(picker.selectedId(), QStringLiteral("rain"));
}

void TestSettingsWindow::backdropFollowsRealChangesOnly()
{
    QWidget *stage = m_window->stage();
    // The stage starts with one winter backdrop whose look includes a landscape, matching the
    // picker's default.
    QCOMPARE(MoodBackdrop::in(stage).size(), 1);
    QCOMPARE(MoodBackdrop::in(stage).constLast()->moodId(), QStringLiteral("winter"));
    QVERIFY(MoodBackdrop::in(stage).constLast()->look().landscape.has_value());

    // A refresh announces the same mood again: nothing fades.
    m_model->refresh();
    QCOMPARE(MoodBackdrop::in(stage).size(), 1);

    // A real mood change adds a second backdrop, which fades in over the first.
    m_defaults->store().setValue(SettingsKey::mood, QStringLiteral("rain"));
    m_model->refresh();
    QCOMPARE(MoodBackdrop::in(stage).size(), 2);
    QCOMPARE(MoodBackdrop::in(stage).constLast()->moodId(), QStringLiteral("rain"));
    QVERIFY(MoodBackdrop::in(stage).constLast()->isFading());

    // Landscapes off: the backdrop follows a moment later, once.
    QTest::mouseClick(find<SegmentedPicker>(QStringLiteral("backdropPicker"))->segment(QStringLiteral("frosted")),
                      Qt::LeftButton);
    m_model->refresh();
    QCOMPARE(MoodBackdrop::in(stage).size(), 2);
    // The backdrop change after switching to frosted is delayed. Right after the refresh there are
    // still two backdrops; then a third appears without a landscape, and 20 ms later there is
    // still only that one extra.
    QTRY_COMPARE(MoodBackdrop::in(stage).size(), 3);
    QVERIFY(!MoodBackdrop::in(stage).constLast()->look().landscape.has_value());
    QTest::qWait(20);
    QCOMPARE(MoodBackdrop::in(stage).size(), 3);
}

void TestSettingsWindow::longFormScrollsWithoutFrame()
{
    auto *scroll = find<QScrollArea>(QStringLiteral("settingsScroll"));
    QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
    // A positive size hint shows the form has content to scroll.
    QVERIFY(scroll->widget()->sizeHint().height() > 0);
    // Every row is in the card, the updates row last.
    auto *card = find<QWidget>(QStringLiteral("settingsCard"));
    const QStringList rows{"moodRow", "backdropRow", "shortcutRow", "ambienceRow", "keySoundRow", "pauseMediaRow",
                           "dictationRow", "cleanupRow", "glossaryRow", "accessRow", "recentTextsRow",
                           "markdownRow", "launchAtLoginRow", "updatesRow"};
    // Rows must be direct children of the card with strictly increasing y. Starting at -1 lets the
    // first row sit at y 0.
    int top = -1;
    for (const QString &name : rows) {
        auto *row = card->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(row, qPrintable(name));
        QVERIFY2(row->y() > top, qPrintable(name));
        top = row->y();
    }
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_SettingsWindow.moc"
