#pragma once

// Sends the program's diagnostic lines to the systemd journal, with their
// subsystem and category as fields, when a journal is running; otherwise
// they stay on standard error.
namespace JournalLog {
void install();
}
