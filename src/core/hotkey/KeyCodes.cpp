/*
 * Links stored key codes, Qt keys and X keysyms through one table. keysyms() reads a code forward,
 * and fromKeysym() finds a keysym's code, falling back to keysymCodeBase plus the keysym.
 * keysymForQtKey() serves events without native key data, and characters() gives the text a keysym
 * types. Every lookup scans the table in order, so the first matching row wins.
 */
#include "KeyCodes.h"

#include <Qt>

#include <X11/keysym.h>

#include <array>

namespace {

// One physical key: its stored code, the Qt key used for events without native data (0 for keypad
// keys), and its preferred first-level keysym.
struct KeyRow
{
    int code;
    int qtKey;
    quint32 keysym;
    // A second first-level keysym of the same key: Tab on Shift, the
    // keypad's keys without NumLock.
    quint32 other = 0;
};

// Searches by code, by keysym and by Qt key all walk these rows top to bottom, so a row listed
// earlier takes precedence over a later one that also matches.
constexpr std::array kRows = std::to_array<KeyRow>({
    {0, Qt::Key_A, XK_a}, {1, Qt::Key_S, XK_s}, {2, Qt::Key_D, XK_d}, {3, Qt::Key_F, XK_f},
    {4, Qt::Key_H, XK_h}, {5, Qt::Key_G, XK_g}, {6, Qt::Key_Z, XK_z}, {7, Qt::Key_X, XK_x},
    {8, Qt::Key_C, XK_c}, {9, Qt::Key_V, XK_v}, {11, Qt::Key_B, XK_b}, {12, Qt::Key_Q, XK_q},
    {13, Qt::Key_W, XK_w}, {14, Qt::Key_E, XK_e}, {15, Qt::Key_R, XK_r}, {16, Qt::Key_Y, XK_y},
    {17, Qt::Key_T, XK_t}, {31, Qt::Key_O, XK_o}, {32, Qt::Key_U, XK_u}, {34, Qt::Key_I, XK_i},
    {35, Qt::Key_P, XK_p}, {37, Qt::Key_L, XK_l}, {38, Qt::Key_J, XK_j}, {40, Qt::Key_K, XK_k},
    {45, Qt::Key_N, XK_n}, {46, Qt::Key_M, XK_m},

    {18, Qt::Key_1, XK_1}, {19, Qt::Key_2, XK_2}, {20, Qt::Key_3, XK_3}, {21, Qt::Key_4, XK_4},
    {22, Qt::Key_6, XK_6}, {23, Qt::Key_5, XK_5}, {25, Qt::Key_9, XK_9}, {26, Qt::Key_7, XK_7},
    {28, Qt::Key_8, XK_8}, {29, Qt::Key_0, XK_0},

    {10, Qt::Key_Less, XK_less}, {24, Qt::Key_Equal, XK_equal}, {27, Qt::Key_Minus, XK_minus},
    {30, Qt::Key_BracketRight, XK_bracketright}, {33, Qt::Key_BracketLeft, XK_bracketleft},
    {39, Qt::Key_Apostrophe, XK_apostrophe}, {41, Qt::Key_Semicolon, XK_semicolon},
    {42, Qt::Key_Backslash, XK_backslash}, {43, Qt::Key_Comma, XK_comma},
    {44, Qt::Key_Slash, XK_slash}, {47, Qt::Key_Period, XK_period}, {50, Qt::Key_QuoteLeft, XK_grave},

    {36, Qt::Key_Return, XK_Return}, {48, Qt::Key_Tab, XK_Tab, XK_ISO_Left_Tab},
    {49, Qt::Key_Space, XK_space}, {51, Qt::Key_Backspace, XK_BackSpace},
    {53, Qt::Key_Escape, XK_Escape}, {114, Qt::Key_Insert, XK_Insert, XK_Help},
    {115, Qt::Key_Home, XK_Home}, {116, Qt::Key_PageUp, XK_Prior}, {117, Qt::Key_Delete, XK_Delete},
    {119, Qt::Key_End, XK_End}, {121, Qt::Key_PageDown, XK_Next},
    {123, Qt::Key_Left, XK_Left}, {124, Qt::Key_Right, XK_Right},
    {125, Qt::Key_Down, XK_Down}, {126, Qt::Key_Up, XK_Up},

    {122, Qt::Key_F1, XK_F1}, {120, Qt::Key_F2, XK_F2}, {99, Qt::Key_F3, XK_F3},
    {118, Qt::Key_F4, XK_F4}, {96, Qt::Key_F5, XK_F5}, {97, Qt::Key_F6, XK_F6},
    {98, Qt::Key_F7, XK_F7}, {100, Qt::Key_F8, XK_F8}, {101, Qt::Key_F9, XK_F9},
    {109, Qt::Key_F10, XK_F10}, {103, Qt::Key_F11, XK_F11}, {111, Qt::Key_F12, XK_F12},
    {105, Qt::Key_F13, XK_F13}, {107, Qt::Key_F14, XK_F14}, {113, Qt::Key_F15, XK_F15},
    {106, Qt::Key_F16, XK_F16}, {64, Qt::Key_F17, XK_F17}, {79, Qt::Key_F18, XK_F18},
    {80, Qt::Key_F19, XK_F19}, {90, Qt::Key_F20, XK_F20},

    // Qt reports keypad keys as the main keys with KeypadModifier, so they
    // have no Qt key of their own here.
    {65, 0, XK_KP_Decimal, XK_KP_Delete}, {67, 0, XK_KP_Multiply}, {69, 0, XK_KP_Add},
    {71, 0, XK_Clear}, {75, 0, XK_KP_Divide}, {76, 0, XK_KP_Enter}, {78, 0, XK_KP_Subtract},
    {81, 0, XK_KP_Equal}, {82, 0, XK_KP_0, XK_KP_Insert}, {83, 0, XK_KP_1, XK_KP_End},
    {84, 0, XK_KP_2, XK_KP_Down}, {85, 0, XK_KP_3, XK_KP_Next}, {86, 0, XK_KP_4, XK_KP_Left},
    {87, 0, XK_KP_5, XK_KP_Begin}, {88, 0, XK_KP_6, XK_KP_Right}, {89, 0, XK_KP_7, XK_KP_Home},
    {91, 0, XK_KP_8, XK_KP_Up}, {92, 0, XK_KP_9, XK_KP_Prior},
});

// Returns nullptr for a code that has no row. Codes above keysymCodeBase are handled before this
// is reached.
const KeyRow *rowForCode(int code)
{
    for (const KeyRow &row : kRows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// Latin letters are known by their lower-case keysym.
quint32 folded(quint32 keysym)
{
    // Lower-cases only Latin capitals. XK_M becomes XK_m, so a key pressed with Shift held still
    // finds code 46.
    return keysym >= XK_A && keysym <= XK_Z ? keysym + (XK_a - XK_A) : keysym;
}

}

namespace KeyCodes {

QList<quint32> keysyms(int keyCode)
{
    // Such a code carries the keysym itself. keysymCodeBase + XK_EuroSign gives back just
    // XK_EuroSign. A code equal to the base would mean keysym 0, which fromKeysym never produces.
    if (keyCode > keysymCodeBase)
        return {quint32(keyCode - keysymCodeBase)};
    const KeyRow *row = rowForCode(keyCode);
    if (!row)
        return {};
    // The preferred keysym comes first: code 48 gives Tab, then ISO_Left_Tab.
    if (row->other)
        return {row->keysym, row->other};
    return {row->keysym};
}

std::optional<int> fromKeysym(quint32 keysym)
{
    keysym = folded(keysym);
    // X keysyms use at most 29 bits. Capping at 0x1fffffff keeps keysymCodeBase + keysym within
    // int, with a largest code of 0x3fffffff.
    if (keysym == 0 || isModifier(keysym) || keysym > 0x1fffffff)
        return std::nullopt;
    for (const KeyRow &row : kRows) {
        // Matching the second keysym as well means keypad 1 read as KP_End without NumLock still
        // gives 83.
        if (row.keysym == keysym || row.other == keysym)
            return row.code;
    }
    // Keys missing from the table, such as XK_EuroSign, are stored as the base plus the keysym,
    // and keysyms() turns that back into the same single keysym.
    return keysymCodeBase + int(keysym);
}

std::optional<quint32> keysymForQtKey(int qtKey)
{
    for (const KeyRow &row : kRows) {
        if (row.qtKey == qtKey)
            return row.keysym;
    }
    // Qt names printable keys by their upper-case character.
    if (qtKey >= 0x20 && qtKey <= 0x10ffff && qtKey != 0x7f) {
        const char32_t lower = QChar::toLower(char32_t(qtKey));
        if (lower < 0x100)
            return quint32(lower);
        return quint32(0x01000000 + lower);
    }
    return std::nullopt;
}

bool isModifier(quint32 keysym)
{
    // The range Shift_L to Hyper_R covers both sides' Shift, Control, Caps_Lock, Shift_Lock, Meta,
    // Alt, Super and Hyper. The ISO range covers the level and group locks.
    return (keysym >= XK_Shift_L && keysym <= XK_Hyper_R)
        || (keysym >= XK_ISO_Lock && keysym <= XK_ISO_Last_Group_Lock)
        || keysym == XK_Mode_switch || keysym == XK_Num_Lock;
}

QString characters(quint32 keysym)
{
    // Latin-1 keysyms equal their code point, for printable ASCII and for 0xa0 to 0xff. Control
    // codes in between fall through to an empty result.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return QString(QChar(char16_t(keysym)));
    // Keysyms 0x01000100 and up carry a Unicode code point.
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        // Strips the 0x01000000 offset: 0x010020AC types U+20AC.
        const char32_t ucs = keysym - 0x01000000;
        return QString::fromUcs4(&ucs, 1);
    }
    // KP_0 to KP_9 are consecutive, so KP_7 gives "7".
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return QString(QChar(char16_t('0' + (keysym - XK_KP_0))));
    switch (keysym) {
    case XK_KP_Multiply: return QStringLiteral("*");
    case XK_KP_Add: return QStringLiteral("+");
    case XK_KP_Subtract: return QStringLiteral("-");
    case XK_KP_Decimal: return QStringLiteral(".");
    case XK_KP_Separator: return QStringLiteral(",");
    case XK_KP_Divide: return QStringLiteral("/");
    case XK_KP_Equal: return QStringLiteral("=");
    // The euro sign has a legacy keysym outside the Unicode range, so it needs its own case.
    case XK_EuroSign: return QStringLiteral("\u20AC");
    default: return {};
    }
}

}
