/*
 * Checks the two-way mapping between key codes and X11 keysyms in KeyCodes. A table gives each
 * code below 128 a list of keysyms, and fromKeysym is its inverse. Keysyms the table lacks get
 * codes of their own from keysymCodeBase upward, while modifier keysyms and NoSymbol get no code
 * at all. The file also checks how Qt key values turn into keysyms and how keysyms turn into the
 * text they type, where keys that type nothing give an empty string.
 */
#include "core/hotkey/KeyCodes.h"

#include <QTest>

#include <X11/keysym.h>

class TestKeyCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedMeaning_data();
    void storedMeaning();
    void everyTableKeysymComesBack();
    void modifierKeysHaveNoCode_data();
    void modifierKeysHaveNoCode();
    void keysOutsideTheTable_data();
    void keysOutsideTheTable();
    void qtKeys_data();
    void qtKeys();
    void characters_data();
    void characters();
};

void TestKeyCodes::storedMeaning_data()
{
    // Codes follow the table's own numbering, not letter order: 0 is A, but 6 is Z and 16 is Y.
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("keysym");

    QTest::newRow("46 is M") << 46 << uint(XK_m);
    QTest::newRow("49 is Space") << 49 << uint(XK_space);
    QTest::newRow("36 is Return") << 36 << uint(XK_Return);
    QTest::newRow("53 is Escape") << 53 << uint(XK_Escape);
    QTest::newRow("48 is Tab") << 48 << uint(XK_Tab);
    QTest::newRow("96 is F5") << 96 << uint(XK_F5);
    QTest::newRow("122 is F1") << 122 << uint(XK_F1);
    QTest::newRow("111 is F12") << 111 << uint(XK_F12);
    QTest::newRow("0 is A") << 0 << uint(XK_a);
    QTest::newRow("6 is Z") << 6 << uint(XK_z);
    QTest::newRow("16 is Y") << 16 << uint(XK_y);
    QTest::newRow("22 is 6") << 22 << uint(XK_6);
    QTest::newRow("23 is 5") << 23 << uint(XK_5);
    QTest::newRow("41 is semicolon") << 41 << uint(XK_semicolon);
    QTest::newRow("123 is left") << 123 << uint(XK_Left);
    QTest::newRow("126 is up") << 126 << uint(XK_Up);
    QTest::newRow("83 is keypad 1") << 83 << uint(XK_KP_1);
}

void TestKeyCodes::storedMeaning()
{
    QFETCH(int, code);
    QFETCH(uint, keysym);
    // This is checked before first(), which must not be called on an empty list.
    QVERIFY(!KeyCodes::keysyms(code).isEmpty());
    // Only the first keysym of a code is its stored meaning; any further entries are covered by
    // everyTableKeysymComesBack.
    QCOMPARE(KeyCodes::keysyms(code).first(), keysym);
    QCOMPARE(KeyCodes::fromKeysym(keysym), std::optional<int>(code));
}

// A recorded key must be grabbed again as the same key: no keysym of the
// table may lead to another code than the one that lists it.
void TestKeyCodes::everyTableKeysymComesBack()
{
    int listed = 0;
    // All 128 table codes are walked, and a code with no keysyms simply adds nothing to the count.
    for (int code = 0; code < 128; ++code) {
        for (quint32 keysym : KeyCodes::keysyms(code)) {
            QCOMPARE(KeyCodes::fromKeysym(keysym), std::optional<int>(code));
            ++listed;
        }
    }
    // Guards against an empty or badly shrunk table, which would let the loop above pass without
    // checking anything.
    QVERIFY(listed > 100);
}

void TestKeyCodes::modifierKeysHaveNoCode_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::newRow("Shift_L") << uint(XK_Shift_L);
    QTest::newRow("Control_R") << uint(XK_Control_R);
    QTest::newRow("Alt_L") << uint(XK_Alt_L);
    QTest::newRow("Super_L") << uint(XK_Super_L);
    QTest::newRow("AltGr") << uint(XK_ISO_Level3_Shift);
    QTest::newRow("Caps_Lock") << uint(XK_Caps_Lock);
    QTest::newRow("Num_Lock") << uint(XK_Num_Lock);
    // Keysym 0 must not be mapped either.
    QTest::newRow("NoSymbol") << 0u;
}

void TestKeyCodes::modifierKeysHaveNoCode()
{
    QFETCH(uint, keysym);
    QCOMPARE(KeyCodes::fromKeysym(keysym), std::nullopt);
}

void TestKeyCodes::keysOutsideTheTable_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::newRow("umlaut") << uint(XK_odiaeresis);
    QTest::newRow("sharp s") << uint(XK_ssharp);
    QTest::newRow("dead acute") << uint(XK_dead_acute);
    QTest::newRow("Pause") << uint(XK_Pause);
    QTest::newRow("Unicode keysym") << 0x0100044Cu;
}

// Such keys get codes of their own above the table, one per keysym.
void TestKeyCodes::keysOutsideTheTable()
{
    QFETCH(uint, keysym);
    const std::optional<int> code = KeyCodes::fromKeysym(keysym);
    QVERIFY(code);
    QVERIFY(*code >= KeyCodes::keysymCodeBase);
    // keysyms() of such a code returns exactly the one keysym it was made from, so the round trip
    // also holds outside the table.
    QCOMPARE(KeyCodes::keysyms(*code), QList<quint32>{keysym});
}

void TestKeyCodes::qtKeys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<uint>("keysym");
    // For letters, Qt key values map to the lowercase keysym: Key_M gives XK_m, and Key_Odiaeresis
    // gives XK_odiaeresis.
    QTest::newRow("M") << int(Qt::Key_M) << uint(XK_m);
    QTest::newRow("F5") << int(Qt::Key_F5) << uint(XK_F5);
    QTest::newRow("Return") << int(Qt::Key_Return) << uint(XK_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << uint(XK_Escape);
    QTest::newRow("comma") << int(Qt::Key_Comma) << uint(XK_comma);
    QTest::newRow("umlaut") << int(Qt::Key_Odiaeresis) << uint(XK_odiaeresis);
}

void TestKeyCodes::qtKeys()
{
    QFETCH(int, qtKey);
    QFETCH(uint, keysym);
    QCOMPARE(KeyCodes::keysymForQtKey(qtKey), std::optional<quint32>(keysym));
}

void TestKeyCodes::characters_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<QString>("characters");
    QTest::newRow("letter") << uint(XK_m) << "m";
    QTest::newRow("capital") << uint(XK_M) << "M";
    QTest::newRow("Latin-1 umlaut") << uint(XK_odiaeresis) << "\u00F6";
    // The expected character is the code point held in the low 24 bits of an X11 Unicode keysym.
    QTest::newRow("Unicode keysym") << 0x0100044Cu << "\u044C";
    QTest::newRow("euro sign") << uint(XK_EuroSign) << "\u20AC";
    // A keypad digit types its digit, but KP_End, the same key without NumLock, types nothing.
    QTest::newRow("keypad digit") << uint(XK_KP_7) << "7";
    // Keys that type no character, dead keys included, give an empty string rather than a failure.
    QTest::newRow("function key") << uint(XK_F5) << "";
    QTest::newRow("dead key") << uint(XK_dead_acute) << "";
    QTest::newRow("keypad without NumLock") << uint(XK_KP_End) << "";
}

void TestKeyCodes::characters()
{
    QFETCH(uint, keysym);
    QFETCH(QString, characters);
    QCOMPARE(KeyCodes::characters(keysym), characters);
}

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "tst_KeyCodes.moc"
