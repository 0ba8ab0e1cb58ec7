#pragma once

#include <QList>
#include <QString>
#include <optional>

// Display versions compared as dotted numbers: "1.10" is after "1.9",
// "1.2" equals "1.2.0". Anything else ("1.3-beta", "", "v2") is no version.
namespace VersionNumber {

std::optional<QList<int>> parse(const QString &text);
// False when either side is no version.
bool isNewer(const QString &candidate, const QString &current);

}
