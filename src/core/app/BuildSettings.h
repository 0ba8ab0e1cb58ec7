#pragma once

#include <QString>

// What a packager sets when building (CMake cache variables QM_BUILD,
// QM_FEEDBACK_ADDRESS, QM_UPDATE_FEED); only BuildSettings.cpp sees them,
// so changing one rebuilds one file.
namespace BuildSettings {

// The build number shown beside the version; empty when none was given.
QString build();
// Where feedback mail goes.
QString feedbackAddress();
// The update feed's https address; empty for distribution builds, whose
// package manager updates the program.
QString updateFeed();

}
