#pragma once

#include <QList>
#include <QString>
#include <QWebEngineScript>

// The preview page is written for a newer web engine than Debian's Qt
// carries (Chromium 102): it lays task items out with :has() and derives
// its soft colours with color-mix(). These scripts give such an engine the
// same look; on an engine that knows both they do nothing. Every view of
// the page (the preview, printing) installs them.
namespace PageCompatibility {
QList<QWebEngineScript> scripts();
// A script run in the page's own world as the document is created.
QWebEngineScript pageScript(const QString &name, const QString &source);
}
