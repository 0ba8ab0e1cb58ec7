#pragma once

#include <QColor>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

// The sidebar's search: a magnifier, the text, and at the right either a
// clear button or, while empty, the key that searches all documents.
// Escape empties it and gives up the focus.
class SidebarSearchField : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarSearchField(QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    void setTextColor(const QColor &color);
    QLineEdit *edit() const { return m_edit; }

Q_SIGNALS:
    void queryChanged(const QString &query);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTrailing();

    QLineEdit *m_edit;
    QAbstractButton *m_clear;
    QString m_hint;
    QColor m_text = Qt::black;
};
