#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <QFont>
#include <QUrl>
#include <optional>

// Paints the sidebar's rows straight from their data: no widget per row,
// and a height that depends only on the row's kind, so a list of a
// thousand documents lays out and scrolls without measuring text.
class LibraryRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit LibraryRowDelegate(QObject *parent = nullptr);

    void setTextColor(const QColor &color) { m_text = color; }
    void setSelected(const std::optional<QUrl> &selected) { m_selected = selected; }
    // The folder whose chevron is turning, at `degrees` (0 right, 90 down);
    // none: every chevron shows its folder's state.
    void setTurning(const std::optional<QUrl> &folder, qreal degrees);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor faded(qreal opacity) const;

    QColor m_text = Qt::black;
    std::optional<QUrl> m_selected;
    std::optional<QUrl> m_turning;
    qreal m_turnDegrees = 0;
    QFont m_title;
    QFont m_detail;
    QFont m_section;
    QFont m_hint;
};
