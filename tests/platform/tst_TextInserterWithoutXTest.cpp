#include "platform/delivery/TextInserter.h"
#include "platform/system/XTestTrust.h"
#include "platform/x11/X11Connection.h"
#include "support/Desktop.h"

#include <QTest>

// A server without XTEST: no key can be posted, so the text stays on the
// clipboard, as plain text, and the delivery says so.
class TestTextInserterWithoutXTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavesThePlainTextOnTheClipboard();
};

void TestTextInserterWithoutXTest::leavesThePlainTextOnTheClipboard()
{
    QVERIFY2(X11Connection::connection(), "needs an X server");
    XTestTrust trust;
    QVERIFY(!trust.isTrusted());
    Peer owner(QStringLiteral(CLIPBOARD_PEER), {QStringLiteral("own")});
    QVERIFY(owner.next(QStringLiteral("owning")));
    Peer target(QStringLiteral(PASTE_TARGET), {QStringLiteral("target")});
    const uint32_t targetWindow = target.next(QStringLiteral("window ")).value_or(QString()).toUInt();

    TextInserter inserter(trust);
    QCOMPARE(QCoro::waitFor(inserter.insert(QStringLiteral("von Hand einf\u00FCgen"), targetWindow)),
             TextInserter::Outcome::NotTrusted);

    const QStringList seen = clipboardAsSeenByAnotherClient();
    QVERIFY2(seen.contains(QStringLiteral("text von Hand einf\u00FCgen")), qPrintable(seen.join('|')));
    // Nothing marks it for clipboard histories and no image is kept for later.
    QVERIFY2(!seen.contains(QStringLiteral("hint secret")), qPrintable(seen.join('|')));
    QVERIFY2(!seen.contains(QStringLiteral("image 4x3 #ff0000")), qPrintable(seen.join('|')));
}

QTEST_MAIN(TestTextInserterWithoutXTest)
#include "tst_TextInserterWithoutXTest.moc"
