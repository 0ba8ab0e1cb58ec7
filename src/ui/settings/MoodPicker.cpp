/*
 * Builds one MoodTile per entry of Mood::all(), in that order, and keeps them in m_tiles at the
 * same index as the catalogue. Each tile is a checkable flat button painted through a
 * QuietButtonStyle. A click writes the mood id through the model's mood binding and then redraws
 * every mark from the binding, and the model's moodChanged does the same, so the marks follow the
 * model rather than the buttons' own toggling. selectedId() and showSelection() map a tile's index
 * back to Mood::all(), so the catalogue must keep its order for the picker's lifetime.
 */
#include "MoodPicker.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/hotkey/KeyDisplay.h"
#include "core/moods/Mood.h"
#include "core/symbols/SymbolPainter.h"
#include "core/text/WritingFonts.h"
#include "ui/docs/QuietButtonStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr QSize kLargeTile{104, 84};
constexpr int kLargeSymbol = 24;
constexpr int kLargeSpacing = 8;
constexpr int kCompactPaddingX = 10;
constexpr int kCompactPaddingY = 5;
constexpr int kCompactGap = 6;

// A flat button showing a mood's symbol and title.
class MoodTile : public QAbstractButton
{
public:
    // Large tiles take the serif font at 15 px and the fixed tile size. Compact tiles fix
    // themselves to their size hint, which is measured with the font in effect at construction.
    MoodTile(const Mood &mood, bool large, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(mood.symbol())
        , m_large(large)
        , m_style(new QuietButtonStyle(this))
    {
        setText(mood.title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        if (large) {
            QFont title = WritingFonts::serif();
            title.setPixelSize(15);
            setFont(title);
            setFixedSize(kLargeTile);
        } else {
            setFixedSize(sizeHint());
        }
    }

    QSize sizeHint() const override
    {
        if (m_large)
            return kLargeTile;
        // Compact size is padding on both sides, a square symbol one line high, the gap and the
        // title. A 16 px line and a 60 px title give 20 + 16 + 6 + 60 = 102 by 10 + 16 = 26.
        const int line = fontMetrics().height();
        return {2 * kCompactPaddingX + line + kCompactGap + fontMetrics().horizontalAdvance(text()),
                2 * kCompactPaddingY + line};
    }

    // Sets the checked state and the style's fill together, so the painted fill always matches
    // isChecked().
    void setSelected(bool selected)
    {
        setChecked(selected);
        m_style->setFilled(selected);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor ink = palette().color(QPalette::WindowText);
        m_style->paint(painter, rect(), ink);
        painter.setPen(ink);
        const int line = fontMetrics().height();
        if (m_large) {
            // Centres symbol, spacing and one text line as a block. With a 16 px line, (84 - 24 -
            // 8 - 16) / 2 = 18 px from the top.
            const qreal top = (height() - kLargeSymbol - kLargeSpacing - line) / 2.0;
            SymbolPainter::draw(painter, QRectF((width() - kLargeSymbol) / 2.0, top, kLargeSymbol, kLargeSymbol),
                                m_symbol, ink);
            painter.drawText(QRectF(0, top + kLargeSymbol + kLargeSpacing, width(), line), Qt::AlignCenter, text());
        } else {
            SymbolPainter::draw(painter, QRectF(kCompactPaddingX, kCompactPaddingY, line, line), m_symbol, ink);
            painter.drawText(QRectF(kCompactPaddingX + line + kCompactGap, kCompactPaddingY, width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }

private:
    QString m_symbol;
    bool m_large;
    QuietButtonStyle *m_style;
};

}

MoodPicker::MoodPicker(AppModel &model, bool large, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(large ? 10 : 2);
    const QList<Mood> &moods = Mood::all();
    for (int i = 0; i < moods.size(); ++i) {
        const Mood &mood = moods.at(i);
        auto *tile = new MoodTile(mood, large, this);
        tile->setObjectName(QStringLiteral("mood-") + mood.id);
        // The overlay's mood keys.
        tile->setToolTip(mood.title + QStringLiteral("  ") + KeyDisplay::shown(QStringLiteral("\u2318") + QString::number(i + 1)));
        // The marks are redrawn from the binding after the write. Clicking the already selected
        // checkable tile unchecks it, and a refused write leaves the old mood; in both cases the
        // marks end up showing the model's mood.
        connect(tile, &QAbstractButton::clicked, this, [this, id = mood.id] {
            m_model.moodBinding().set(id);
            showSelection();
        });
        row->addWidget(tile);
        m_tiles.append(tile);
    }
    // Keeps the marks in step when the model's mood changes from outside this picker.
    connect(&model, &AppModel::moodChanged, this, &MoodPicker::showSelection);
    showSelection();
}

QAbstractButton *MoodPicker::tile(const QString &moodId) const
{
    // Searches all descendants by object name and returns null for an id no tile has.
    return findChild<QAbstractButton *>(QStringLiteral("mood-") + moodId);
}

QString MoodPicker::selectedId() const
{
    // Returns the id of the first checked tile by position. It is empty when none is checked, e.g.
    // when the binding holds an id that matches no mood.
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles.at(i)->isChecked())
            return Mood::all().at(i).id;
    }
    return QString();
}

void MoodPicker::showSelection()
{
    // Every tile whose mood id equals the binding's value is checked, and all others are
    // unchecked.
    const QString selected = m_model.moodBinding().get();
    for (int i = 0; i < m_tiles.size(); ++i)
        static_cast<MoodTile *>(m_tiles.at(i))->setSelected(Mood::all().at(i).id == selected);
}
