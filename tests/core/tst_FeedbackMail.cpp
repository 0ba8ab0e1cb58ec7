/*
 * Checks FeedbackMail, which builds the subject, the body and a mailto URL for a feedback message
 * from its version, build, system, model and address fields. decodedQuery reads the URL's query
 * the way a mail program would, so the tests can assert that subject and body decode back to
 * exactly what the mail produced, whatever characters they hold. Empty fields show as a question
 * mark, and an address that is empty or blank yields no URL at all.
 */
#include "core/feedback/FeedbackMail.h"

#include <QTest>

// A mail program decodes each query value on its own: split at "&" and the
// first "=", then percent-decode. "+" stays "+".
static QMap<QString, QString> decodedQuery(const QUrl &url)
{
    QMap<QString, QString> values;
    for (const QByteArray &item : url.query(QUrl::FullyEncoded).toLatin1().split('&')) {
        // Only the first "=" splits an item, so any "=" inside a value stays part of it.
        const qsizetype equals = item.indexOf('=');
        values.insert(QString::fromLatin1(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1)));
    }
    return values;
}

class TestFeedbackMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void body_data();
    void body();
    void valuesDecodeExactly_data();
    void valuesDecodeExactly();
    void withoutAddressNoUrl();
};

void TestFeedbackMail::body_data()
{
    QTest::addColumn<FeedbackMail>("mail");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("lastLine");

    const QString system = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    // The fields are version, build, system, model and address; the last line joins the first four
    // with middle dots.
    QTest::newRow("all known") << FeedbackMail{"1.2", "34", system, "M", "a@b.c"} << "Feedback zu Quillmere 1.2"
                               << "Quillmere 1.2 (34) \u00B7 Debian GNU/Linux 12 (bookworm) \u00B7 M";
    // Every empty field becomes a question mark, in the subject as well.
    QTest::newRow("nothing known") << FeedbackMail{"", "", "", "", "a@b.c"} << "Feedback zu Quillmere ?"
                                   << "Quillmere ? (?) \u00B7 ? \u00B7 ?";
    QTest::newRow("no build, no model") << FeedbackMail{"0.1.0", "", system, "", "a@b.c"}
                                        << "Feedback zu Quillmere 0.1.0"
                                        << "Quillmere 0.1.0 (?) \u00B7 Debian GNU/Linux 12 (bookworm) \u00B7 ?";
}

void TestFeedbackMail::body()
{
    QFETCH(FeedbackMail, mail);
    QFETCH(QString, subject);
    QFETCH(QString, lastLine);

    QCOMPARE(mail.subject(), subject);
    // Two empty lines to write in, then a separator line of two dashes, then the info line.
    QCOMPARE(mail.body(), QStringLiteral("\n\n\u2013\u2013\n") + lastLine);
    QCOMPARE(decodedQuery(mail.url()).value("subject"), subject);
    QCOMPARE(decodedQuery(mail.url()).value("body"), mail.body());
}

void TestFeedbackMail::valuesDecodeExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("space") << "1 2";
    QTest::newRow("plus") << "1+2";
    QTest::newRow("query delimiters") << "a&subject=b#c?d";
    // Stray and malformed percent signs must be encoded as well, or decoding would change them.
    QTest::newRow("percent") << "100%20 %zz %";
    QTest::newRow("line breaks and dashes") << "a\nb\r\nc \u2013\u2013 \u00B7";
    QTest::newRow("beyond the basic plane") << "\U0001F600 \u00FC";
    QTest::newRow("quotes and slashes") << "'\"\\/;,:@$!*()[]{}<>|^`~";
}

void TestFeedbackMail::valuesDecodeExactly()
{
    QFETCH(QString, text);
    // The same text fills version, system and model, so it reaches both subject and body.
    const FeedbackMail mail{text, "34", text, text, "feedback@quillmere.app"};
    const QUrl url = mail.url();

    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("feedback@quillmere.app"));
    const QByteArray encoded = url.toEncoded();
    // No raw "+" or space, exactly one "&" between the two values and no "#", so no decoder can
    // split or cut a value; the encoded URL is printed on failure.
    QVERIFY2(!encoded.contains('+') && !encoded.contains(' ') && encoded.count('&') == 1
                 && encoded.count('#') == 0,
             encoded.constData());
    const QMap<QString, QString> values = decodedQuery(url);
    // QMap keys come sorted, so body precedes subject whatever the order in the URL.
    QCOMPARE(values.keys(), (QStringList{"body", "subject"}));
    QCOMPARE(values.value("subject"), mail.subject());
    QCOMPARE(values.value("body"), mail.body());
}

void TestFeedbackMail::withoutAddressNoUrl()
{
    // A null and a whitespace-only address both give an empty URL.
    for (const QString &address : {QString(), QStringLiteral("  ")})
        QVERIFY(FeedbackMail({"1.2", "34", "S", "M", address}).url().isEmpty());
}

QTEST_APPLESS_MAIN(TestFeedbackMail)
#include "tst_FeedbackMail.moc"
