#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/delivery/LastText.h"
#include "core/dictation/DictationSetting.h"
#include "platform/system/XTestTrust.h"
#include "platform/system/XdgAutostart.h"
#include "support/ScopedDefaults.h"

#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the controller and records what the model asks of it.
class RecordingActions : public AppActions
{
public:
    QStringList calls;
    bool dictationRunning = false;
    bool automaticChecks = true;

    bool automaticUpdateChecks() const override { return automaticChecks; }
    void setAutomaticUpdateChecks(bool enabled) override
    {
        automaticChecks = enabled;
        calls << QStringLiteral("autoUpdate:%1").arg(enabled);
    }
    bool isMarkdownDefault() const override { return true; }
    void switchOverlayMood(const Mood &mood) override { calls << "overlayMood:" + mood.id; }
    void setAmbienceSound(const QString &sound) override { calls << "sound:" + sound; }
    void setAmbienceVolume(float volume) override { calls << QStringLiteral("volume:%1").arg(double(volume), 0, 'f', 2); }
    void setAmbienceKeySound(const QString &id) override { calls << "keySound:" + id; }
    bool isDictationRunning() const override { return dictationRunning; }
    void stopDictationAnnounced() override { calls << QStringLiteral("stopDictation"); }
    void configureDictation() override { calls << QStringLiteral("configureDictation"); }
};

}

class TestAppModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyStore();
    void refreshNotifiesEveryProperty();
    void stringBindings_data();
    void stringBindings();
    void bindingsNeedTheController();
    void backdropBinding_data();
    void backdropBinding();
    void dictationBinding_data();
    void dictationBinding();
    void switchingOffRecentTextsDeletesThem();
    void launchAtLogin();
    void failedLoginItemChangeShowsRealState();
    void glossaryIsStored();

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
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    m_loginItem = std::make_unique<XdgAutostart>(QStringLiteral("/opt/quillmere/bin/quillmere"));
}

void TestAppModel::cleanup()
{
    m_loginItem.reset();
    m_config.reset();
    m_defaults.reset();
}

void TestAppModel::emptyStore()
{
    AppModel model(*m_loginItem, m_trust);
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
    AppModel model(*m_loginItem, m_trust);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = model.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        names << QString::fromLatin1(method.name());
        spies.push_back(std::make_unique<QSignalSpy>(&model, method));
    }
    model.refresh();
    for (size_t i = 0; i < spies.size(); ++i) {
        const bool untouched = names[i] == QLatin1String("modeChanged") || names[i] == QLatin1String("glossaryTextChanged")
            || names[i] == QLatin1String("practiceTextChanged");
        QVERIFY2(spies[i]->count() == (untouched ? 0 : 1), qPrintable(names[i]));
    }
    QSignalSpy modeSpy(&model, &AppModel::modeChanged);
    model.setMode(AppModel::Mode::Settings);
    QCOMPARE(modeSpy.count(), 1);
}

void TestAppModel::stringBindings_data()
{
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("mood") << "mood" << "rain" << QStringList{"overlayMood:rain", "sound:rain"} << "rain";
    QTest::newRow("hidden mood is not offered") << "mood" << "matrix" << QStringList{} << "winter";
    QTest::newRow("unknown mood") << "mood" << "storm" << QStringList{} << "winter";
    QTest::newRow("ambience") << "ambience" << "quiet" << QStringList{"volume:0.12"} << "quiet";
    QTest::newRow("unknown ambience") << "ambience" << "loud" << QStringList{} << "normal";
    QTest::newRow("key sound, not validated") << "keySound" << "typewriter" << QStringList{"keySound:typewriter"}
                                              << "typewriter";
}

void TestAppModel::stringBindings()
{
    QFETCH(QString, binding);
    QFETCH(QString, value);
    QFETCH(QStringList, calls);
    QFETCH(QString, readBack);

    AppModel model(*m_loginItem, m_trust);
    RecordingActions actions;
    model.setActions(&actions);
    const AppModel::Binding<QString> b = binding == QLatin1String("mood") ? model.moodBinding()
        : binding == QLatin1String("ambience")                            ? model.ambienceBinding()
                                                                          : model.keySoundBinding();
    b.set(value);
    QCOMPARE(actions.calls, calls);
    QCOMPARE(b.get(), readBack);
}

