#pragma once

#include "core/scenes/RandomSource.h"
#include "core/scenes/Sunbeams.h"
#include "ui/scenes/SceneView.h"

// The sun scene: the beams as one layer beneath the floating glows. The
// beams move slowly; their layer is drawn again only when a beam moved by
// half a pixel, turned as much at the view's corners or changed its
// opacity by a step of the colour.
class SunbeamView : public SceneView
{
    Q_OBJECT
public:
    SunbeamView(const QSize &size, const Rgba &color, bool reduceMotion, QWidget *parent = nullptr);

    // How often the beam layer was drawn.
    int layerDraws() const { return m_layerDraws; }

protected:
    void place(double t, std::vector<Sprite> &sprites) override;
    bool layerChanged(double t) override;
    void paintLayer(QPainter &painter, const QRect &area) override;

private:
    struct Look
    {
        double turn = 0;
        std::vector<double> left;
        std::vector<double> opacity;
    };
    Look lookAt(double t) const;
    bool differs(const Look &a, const Look &b) const;
    void drawLayer(const Look &look);

    SeededRandom m_random;
    Sunbeams m_plan;
    float m_alpha;
    QImage m_layer;
    Look m_drawn;
    int m_layerDraws = 0;
};
