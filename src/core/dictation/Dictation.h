#pragma once

#include "core/dictation/DictationEngine.h"

#include <QLocale>
#include <QPointer>
#include <QString>

class AudioInput;
class SpeechRecognizer;

// The dictation engine: prepares the recogniser for the user's language,
// streams the microphone into it and gathers the finished stretches of
// speech (confirmed) and the one still being recognised (tentative).
// A stop at any moment of the start wins: the start gives up at its next
// step without opening anything more, and a failed start closes what it
// opened.
class Dictation : public DictationEngine
{
    Q_OBJECT
public:
    Dictation(SpeechRecognizer &recognizer, AudioInput &microphone, QObject *parent = nullptr);

    // Two pieces of text with one space between them, where both have words.
    static QString join(const QString &a, const QString &b);

    bool isRunning() const override { return m_running; }
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;

    QString confirmed() const { return m_confirmed; }
    QString tentative() const { return m_tentative; }

    // QLocale::system() unless set.
    void setLocale(const QLocale &locale) { m_locale = locale; }

private:
    bool isCurrent(int run) const { return m_running && m_run == run; }
    void receive(const QString &text, bool isFinal);
    void fail(const QString &message);
    void release();

    SpeechRecognizer &m_recognizer;
    AudioInput &m_microphone;
    QLocale m_locale = QLocale::system();
    bool m_running = false;
    // Counts starts, so a start suspended across a stop and a new start
    // does not carry on in the newer one.
    int m_run = 0;
    bool m_streaming = false; // the recogniser has a stream open
    bool m_recording = false;
    QString m_confirmed;
    QString m_tentative;
};
