#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// The key a lower-case letter or a space is typed with.
inline int keyOf(QChar c)
{
    return c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.unicode() - 'a');
}

// A key pressed and let go, handled before this returns.
inline void sendKey(QWidget *to, int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// A key pressed and let go, queued behind whatever is waiting, as keys
// from the window system arrive.
inline void postKey(QWidget *to, int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// The letters typed, one after another.
inline const QString &typedLetters()
{
    static const QString letters = QStringLiteral("der ruhige fluss ");
    return letters;
}
