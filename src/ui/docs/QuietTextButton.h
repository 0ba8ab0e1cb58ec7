#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

class QuietButtonStyle;

// A worded button in the quiet style ("Fokus", "Neues Dokument"): 13 px
// text at full strength on the quiet patch, the whole rectangle clickable.
// Without a colour of its own it takes the window's text colour; disabled,
// it dims.
class QuietTextButton : public QAbstractButton
{
    Q_OBJECT
public:
    QuietTextButton(const QString &text, int horizontalPadding, int height, bool filled, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_padding;
    int m_height;
    std::optional<QColor> m_text;
    QuietButtonStyle *m_style;
};
