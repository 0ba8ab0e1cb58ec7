/*
 * Checks the small icon button and its text and menu variants. The tests cover the hover and press
 * patch whose opacity the button's QuietButtonStyle child holds, and the fade back when the
 * pointer leaves. They also check the text button's size and that the menu button opens its menu
 * while it shows as pressed.
 */
#include "ui/docs/QuietButton.h"
#include "ui/docs/QuietButtonStyle.h"
#include "ui/docs/QuietMenuButton.h"
#include "ui/docs/QuietTextButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestQuietButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patch_data();
    void patch();
    void leavingFadesThePatch();
    void textButtonFitsItsText();
    void menuButtonOpensItsMenu();
};

void TestQuietButton::patch_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<double>("opacity");

    // Expected opacity: hover or the active fill alone give 0.07, pressing gives 0.12 with or
    // without the fill, and nothing gives 0.
    QTest::newRow("at rest") << false << false << false << 0.0;
    QTest::newRow("hovered") << false << true << false << 0.07;
    QTest::newRow("filled") << true << false << false << 0.07;
    QTest::newRow("filled and hovered") << true << true << false << 0.07;
    QTest::newRow("pressed") << false << true << true << 0.12;
    QTest::newRow("filled and pressed") << true << false << true << 0.12;
}

void TestQuietButton::patch()
{
    QFETCH(bool, filled);
    QFETCH(bool, hovered);
    QFETCH(bool, pressed);
    QFETCH(double, opacity);

    QuietButton button(QStringLiteral("eye"), QStringLiteral("Vorschau (Strg+⇧+P)"));
    button.setActive(filled);
    button.show();
    // The icon button has a fixed 28 by 24 size whatever its tooltip.
    QCOMPARE(button.size(), QSize(28, 24));
    QCOMPARE(button.toolTip(), QStringLiteral("Vorschau (Strg+⇧+P)"));
    if (hovered) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        // The enter event is sent directly, as if the pointer had moved onto the button.
        QApplication::sendEvent(&button, &enter);
    }
    button.setDown(pressed);
    const auto *style = button.findChild<QuietButtonStyle *>();
    // QTRY because the opacity settles toward its target over time; the tolerance absorbs
    // floating-point steps.
    QTRY_VERIFY2(qAbs(style->opacity() - opacity) < 1e-9, qPrintable(QString::number(style->opacity())));
}

void TestQuietButton::leavingFadesThePatch()
{
    QuietButton button(QStringLiteral("eye"), QString());
    button.show();
    const auto *style = button.findChild<QuietButtonStyle *>();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&button, &enter);
    QTRY_COMPARE(style->opacity(), 0.07);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QTRY_COMPARE(style->opacity(), 0.0);
}

void TestQuietButton::textButtonFitsItsText()
{
    QuietTextButton button(QStringLiteral("Fokus"), 9, 24, false);
    QCOMPARE(button.font().pixelSize(), 13);
    // Width is the text's advance plus 18; height is the given 24.
    QCOMPARE(button.size(), QSize(button.fontMetrics().horizontalAdvance(QStringLiteral("Fokus")) + 18, 24));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicked.count(), 1);
}

void TestQuietButton::menuButtonOpensItsMenu()
{
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("Drucken …"));
    QuietMenuButton button(QStringLiteral("Mehr"), menu);
    QCOMPARE(menu->parent(), &button);
    button.show();
    // The menu runs its own loop while open: look at it from inside.
    bool shown = false;
    bool down = false;
    // Queued on the menu, so it runs inside the menu's own event loop once the press opens it;
    // closing the menu ends that loop.
    QTimer::singleShot(0, menu, [&] {
        shown = menu->isVisible();
        down = button.isDown();
        menu->close();
    });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(shown);
    QVERIFY(down);
    // After the menu closes the button is released again.
    QTRY_VERIFY(!button.isDown());
}

QTEST_MAIN(TestQuietButton)
#include "tst_QuietButton.moc"