void TestAppModel::bindingsNeedTheController()
{
    AppModel model(*m_loginItem, m_trust);
    model.moodBinding().set(QStringLiteral("sun"));
    model.ambienceBinding().set(QStringLiteral("off"));
    model.keySoundBinding().set(QStringLiteral("soft"));
    model.dictationBinding().set(false);
    model.autoUpdateBinding().set(false);
    QCOMPARE(Mood::selected().id, QStringLiteral("winter"));
    QCOMPARE(AmbienceLevel::selected().id, QStringLiteral("normal"));
    QCOMPARE(KeySound::selected(), QStringLiteral("klick"));
    QVERIFY(DictationSetting::isEnabled());
    QVERIFY(model.autoUpdate());

    // The controller is held weakly: once it is gone the bindings stop again.
    {
        RecordingActions actions;
        model.setActions(&actions);
    }
    QVERIFY(!model.actions());
    model.moodBinding().set(QStringLiteral("sun"));
    QCOMPARE(Mood::selected().id, QStringLiteral("winter"));
}

void TestAppModel::backdropBinding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("landscapes");
    QTest::newRow("landscape") << "landscape" << true;
    QTest::newRow("frosted") << "frosted" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other case") << "Landscape" << false;
}

void TestAppModel::backdropBinding()
{
    QFETCH(QString, value);
    QFETCH(bool, landscapes);
    AppModel model(*m_loginItem, m_trust);
    model.backdropBinding().set(value);
    QCOMPARE(model.landscapes(), landscapes);
    QCOMPARE(Landscape::isEnabled(), landscapes);
    QCOMPARE(model.backdropBinding().get(), landscapes ? QStringLiteral("landscape") : QStringLiteral("frosted"));
}

void TestAppModel::dictationBinding_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("off while running") << true << false << QStringList{"stopDictation", "configureDictation"};
    QTest::newRow("off while idle") << false << false << QStringList{"configureDictation"};
    QTest::newRow("on") << true << true << QStringList{"configureDictation"};
}

void TestAppModel::dictationBinding()
{
    QFETCH(bool, running);
    QFETCH(bool, value);
    QFETCH(QStringList, calls);
    AppModel model(*m_loginItem, m_trust);
    RecordingActions actions;
    actions.dictationRunning = running;
    model.setActions(&actions);
    model.dictationBinding().set(value);
    QCOMPARE(actions.calls, calls);
    QCOMPARE(model.dictationEnabled(), value);
    QCOMPARE(DictationSetting::isEnabled(), value);
}

void TestAppModel::switchingOffRecentTextsDeletesThem()
{
    LastText::add(QStringLiteral("eins"));
    LastText::add(QStringLiteral("zwei"));
    AppModel model(*m_loginItem, m_trust);
    QCOMPARE(model.recentTextCount(), 2);
    QSignalSpy countSpy(&model, &AppModel::recentTextCountChanged);
    model.keepRecentTextsBinding().set(false);
    QCOMPARE(model.recentTextCount(), 0);
    QVERIFY(!model.keepRecentTexts());
    QVERIFY(!countSpy.isEmpty());
    QVERIFY(LastText::recent().isEmpty());
}

void TestAppModel::launchAtLogin()
{
    AppModel model(*m_loginItem, m_trust);
    model.launchAtLoginBinding().set(true);
    QVERIFY(model.launchAtLogin());
    QFile entry(XdgAutostart::entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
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

    AppModel model(*m_loginItem, m_trust);
    QSignalSpy spy(&model, &AppModel::launchAtLoginChanged);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Quillmere: login item change failed: ")));
    model.setLaunchAtLogin(true);
    QVERIFY(!model.launchAtLogin());
    QCOMPARE(spy.count(), 1);
}

void TestAppModel::glossaryIsStored()
{
    AppModel model(*m_loginItem, m_trust);
    QSignalSpy spy(&model, &AppModel::glossaryTextChanged);
    model.setGlossaryText(QStringLiteral("Quillmere, Zettelkasten"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_defaults->store().string(QStringLiteral("dictationGlossary")),
             std::optional<QString>(QStringLiteral("Quillmere, Zettelkasten")));
    model.refresh();
    QCOMPARE(model.glossaryText(), QStringLiteral("Quillmere, Zettelkasten"));
}

QTEST_MAIN(TestAppModel)
#include "tst_AppModel.moc"
