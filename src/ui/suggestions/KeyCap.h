#pragma once

#include <QWidget>

// A key drawn as a small rounded cap with its symbol ("↩"), in the colour
// of the text around it.
class KeyCap : public QWidget
{
    Q_OBJECT
public:
    explicit KeyCap(const QString &symbol, QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color = Qt::black;
};
