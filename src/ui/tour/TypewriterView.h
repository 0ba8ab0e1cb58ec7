#pragma once

#include <QColor>
#include <QTextLayout>
#include <QWidget>

class Typewriter;

// Draws a typewriter's headline and sentence as far as they are typed,
// with its caret after the last character. Both parts are laid out whole,
// so a word never jumps to the next line while it is typed, and the view
// keeps its height from the first character on. A click shows everything.
class TypewriterView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int headlineSize = 34;
    static constexpr int textSize = 20;

    explicit TypewriterView(Typewriter &typewriter, QWidget *parent = nullptr);

    void setCaretColor(const QColor &color);
    // Where the caret is drawn, also while it blinks off.
    QRectF caretRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void wordsChanged();
    // Lays `layout` out at `width` from `top`; returns its bottom.
    static qreal lay(QTextLayout &layout, qreal width, qreal top);

    Typewriter &m_typewriter;
    QColor m_caretColor;
    QTextLayout m_headline;
    QTextLayout m_text;
    QString m_laidOut; // the words the layouts hold, headline and text
};
