/*
 * Tests how moods, key sounds, ambience levels and landscapes are read from the shared settings
 * store. Each falls back to a default when the stored value is absent, has the wrong type or is
 * unknown. Mood keeps a visible catalogue and a hidden matrix mood. Selecting matrix remembers the
 * mood left behind under moodBeforeHidden, and matrixToggle returns the mood to switch to.
 * Palettes are checked for their day and night variants, chosen by appearance, and for a few exact
 * colour values.
 */
#include "core/moods/AmbienceLevel.h"
#include "core/moods/KeySound.h"
#include "core/moods/Mood.h"
#include "support/ScopedDefaults.h"

#include <QJsonObject>
#include <QTest>

class TestMood : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyStoreDefaults();
    void catalogueOrder();
    void selectionFromStoredValue_data();
    void selectionFromStoredValue();
    void matrixToggle_data();
    void matrixToggle();
    void paletteFollowsAppearance();
    void paletteValues();
    void ambienceLevelFromStoredValue_data();
    void ambienceLevelFromStoredValue();
};

void TestMood::emptyStoreDefaults()
{
    ScopedDefaults defaults;
    // An empty store gives winter, the klick sound, normal ambience at volume 0.25, and landscapes
    // switched on.
    QCOMPARE(Mood::selected(defaults.store()).id, QStringLiteral("winter"));
    QCOMPARE(KeySound::selected(defaults.store()), QStringLiteral("klick"));
    QCOMPARE(AmbienceLevel::selected(defaults.store()).id, QStringLiteral("normal"));
    QCOMPARE(AmbienceLevel::selected(defaults.store()).volume, 0.25f);
    QVERIFY(Landscape::isEnabled(defaults.store()));
}

void TestMood::catalogueOrder()
{
    QStringList ids;
    for (const Mood &m : Mood::all())
        ids << m.id;
    // matrix is absent from all() and listed in hidden() instead.
    QCOMPARE(ids, QStringList({"winter", "rain", "sun"}));
    QCOMPARE(Mood::hidden().size(), 1);
    QCOMPARE(Mood::hidden().first().id, QStringLiteral("matrix"));
    QVERIFY(Mood::matrix().monospaced);
    // Matrix has no landscape, while rain has the misty lake.
    QVERIFY(!Mood::matrix().landscape.has_value());
    QCOMPARE(Mood::rain().landscape, std::optional<Landscape::Kind>(Landscape::MistyLake));
    QCOMPARE(Mood::winter().symbol(), QStringLiteral("snowflake"));
    QCOMPARE(Mood::matrix().symbol(), QStringLiteral("circle"));
}

void TestMood::selectionFromStoredValue_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("selected");

    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "winter";
    QTest::newRow("rain") << QJsonValue(QStringLiteral("rain")) << "rain";
    // A hidden mood can still be selected by its stored id.
    QTest::newRow("hidden mood by id") << QJsonValue(QStringLiteral("matrix")) << "matrix";
    QTest::newRow("unknown id") << QJsonValue(QStringLiteral("storm")) << "winter";
    QTest::newRow("not a string") << QJsonValue(2) << "winter";
    // Only ids are matched, not display titles.
    QTest::newRow("title instead of id") << QJsonValue(QStringLiteral("Regen")) << "winter";
}

void TestMood::selectionFromStoredValue()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, selected);
    ScopedDefaults defaults;
    // An undefined value means the key stays unset, which tests the empty-store path.
    if (!stored.isUndefined())
        defaults.store().setValue(QStringLiteral("mood"), stored);
    QCOMPARE(Mood::selected(defaults.store()).id, selected);
}

void TestMood::matrixToggle_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("moodBeforeHidden");

    // From the default mood the toggle leads to matrix and writes nothing; the sun row shows the
    // key still empty after the toggle.
    QTest::newRow("nothing selected") << QStringList{} << "matrix" << "";
    QTest::newRow("rain then matrix") << QStringList{"rain", "matrix"} << "rain" << "rain";
    QTest::newRow("sun selected") << QStringList{"sun"} << "matrix" << "";
    // Selecting matrix again while already in matrix does not overwrite the remembered mood with
    // matrix.
    QTest::newRow("matrix twice keeps the earlier mood") << QStringList{"sun", "matrix", "matrix"} << "sun" << "sun";
    // Leaving matrix by a normal selection keeps the remembered mood, and toggling from winter
    // leads back to matrix.
    QTest::newRow("back from matrix") << QStringList{"rain", "matrix", "winter"} << "matrix" << "rain";
}

