#pragma once

#include "core/images/MarkdownImages.h"
#include "platform/net/NetworkImageFetcher.h"

#include <QObject>

// The pictures the editors show, with the web fetcher they come through,
// decoded no wider than the widest screen shows them.
class PictureSource : public QObject
{
    Q_OBJECT
public:
    explicit PictureSource(QObject *parent = nullptr);

    MarkdownImages *images() { return &m_images; }

private:
    void followScreens();

    NetworkImageFetcher m_fetcher;
    MarkdownImages m_images;
};
