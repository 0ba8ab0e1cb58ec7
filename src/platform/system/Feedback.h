#pragma once

#include "core/feedback/FeedbackMail.h"

#include <QString>

// The feedback mail of this program on this computer, opened in the user's
// mail program (through xdg-open's mailto handler).
namespace Feedback {

// The machine model as the firmware names it, trimmed; empty when the
// file cannot be read (no DMI, as in many virtual machines and on ARM).
QString machineModel(const QString &file = QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
// The running program's version and build, the distribution and the model.
FeedbackMail mail();
// False when no mail could be formed or no program opened it.
bool compose();

}
