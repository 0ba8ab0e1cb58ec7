#pragma once

#include <QString>
#include <Qt>

// What a key does while the suggestion bar is on screen. Only keys without
// Ctrl, Alt and Super steer it (Shift and the keypad are fine); every other
// key goes to the text as usual.
namespace SuggestionKeys {

enum class Action {
    None, // the key is the text's
    Apply, // the selected entry goes into the text
    Next,
    Previous,
    Dismiss, // the bar goes until the caret leaves this trigger
};

// `text` is what the key types (":" is Shift+. on a German keyboard);
// `offeredText` the text from the trigger to the caret, for an emoji offer.
Action action(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool emojiOffer,
              const QString &offeredText);

}
