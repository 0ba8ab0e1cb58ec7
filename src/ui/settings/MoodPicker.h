#pragma once

#include <QList>
#include <QWidget>

class AppModel;
class QAbstractButton;

// One tile per mood of the catalogue, in its order, bound to the model's
// mood: a click selects that mood, the selected one is marked. Large tiles
// (the tour) stack the symbol over the title; compact ones (the settings
// form) set them side by side.
class MoodPicker : public QWidget
{
    Q_OBJECT
public:
    MoodPicker(AppModel &model, bool large, QWidget *parent = nullptr);

    // Named "mood-" + the mood's id.
    QAbstractButton *tile(const QString &moodId) const;
    QString selectedId() const;

private:
    void showSelection();

    AppModel &m_model;
    QList<QAbstractButton *> m_tiles;
};
