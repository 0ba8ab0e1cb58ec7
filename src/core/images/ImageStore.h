#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

// The images folder beside a document: pictures pasted, dropped or chosen
// in the editor are copied or written there under names that are still
// free, so that a document and its pictures travel together and the
// Markdown can use short relative paths. It never overwrites a file.
namespace ImageStore {

// The images folder's name, beside the document.
inline const QString folderName = QStringLiteral("Bilder");

// The images folder of `documentFile`, created with any missing parents;
// none when it cannot be made.
std::optional<QString> folder(const QString &documentFile);

// Where `documentFile` should refer to `imageFile`: the file itself when it
// lies in the document's folder or below it (symbolic links resolved on
// both sides), otherwise a copy in the images folder named after it with
// its extension in lower case. None when the copy cannot be made.
std::optional<QString> adopt(const QString &imageFile, const QString &documentFile);

// PNG data from a clipboard or drop: its "image/png" as it is, else the
// first other image format on it that decodes, else a picture handed over
// inside the program (Qt's image data), as PNG. None when
// `evenWithText` is false and it also carries plain text (the text is
// what should be pasted then), or when no picture decodes.
std::optional<QByteArray> pngData(const QMimeData &data, bool evenWithText);

// Whether `data` offers a picture in a format Qt reads or as Qt's image
// data, without decoding it: cheap enough for every move of a drag.
bool offersImage(const QMimeData &data);

// The local files among the URLs on `data`, in their order, whose
// extension names an image type.
QStringList imageFiles(const QMimeData &data);

// Whether the extension of `fileName` names an image type.
bool namesImage(const QString &fileName);

// "Bild" and the minute, the name of a picture pasted or dropped as data.
QString pastedPictureName(const QDateTime &when);

// Writes `png` into the images folder of `documentFile` as a new
// "<baseName>.png" (made unique); the written file, or none.
std::optional<QString> savePng(const QByteArray &png, const QString &baseName, const QString &documentFile);

}
