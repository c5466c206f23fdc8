#pragma once
// What went wrong in an archive, in the words the log shows the user. The archive layer's own
// message stays English, for tools and the maker's reports.

#include "archive/lha_archive.h"

#include <string>

namespace orv {

// `systemText`: the system's account of status.system_error (empty when there is none).
std::string ArchiveFailureText(const lha::Status& status, const std::string& systemText);

} // namespace orv
