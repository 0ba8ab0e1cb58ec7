#include "ImageChooser.h"
#include "core/images/ImageStore.h"

#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>

ImageChooser::ImageChooser(QWidget *view)
    : QFileDialog(view->window(), QStringLiteral("Bild einfügen"))
    , m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Above a window the window manager does not stack only another such
    // window shows; the dialog centres itself on its parent.
    if (parentWidget()->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        setWindowFlag(Qt::X11BypassWindowManagerHint);

    setFileMode(QFileDialog::ExistingFiles);
    setLabelText(QFileDialog::Accept, QStringLiteral("Einfügen"));
    QStringList patterns;
    const QMimeDatabase types;
    for (const QByteArray &type : QImageReader::supportedMimeTypes())
        patterns << types.mimeTypeForName(QString::fromLatin1(type)).globPatterns();
    patterns.removeDuplicates();
    setNameFilter(QStringLiteral("Bilder (%1)").arg(patterns.join(u' ')));

    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        auto *message = new QLabel(QStringLiteral("Bilder werden in den Ordner „") + ImageStore::folderName
                                       + QStringLiteral("“ neben dem Dokument kopiert."),
                                   this);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ImageChooser::done(int result)
{
    // Before the dialog goes: once it is unmapped, X has already moved the
    // focus with a later time than any request of ours could carry.
    if (m_view) {
        m_view->window()->raise();
        m_view->window()->activateWindow();
        m_view->setFocus();
    }
    QFileDialog::done(result);
}
