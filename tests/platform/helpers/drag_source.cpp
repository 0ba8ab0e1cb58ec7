// Another program to drag files from, for the tests.
//   drag_source FILE...
//   drag_source --image PICTURE
// Shows a window titled "drag source"; pressing the mouse in it and moving
// starts a drag of the files as a list of URLs, or of the picture's pixels
// alone (as an image editor offers them). Prints "window ID" once
// the window is shown, "action A" whenever the target under the pointer
// changes what it would do with a drop ("copy", "move", "link", "none"),
// and "dropped A" when the drag ends: when the drop has been sent, before
// the target has read the data, so it must go on running.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

QTextStream out(stdout);

QString actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::MoveAction:
        return QStringLiteral("move");
    case Qt::LinkAction:
        return QStringLiteral("link");
    default:
        return QStringLiteral("none");
    }
}

class DragSource : public QWidget
{
public:
    DragSource(const QList<QUrl> &urls, const QImage &image)
        : m_urls(urls)
        , m_image(image)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_pressedAt = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        if (m_image.isNull())
            data->setUrls(m_urls);
        else
            data->setImageData(m_image);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { out << "action " << actionName(action) << Qt::endl; });
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        out << "dropped " << actionName(result) << Qt::endl;
    }

private:
    QList<QUrl> m_urls;
    QImage m_image;
    QPoint m_pressedAt;
};

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QList<QUrl> urls;
    QImage image;
    if (args.value(0) == QLatin1String("--image")) {
        image.load(args.value(1));
    } else {
        for (const QString &file : args)
            urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    }

    DragSource source(urls, image);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.resize(200, 150);
    source.show();
    QTimer::singleShot(0, &source, [&] { out << "window " << source.winId() << Qt::endl; });
    return app.exec();
}
