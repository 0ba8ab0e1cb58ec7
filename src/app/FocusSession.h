#pragma once

#include "core/system/FrontmostApplication.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AccessibilityTrust;
class ActiveWindow;
class FocusOverlay;
class Manuscript;
class TextInserter;

// One showing of the overlay, from the shortcut to the delivered text: which
// text it shows, which application receives the text, and how a commit
// reaches that application or the clipboard. Delayed steps carry the
// session number and do nothing once a newer session has begun.
class FocusSession : public QObject
{
    Q_OBJECT
public:
    FocusSession(FocusOverlay &overlay, std::shared_ptr<Manuscript> draft, const AccessibilityTrust &trust,
                 ActiveWindow &activeWindow, TextInserter &inserter, QObject *parent = nullptr);

    int session() const { return m_session; }
    std::optional<FrontmostApplication> targetApp() const { return m_targetApp; }

    // Opens a paste session, or ends the open one.
    void toggle();
    // The overlay's Ctrl+Return.
    void commit(const QString &text);
    // The overlay's Escape, and how every session ends.
    void close();

    static QString changedApplicationNotice();
    static QString notTrustedNotice();

Q_SIGNALS:
    // The text went into the target application, or stayed on the clipboard.
    void delivered(bool pasted);

private:
    void beginSession();
    QCoro::Task<> deliver(QString text, int session);

    FocusOverlay &m_overlay;
    std::shared_ptr<Manuscript> m_draft;
    const AccessibilityTrust &m_trust;
    ActiveWindow &m_activeWindow;
    TextInserter &m_inserter;
    int m_session = 0;
    std::optional<FrontmostApplication> m_targetApp;
};