void TestMood::matrixToggle()
{
    QFETCH(QStringList, selections);
    QFETCH(QString, toggle);
    QFETCH(QString, moodBeforeHidden);
    ScopedDefaults defaults;
    for (const QString &id : selections)
        Mood::setSelected(defaults.store(), *Mood::withId(id));
    QCOMPARE(Mood::matrixToggle(defaults.store()).id, toggle);
    // An absent key reads as the empty string.
    QCOMPARE(defaults.store().string(QStringLiteral("moodBeforeHidden")).value_or(QString()), moodBeforeHidden);
}

void TestMood::paletteFollowsAppearance()
{
    QCOMPARE(Mood::winter().palette(Appearance::DarkAqua), Mood::winter().night);
    QCOMPARE(Mood::winter().palette(Appearance::Aqua), Mood::winter().day);
    QVERIFY(Mood::winter().day != Mood::winter().night);
    // Matrix has one palette for both appearances, and that palette is a dark one.
    QCOMPARE(Mood::matrix().palette(Appearance::Aqua), Mood::matrix().palette(Appearance::DarkAqua));
    QCOMPARE(Mood::matrix().palette(Appearance::Aqua).appearance, Appearance::DarkAqua);

    ScopedDefaults defaults;
    defaults.store().setValue(QStringLiteral("mood"), QStringLiteral("matrix"));
    // Even when selected through the store, matrix yields the dark palette under the light
    // appearance.
    QCOMPARE(Mood::selected(defaults.store()).palette(Appearance::Aqua).appearance, Appearance::DarkAqua);
}

void TestMood::paletteValues()
{
    QCOMPARE(Mood::winter().night.effect->a, 0.1077912f);
    // Rain's day palette has no sky, so sky is optional.
    QVERIFY(!Mood::rain().day.sky.has_value());
    QCOMPARE(*Mood::rain().day.streaks, (Rgba{0.36f, 0.42f, 0.50f, 0.55f}));
    QCOMPARE(Mood::sun().night.sky->bottom, (Rgba{0.169f, 0.118f, 0.086f, 1.0f}));
    QCOMPARE(Mood::sun().day.tintBottom, (Rgba{0.97f, 0.92f, 0.84f, 0.25f}));
    QCOMPARE(Mood::matrix().day.text, (Rgba{0.45f, 0.98f, 0.58f, 1.0f}));
}

void TestMood::ambienceLevelFromStoredValue_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("level");
    QTest::addColumn<float>("volume");

    QTest::newRow("quiet") << QJsonValue(QStringLiteral("quiet")) << "quiet" << 0.12f;
    QTest::newRow("off") << QJsonValue(QStringLiteral("off")) << "off" << 0.0f;
    // Unknown ids and non-string values fall back to normal at 0.25.
    QTest::newRow("unknown") << QJsonValue(QStringLiteral("loud")) << "normal" << 0.25f;
    QTest::newRow("number") << QJsonValue(1) << "normal" << 0.25f;
}

void TestMood::ambienceLevelFromStoredValue()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, level);
    QFETCH(float, volume);
    ScopedDefaults defaults;
    defaults.store().setValue(QStringLiteral("ambienceLevel"), stored);
    QCOMPARE(AmbienceLevel::selected(defaults.store()).id, level);
    QCOMPARE(AmbienceLevel::selected(defaults.store()).volume, volume);

    // The key sound is returned as stored, unknown ids included.
    defaults.store().setValue(QStringLiteral("keySound"), QStringLiteral("off"));
    QCOMPARE(KeySound::selected(defaults.store()), QStringLiteral("off"));
    // A landscapes value that is not a Boolean counts as enabled.
    defaults.store().setValue(QStringLiteral("landscapes"), QStringLiteral("no"));
    QVERIFY(Landscape::isEnabled(defaults.store()));
    Landscape::setEnabled(defaults.store(), false);
    // setEnabled writes a Boolean, which is then honoured.
    QVERIFY(!Landscape::isEnabled(defaults.store()));
}

QTEST_GUILESS_MAIN(TestMood)
#include "tst_Mood.moc"
