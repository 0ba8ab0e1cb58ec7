#pragma once

#include "core/scenes/CodeRain.h"
#include "core/scenes/RandomSource.h"
#include "ui/scenes/SceneView.h"

// The glyph rain: trails falling down their columns, flickering.
class CodeRainView : public SceneView
{
    Q_OBJECT
public:
    CodeRainView(const QSize &size, const Rgba &color, bool reduceMotion, QWidget *parent = nullptr);

protected:
    void place(double t, std::vector<Sprite> &sprites) override;

private:
    SeededRandom m_random;
    CodeRain m_plan;
    int m_alpha;
};
