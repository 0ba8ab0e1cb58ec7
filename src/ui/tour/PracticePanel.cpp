/*
 * Builds the practice step: a serif text field kept in step with the model's practice text both
 * ways, and a row with the Escape hint and a shortcut recorder. Edits in the field go into the
 * model, and changes in the model come back through showPracticeText; the comparison on each side
 * stops an edit from going round in a loop. The field's style sheet is rebuilt from the palette's
 * text colour on every palette change, and the hint text from the model's shortcut.
 */
#include "PracticePanel.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/text/WritingFonts.h"
#include "ui/settings/ShortcutRecorderView.h"
#include "ui/style/CssColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldFontSize = 17;
constexpr int kFieldPadding = 12;
constexpr int kFieldRadius = 10;
constexpr int kFieldHeight = 120;
constexpr int kColumnSpacing = 12;

}

PracticePanel::PracticePanel(AppModel &model, ShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_field(new QPlainTextEdit(this))
    , m_escHint(new QLabel(this))
{
    m_field->setObjectName(QStringLiteral("practiceField"));
    m_field->setPlaceholderText(QStringLiteral("Hier landet dein Text."));
    QFont serif = WritingFonts::serif();
    serif.setPixelSize(kFieldFontSize);
    m_field->setFont(serif);
    m_field->setMaximumWidth(fieldMaxWidth);
    m_field->setFixedHeight(kFieldHeight);
    // The style sheet fixes the colours when it is set, so changeEvent rebuilds it when the
    // palette changes.
    styleField();

    m_escHint->setObjectName(QStringLiteral("practiceEscHint"));
    m_escHint->setWordWrap(true);
    auto *otherShortcut = new QLabel(QStringLiteral("Lieber ein anderes Kürzel?"), this);
    auto *recorderView = new ShortcutRecorderView(recorder, this);
    recorderView->setObjectName(QStringLiteral("practiceShortcutRecorder"));

    auto *hints = new QWidget(this);
    hints->setMaximumWidth(rowMaxWidth);
    auto *row = new QHBoxLayout(hints);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the wrapping hint the spare width, and the label and recorder keep their
    // natural sizes.
    row->addWidget(m_escHint, 1);
    row->addSpacing(16);
    row->addWidget(otherShortcut);
    row->addWidget(recorderView);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacing);
    column->addWidget(m_field);
    column->addWidget(hints);
    column->addStretch();

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // Writing only a real difference keeps the model's own change, shown back in the field,
        // from being set again.
        if (m_field->toPlainText() != m_model.practiceText())
            m_model.setPracticeText(m_field->toPlainText());
    });
    connect(&model, &AppModel::practiceTextChanged, this, &PracticePanel::showPracticeText);
    connect(&model, &AppModel::shortcutChanged, this, &PracticePanel::showShortcut);
    showPracticeText();
    showShortcut();
}

void PracticePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        styleField();
    QWidget::changeEvent(event);
}

void PracticePanel::showPracticeText()
{
    // Setting the same text again would put the cursor back to the start.
    if (m_field->toPlainText() != m_model.practiceText())
        m_field->setPlainText(m_model.practiceText());
}

void PracticePanel::showShortcut()
{
    // The hint names the current shortcut and is rebuilt whenever the model reports a new one.
    m_escHint->setText(QStringLiteral("Esc legt den Text beiseite – beim nächsten ")
                       + KeyDisplay::shown(m_model.shortcut().display()) + QStringLiteral(" ist er wieder da."));
}

void PracticePanel::styleField()
{
    const QColor ink = palette().color(QPalette::WindowText);
    // The first arg() fills %1 and %2 with the full ink and the rim at a quarter of its opacity;
    // the next two fill radius and padding, giving "border-radius: 10px; padding: 12px".
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; border: 1px solid %2;"
                                          " border-radius: %3px; padding: %4px; }")
                               .arg(cssColor(ink, 1), cssColor(ink, 0.25))
                               .arg(kFieldRadius)
                               .arg(kFieldPadding));
}
