// A text field in a window of its own: what the tests paste into.
//   paste_target NAME [--hidden] [--copy-on-paste TEXT]
// Prints "window ID" once its window exists (and, unless hidden, is shown),
// then "text T" whenever its text changes (newlines as \n) together with
// "hint H", the clipboard's transient marker at that moment. With
// --copy-on-paste it copies TEXT to the clipboard right after the first
// paste and prints "copied".
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);

    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("paste target ") + args.value(1));
    editor.resize(400, 200);
    const bool hidden = args.contains(QStringLiteral("--hidden"));
    const int copyAt = args.indexOf(QStringLiteral("--copy-on-paste"));
    QString copy = copyAt > 0 ? args.value(copyAt + 1) : QString();

    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor, [&] {
        QString text = editor.toPlainText();
        out << "text " << text.replace(QLatin1Char('\n'), QLatin1String("\\n")) << Qt::endl;
        const QMimeData *contents = QApplication::clipboard()->mimeData();
        out << "hint " << contents->data(QStringLiteral("x-kde-passwordManagerHint")) << Qt::endl;
        if (!copy.isEmpty()) {
            QApplication::clipboard()->setText(std::exchange(copy, QString()));
            out << "copied" << Qt::endl;
        }
    });

    if (hidden) {
        out << "window " << editor.winId() << Qt::endl;
    } else {
        editor.show();
        editor.activateWindow();
        QTimer::singleShot(0, &editor, [&] { out << "window " << editor.winId() << Qt::endl; });
    }
    return app.exec();
}
