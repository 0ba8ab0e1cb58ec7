/*
 * Tests AppModel, the settings model built over a preference store, an XDG autostart writer and an
 * X test trust check. init gives every test a fresh ScopedDefaults store and a temporary
 * XDG_CONFIG_HOME, so nothing touches the real configuration; cleanup releases them in reverse
 * order. The tests cover the fallbacks on an empty store, which signals refresh() emits, store
 * writes reaching the model without refresh, bindings that only write once a RecordingActions
 * controller is attached, and the launch-at-login and cleanup-reason state. Signal spies are built
 * by walking the model's meta-object, so every signal the class declares is checked.
 */
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/dictation/DictationSetting.h"
#include "core/moods/AmbienceLevel.h"
#include "core/moods/KeySound.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "support/RecordingActions.h"
#include "support/ScopedDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

namespace {

// A property of the model as text, by the name of its change signal.
QString shown(const AppModel &model, const QByteArray &signal)
{
    // Maps each change signal to a reader that turns its property into text; Booleans become "0"
    // or "1" through QString::number. A signal missing from this table makes read.value return an
    // empty std::function, which throws when called, so the data rows may only name these keys.
    const QHash<QByteArray, std::function<QString()>> read{
        {"moodChanged", [&] { return model.mood().id; }},
        {"ambienceLevelIDChanged", [&] { return model.ambienceLevelID(); }},
        {"keySoundIDChanged", [&] { return model.keySoundID(); }},
        {"dictationEnabledChanged", [&] { return QString::number(model.dictationEnabled()); }},
        {"shortcutChanged", [&] { return model.shortcut().display(); }},
        {"cleanupEnabledChanged", [&] { return QString::number(model.cleanupEnabled()); }},
        {"pauseMediaChanged", [&] { return QString::number(model.pauseMedia()); }},
        {"landscapesChanged", [&] { return QString::number(model.landscapes()); }},
        {"keepRecentTextsChanged", [&] { return QString::number(model.keepRecentTexts()); }},
        {"recentTextCountChanged", [&] { return QString::number(model.recentTextCount()); }},
    };
    return read.value(signal)();
}

}

class TestAppModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyStore();
    void refreshNotifiesEveryProperty();
    void storeWritesReachTheModel_data();
    void storeWritesReachTheModel();
    void stringBindings_data();
    void stringBindings();
    void bindingsNeedTheController();
    void backdropBinding_data();
    void backdropBinding();
    void autoUpdateGoesThroughTheController();
    void switchingOffRecentTextsDeletesThem();
    void launchAtLogin();
    void failedLoginItemChangeShowsRealState();
    void glossaryIsStored();
    void cleanupReasonComesFromOutside();

private:
    std::unique_ptr<ScopedDefaults> m_defaults;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<XdgAutostart> m_loginItem;
    XTestTrust m_trust;
};

void TestAppModel::init()
{
    m_defaults = std::make_unique<ScopedDefaults>();
    m_config = std::make_unique<QTemporaryDir>();
    // Set before XdgAutostart is built, so its entry path and autostart folder lie inside the
    // temporary directory; failedLoginItemChangeShowsRealState relies on this to block that
    // folder.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    // Only the Exec target of the entry; launchAtLogin checks that it appears quoted in the
    // written file.
    m_loginItem = std::make_unique<XdgAutostart>(QStringLiteral("/opt/quillmere/bin/quillmere"));
}

void TestAppModel::cleanup()
{
    // The login item goes first and the store last, so the autostart writer is gone before its
    // configuration directory is deleted.
    m_loginItem.reset();
    m_config.reset();
    m_defaults.reset();
}

