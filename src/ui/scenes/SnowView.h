#pragma once

#include "core/scenes/RandomSource.h"
#include "core/scenes/Snowfall.h"
#include "ui/scenes/SceneView.h"

// The winter scene: flakes falling in two depths.
class SnowView : public SceneView
{
    Q_OBJECT
public:
    SnowView(const QSize &size, const Rgba &color, QWidget *parent = nullptr);

protected:
    void place(double t, std::vector<Sprite> &sprites) override;

private:
    SeededRandom m_random;
    Snowfall m_plan;
};
