// Writes the emoji table the program ships (resources/emoji.tsv) from
// Debian's Unicode data: the order and the fully-qualified sequences of
// emoji-test.txt (package unicode-data), names and keywords from the CLDR
// annotations (package unicode-cldr-core). One line per emoji:
//   emoji \t German name \t German keywords \t English name and keywords
// with "|" between keywords. Skin-tone variants are left out.
//
// Usage: emoji-table OUTPUT [UNICODE_DIR CLDR_DIR]

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

struct Names
{
    QString name;
    QStringList keywords;
};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "emoji-table: %s\n", qPrintable(message));
    std::exit(1);
}

QByteArray contents(const QString &path, const char *package)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1 (%2): install the Debian package %3")
                 .arg(path, file.errorString(), QString::fromLatin1(package)));
    return file.readAll();
}

// CLDR keys its annotations without the emoji presentation selector.
QString key(const QString &sequence)
{
    QString plain = sequence;
    return plain.remove(QChar(0xFE0F));
}

// Adds the annotations of one CLDR file; a later file fills only what is missing.
void readAnnotations(const QString &path, QHash<QString, Names> &names)
{
    QXmlStreamReader xml(contents(path, "unicode-cldr-core"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("annotation"))
            continue;
        const QString cp = key(xml.attributes().value(QLatin1String("cp")).toString());
        const bool tts = xml.attributes().value(QLatin1String("type")) == QLatin1String("tts");
        const QString text = xml.readElementText().trimmed();
        Names &entry = names[cp];
        if (tts) {
            if (entry.name.isEmpty())
                entry.name = text;
        } else if (entry.keywords.isEmpty()) {
            for (const QString &word : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                entry.keywords << word.trimmed();
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber()));
}

QHash<QString, Names> annotations(const QString &cldr, const QString &language)
{
    QHash<QString, Names> names;
    readAnnotations(cldr + QStringLiteral("/annotations/") + language + QStringLiteral(".xml"), names);
    readAnnotations(cldr + QStringLiteral("/annotationsDerived/") + language + QStringLiteral(".xml"), names);
    return names;
}

bool isSkinTone(uint codePoint)
{
    return codePoint >= 0x1F3FB && codePoint <= 0x1F3FF;
}

// Fields never hold a tab, a line break or the separator itself.
QString field(const QString &text)
{
    QString clean = text;
    clean.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.replace(QLatin1Char('|'), QLatin1Char('/'));
}

QString joined(const QStringList &parts)
{
    QStringList clean;
    for (const QString &part : parts) {
        if (!part.isEmpty() && !clean.contains(field(part)))
            clean << field(part);
    }
    return clean.join(QLatin1Char('|'));
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 4) {
        std::fprintf(stderr, "usage: emoji-table OUTPUT [UNICODE_DIR CLDR_DIR]\n");
        return 2;
    }
    const QString unicode = arguments.size() == 4 ? arguments[2] : QStringLiteral("/usr/share/unicode");
    const QString cldr = arguments.size() == 4 ? arguments[3] : QStringLiteral("/usr/share/unicode/cldr/common");

    const QString test = QString::fromUtf8(contents(unicode + QStringLiteral("/emoji/emoji-test.txt"), "unicode-data"));
    const QHash<QString, Names> german = annotations(cldr, QStringLiteral("de"));
    const QHash<QString, Names> english = annotations(cldr, QStringLiteral("en"));

    QStringList lines;
    int withoutAnnotation = 0;
    for (const QString &line : test.split(QLatin1Char('\n'))) {
        // "1F600 ; fully-qualified # 😀 E1.0 grinning face"
        const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (line.startsWith(QLatin1Char('#')) || semicolon < 0 || hash < semicolon)
            continue;
        if (line.mid(semicolon + 1, hash - semicolon - 1).trimmed() != QLatin1String("fully-qualified"))
            continue;
        QString sequence;
        bool toned = false;
        for (const QString &hex : line.left(semicolon).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint codePoint = hex.toUInt(&ok, 16);
            if (!ok)
                fail(QStringLiteral("emoji-test.txt: cannot read \"%1\"").arg(line));
            toned = toned || isSkinTone(codePoint);
            const char32_t c = codePoint;
            sequence += QString::fromUcs4(&c, 1);
        }
        if (toned)
            continue;
        const Names de = german.value(key(sequence));
        Names en = english.value(key(sequence));
        if (en.name.isEmpty()) {
            // Newer than the annotations: the test file's own English name
            // ("# 🫨 E15.0 shaking face").
            en.name = line.mid(hash + 1).trimmed().section(QLatin1Char(' '), 2);
            ++withoutAnnotation;
        }
        lines << QStringList{sequence, field(de.name), joined(de.keywords), joined(QStringList{en.name} + en.keywords)}
                     .join(QLatin1Char('\t'));
    }

    QSaveFile output(arguments[1]);
    if (!output.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1: %2").arg(arguments[1], output.errorString()));
    output.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (!output.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(arguments[1], output.errorString()));
    std::printf("emoji-table: %lld emoji written to %s (%d without annotations, named from emoji-test.txt)\n",
                qlonglong(lines.size()), qPrintable(arguments[1]), withoutAnnotation);
    return 0;
}
