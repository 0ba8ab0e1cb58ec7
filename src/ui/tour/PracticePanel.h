#pragma once

#include <QWidget>

class AppModel;
class QLabel;
class QPlainTextEdit;
class ShortcutRecorder;

// The tour's practice step: the field the overlay's text lands in (the
// model's practice text both ways) and, under it, how to put a text aside
// and where to choose another shortcut.
class PracticePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fieldMaxWidth = 440;
    static constexpr int rowMaxWidth = 560;

    PracticePanel(AppModel &model, ShortcutRecorder &recorder, QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showPracticeText();
    void showShortcut();
    void styleField();

    AppModel &m_model;
    QPlainTextEdit *m_field;
    QLabel *m_escHint;
};
