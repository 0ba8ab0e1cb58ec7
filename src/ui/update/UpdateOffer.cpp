/*
 * Builds both answers to an update check as self-deleting information boxes titled with the
 * program name: one offering the download page of a newer version, one saying this version is
 * current.
 */
#include "UpdateOffer.h"

#include <QPushButton>

UpdateOffer::UpdateOffer(const QString &version, const QUrl &page, QWidget *parent)
    : QMessageBox(QMessageBox::Information, QStringLiteral("Quillmere"),
                  QStringLiteral("Quillmere ") + version + QStringLiteral(" ist da."), QMessageBox::NoButton, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *download = addButton(QStringLiteral("Zur Download-Seite"), QMessageBox::AcceptRole);
    addButton(QStringLiteral("Sp\u00E4ter"), QMessageBox::RejectRole);
    // The download button is the default, so Enter picks it.
    setDefaultButton(download);
    // The page is captured by value and emitted only from the download button; closing with Später
    // emits nothing.
    connect(download, &QPushButton::clicked, this, [this, page] { Q_EMIT downloadPageChosen(page); });
}

UpdateOffer::UpdateOffer(QWidget *parent)
    : QMessageBox(QMessageBox::Information, QStringLiteral("Quillmere"),
                  QStringLiteral("Quillmere ist auf dem neuesten Stand."), QMessageBox::Ok, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}
