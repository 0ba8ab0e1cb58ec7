/*
 * A search box drawn by hand around a frameless line edit. The rounded background, the magnifier
 * and the key hint are painted, and the layout's margins keep the edit clear of them. Each text
 * change updates the clear button and the room for the hint, then emits queryChanged. Clearing by
 * button or by Escape goes through setQuery, so it follows the same path.
 */
#include "SidebarSearchField.h"

#include "core/hotkey/KeyDisplay.h"
#include "ui/docs/DocsSymbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kHeight = 28;
constexpr int kPadding = 9;
constexpr int kSpacing = 6;
constexpr int kSymbol = 12;
constexpr int kHintSize = 11;

// Scales the colour's existing alpha rather than replacing it.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The round "x" that empties the field.
class ClearButton : public QAbstractButton
{
public:
    explicit ClearButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // 16 px square: the 12 px symbol with 2 px around it.
        setFixedSize(kSymbol + 4, kSymbol + 4);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAccessibleName(QStringLiteral("Suche leeren"));
    }
    // Set by setTextColor and painted at 0.4 of its alpha.
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DocsSymbols::paint(painter, rect(), QStringLiteral("xmark.circle.fill"), faded(color, 0.4), kSymbol);
    }
};

}

SidebarSearchField::SidebarSearchField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_hint(KeyDisplay::shown(QStringLiteral("⌘⇧F")))
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    // The left margin of 9 + 12 + 6 = 27 px leaves room for the painted magnifier.
    row->setContentsMargins(kPadding + kSymbol + kSpacing, 0, kPadding, 0);
    row->setSpacing(kSpacing);

    QFont text = font();
    text.setPixelSize(13);
    m_edit->setFont(text);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(QStringLiteral("Suchen"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // The filter takes Escape before the edit sees it and repaints the field on focus changes.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);

    auto *clear = new ClearButton(this);
    m_clear = clear;
    row->addWidget(m_clear);
    connect(m_clear, &QAbstractButton::clicked, this, [this] { setQuery({}); });
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &query) {
        showTrailing();
        Q_EMIT queryChanged(query);
    });
    // Run once so that an empty field starts with the hint shown and the clear button hidden.
    showTrailing();
}

QString SidebarSearchField::query() const
{
    return m_edit->text();
}

void SidebarSearchField::setQuery(const QString &query)
{
    m_edit->setText(query);
}

void SidebarSearchField::setTextColor(const QColor &color)
{
    m_text = color;
    // m_clear is always the ClearButton made in the constructor, so the cast holds.
    static_cast<ClearButton *>(m_clear)->color = color;
    QPalette colors = m_edit->palette();
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::PlaceholderText, faded(color, 0.4));
    m_edit->setPalette(colors);
    update();
}

void SidebarSearchField::showTrailing()
{
    const bool empty = m_edit->text().isEmpty();
    m_clear->setVisible(!empty);
    // Room for the hint, which is painted, not laid out.
    QFont hint = font();
    hint.setPixelSize(kHintSize);
    // With text present, the hint is hidden and its room given back. When empty, a 30 px hint, for
    // example, gives a right margin of 9 + 30 + 6 = 45.
    const int hintWidth = empty ? QFontMetrics(hint).horizontalAdvance(m_hint) + kSpacing : 0;
    layout()->setContentsMargins(kPadding + kSymbol + kSpacing, 0, kPadding + hintWidth, 0);
    update();
}

void SidebarSearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The background deepens a little while the edit has focus, which is why focus changes
    // repaint.
    painter.setBrush(faded(m_text, m_edit->hasFocus() ? 0.07 : 0.045));
    painter.drawRoundedRect(rect(), 7, 7);
    DocsSymbols::paint(painter, QRectF(kPadding, 0, kSymbol, height()), QStringLiteral("magnifyingglass"),
                       faded(m_text, 0.45), kSymbol);
    if (m_edit->text().isEmpty()) {
        QFont hint = font();
        hint.setPixelSize(kHintSize);
        painter.setFont(hint);
        painter.setPen(faded(m_text, 0.35));
        // Right-aligned 9 px in, the same inset the reserved margin starts from.
        painter.drawText(rect().adjusted(0, 0, -kPadding, 0), Qt::AlignRight | Qt::AlignVCenter, m_hint);
    }
}

bool SidebarSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            setQuery({});
            m_edit->clearFocus();
            // Consumed here, so the line edit never handles the Escape itself.
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    return QWidget::eventFilter(watched, event);
}
