/*
 * Builds the feedback mailto link. subject() and body() assemble their text from the struct's
 * fields, showing each empty one as "?". url() percent-encodes both into the query of a mailto URL
 * addressed to the trimmed address.
 */
#include "FeedbackMail.h"

namespace {

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// Produces "key=value" with the value percent-encoded as UTF-8. The key is inserted as given, so
// callers pass only URL-safe keys.
QByteArray queryItem(const char *key, const QString &value)
{
    // QUrlQuery leaves "+" and other sub-delimiters literal, and a mail
    // program may read "+" as a space: only unreserved characters stay.
    return QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
}

}

QString FeedbackMail::subject() const
{
    return QStringLiteral("Feedback zu Quillmere ") + orUnknown(version);
}

QString FeedbackMail::body() const
{
    const QString separator = QStringLiteral(" \u00B7 ");
    return QStringLiteral("\n\n\u2013\u2013\nQuillmere ") + orUnknown(version) + QStringLiteral(" (") + orUnknown(build)
        + QStringLiteral(")") + separator + orUnknown(system) + separator + orUnknown(model);
}

QUrl FeedbackMail::url() const
{
    // An address of only whitespace counts as none, and the same trimmed text becomes the URL
    // path.
    if (address.trimmed().isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    // The query is already fully encoded. In StrictMode QUrl rejects invalid characters instead of
    // repairing them, and the check below then returns an empty QUrl.
    url.setQuery(QString::fromLatin1(queryItem("subject", subject()) + '&' + queryItem("body", body())),
                 QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}
