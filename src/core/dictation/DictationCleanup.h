#pragma once

#include "core/dictation/LanguageModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class UserDefaults;

// Smooths a finished dictation with the local language model: filler
// words, repetitions, self-corrections, punctuation and the glossary's
// spellings, never a rephrasing. An answer far from the spoken words, a
// failed request or one slower than the limit keeps the text as spoken.
class DictationCleanup : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLimit{4000};

    DictationCleanup(UserDefaults &defaults, LanguageModel &model, QObject *parent = nullptr);

    // "dictationCleanup"; absent or not a Boolean reads as true.
    static bool isEnabled(const UserDefaults &defaults);
    static void setEnabled(UserDefaults &defaults, bool enabled);
    // "dictationGlossary"; "Quillmere" when absent.
    static QString glossaryText(const UserDefaults &defaults);
    static void setGlossaryText(UserDefaults &defaults, const QString &text);
    // The terms between the commas, trimmed, empty ones dropped.
    static QStringList glossary(const QString &glossaryText);
    static QString instructions(const QStringList &glossary);
    // The settings' text for why smoothing cannot run; none when it can.
    static std::optional<QString> unavailableReason(LanguageModel::Availability availability);

    bool isAvailable() const;
    std::optional<QString> unavailableReason() const;

    // Loads the model while the user still speaks, and looks again
    // whether one is there.
    void prewarm();
    // The text to insert: smoothed, or `text` as spoken.
    QCoro::Task<QString> clean(QString text);

    // Pieces of at most `limit` characters, at sentence ends.
    static QStringList chunks(const QString &text, int limit = 1500);
    // The answer without the prompt's tags and wrapping quotes.
    static QString strip(const QString &answer);
    static bool isFaithful(const QString &answer, const QString &original);
    // Lower-case runs of letters and digits.
    static QStringList words(const QString &text);

    void setLimitForTesting(std::chrono::milliseconds limit) { m_limit = limit; }

private:
    QCoro::Task<QString> smooth(QString text);

    UserDefaults &m_defaults;
    LanguageModel &m_model;
    std::chrono::milliseconds m_limit = kLimit;
};
