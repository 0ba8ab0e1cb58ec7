#pragma once

#include "core/delivery/ClipboardSnapshot.h"
#include "platform/delivery/ClipboardReader.h"

#include <QObject>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class AccessibilityTrust;

// Delivers a finished text into another application: the text goes on the
// clipboard, the target window is brought to the front and gets Ctrl+V
// through XTest, and 0.6 s later the previous clipboard comes back unless
// someone wrote to the clipboard in between. Saving the previous contents
// has a budget (see ClipboardReader); what does not arrive in time is not
// put back, and the text is pasted all the same.
class TextInserter : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        // Ctrl+V went to the target; the restore step follows.
        Pasted,
        // No XTEST: the text is on the clipboard for the user to paste.
        NotTrusted,
        // The user kept a modifier key down: nothing was typed, the text is
        // on the clipboard.
        ModifiersHeld,
        // The target never became the active window: nothing was typed, the
        // text is on the clipboard.
        TargetNotActive,
        // The keyboard has no Control or V key: nothing was typed, the text
        // is on the clipboard.
        NoPasteKeys,
    };
    Q_ENUM(Outcome)

    explicit TextInserter(const AccessibilityTrust &trust, QObject *parent = nullptr);

    // How long the previous contents are waited for (tests shorten it).
    void setSnapshotBudget(ClipboardReader::Budget budget) { m_budget = budget; }

    // `target` is the X window to paste into (FrontmostApplication::window).
    QCoro::Task<Outcome> insert(QString text, uint32_t target);

    // MIME type and data that keep clipboard histories from recording a text.
    static constexpr const char *transientMarker = "x-kde-passwordManagerHint";

Q_SIGNALS:
    // The end of a paste's restore step: whether the previous contents went
    // back on the clipboard. A delivery that starts before the step is due
    // takes the saved contents over and ends the step with false.
    void restoreFinished(bool restored);

private:
    struct PendingRestore
    {
        // None when the clipboard could not be saved: nothing goes back.
        std::optional<ClipboardSnapshot> snapshot;
        // The change count right after our text went on the clipboard.
        quint64 changeCount;
        quint64 id;
    };

    QCoro::Task<std::optional<ClipboardSnapshot>> previousContents();
    void scheduleRestore(std::optional<ClipboardSnapshot> snapshot, quint64 changeCount);

    const AccessibilityTrust &m_trust;
    ClipboardReader *m_reader;
    ClipboardReader::Budget m_budget;
    // Bumped on every change of the clipboard's owner, our own writes included.
    quint64 m_changeCount = 0;
    quint64 m_lastRestoreId = 0;
    std::optional<PendingRestore> m_pending;
};
