#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// The program as the desktop's application for Markdown files: the
// text/markdown line of mimeapps.list, written and read by xdg-mime.
//
// xdg-mime counts an association only when it finds our desktop entry and
// the program it starts. A program run from its build folder is unknown to
// the desktop, so making it the default also puts an entry starting that
// program into the user's applications folder.
class MarkdownDefault
{
public:
    // `executable` is the program the entry starts; its entry template lies
    // in ../share/applications beside it, as installed.
    explicit MarkdownDefault(QString executable);

    static QString desktopId();

    // xdg-mime names our entry for text/markdown.
    bool isDefault() const;
    // Asks xdg-mime to make us the default; the answer is isDefault()
    // afterwards. Whatever stood in the way is logged.
    QCoro::Task<bool> makeDefault() const;

private:
    // The desktop entry xdg-mime names for Markdown, if any.
    static QString named();
    // Our entry where the desktop looks for it; the error otherwise.
    std::optional<QString> installEntry() const;

    QString m_executable;
};
