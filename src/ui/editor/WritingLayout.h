#pragma once

#include <QAbstractTextDocumentLayout>
#include <functional>
#include <vector>

// Lays out a plain text document paragraph by paragraph and keeps each
// paragraph's height in a prefix-sum tree, so an edit costs the edited
// paragraphs plus a logarithmic update, not a pass over the whole document
// (as the stock layout does, which makes typing at the top of a long text
// slow). It honours what styling needs: paragraph margins, indents, first
// line indents, line heights and alignment.
class WritingLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit WritingLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Draws what belongs behind the text of paragraphs `first` … `last`
    // (the visible ones), before any of their text is drawn.
    using Underlay = std::function<void(QPainter &painter, const QTextBlock &first, const QTextBlock &last)>;
    void setUnderlay(Underlay underlay) { m_underlay = std::move(underlay); }

    // Room above and below the text, beyond the frame's margins. It moves
    // the text and lays out nothing again, where a new frame format would.
    void setVerticalInsets(qreal top, qreal bottom);

protected:
    void documentChanged(int position, int charsRemoved, int charsAdded) override;

private:
    struct Margins
    {
        qreal left = 0, top = 0, right = 0, bottom = 0;
    };

    Margins frameMargins() const;
    qreal contentWidth() const;
    qreal layoutBlock(const QTextBlock &block) const;
    void layoutAll();
    qreal blockTop(int blockNumber) const;
    // The paragraph at height y (document coordinates), clamped to the text.
    int blockAt(qreal y) const;

    // Prefix sums over paragraph heights (a Fenwick tree).
    void rebuildSums();
    void addToSum(int blockNumber, qreal delta);
    qreal sumBefore(int blockNumber) const;

    Underlay m_underlay;
    qreal m_insetTop = 0;
    qreal m_insetBottom = 0;
    std::vector<qreal> m_heights;
    std::vector<qreal> m_tree;
    qreal m_total = 0;
    QSizeF m_lastSize;
};
