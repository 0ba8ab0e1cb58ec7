#include "EditorDemo.h"

#include "core/moods/Mood.h"
#include "platform/system/DesktopAppearance.h"
#include "ui/editor/FocusTextView.h"

#include <QFontDatabase>

namespace EditorDemo {

QWidget *create()
{
    const Palette &palette = Mood::selected().palette(DesktopAppearance::instance().current());
    auto *view = new FocusTextView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(1000, 700);
    QFont serif(QStringLiteral("Noto Serif"));
    serif.setPixelSize(30);
    view->setBodyFont(serif);
    view->setBodyColor(palette.text.toColor());
    view->setCaretColor(palette.caret.toColor());
    view->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border: none; }")
                            .arg(palette.tintBottom.withAlpha(1).toColor().name()));
    view->setTopInset(80);
    view->setWritingLine(260);
    view->loadText(QStringLiteral("Ein ruhiger Ort zum Schreiben.\n\nStrg+↩ übergibt, Esc legt beiseite, "
                                  "Strg+Z nimmt zurück.\n"),
                   0);

    auto retitle = [view](const QString &event) {
        view->setWindowTitle(QStringLiteral("Quillmere Editor – %1 Zeichen%2").arg(view->text().size()).arg(event));
    };
    QObject::connect(view->document(), &QTextDocument::contentsChanged, view, [retitle] { retitle(QString()); });
    view->onCommit = [retitle] { retitle(QStringLiteral(" – übergeben")); };
    view->onCancel = [retitle] { retitle(QStringLiteral(" – beiseitegelegt")); };
    retitle(QString());
    return view;
}

}
