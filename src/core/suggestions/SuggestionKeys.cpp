/*
 * Maps one key press to what the suggestion bar does, with no state of its own; navigation keys
 * are checked first, then the ":" that applies an emoji.
 */
#include "SuggestionKeys.h"

#include "core/suggestions/SuggestionOffer.h"

namespace SuggestionKeys {

Action action(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool emojiOffer,
              const QString &offeredText)
{
    // Any Ctrl, Alt or Meta chord goes to the text, even with Return.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Action::None;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Action::Apply;
    case Qt::Key_Tab:
        // Some platforms report Shift+Tab as Backtab instead, handled just below.
        return modifiers & Qt::ShiftModifier ? Action::Previous : Action::Next;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
        return Action::Previous;
    case Qt::Key_Right:
        return Action::Next;
    case Qt::Key_Escape:
        return Action::Dismiss;
    default:
        break;
    }
    // A typed ":" applies the selected emoji only while an emoji offer is showing.
    if (text != QLatin1String(":") || !emojiOffer)
        return Action::None;
    // The colon that completes the hidden mood's code word is typed, not taken.
    if (offeredText.compare(SuggestionOffer::hiddenMoodWord().chopped(1), Qt::CaseInsensitive) == 0)
        return Action::None;
    // Example: an offered text of ":MoonLit" equals ":moonlit" ignoring case, so that colon is
    // typed, and `decide` then sees the whole code word.
    return Action::Apply;
}

}
