#pragma once

#include <QColor>
#include <QToolButton>

class QMenu;
class QuietButtonStyle;

// The headers' "…" pull-down: the quiet "ellipsis" symbol without a menu
// arrow, opening its menu below itself on a press. A tool button at heart,
// so a second click on it while the menu is open closes the menu instead
// of opening it again.
class QuietMenuButton : public QToolButton
{
    Q_OBJECT
public:
    // The menu stays the caller's (or is given this button as parent when it has none).
    QuietMenuButton(const QString &help, QMenu *menu, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_text = Qt::black;
    QuietButtonStyle *m_style;
};
