#pragma once

#include <Qt>

// How the writing view reads a key press. Commands are the Ctrl chords of a
// PC keyboard (the Command chords of the original key table).
namespace EditorKeys {

enum class Command {
    None,
    Commit,
    SelectMood, // with `moodIndex`
    ToggleDictation,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
};

struct Equivalent
{
    Command command = Command::None;
    int moodIndex = -1;
};

// The command of a key press that holds Ctrl; other modifiers held with it
// do not change the match. `nativeScanCode` (an X keycode, 0 when unknown)
// keeps the mood keys on the digit row's positions whatever the layout.
Equivalent equivalent(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

// Keys that carry the function flag on other keyboards: arrows, paging,
// F-keys, Home/End and the like.
bool isFunctionKey(int key);

// Shift, Ctrl, Alt, Super and the lock keys pressed on their own.
bool isModifierKey(int key);

// A press that makes a key click: not held down, and no Ctrl, Super or
// function key involved (Shift and Alt chords click).
bool isPlainKeystroke(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Return or Enter, alone or with Shift or Alt: a new line.
bool isLineBreak(int key, Qt::KeyboardModifiers modifiers);

}
