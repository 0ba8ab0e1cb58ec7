/*
 * Finds an installed recognition model on disk for a locale. candidates() ranks folder names and
 * find() walks them across the roots. find() accepts the first folder in which complete() finds
 * three parts: an acoustic model folder, a word language model and a dictionary. A folder missing
 * any of them is passed over and the search goes on.
 */
#include "SpeechModels.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Always the last entry of candidates(), whatever the locale, so a German model serves when
// nothing closer is installed.
const QString kGerman = QStringLiteral("de-de");

// "en_US", "EN-us" and "en-us" name the same model.
QString folderKey(const QString &name)
{
    return name.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Exact "en-us", or for a bare language "en" any "en" or "en-*".
bool matches(const QString &key, const QString &candidate)
{
    // A candidate with a region matches only itself. A bare language such as "en" also accepts
    // "en-gb" or "en-us", but not "english", since the dash is required.
    if (candidate.contains(QLatin1Char('-')))
        return key == candidate;
    return key == candidate || key.startsWith(candidate + QLatin1Char('-'));
}

QStringList sortedFiles(const QDir &dir, const QStringList &patterns)
{
    // Only readable plain files, sorted by name, so the choice among several matches is the same
    // on every run.
    return dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name);
}

std::optional<QString> acousticModel(const QDir &folder)
{
    // The first sub-folder by name that holds an "mdef" or "means" file counts as the acoustic
    // model; its folder path is returned, not a file.
    const QStringList subfolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : subfolders) {
        const QDir sub(folder.filePath(name));
        if (QFileInfo(sub.filePath(QStringLiteral("mdef"))).isFile()
            || QFileInfo(sub.filePath(QStringLiteral("means"))).isFile())
            return sub.path();
    }
    return std::nullopt;
}

// A phone language model recognises sounds, not words.
bool isPhoneModel(const QString &file)
{
    return file.endsWith(QLatin1String("-phone.lm.bin"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String("-phone.lm"), Qt::CaseInsensitive);
}

std::optional<QString> languageModel(const QDir &folder)
{
    // A file named after the folder wins, e.g. "en-us.lm.bin" in folder "en-us". Otherwise the
    // first non-phone "*.lm.bin" by name is taken, then the first non-phone "*.lm".
    const QString own = folder.dirName() + QStringLiteral(".lm.bin");
    if (QFileInfo(folder.filePath(own)).isFile())
        return folder.filePath(own);
    for (const QString &pattern : {QStringLiteral("*.lm.bin"), QStringLiteral("*.lm")}) {
        for (const QString &file : sortedFiles(folder, {pattern})) {
            if (!isPhoneModel(file))
                return folder.filePath(file);
        }
    }
    return std::nullopt;
}

std::optional<QString> dictionary(const QDir &folder)
{
    // The first "*.dict" by name; any other dictionaries in the folder are ignored.
    const QStringList files = sortedFiles(folder, {QStringLiteral("*.dict")});
    if (files.isEmpty())
        return std::nullopt;
    return folder.filePath(files.first());
}

std::optional<SpeechModel> complete(const QDir &folder)
{
    const std::optional<QString> acoustic = acousticModel(folder);
    const std::optional<QString> language = languageModel(folder);
    const std::optional<QString> words = dictionary(folder);
    // All three parts are needed. A folder with only some of them yields nothing, and find() moves
    // on to the next folder.
    if (!acoustic || !language || !words)
        return std::nullopt;
    // The locale field keeps the folder's name as written on disk, not the lower-cased key it was
    // matched by.
    return SpeechModel{folder.dirName(), *acoustic, *language, *words};
}

} // namespace

namespace SpeechModels {

QStringList candidates(const QLocale &locale)
{
    // QLocale names "en_US"; the C locale names "C" and matches no folder.
    const QString name = folderKey(locale.name());
    // Example: "en_US" becomes "en-us" and yields ["en-us", "en", "de-de"]. "de_DE" yields
    // ["de-de", "de"], without repeating the German entry.
    const QString language = name.section(QLatin1Char('-'), 0, 0);
    QStringList result;
    if (name.contains(QLatin1Char('-')))
        result << name;
    if (!language.isEmpty() && !result.contains(language))
        result << language;
    if (!result.contains(kGerman))
        result << kGerman;
    return result;
}

std::optional<SpeechModel> find(const QLocale &locale, const QStringList &roots)
{
    // A closer match in a later root beats a looser one in an earlier root.
    for (const QString &candidate : candidates(locale)) {
        for (const QString &root : roots) {
            const QDir dir(root);
            // Within a root, folders are tried in name order, so for the bare "en" candidate
            // "en-gb" is tried before "en-us".
            const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &folder : folders) {
                if (!matches(folderKey(folder), candidate))
                    continue;
                if (std::optional<SpeechModel> model = complete(QDir(dir.filePath(folder))))
                    return model;
            }
        }
    }
    return std::nullopt;
}

QStringList defaultRoots()
{
    // The per-user data folder comes first, so a model the user installs there takes precedence
    // over the system-wide one.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillmere/models"),
            QStringLiteral("/usr/share/pocketsphinx/model")};
}

QString missingMessage()
{
    // A fixed German text, whatever locale was asked for.
    return QStringLiteral("Kein Spracherkennungsmodell für de-DE installiert.");
}

}
