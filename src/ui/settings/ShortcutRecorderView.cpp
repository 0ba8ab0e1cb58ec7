/*
 * Shows a shortcut recorder as a right-aligned column: a wrapping message label above a button. A
 * button click calls the recorder's click(). The recorder's recording and message change signals
 * both redraw through showState, which also runs once at construction. Hiding the view stops the
 * recorder.
 */
#include "ShortcutRecorderView.h"

#include "core/hotkey/ShortcutRecorder.h"
#include "ui/docs/QuietTextButton.h"

#include <QLabel>
#include <QVBoxLayout>

ShortcutRecorderView::ShortcutRecorderView(ShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent)
    , m_recorder(recorder)
    , m_message(new QLabel(this))
    , m_button(new QuietTextButton(recorder.buttonTitle(), 12, 26, true, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_message->setObjectName(QStringLiteral("shortcutMessage"));
    QFont caption = m_message->font();
    caption.setPixelSize(11);
    m_message->setFont(caption);
    m_message->setAlignment(Qt::AlignRight);
    m_message->setWordWrap(true);
    column->addWidget(m_message, 0, Qt::AlignRight);
    m_button->setObjectName(QStringLiteral("shortcutButton"));
    m_button->setToolTip(ShortcutRecorder::toolTip());
    column->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QAbstractButton::clicked, &recorder, &ShortcutRecorder::click);
    connect(&recorder, &ShortcutRecorder::recordingChanged, this, &ShortcutRecorderView::showState);
    connect(&recorder, &ShortcutRecorder::messageChanged, this, &ShortcutRecorderView::showState);
    showState();
}

void ShortcutRecorderView::showState()
{
    // The message is optional. When it has none, the label is emptied and hidden, so the column
    // holds only the button.
    m_message->setText(m_recorder.message().value_or(QString()));
    m_message->setVisible(m_recorder.message().has_value());
    m_button->setText(m_recorder.buttonTitle());
    // Refixed after every title change, so the button fits its current text instead of keeping an
    // earlier size.
    m_button->setFixedSize(m_button->sizeHint());
}

void ShortcutRecorderView::hideEvent(QHideEvent *event)
{
    // The recorder is stopped before the base handles the hide.
    m_recorder.stop();
    QWidget::hideEvent(event);
}
