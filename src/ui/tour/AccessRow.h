#pragma once

#include <QWidget>

class AppModel;
class CheckedLabel;
class QLabel;
class QuietTextButton;

// The tour's access step: thanks once access is granted, otherwise the
// button that asks for it and where to switch it on. Follows the model's
// trust as the window polls it.
class AccessRow : public QWidget
{
    Q_OBJECT
public:
    explicit AccessRow(AppModel &model, QWidget *parent = nullptr);

private:
    void showTrust();

    AppModel &m_model;
    CheckedLabel *m_granted;
    QuietTextButton *m_request;
    QLabel *m_hint;
};