void TestAppModel::emptyStore()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    QCOMPARE(model.mode(), AppModel::Mode::Settings);
    QCOMPARE(model.mood().id, QStringLiteral("winter"));
    QCOMPARE(model.ambienceLevelID(), QStringLiteral("normal"));
    QCOMPARE(model.keySoundID(), QStringLiteral("klick"));
    QVERIFY(model.dictationEnabled());
    QVERIFY(model.autoUpdate());
    QVERIFY(!model.markdownDefault());
    QVERIFY(!model.launchAtLogin());
    QVERIFY(!model.trusted()); // no X server on the offscreen platform
    QCOMPARE(model.shortcut().display(), QStringLiteral("\u2325M"));
    QVERIFY(model.cleanupEnabled());
    QVERIFY(model.pauseMedia());
    QVERIFY(model.landscapes());
    QVERIFY(model.keepRecentTexts());
    QCOMPARE(model.recentTextCount(), 0);
    QCOMPARE(model.glossaryText(), QStringLiteral("Quillmere"));
    QCOMPARE(model.practiceText(), QString());

    // Without the controller, refresh reports the fallbacks.
    model.refresh();
    QVERIFY(model.autoUpdate());
    QVERIFY(!model.markdownDefault());
}

void TestAppModel::refreshNotifiesEveryProperty()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = model.metaObject();
    // Starting at methodOffset skips QObject's own signals such as destroyed; names[i] and
    // spies[i] stay paired by index.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        names << QString::fromLatin1(method.name());
        spies.push_back(std::make_unique<QSignalSpy>(&model, method));
    }
    model.refresh();
    for (size_t i = 0; i < spies.size(); ++i) {
        // These four are exempt: the mode and the two texts change through their setters, and the
        // cleanup reason is learnt from outside. Every other signal must fire exactly once per
        // refresh.
        const bool untouched = names[i] == QLatin1String("modeChanged") || names[i] == QLatin1String("glossaryTextChanged")
            || names[i] == QLatin1String("practiceTextChanged")
            || names[i] == QLatin1String("cleanupUnavailableReasonChanged");
        QVERIFY2(spies[i]->count() == (untouched ? 0 : 1), qPrintable(names[i]));
    }
    QSignalSpy modeSpy(&model, &AppModel::modeChanged);
    // The model already starts in Settings, yet setting it again still emits modeChanged once.
    model.setMode(AppModel::Mode::Settings);
    QCOMPARE(modeSpy.count(), 1);
}

void TestAppModel::storeWritesReachTheModel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("shows");

    QTest::newRow("mood") << "mood" << QJsonValue("sun") << QByteArray("moodChanged") << "sun";
    // An unknown mood falls back to "winter" but still emits moodChanged.
    QTest::newRow("unknown mood") << "mood" << QJsonValue("storm") << QByteArray("moodChanged") << "winter";
    QTest::newRow("ambience") << "ambienceLevel" << QJsonValue("off") << QByteArray("ambienceLevelIDChanged") << "off";
    QTest::newRow("key sound") << "keySound" << QJsonValue("soft") << QByteArray("keySoundIDChanged") << "soft";
    QTest::newRow("dictation") << "dictationEnabled" << QJsonValue(false) << QByteArray("dictationEnabledChanged")
                               << "0";
    QTest::newRow("shortcut") << "shortcut" << QJsonValue(QJsonObject{{"keyCode", 1}, {"modifiers", 0x100}, {"key", "S"}})
                              << QByteArray("shortcutChanged") << "\u2318S";
    QTest::newRow("cleanup") << "dictationCleanup" << QJsonValue(false) << QByteArray("cleanupEnabledChanged") << "0";
    QTest::newRow("media") << "pauseMedia" << QJsonValue(false) << QByteArray("pauseMediaChanged") << "0";
    QTest::newRow("landscapes") << "landscapes" << QJsonValue(false) << QByteArray("landscapesChanged") << "0";
    QTest::newRow("non-Boolean counts as on") << "landscapes" << QJsonValue("no") << QByteArray("landscapesChanged")
                                              << "1";
    QTest::newRow("keep recent texts") << "keepRecentTexts" << QJsonValue(false)
                                       << QByteArray("keepRecentTextsChanged") << "0";
    QTest::newRow("recent texts") << "recentTexts" << QJsonValue(QJsonArray{"a", "b"})
                                  << QByteArray("recentTextCountChanged") << "2";
    // A plain string under the lastText key counts as one recent text.
    QTest::newRow("older single entry") << "lastText" << QJsonValue("a") << QByteArray("recentTextCountChanged") << "1";
}

