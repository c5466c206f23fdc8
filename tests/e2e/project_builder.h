#pragma once
// Writes a project file the way the resident program would, for end-to-end runs.

#include "project/project_manager.h"

#include <string>

namespace orv::test {

struct ProjectDraft {
    TQProjectSection project;
    TQExecuteSection execute;
    TQItems items;
};

// A project of one destination with sound defaults: standard run next (PerfectInterval 5,
// NormalDone 0), no confirmations, ErrorRange 3.
ProjectDraft NewProject(const std::string& path, const std::string& destination);
TQItem FolderItem(const std::string& address, const std::string& subFolder);
TQItem FileItem(const std::string& address, const std::string& subFolder = {});
// Writes the project file (and a scratch list beside it, which the engine does not read).
void WriteProject(const ProjectDraft& draft);
// Reads back the project and execute sections through a fresh list.
ProjectDraft ReadProject(const std::string& path);

} // namespace orv::test
