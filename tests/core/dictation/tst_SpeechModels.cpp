/*
 * Checks how SpeechModels::find picks a speech model folder for a locale from a list of roots, and
 * how defaultRoots builds that list. The model helper lists the relative file paths of one
 * complete folder. FileTree is built from those paths, and tree.path gives the path of a relative
 * name inside it, which is what the code under test sees. The choosing rows fix the preference
 * order: an exact region beats a bare language match, the earlier root wins only between equal
 * matches, and a German folder is the last fallback. Folders missing an acoustic part, a language
 * model or a dictionary are skipped. The naming rows fix which file inside a folder fills each
 * part of the SpeechModel.
 */
#include "core/dictation/SpeechModels.h"
#include "support/FileTree.h"

#include <QTest>

namespace {

// A complete model folder "<root>/<folder>", its language model named `lm`.
QStringList model(const QString &root, const QString &folder, const QString &lm = {})
{
    // Every entry is relative. For example, model("system", "en-us") gives
    // system/en-us/acoustic/mdef, system/en-us/acoustic/means, system/en-us/en-us.lm.bin and
    // system/en-us/words.dict.
    const QString at = root + QLatin1Char('/') + folder + QLatin1Char('/');
    // Without lm, the language model is named after the lower-cased folder, so "de-DE" yields
    // de-de.lm.bin; the phone-model rows pass their own name instead.
    return {at + QStringLiteral("acoustic/mdef"), at + QStringLiteral("acoustic/means"),
            at + (lm.isEmpty() ? folder.toLower() + QStringLiteral(".lm.bin") : lm), at + QStringLiteral("words.dict")};
}

// Root names in preference order; choosesTheModel passes them to find in this order, user first.
const QStringList kRoots{QStringLiteral("user"), QStringLiteral("system")};

} // namespace

class TestSpeechModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesTheModel_data();
    void choosesTheModel();
    void namesItsFiles_data();
    void namesItsFiles();
    void userFolderFollowsTheDataHome();
};

void TestSpeechModels::choosesTheModel_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("locale");
    // "<root>/<folder>" of the chosen model; empty for none.
    QTest::addColumn<QString>("expected");

    // Two regions of one language, so only the region can decide between them.
    const QStringList usAndBritish = model("system", "en-gb") + model("system", "en-us");
    QTest::newRow("region") << usAndBritish << "en_US" << "system/en-us";
    QTest::newRow("other region") << usAndBritish << "en_GB" << "system/en-gb";
    // en_AU has no folder of its own, so a folder of the same language is taken instead.
    QTest::newRow("language") << model("system", "en-gb") << "en_AU" << "system/en-gb";
    QTest::newRow("German when the language is missing")
        << model("system", "en-us") + model("system", "de-de") << "fr_FR" << "system/de-de";
    // Matching ignores the folder name's case, and the reported locale keeps the name as written:
    // choosesTheModel expects "de-DE" here.
    QTest::newRow("folder names in any case") << model("system", "de-DE") << "fr_FR" << "system/de-DE";
    QTest::newRow("German for German") << model("system", "en-us") + model("system", "de-de") << "de_AT"
                                        << "system/de-de";
    // No French and no German folder gives no model at all; the fallback does not go to English.
    QTest::newRow("none") << model("system", "en-us") << "fr_FR" << "";
    QTest::newRow("no folders at all") << QStringList{} << "de_DE" << "";
    QTest::newRow("user folder before system") << model("system", "en-us") + model("user", "en-us") << "en_US"
                                                << "user/en-us";
    // Match quality outranks root order: an exact region in the later root wins over a
    // language-only match in the earlier root.
    QTest::newRow("region in the system beats language in the user folder")
        << model("user", "en-gb") + model("system", "en-us") << "en_US" << "system/en-us";

    // Incomplete folders, each missing one part, and a complete one after.
    QStringList noAcoustic = model("user", "en-us");
    // The acoustic files are removed but the acoustic folder still exists through a README, so the
    // folder being present is not enough.
    noAcoustic.removeIf([](const QString &entry) { return entry.contains(QLatin1String("acoustic")); });
    noAcoustic << QStringLiteral("user/en-us/acoustic/README");
    QStringList noLanguage = model("user", "en-us");
    noLanguage.removeIf([](const QString &entry) { return entry.endsWith(QLatin1String(".lm.bin")); });
    QStringList noDictionary = model("user", "en-us");
    noDictionary.removeIf([](const QString &entry) { return entry.endsWith(QLatin1String(".dict")); });
    QTest::newRow("no acoustic model") << noAcoustic + model("system", "en-us") << "en_US" << "system/en-us";
    QTest::newRow("no language model") << noLanguage + model("system", "en-us") << "en_US" << "system/en-us";
    QTest::newRow("no dictionary") << noDictionary + model("system", "en-us") << "en_US" << "system/en-us";
    // The incomplete user en-us is skipped although it matches the region, which leaves the system
    // folder's language-only match.
    QTest::newRow("incomplete region falls back to language")
        << noDictionary + model("system", "en-gb") << "en_US" << "system/en-gb";
    QTest::newRow("only incomplete") << noLanguage << "en_US" << "";
    // A language model named with -phone before its extension is not taken as the folder's
    // language model, in either the .lm.bin or the .lm form.
    QTest::newRow("only a phone model") << model("user", "en-us", "en-us-phone.lm.bin") << "en_US" << "";
    QTest::newRow("only a text phone model") << model("user", "en-us", "en-us-phone.lm") << "en_US" << "";
}

