/*
 * Assembles project drafts in memory, saves them through the project manager and loads them again.
 * A draft starts from NewProject, gains items made by FolderItem or FileItem, and goes to disk
 * with WriteProject. ReadProject returns the same three parts as a draft.
 */
#include "e2e/project_builder.h"

#include "common/paths.h"

#include <stdexcept>

namespace orv::test {

ProjectDraft NewProject(const std::string& path, const std::string& destination) {
    ProjectDraft s;
    s.project.ProjectPath = path;
    s.project.Active = true;
    s.project.Name = "テスト " + ExtractFileName(path);
    s.project.FirstCreatedDate = s.project.UpdateDate = 45000.5;
    s.project.PreviousExecuted = 45000.5;
    s.project.LastExecutedDate = 45000.5;
    s.project.Destination = destination;
    s.project.ErrorRange = 3;
    s.execute.Interval = 90;
    s.execute.IdleTime = 5;
    s.execute.PerfectInterval = 5;
    return s;
}

TQItem FolderItem(const std::string& address, const std::string& subFolder) {
    TQItem item = DefaultItem();
    item.Category = kCategoryFolder;
    item.Address = address;
    item.SubFolder = true;
    item.DestinationSubFolder = subFolder;
    return item;
}

TQItem FileItem(const std::string& address, const std::string& subFolder) {
    TQItem item = DefaultItem();
    item.Category = kCategoryFile;
    item.Address = address;
    item.DestinationSubFolder = subFolder;
    return item;
}

void WriteProject(const ProjectDraft& draft) {
    TQOrvaneProjectManager m(ExtractFilePath(draft.project.ProjectPath) + "_builder.prj");
    // The draft is const, so the item count goes into a copy: two items give SourceItems 2,
    // whatever the draft held.
    TQProjectSection p = draft.project;
    p.SourceItems = static_cast<int32_t>(draft.items.size());
    m.WriteProjectSection(p);
    m.WriteExecuteSection(draft.execute, p);
    m.WriteItemSections(draft.items, p);
}

ProjectDraft ReadProject(const std::string& path) {
    TQOrvaneProjectManager m(ExtractFilePath(path) + "_builder.prj");
    m.AddToList(path);
    // ProjectSections and ExecuteSections are read as parallel lists, one index for both.
    for (size_t i = 0; i < m.ProjectSections.size(); ++i) {
        // The match is exact, so a path differing only in letter case is passed over and ends in
        // the throw below.
        if (m.ProjectSections[i].ProjectPath != path) continue;
        ProjectDraft s;
        s.project = m.ProjectSections[i];
        s.execute = m.ExecuteSections[i];
        // Items is read from the manager only after this call, which is given the section of the
        // matched project.
        m.LoadItems(s.project);
        s.items = m.Items;
        return s;
    }
    throw std::runtime_error("project not listed: " + path);
}

} // namespace orv::test
