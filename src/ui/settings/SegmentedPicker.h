#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of exclusive segments, one per option, painted in the window's text
// colour. Each segment is a button named after its value, so a test finds
// "frosted" by name. A click reports the value through chosen(); value()
// follows only setValue(), so the owner shows what the setting really is.
class SegmentedPicker : public QWidget
{
    Q_OBJECT
public:
    struct Option
    {
        QString title;
        QString value;
    };

    explicit SegmentedPicker(const QList<Option> &options, QWidget *parent = nullptr);

    QString value() const;
    // No segment is marked for a value that is not an option.
    void setValue(const QString &value);
    QAbstractButton *segment(const QString &value) const;

Q_SIGNALS:
    void chosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Option> m_options;
    QList<QAbstractButton *> m_segments;
    int m_selected = -1;
};
