#pragma once

#include <QAbstractButton>
#include <QColor>

class QuietButtonStyle;

// A symbol button of the docs window's headers: no frame, a faint patch
// under the pointer, the patch kept while `active`. The help text is its
// tooltip; clicked() is its action.
class QuietButton : public QAbstractButton
{
    Q_OBJECT
public:
    QuietButton(const QString &symbol, const QString &help, QWidget *parent = nullptr);

    void setActive(bool active);
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    bool m_active = false;
    QColor m_text = Qt::black;
    QuietButtonStyle *m_style;
};
