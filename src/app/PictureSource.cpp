/*
 * Caps image decoding at the widest screen's width in device pixels, worked out at construction
 * and again whenever a screen is added or removed.
 */
#include "PictureSource.h"

#include <QGuiApplication>
#include <QScreen>

PictureSource::PictureSource(QObject *parent)
    : QObject(parent)
    , m_images(m_fetcher)
{
    followScreens();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &PictureSource::followScreens);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &PictureSource::followScreens);
}

void PictureSource::followScreens()
{
    int widest = 0;
    for (const QScreen *screen : QGuiApplication::screens())
        widest = qMax(widest, qRound(screen->geometry().width() * screen->devicePixelRatio()));
    // With no screens the width stays 0 and the last limit is kept.
    if (widest > 0)
        m_images.setWidthLimit(widest);
}
