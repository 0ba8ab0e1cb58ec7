#pragma once

#include <QWidget>

// Where the shown document lives: its folder path, a small chevron and its
// title, on one line.
class Breadcrumb : public QWidget
{
    Q_OBJECT
public:
    explicit Breadcrumb(QWidget *parent = nullptr);

    // `folder` relative to the library ("Projekte/2024"), empty at its top.
    void setDocument(const QString &folder, const QString &title);
    void setTextColor(const QColor &color);
    QString folderText() const { return m_folder; }
    QString title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_folder;
    QString m_title;
    QColor m_color;
};
