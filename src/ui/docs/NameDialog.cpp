/*
 * A modal dialog holding one line edit above a confirm and a cancel button. The field starts with
 * the given name, all of it selected, and name() returns whatever the field holds when asked,
 * whether or not the dialog was accepted.
 */
#include "NameDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameDialog::NameDialog(const QString &title, const QString &name, const QString &confirm, QWidget *parent)
    : QDialog(parent)
    , m_field(new QLineEdit(name, this))
{
    setWindowTitle(title);
    setModal(true);
    m_field->setPlaceholderText(QStringLiteral("Name"));
    m_field->selectAll();
    m_field->setMinimumWidth(280);
    auto *buttons = new QDialogButtonBox(this);
    m_confirm = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    // As the default button it is triggered by Return in the field, which accepts the dialog.
    m_confirm->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_field);
    column->addWidget(buttons);
}

QString NameDialog::name() const
{
    return m_field->text();
}
