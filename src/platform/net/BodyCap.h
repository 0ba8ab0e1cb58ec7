#pragma once

#include <QByteArray>
#include <optional>

class QNetworkReply;

// A ceiling on what a server may make us hold in memory: whatever answers
// is outside input.
namespace BodyCap {

// Aborts `reply` as soon as its announced or received length passes `maxBytes`.
void apply(QNetworkReply *reply, qint64 maxBytes);

// The body of a finished reply, when it stayed within `maxBytes`.
std::optional<QByteArray> read(QNetworkReply *reply, qint64 maxBytes);

}
