#pragma once

#include "core/scenes/Rain.h"
#include "core/scenes/RandomSource.h"
#include "ui/scenes/SceneView.h"

// The rain scene: streaks behind, drops on the glass in front.
class RainView : public SceneView
{
    Q_OBJECT
public:
    RainView(const QSize &size, const Rgba &color, const Rgba &streakColor, bool reduceMotion, QWidget *parent = nullptr);

    const Rain &plan() const { return m_plan; }

protected:
    void place(double t, std::vector<Sprite> &sprites) override;

private:
    SeededRandom m_random;
    Rain m_plan;
};
