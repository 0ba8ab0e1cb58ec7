#pragma once

#include <QWidget>

// One dot per step of the tour, the current one stronger.
class TourDots : public QWidget
{
    Q_OBJECT
public:
    static constexpr int diameter = 6;
    static constexpr int spacing = 7;

    explicit TourDots(QWidget *parent = nullptr);

    void setSteps(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
    int m_current = 0;
};
