// Another program on the clipboard, for the tests.
//   clipboard_peer own    owns the clipboard with an image (4×3, red) and
//                         the string "kept string", prints "owning" and
//                         serves it until it is ended
//   clipboard_peer read   prints what the clipboard offers, then exits:
//                         "format F" per format, "text T", "image WxH #rrggbb"
//                         (size and first pixel of the PNG), "hint H"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QString mode = app.arguments().value(1);
    QClipboard *clipboard = QGuiApplication::clipboard();

    if (mode == QLatin1String("own")) {
        auto *contents = new QMimeData;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        contents->setImageData(image);
        contents->setText(QStringLiteral("kept string"));
        clipboard->setMimeData(contents);
        out << "owning" << Qt::endl;
        return app.exec();
    }

    const QMimeData *contents = clipboard->mimeData();
    for (const QString &format : contents->formats())
        out << "format " << format << Qt::endl;
    if (contents->hasText())
        out << "text " << contents->text() << Qt::endl;
    if (contents->hasFormat(QStringLiteral("image/png"))) {
        const QImage image = QImage::fromData(contents->data(QStringLiteral("image/png")));
        out << "image " << image.width() << 'x' << image.height() << ' '
            << QColor(image.pixel(0, 0)).name() << Qt::endl;
    }
    const QByteArray hint = contents->data(QStringLiteral("x-kde-passwordManagerHint"));
    if (!hint.isEmpty())
        out << "hint " << hint << Qt::endl;
    out << "done" << Qt::endl;
    return 0;
}
