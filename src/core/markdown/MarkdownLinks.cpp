#include "MarkdownLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace MarkdownLinks {

namespace {

// The text with its percent-escapes decoded, or none when an escape is
// malformed or the bytes are no UTF-8.
std::optional<QString> withoutEscapes(const QString &text)
{
    auto hex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
        if (i + 2 >= text.size() || !hex(text.at(i + 1)) || !hex(text.at(i + 2)))
            return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArray::fromPercentEncoding(text.toUtf8()));
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

}

std::optional<QUrl> resolve(const QString &target, const QUrl &base)
{
    const QString trimmed = target.trimmed();
    const QString address = trimmed.left(trimmed.indexOf(QLatin1Char(' ')));
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    if (!base.isValid() || !base.isLocalFile())
        return std::nullopt;
    const QString path = withoutEscapes(address).value_or(address);
    const QDir folder = QFileInfo(base.toLocalFile()).dir();
    return QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(path)));
}

}
