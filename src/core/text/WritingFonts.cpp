/*
 * Builds the writing view's fonts with a short fallback list of emoji and symbol faces. Installed
 * families are looked up once each in shared caches, and an alias is resolved to the family Qt
 * actually picks. withFillIns puts that family first and the installed fill-ins after it.
 * emojiFirst and withoutEmoji then move or drop the colour emoji face in a font's family list.
 */
#include "WritingFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>

namespace WritingFonts {

namespace {

// One mutex guards both lookup caches below.
QMutex mutex;

const QString kColourEmoji = QStringLiteral("Noto Color Emoji");

// Fonts are made per styled run: the database is asked once per family.
bool isInstalled(const QString &family)
{
    static QHash<QString, bool> known;
    QMutexLocker lock(&mutex);
    auto it = known.constFind(family);
    if (it == known.constEnd())
        it = known.insert(family, QFontDatabase::hasFamily(family));
    return it.value();
}

// The installed family `font` is set in; the system's fonts name an alias
// such as "Sans Serif".
QString faceOf(const QFont &font)
{
    // isInstalled releases the mutex before the lock below is taken, so the non-recursive mutex is
    // never held twice.
    if (isInstalled(font.family()))
        return font.family();
    static QHash<QString, QString> resolved;
    QMutexLocker lock(&mutex);
    auto it = resolved.constFind(font.family());
    if (it == resolved.constEnd())
        it = resolved.insert(font.family(), QFontInfo(font).family());
    return it.value();
}

}

const QStringList &fillIns()
{
    // The installed check runs on the first call only; the list is then kept for the run.
    static const QStringList installed = [] {
        // Colour emoji before the monochrome symbol faces, which hold many
        // emoji too; DejaVu Sans last for arrows and the rest.
        const QStringList wanted = {
            kColourEmoji,
            QStringLiteral("Noto Sans Symbols"),
            QStringLiteral("Noto Sans Symbols2"),
            QStringLiteral("DejaVu Sans"),
        };
        QStringList present;
        for (const QString &family : wanted) {
            if (isInstalled(family))
                present.append(family);
        }
        return present;
    }();
    return installed;
}

QFont withFillIns(QFont font)
{
    const QString family = faceOf(font);
    QStringList families{family};
    for (const QString &fillIn : fillIns()) {
        // The font's own family is not repeated when it is itself one of the fill-ins.
        if (fillIn != family)
            families.append(fillIn);
    }
    font.setFamilies(families);
    return font;
}

QFont emojiFirst(QFont font)
{
    QStringList families = font.families();
    // Removing before prepending leaves exactly one entry, whether or not the face was already
    // listed.
    families.removeAll(kColourEmoji);
    families.prepend(kColourEmoji);
    font.setFamilies(families);
    return font;
}

QFont withoutEmoji(QFont font)
{
    QStringList families = font.families();
    families.removeAll(kColourEmoji);
    font.setFamilies(families);
    return font;
}

QFont serif()
{
    QFont font(QStringLiteral("Noto Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(30);
    return withFillIns(font);
}

QFont monospaced()
{
    QFont font(QStringLiteral("JetBrains Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(26);
    return withFillIns(font);
}

QFont system()
{
    return withFillIns(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

QFont systemFixed()
{
    return withFillIns(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}