void TestAppModel::storeWritesReachTheModel()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QByteArray, signal);
    QFETCH(QString, shows);

    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QList<QByteArray> names;
    const QMetaObject *meta = model.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        names << method.name();
        spies.push_back(std::make_unique<QSignalSpy>(&model, method));
    }
    // Written as any other part of the program writes it: no refresh().
    m_defaults->store().setValue(key, value);
    QCOMPARE(shown(model, signal), shows);
    // Every other signal must stay silent, so one store write touches exactly one property.
    for (size_t i = 0; i < spies.size(); ++i)
        QVERIFY2(spies[i]->count() == (names[i] == signal ? 1 : 0), names[i].constData());
}

void TestAppModel::stringBindings_data()
{
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("mood") << "mood" << "rain" << "mood" << "rain";
    // "matrix" is a hidden mood, so the binding rejects it, nothing is stored and the model reads
    // back the fallback "winter".
    QTest::newRow("hidden mood is not offered") << "mood" << "matrix" << "mood" << "winter";
    QTest::newRow("unknown mood") << "mood" << "storm" << "mood" << "winter";
    QTest::newRow("ambience") << "ambience" << "quiet" << "ambienceLevel" << "quiet";
    QTest::newRow("unknown ambience") << "ambience" << "loud" << "ambienceLevel" << "normal";
    QTest::newRow("key sound, not validated") << "keySound" << "typewriter" << "keySound" << "typewriter";
}

void TestAppModel::stringBindings()
{
    QFETCH(QString, binding);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, readBack);

    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    RecordingActions actions;
    model.setActions(&actions);
    // Any name other than "mood" or "ambience" selects the key-sound binding.
    const AppModel::Binding<QString> b = binding == QLatin1String("mood") ? model.moodBinding()
        : binding == QLatin1String("ambience")                            ? model.ambienceBinding()
                                                                          : model.keySoundBinding();
    b.set(value);
    QCOMPARE(b.get(), readBack);
    const bool stored = readBack == value;
    // When the value is rejected the store key must remain unset, not hold the fallback.
    QCOMPARE(m_defaults->store().string(key), stored ? std::optional<QString>(value) : std::nullopt);
    // These three bindings write the store themselves once a controller is attached; the
    // controller must record no calls.
    QVERIFY(actions.calls.isEmpty());
}

void TestAppModel::bindingsNeedTheController()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    // With no controller attached every binding drops its write, so the store keeps its fallbacks
    // and autoUpdate stays on.
    model.moodBinding().set(QStringLiteral("sun"));
    model.ambienceBinding().set(QStringLiteral("off"));
    model.keySoundBinding().set(QStringLiteral("soft"));
    model.dictationBinding().set(false);
    model.autoUpdateBinding().set(false);
    QCOMPARE(Mood::selected(m_defaults->store()).id, QStringLiteral("winter"));
    QCOMPARE(AmbienceLevel::selected(m_defaults->store()).id, QStringLiteral("normal"));
    QCOMPARE(KeySound::selected(m_defaults->store()), QStringLiteral("klick"));
    QVERIFY(DictationSetting::isEnabled(m_defaults->store()));
    QVERIFY(model.autoUpdate());

    // The controller is held weakly: once it is gone the bindings stop again.
    {
        RecordingActions actions;
        model.setActions(&actions);
    }
    QVERIFY(!model.actions());
    model.moodBinding().set(QStringLiteral("sun"));
    QCOMPARE(Mood::selected(m_defaults->store()).id, QStringLiteral("winter"));
}

void TestAppModel::backdropBinding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("landscapes");
    QTest::newRow("landscape") << "landscape" << true;
    QTest::newRow("frosted") << "frosted" << false;
    // Only the exact lowercase "landscape" turns landscapes on; an empty string or another case
    // gives "frosted", in the model and in the store alike.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other case") << "Landscape" << false;
}

void TestAppModel::backdropBinding()
{
    QFETCH(QString, value);
    QFETCH(bool, landscapes);
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    model.backdropBinding().set(value);
    QCOMPARE(model.landscapes(), landscapes);
    QCOMPARE(Landscape::isEnabled(m_defaults->store()), landscapes);
    QCOMPARE(model.backdropBinding().get(), landscapes ? QStringLiteral("landscape") : QStringLiteral("frosted"));
}

