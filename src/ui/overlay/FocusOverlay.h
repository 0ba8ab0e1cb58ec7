#pragma once

#include "core/manuscript/Manuscript.h"
#include "core/manuscript/SaveSchedule.h"
#include "core/moods/Mood.h"
#include "ui/editor/FocusTextView.h"
#include "ui/scenes/MoodBackdrop.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class MoodSwitcher;
class OverlayPanel;
class QLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;
class ShortcutHints;
class SuggestionController;
class UserDefaults;

// The full-screen writing surface: a panel on every screen with the blurred
// screen behind and the mood's colours, and on the screen under the pointer
// the editor with its hints, mood switcher and notice line. It keeps the
// text in a manuscript and saves it shortly after typing stops. What its
// events mean is the owner's business; it only reports them.
class FocusOverlay : public QObject
{
    Q_OBJECT
public:
    // The emoji chosen and the mood left for the hidden one are kept in `defaults`.
    FocusOverlay(const Mood &mood, std::shared_ptr<Manuscript> manuscript, UserDefaults &defaults,
                 QObject *parent = nullptr);
    ~FocusOverlay() override;

    // Ctrl+D and its hint, where a speech engine is wired in.
    bool offersDictation() const { return m_textView->dictationKey(); }
    void setOffersDictation(bool on) { m_textView->setDictationKey(on); }

    bool isVisible() const { return m_visible; }
    const Mood &mood() const { return m_mood; }
    const std::shared_ptr<Manuscript> &manuscript() const { return m_manuscript; }
    // The manuscript's text until the editor has it (see show()).
    QString text() const { return m_textLoaded ? m_textView->text() : m_manuscript->text; }
    // The file of the document being written, if any: its links and
    // pictures resolve against its folder.
    QUrl documentUrl() const { return m_textView->linkBase(); }
    void setDocumentUrl(const QUrl &url) { m_textView->setLinkBase(url); }
    bool markdown() const { return m_textView->markdownStyling(); }
    void setMarkdown(bool on) { m_textView->setMarkdownStyling(on); }
    void setLabels(const QString &commitLabel, const QString &cancelLabel);

    // Shows the panels; a text the editor does not have yet is loaded once
    // they are painted, or at the first key, whichever comes first.
    void show();
    void hide(std::function<void()> completion = {});
    void open(std::shared_ptr<Manuscript> manuscript);
    void saveDraft();
    void clearDraft();
    void switchMood(const Mood &mood);
    void showNotice(const QString &text);
    void hideNotice();

    void setListening(bool on) { m_textView->setListening(on); }
    void beginDictation() { m_textView->beginDictation(); }
    void showDictation(const QString &confirmed, const QString &tentative);
    std::optional<FocusTextView::Range> endDictation() { return m_textView->endDictation(); }
    std::optional<QString> textIn(FocusTextView::Range range) const;
    bool replace(FocusTextView::Range range, const QString &expected, const QString &replacement);

    FocusTextView *textView() const { return m_textView; }
    ShortcutHints *hints() const { return m_hints; }
    MoodSwitcher *switcher() const { return m_switcher; }
    QLabel *notice() const { return m_notice; }
    SuggestionController *suggestions() const { return m_suggestions; }
    QList<OverlayPanel *> panels() const;
    // Nothing pending: no save, fade, timer or animation.
    bool isIdle() const;
    bool isDraftSavePending() const { return m_saveSchedule.isPending(); }

    // Shown once a showing when the text cannot be written.
    static QString notSavedNotice();

    // The serif or monospaced writing font of a mood.
    static QFont font(const Mood &mood);

Q_SIGNALS:
    // Every panel of a showing has painted its first frame.
    void shown();
    void committed(const QString &text);
    void cancelled();
    void keystroke();
    // Another mood, from the switcher, Ctrl+1–5 or the hidden mood's code
    // word; the owner switches.
    void moodChosen(const Mood &mood);
    void dictationToggled();
    void typedWhileDictating();

private:
    void load(const std::shared_ptr<Manuscript> &manuscript);
    void ensureLoaded();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scheduleDraftSave();
    Palette currentPalette() const;
    void apply(const Palette &palette);
    void placeEditor(OverlayPanel *panel);
    void detachEditor();
    OverlayPanel *makePanel(QScreen *screen, const QImage &blurred, const Palette &palette, bool hostsEditor);
    // The backdrop's settings now, over the panel's blurred screen.
    MoodBackdrop::Setup backdropSetup(const OverlayPanel *panel, const QImage &blurred, const Palette &palette) const;

    Mood m_mood;
    std::shared_ptr<Manuscript> m_manuscript;
    UserDefaults &m_defaults;
    bool m_visible = false;
    // The editor holds the manuscript's text.
    bool m_textLoaded = false;
    bool m_toldNotSaved = false;
    QString m_commitLabel = QStringLiteral("Einfügen");
    QString m_cancelLabel = QStringLiteral("Beiseitelegen");
    QColor m_hintColor;

    // The editor's widgets live here while no panel shows them.
    std::unique_ptr<QWidget> m_home;
    FocusTextView *m_textView;
    QLabel *m_notice;
    QGraphicsOpacityEffect *m_noticeOpacity;
    QPropertyAnimation *m_noticeFade;
    ShortcutHints *m_hints;
    MoodSwitcher *m_switcher;
    SuggestionController *m_suggestions;
    SaveSchedule m_saveSchedule;
    QElapsedTimer m_clock;
    QTimer *m_draftSave;

    QList<QPointer<OverlayPanel>> m_panels;
    QList<QPointer<OverlayPanel>> m_leaving;
    QList<QImage> m_blurred; // per panel, for mood switches
    unsigned long m_focusBefore = 0;
};
