#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for one name: renaming a document or folder, naming a new folder.
class NameDialog : public QDialog
{
    Q_OBJECT
public:
    NameDialog(const QString &title, const QString &name, const QString &confirm, QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QLineEdit *m_field;
    QPushButton *m_confirm;
};
