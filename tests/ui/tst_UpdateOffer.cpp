/*
 * Checks the UpdateOffer message box in both forms: given a version and a page, it offers two
 * buttons and reports the page only when the download button is clicked; built without arguments,
 * it says the program is up to date and has one button. Each test holds the box in a QPointer and
 * waits for it to turn null, showing that the box deletes itself after any answer.
 */
#include "ui/update/UpdateOffer.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class TestUpdateOffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttons_data();
    void buttons();
    void upToDate();
};

// Finds a button by its shown text, or null when none matches, so a changed label fails at
// QVERIFY.
static QAbstractButton *buttonNamed(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void TestUpdateOffer::buttons_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("opensPage");

    QTest::newRow("download page") << QStringLiteral("Zur Download-Seite") << true;
    QTest::newRow("later") << QStringLiteral("Sp\u00E4ter") << false;
}

void TestUpdateOffer::buttons()
{
    QFETCH(QString, chosen);
    QFETCH(bool, opensPage);
    const QUrl page(QStringLiteral("https://quillmere.app/download"));
    QPointer<UpdateOffer> offer = new UpdateOffer(QStringLiteral("1.3"), page);
    QSignalSpy pageChosen(offer.data(), &UpdateOffer::downloadPageChosen);
    offer->show();

    QCOMPARE(offer->text(), QStringLiteral("Quillmere 1.3 ist da."));
    QCOMPARE(offer->buttons().size(), 2);
    QAbstractButton *button = buttonNamed(*offer, chosen);
    QVERIFY(button);
    button->click();

    // The signal fires only for the download button, carrying the page URL given to the
    // constructor.
    QCOMPARE(pageChosen.size(), opensPage ? 1 : 0);
    if (opensPage)
        QCOMPARE(pageChosen.at(0).at(0).toUrl(), page);
    // Either answer closes the window, which goes away by itself.
    QTRY_VERIFY(offer.isNull());
}

void TestUpdateOffer::upToDate()
{
    QPointer<UpdateOffer> offer = new UpdateOffer;
    offer->show();
    QCOMPARE(offer->text(), QStringLiteral("Quillmere ist auf dem neuesten Stand."));
    QCOMPARE(offer->buttons().size(), 1);
    offer->buttons().at(0)->click();
    QTRY_VERIFY(offer.isNull());
}

QTEST_MAIN(TestUpdateOffer)
#include "tst_UpdateOffer.moc"
