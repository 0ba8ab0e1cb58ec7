/*
 * Shows the reader's headings as a clickable list, or a notice when there are none, above a
 * word-count line and a reading line. OutlineHeadings reads the reader's headings on every call
 * instead of keeping its own, and a reset makes the view read them again. HeadingDelegate measures
 * and paints each heading as up to two wrapped lines, indented and dimmed by level. The panel
 * follows the reader's heading, stats and palette signals, and runs each handler once at
 * construction so it is filled before the first signal arrives.
 */
#include "OutlinePanel.h"

#include "core/docs/OutlineLook.h"
#include "core/docs/ReaderModel.h"
#include "ui/docs/QuietButtonStyle.h"
#include "ui/style/WithAlpha.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kVerticalPadding = 4;
constexpr int kMaxLines = 2;

// Every level shares the 13 px size; only the weight changes, chosen by OutlineLook::isMedium.
QFont entryFont(int level)
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(OutlineLook::isMedium(level) ? QFont::Medium : QFont::Normal);
    return font;
}

// The title broken into at most two lines of `width`, the second elided.
QStringList entryLines(const QString &title, const QFont &font, int width)
{
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // The line width is set before the line's length is read, because the width decides where the
    // line breaks.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On reaching the second line, the rest of the title from that line's start is elided to
        // the width and the loop stops. A title that needs three lines therefore ends its second
        // line with an ellipsis.
        if (lines.size() == kMaxLines - 1) {
            lines.append(QFontMetrics(font).elidedText(title.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Trimmed so the space at a word break does not pad the drawn text.
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}

// The reader's headings as list rows.
class OutlineHeadings : public QAbstractListModel
{
public:
    explicit OutlineHeadings(ReaderModel &reader, QObject *parent)
        : QAbstractListModel(parent)
        , m_reader(reader)
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_reader.headings().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the current headings give an empty value.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_reader.headings().size())
            return {};
        return m_reader.headings().at(index.row()).title;
    }
    const MarkdownOutline::Heading &heading(int row) const { return m_reader.headings().at(row); }
    // Nothing is stored here, so an empty reset is enough to make views ask again for the count
    // and the rows. It must run whenever the reader's headings change.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ReaderModel &m_reader;
};

namespace {

class HeadingDelegate : public QStyledItemDelegate
{
public:
    HeadingDelegate(const OutlineHeadings &headings, const ReaderModel &reader, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_headings(headings)
        , m_reader(reader)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const MarkdownOutline::Heading &heading = m_headings.heading(index.row());
        const QFont font = entryFont(heading.level);
        const int lines = int(entryLines(heading.title, font, textWidth(option.rect.width(), heading.level)).size());
        // The height uses the same font and wrap width as paint, so rows fit their text. For
        // example, a line spacing of 16 and two lines gives 16 × 2 + 2 × 4 = 40. At least one
        // line's height is kept even when no lines come back.
        return {option.rect.width(), QFontMetrics(font).lineSpacing() * qMax(1, lines) + 2 * kVerticalPadding};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const MarkdownOutline::Heading &heading = m_headings.heading(index.row());
        QColor text = m_reader.palette().text.toColor();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The pressed look shows only while the pointer is still over the row; with the pointer
        // off the row, no patch is drawn.
        const bool pressed = (option.state & QStyle::State_Sunken) && (option.state & QStyle::State_MouseOver);
        if (option.state & QStyle::State_MouseOver) {
            QPainterPath path;
            // The entries are quiet buttons, drawn in one list for a long outline.
            path.addRoundedRect(QRectF(option.rect), QuietButtonStyle::kRadius, QuietButtonStyle::kRadius);
            painter->fillPath(path, withAlpha(text, pressed ? QuietButtonStyle::kPressedOpacity
                                                            : QuietButtonStyle::kHoverOpacity));
        }
        const QFont font = entryFont(heading.level);
        painter->setPen(withAlpha(text, OutlineLook::opacity(heading.level)));
        painter->setFont(font);
        // The level sets both the indent and, through the pen above, the text's opacity.
        const int left = option.rect.left() + int(OutlineLook::indent(heading.level));
        const int lineHeight = QFontMetrics(font).lineSpacing();
        int top = option.rect.top() + kVerticalPadding;
        for (const QString &line : entryLines(heading.title, font, textWidth(option.rect.width(), heading.level))) {
            painter->drawText(QRect(left, top, option.rect.right() - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              line);
            top += lineHeight;
        }
        painter->restore();
    }

private:
    // The wrap width is the row less the level's indent and 6 px, never under 20. For example, a
    // 200 px row with an indent of 12 wraps at 182.
    static int textWidth(int rowWidth, int level) { return qMax(20, rowWidth - int(OutlineLook::indent(level)) - 6); }

    const OutlineHeadings &m_headings;
    const ReaderModel &m_reader;
};

}

OutlinePanel::OutlinePanel(ReaderModel &reader, QWidget *parent)
    : QWidget(parent)
    , m_reader(reader)
    , m_headings(new OutlineHeadings(reader, this))
    , m_title(new QLabel(QStringLiteral("Gliederung"), this))
    , m_empty(new QLabel(OutlineLook::noHeadingsText(), this))
    , m_list(new QListView(this))
    , m_body(new QStackedLayout)
    , m_count(new QLabel(this))
    , m_reading(new QLabel(this))
{
    setObjectName(QStringLiteral("outline"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 0, 14, 14);
    column->setSpacing(0);

    QFont titleFont;
    titleFont.setPixelSize(11);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setFixedHeight(40);
    column->addWidget(m_title);

    QFont small;
    small.setPixelSize(13);
    m_empty->setFont(small);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_list->setModel(m_headings);
    // The list owns the delegate. The delegate keeps references to the headings model and the
    // reader and reads them at every measure and paint.
    m_list->setItemDelegate(new HeadingDelegate(*m_headings, reader, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(0);
    m_list->setMouseTracking(true);
    // There is no selection or focus: a click only jumps, and rows never take a selected look.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Adjust lays the rows out again when the view resizes, so their width-dependent wrapping and
    // heights are measured anew.
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The bounds check skips an index that no longer fits the current headings.
        if (index.isValid() && index.row() < m_reader.headings().size())
            m_reader.jump(m_reader.headings().at(index.row()));
    });

    auto *body = new QWidget(this);
    body->setLayout(m_body);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_list);
    column->addWidget(body, 1);

    m_count->setFont(small);
    m_reading->setFont(small);
    column->addSpacing(8);
    column->addWidget(m_count);
    column->addSpacing(3);
    column->addWidget(m_reading);

    connect(&reader, &ReaderModel::headingsChanged, this, &OutlinePanel::showHeadings);
    connect(&reader, &ReaderModel::statsChanged, this, &OutlinePanel::showStats);
    connect(&reader, &ReaderModel::paletteChanged, this, &OutlinePanel::applyPalette);
    showHeadings();
    showStats();
    applyPalette();
}

void OutlinePanel::showHeadings()
{
    // The model is reset before the page is chosen, so the list, if shown, already holds the new
    // rows.
    m_headings->reset();
    m_body->setCurrentWidget(m_reader.headings().isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
}

void OutlinePanel::showStats()
{
    m_count->setText(OutlineLook::countLine(m_reader.stats()));
    m_reading->setText(OutlineLook::readingLine(m_reader.stats()));
}

void OutlinePanel::applyPalette()
{
    const QColor text = m_reader.palette().text.toColor();
    // Each label gets the text colour at its own opacity: 0.45 for the title and the reading line,
    // 0.5 for the notice and 0.6 for the count.
    const auto tint = [&](QLabel *label, qreal opacity) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, withAlpha(text, opacity));
        label->setPalette(palette);
    };
    tint(m_title, 0.45);
    tint(m_empty, 0.5);
    tint(m_count, 0.6);
    tint(m_reading, 0.45);
    // The delegate paints the rows straight from the reader's palette, so a repaint is all they
    // need.
    m_list->viewport()->update();
}
