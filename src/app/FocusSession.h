#pragma once

#include "core/dictation/DictationEngine.h"
#include "core/media/MediaPause.h"
#include "core/sound/Ambience.h"
#include "core/tour/TourSound.h"
#include "core/text/TextRange.h"
#include "core/system/FrontmostApplication.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AccessibilityTrust;
class ActiveWindow;
class DictationCleanup;
class DocumentDesk;
class FocusOverlay;
class Manuscript;
class TextInserter;
class UserDefaults;

// One showing of the overlay, from the shortcut to the delivered text: which
// text it shows, which application receives the text, and how a commit
// reaches that application or the clipboard. Delayed steps carry the
// session number and do nothing once a newer session has begun.
//
// A document session writes a library document instead of the paste draft:
// the overlay shares the docs editor's buffer, which saves as the user
// types, and closing hands the document back to the docs window.
class FocusSession : public QObject, public TourSound
{
    Q_OBJECT
public:
    FocusSession(FocusOverlay &overlay, std::shared_ptr<Manuscript> draft, UserDefaults &defaults,
                 const AccessibilityTrust &trust, ActiveWindow &activeWindow, TextInserter &inserter,
                 QObject *parent = nullptr);

    int session() const { return m_session; }
    std::optional<FrontmostApplication> targetApp() const { return m_targetApp; }
    // The document of a document session, until it is handed back.
    std::optional<QUrl> writingDocument() const { return m_writingDocument; }

    // The docs window; it must outlive the session or be unset first.
    void setDocumentDesk(DocumentDesk *desk) { m_desk = desk; }

    // Opens a session on the docs window's front document, else a paste
    // session; or ends the open one.
    void toggle();
    // The docs window's "write this in the overlay"; nothing while the
    // overlay shows.
    void writeInDocument(const QUrl &url);
    // The overlay's Ctrl+Return.
    void commit(const QString &text);
    // The overlay's Escape, and how every session ends.
    void close();

    // Other programs' media pauses while a session is open, and the
    // ambient loop plays once it has; dictation lowers the loop.
    void setSound(MediaPause *media, Ambience *ambience)
    {
        m_media = media;
        m_ambience = ambience;
    }

    // The onboarding tour's ambient sound, from its mood step to its end;
    // a session stops it meanwhile and brings it back after.
    bool tourAmbience() const { return m_tourAmbience; }
    void beginTourAmbience() override;
    void endTourAmbience() override;
    // The tour's typewriter.
    void keyClick() override;
    // The window of the tour, which a session started from it returns to
    // before pasting into it.
    void setSettingsWindow(QWidget *window) { m_settingsWindow = window; }

    // The speech engine, where one is installed; none leaves Ctrl+D unused.
    void setDictation(DictationEngine *engine);
    // Offers Ctrl+D in the overlay where an engine is set and dictation is on;
    // switching dictation off also stops a running one.
    void configureDictation();
    // Smooths what was dictated, where a local language model is set up.
    void setCleanup(DictationCleanup *cleanup);
    bool isDictationRunning() const { return m_dictation && m_dictation->isRunning(); }
    // Stops a running dictation and smooths its text; a second request
    // joins the first.
    QCoro::Task<> stopDictation(bool announce);

    // How long a clipboard notice shows before the session closes.
    int noticeCloseDelayMs() const { return m_noticeCloseDelayMs; }
    void setNoticeCloseDelayMs(int ms) { m_noticeCloseDelayMs = ms; }

    static QString changedApplicationNotice();
    static QString notTrustedNotice();
    static QString noTargetNotice();
    static QString pasteFailedNotice();

Q_SIGNALS:
    // The text went into the target application, or stayed on the clipboard.
    void delivered(bool pasted);
    // The end of a stop-and-finish of a dictation.
    void dictationFinished();
    // Something the user must know after the overlay has gone.
    void noticeAfterClose(const QString &text);

private:
    void beginSession();
    // Pauses other media, then starts the loop if the session still shows.
    QCoro::Task<> startSound(int session);
    void resumeMedia();
    void resumeTourAmbience();
    void returnToSettingsWindowIfNeeded();
    void showDraft();
    // Gives a closed document session's document back to the docs window.
    void handBack();
    QCoro::Task<> deliver(QString text, int session);
    QCoro::Task<> toggleDictation();
    QCoro::Task<> commitAfterDictation(int session);
    QCoro::Task<> discardDictation();
    QCoro::Task<> smooth(TextRange range, bool announce);
    void dictationChanged(DictationEngine::State state, const QString &message);
    void setDucked(bool ducked);

    FocusOverlay &m_overlay;
    std::shared_ptr<Manuscript> m_draft;
    UserDefaults &m_defaults;
    const AccessibilityTrust &m_trust;
    ActiveWindow &m_activeWindow;
    TextInserter &m_inserter;
    int m_session = 0;
    std::optional<FrontmostApplication> m_targetApp;
    DocumentDesk *m_desk = nullptr;
    std::optional<QUrl> m_writingDocument;
    QPointer<DictationEngine> m_dictation;
    QPointer<DictationCleanup> m_cleanup;
    QPointer<MediaPause> m_media;
    QPointer<Ambience> m_ambience;
    bool m_finishingDictation = false;
    bool m_commitPending = false;
    bool m_tourAmbience = false;
    QPointer<QWidget> m_settingsWindow;
    int m_noticeCloseDelayMs = 2500;
};
