#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The glass card of the settings form: rows of a title, an optional dimmed
// detail line under it and a control on the right, with a faint divider
// between every two visible rows (none after the last). The glass follows
// the window's text colour: dark text stands on light glass.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kDetailOpacity = 0.65;
    static constexpr qreal kDividerOpacity = 0.5;

    explicit SettingsCard(QWidget *parent = nullptr);

    struct Row
    {
        QWidget *row;
        QLabel *detail; // null without a detail line
    };
    // `controls` are set side by side at the right. The row is named after
    // `name`; its detail line `name` + "Detail".
    Row addRow(const QString &name, const QString &title, const QString &detail, const QList<QWidget *> &controls);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_rows;
    QList<QWidget *> m_rowWidgets;
};
