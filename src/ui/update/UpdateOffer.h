#pragma once

#include <QMessageBox>
#include <QUrl>

// The small window answering an update check: a newer version with the way
// to its download page, or the word that this one is the newest. It deletes
// itself when closed.
class UpdateOffer : public QMessageBox
{
    Q_OBJECT
public:
    // "Quillmere <version> ist da." with "Zur Download-Seite" and "Später".
    UpdateOffer(const QString &version, const QUrl &page, QWidget *parent = nullptr);
    // "Quillmere ist auf dem neuesten Stand." with OK.
    explicit UpdateOffer(QWidget *parent = nullptr);

Q_SIGNALS:
    void downloadPageChosen(const QUrl &page);
};