void TestSpeechModels::choosesTheModel()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    // The roots are handed over in kRoots order, user first, as paths inside the tree.
    FileTree tree(entries);
    const QStringList roots{tree.path(kRoots[0]), tree.path(kRoots[1])};
    const std::optional<SpeechModel> found = SpeechModels::find(QLocale(locale), roots);
    if (expected.isEmpty()) {
        // On failure, the message names the acoustic model of the folder that was wrongly chosen.
        QVERIFY2(!found, qPrintable(found ? found->acousticModel : QString()));
        return;
    }
    QVERIFY(found);
    // acousticModel is the directory holding mdef, here <folder>/acoustic. Its parent is therefore
    // the chosen model folder, compared as absolute paths on both sides.
    QCOMPARE(QFileInfo(found->acousticModel).absolutePath(), QFileInfo(tree.path(expected)).absoluteFilePath());
    // locale is the folder name as found, for example "en-us" from "system/en-us".
    QCOMPARE(found->locale, expected.section(QLatin1Char('/'), 1));
}

void TestSpeechModels::namesItsFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("languageModel");

    // The file named after the folder wins over the others, even over "a.lm.bin", which sorts
    // first.
    QTest::newRow("own name first") << QStringList{"a.lm.bin", "en-us-phone.lm.bin", "en-us.lm.bin"}
                                    << "en-us.lm.bin";
    QTest::newRow("phone model passed over") << QStringList{"en-us-phone.lm.bin", "general.lm.bin"}
                                             << "general.lm.bin";
    // With no binary model present, text .lm files are used, and phone models are still passed
    // over.
    QTest::newRow("text model") << QStringList{"en-us-phone.lm", "general.lm"} << "general.lm";
    QTest::newRow("binary before text") << QStringList{"a.lm", "b.lm.bin"} << "b.lm.bin";
}

void TestSpeechModels::namesItsFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QString, languageModel);

    // Unlike model(), the acoustic folder here is named en-us and the dictionary cmudict.dict.
    // notes/README is a subfolder that must not be taken as the acoustic model.
    QStringList entries{"system/en-us/notes/README", "system/en-us/en-us/mdef", "system/en-us/cmudict.dict"};
    for (const QString &file : files)
        entries << QStringLiteral("system/en-us/") + file;
    FileTree tree(entries);
    const std::optional<SpeechModel> found = SpeechModels::find(QLocale("en_US"), {tree.path("system")});
    QVERIFY(found);
    QCOMPARE(found->acousticModel, tree.path("system/en-us/en-us"));
    QCOMPARE(found->languageModel, tree.path("system/en-us/" + languageModel));
    QCOMPARE(found->dictionary, tree.path("system/en-us/cmudict.dict"));
}

void TestSpeechModels::userFolderFollowsTheDataHome()
{
    // The variable is restored before the comparison, so a failing compare cannot leave it changed
    // for later tests.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/quillmere-data");
    const QStringList roots = SpeechModels::defaultRoots();
    qputenv("XDG_DATA_HOME", saved);
    // The user root lies under the data home and comes first, the same order kRoots assumes.
    QCOMPARE(roots, QStringList({"/tmp/quillmere-data/Quillmere/models", "/usr/share/pocketsphinx/model"}));
}

QTEST_GUILESS_MAIN(TestSpeechModels)
#include "tst_SpeechModels.moc"
