#pragma once

#include <QWidget>

// A state that needs nothing more from the user ("Erlaubt", "Mit
// Quillmere"): a check in a circle before the text, in the text colour.
class CheckedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CheckedLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