void TestAppModel::autoUpdateGoesThroughTheController()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    RecordingActions actions;
    model.setActions(&actions);
    model.refresh();
    // markdownDefault comes from the controller: false without one in emptyStore, true here after
    // refresh.
    QVERIFY(model.markdownDefault());
    model.autoUpdateBinding().set(false);
    // The controller records the change as "autoUpdate:0" instead of the model storing it.
    QCOMPARE(actions.calls, QStringList{"autoUpdate:0"});
    // The controller keeps the flag; the model shows it once the store says so.
    QVERIFY(model.autoUpdate());
    // The store key UpdateAutomaticChecks drives the model's autoUpdate directly, without a
    // refresh.
    m_defaults->store().setValue(QStringLiteral("UpdateAutomaticChecks"), false);
    QVERIFY(!model.autoUpdate());
}

void TestAppModel::switchingOffRecentTextsDeletesThem()
{
    LastText::add(m_defaults->store(), QStringLiteral("eins"));
    LastText::add(m_defaults->store(), QStringLiteral("zwei"));
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    QCOMPARE(model.recentTextCount(), 2);
    QSignalSpy countSpy(&model, &AppModel::recentTextCountChanged);
    // Turning the setting off empties the stored list, so the count drops from 2 to 0 and
    // recentTextCountChanged fires.
    model.keepRecentTextsBinding().set(false);
    QCOMPARE(model.recentTextCount(), 0);
    QVERIFY(!model.keepRecentTexts());
    QVERIFY(!countSpy.isEmpty());
    QVERIFY(LastText::recent(m_defaults->store()).isEmpty());
}

void TestAppModel::launchAtLogin()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    model.launchAtLoginBinding().set(true);
    QVERIFY(model.launchAtLogin());
    QFile entry(XdgAutostart::entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The entry quotes the executable path and passes --autostart.
    QVERIFY(entry.readAll().contains("Exec=\"/opt/quillmere/bin/quillmere\" --autostart\n"));
    entry.close();

    model.launchAtLoginBinding().set(false);
    QVERIFY(!model.launchAtLogin());
    QVERIFY(!QFile::exists(XdgAutostart::entryPath()));
}

void TestAppModel::failedLoginItemChangeShowsRealState()
{
    // A file where the autostart folder should be makes registering fail.
    QFile blocker(m_config->filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    QSignalSpy spy(&model, &AppModel::launchAtLoginChanged);
    // The failure is logged at info level; ignoreMessage keeps it out of the output and fails the
    // test if it is never logged.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Quillmere: login item change failed: ")));
    model.setLaunchAtLogin(true);
    QVERIFY(!model.launchAtLogin());
    // The change signal fires even though the state ends up off, so a view bound to it returns to
    // the real value.
    QCOMPARE(spy.count(), 1);
}

void TestAppModel::glossaryIsStored()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    QSignalSpy spy(&model, &AppModel::glossaryTextChanged);
    // Replaces the default glossary "Quillmere", stores it under dictationGlossary, and is read
    // back after refresh.
    model.setGlossaryText(QStringLiteral("Quillmere, Zettelkasten"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_defaults->store().string(QStringLiteral("dictationGlossary")),
             std::optional<QString>(QStringLiteral("Quillmere, Zettelkasten")));
    model.refresh();
    QCOMPARE(model.glossaryText(), QStringLiteral("Quillmere, Zettelkasten"));
}

void TestAppModel::cleanupReasonComesFromOutside()
{
    AppModel model(m_defaults->store(), *m_loginItem, m_trust);
    // The reason a fresh model reports before anything has told it otherwise.
    QCOMPARE(model.cleanupUnavailableReason(),
             std::optional<QString>(QStringLiteral("Kein lokales Sprachmodell eingerichtet.")));
    QSignalSpy spy(&model, &AppModel::cleanupUnavailableReasonChanged);
    model.setCleanupUnavailableReason(std::nullopt);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(model.cleanupUnavailableReason(), std::optional<QString>());
    // What the model learnt stays until it learns anew.
    model.refresh();
    QCOMPARE(model.cleanupUnavailableReason(), std::optional<QString>());
}

QTEST_MAIN(TestAppModel)
#include "tst_AppModel.moc"
