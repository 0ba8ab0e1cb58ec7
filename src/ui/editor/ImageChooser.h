#pragma once

#include <QFileDialog>
#include <QPointer>

// Picks pictures for a text view: Qt's own file dialog, so it can stand
// above the overlay, whose windows the window manager does not stack.
// Closing it, chosen or not, gives the keys back to the view.
class ImageChooser : public QFileDialog
{
    Q_OBJECT
public:
    explicit ImageChooser(QWidget *view);

    void done(int result) override;

private:
    QPointer<QWidget> m_view;
};
