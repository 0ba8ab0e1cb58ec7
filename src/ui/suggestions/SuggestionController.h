#pragma once

#include "core/moods/Palette.h"
#include "core/suggestions/SuggestionOffer.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class FocusTextView;
class QKeyEvent;
class SuggestionBar;
class UserDefaults;

// Watches the caret of one writing view and offers emoji for ":herz" and
// formatting commands for "/" in a bar under the word. It takes the keys
// that steer the bar before the view sees them and puts the chosen entry
// into the text as one undoable step. The host says where the bar may
// show and when; `SuggestionOffer` decides what it shows.
class SuggestionController : public QObject
{
    Q_OBJECT
public:
    // The recently chosen emoji are read from and kept in `defaults`.
    SuggestionController(FocusTextView *textView, UserDefaults &defaults, QObject *parent = nullptr);
    ~SuggestionController() override;

    // The widget the bar is placed in; none shows nothing.
    std::function<QWidget *()> container = [] { return nullptr; };
    // Whether suggestions may appear now.
    std::function<bool()> isActive = [] { return true; };
    // Whether slash commands are offered.
    std::function<bool()> formats = [] { return false; };
    // Light or dark glass, as the surface behind the bar is.
    std::function<Appearance()> appearance = [] { return Appearance::Aqua; };
    // Set, the hidden-mood code word is taken out of the text and this is
    // called; unset, the word is plain text.
    std::function<void()> hiddenMood;

    SuggestionBar *bar();
    std::optional<TextRange> offerRange() const;
    std::optional<qsizetype> dismissedTrigger() const { return m_dismissedTrigger; }

    // Looks at the text around the caret again.
    void update();
    // True when the key steered the bar: the view then ignores it.
    bool handleKey(QKeyEvent *event);
    // Clears the offer and takes the bar away; a dismissed trigger stays
    // dismissed only when asked.
    void hide(bool keepDismissal);

Q_SIGNALS:
    // An entry went into the text.
    void applied();

private:
    void present(const SuggestionOffer &offer);
    void place();
    void apply(int row);
    // The trigger character's rectangle in the bar's container.
    QRectF triggerRect(QWidget *container) const;
    bool isOnScreen() const;

    QPointer<FocusTextView> m_textView;
    UserDefaults &m_defaults;
    QPointer<SuggestionBar> m_bar;
    std::optional<SuggestionOffer> m_offer;
    std::optional<qsizetype> m_dismissedTrigger;
};
