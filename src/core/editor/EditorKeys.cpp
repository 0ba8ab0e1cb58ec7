/*
 * Reads key presses for the writing view: it turns Ctrl chords into commands and sorts keys into
 * function, modifier, plain and line-break presses. Mood digits are matched by scan code first, so
 * they keep the digit row's position under any layout, and by key only when the scan code is 0.
 */
#include "EditorKeys.h"

namespace {

// X keycodes of the digits 1–5 on the top row (evdev codes 2–6, plus 8).
constexpr quint32 kFirstDigitScanCode = 10;

int moodIndexOf(int key, quint32 nativeScanCode)
{
    // For example, scan code 12 gives mood index 2.
    if (nativeScanCode >= kFirstDigitScanCode && nativeScanCode < kFirstDigitScanCode + 5)
        return int(nativeScanCode - kFirstDigitScanCode);
    // A known scan code outside the digit range never falls back to the key, so a digit typed
    // elsewhere does not select a mood.
    if (nativeScanCode == 0 && key >= Qt::Key_1 && key <= Qt::Key_5)
        return key - Qt::Key_1;
    return -1;
}

}

namespace EditorKeys {

Equivalent equivalent(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    using enum Command;
    if (!(modifiers & Qt::ControlModifier))
        return {};
    // Ctrl+Return commits; isLineBreak excludes Ctrl, so this chord never breaks a line.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return {Commit};
    if (const int index = moodIndexOf(key, nativeScanCode); index >= 0)
        return {SelectMood, index};
    switch (key) {
    case Qt::Key_D: return {ToggleDictation};
    case Qt::Key_A: return {SelectAll};
    case Qt::Key_C: return {Copy};
    case Qt::Key_X: return {Cut};
    case Qt::Key_V: return {Paste};
    // Holding Shift turns Undo into Redo.
    case Qt::Key_Z: return {(modifiers & Qt::ShiftModifier) ? Redo : Undo};
    default: return {};
    }
}

bool isFunctionKey(int key)
{
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Help: case Qt::Key_Clear:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isPlainKeystroke(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // Alt and Shift do not block a click, but a held-down key that auto-repeats does.
    return !autoRepeat && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !isFunctionKey(key);
}

bool isLineBreak(int key, Qt::KeyboardModifiers modifiers)
{
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier));
}

}
