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
//
// Paragraphs are laid out when they are needed: drawn, hit-tested, or
// asked for their rectangle (the caret, scrolling to it). Until then a
// paragraph has a height estimated from its length, so loading a text or
// a new width costs almost nothing. When a real height replaces an
// estimate, heightCorrected() tells the view, which keeps what it shows
// where it was.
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

    // Readies a paragraph's display formats just before it is laid out, so
    // what is never shown is never styled. Format changes it makes are
    // taken as part of that layout, not as edits.
    using Preparation = std::function<void(const QTextBlock &block)>;
    void setPreparation(Preparation preparation) { m_preparation = std::move(preparation); }

    // Room above and below the text, beyond the frame's margins. It moves
    // the text and lays out nothing again, where a new frame format would.
    void setVerticalInsets(qreal top, qreal bottom);

    // Whether a paragraph has its real lines, not an estimate.
    bool isLaidOut(const QTextBlock &block) const;
    bool isLaidOut(int blockNumber) const;
    // Lays out the paragraphs between two heights (document coordinates),
    // so a view about to show them knows their real size first.
    void layOutBetween(qreal top, qreal bottom);

Q_SIGNALS:
    // The paragraph at `top` got its real height in place of an estimate.
    void heightCorrected(qreal top, qreal estimated, qreal height);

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
    // What estimating a paragraph needs of its format, looked up once per
    // format: paragraphs share a few formats.
    struct EstimateBasis
    {
        qreal perLine, advance, margins;
    };
    EstimateBasis estimateBasis(const QTextBlockFormat &format, qreal contentWidth) const;
    static qreal estimate(const EstimateBasis &basis, const QTextBlock &block);
    qreal estimate(const QTextBlock &block) const;
    // Lays out paragraph `block` if it only has an estimate. It changes no
    // text, only what is known of it, so the const callers may ask for it.
    void ensureLaidOut(const QTextBlock &block) const;
    // Every paragraph estimated again (a new text, font or width).
    void estimateAll();
    void sizeMayHaveChanged() const;
    qreal blockTop(int blockNumber) const;
    // The paragraph at height y (document coordinates), clamped to the text.
    int blockAt(qreal y) const;

    // Prefix sums over paragraph heights (a Fenwick tree).
    void rebuildSums() const;
    void addToSum(int blockNumber, qreal delta) const;
    qreal sumBefore(int blockNumber) const;

    Underlay m_underlay;
    Preparation m_preparation;
    // The paragraph being readied for layout, or -1.
    mutable int m_preparing = -1;
    qreal m_insetTop = 0;
    qreal m_insetBottom = 0;
    // What is known of the paragraphs grows while they are drawn or asked
    // for, also through const calls.
    mutable std::vector<qreal> m_heights;
    mutable std::vector<char> m_laidOut;
    mutable std::vector<qreal> m_tree;
    mutable qreal m_total = 0;
    mutable QSizeF m_lastSize;
    mutable bool m_drawing = false;
    // For estimates: the default font's average character width and line height.
    qreal m_charWidth = 8;
    qreal m_lineHeight = 16;
};
