#include "project/project_manager.h"

#include "project/record_fields.h"

#include "common/compare.h"
#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/text.h"
#include "project/due_rules.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace orv {

// Both comment blocks differ only in their first line.
#define ORV_HEADER(first)                                                                          \
    first "\r\n"                                                                                   \
          ";Copyright (C) Tarvix. All rights reserved.\r\n"                                        \
          "\r\n"                                                                                   \
          ";Modification this file may get involved in trouble.\r\n"                               \
          ";Please do not modificate this file directly.\r\n"                                      \
          "\r\n"                                                                                   \
          "\r\n"

const char* const kProjectFileHeader = ORV_HEADER(";Orvane for Windows 9x/NT Project File");
const char* const kListFileHeader = ORV_HEADER(";Orvane for Windows 9x/NT Initilization File");
#undef ORV_HEADER

namespace {
constexpr const char* kLists = "Lists";
constexpr const char* kProject = "Project";
constexpr const char* kExecute = "ExecuteOption";

std::string ItemSection(size_t n) {
    return "Item" + std::to_string(n);
}
std::string Num(int64_t v) {
    return std::to_string(v);
}

// The header must end in CR LF. Without one, find returns npos and end + 2 wraps around to 1, so
// the rest would be appended again and again, one character shorter each time. The headers here
// give seven raw lines, three of them empty.
void AppendHeader(IniDocument& doc, const char* header) {
    std::string_view h(header);
    while (!h.empty()) {
        size_t end = h.find("\r\n");
        doc.AppendRawLine(h.substr(0, end));
        h.remove_prefix(end + 2);
    }
}

// Applies `change` to the file; a missing (or empty) file first gets `header`.
void Update(const std::string& path, const char* header,
            const std::function<void(IniDocument&)>& change) {
    int err = UpdateIniFile(path, [&](IniDocument& doc) {
        // This test has to come before the change: once a key is set the document is no longer
        // empty, and the header would not stand above the first section.
        if (doc.Empty() && header) AppendHeader(doc, header);
        change(doc);
    });
    // Throwing here keeps the caller from reaching Reload, so after a failed write the arrays
    // still show the last load.
    if (err) throw ProjectFileError(path, err);
}

// What the resident program takes for a project file (and writes as one): a [Project] section,
// whatever keys it holds. The engine runs only one that names a Destination as well.
bool IsProjectFile(const IniDocument& doc) {
    return doc.SectionExists(kProject);
}

IniDocument Load(const std::string& path) {
    IniDocument doc;
    if (int err = LoadIniFile(path, doc)) throw ProjectFileError(path, err);
    return doc;
}

#ifdef _WIN32
constexpr int kNotAProjectError = 11; // ERROR_BAD_FORMAT
#else
constexpr int kNotAProjectError = 8; // ENOEXEC
#endif

// Applies `change` to a project file: a missing file is created with the header; a file that
// holds something else than a project (a program, a help file, a text) is never written.
void UpdateProject(const std::string& path, const std::function<void(IniDocument&)>& change) {
    if (io::IsDevicePath(path)) throw ProjectFileError(path, io::kNotADiskFileError);
    int err = UpdateIniFile(path, [&](IniDocument& doc) {
        if (!doc.Empty() && !IsProjectFile(doc)) throw ProjectFileError(path, kNotAProjectError);
        if (doc.Empty()) AppendHeader(doc, kProjectFileHeader);
        change(doc);
    });
    if (err) throw ProjectFileError(path, err);
}

// Covers both the placeholder that LoadProjects makes for a missing file and a record that was
// never given a path. Neither names a file that could be written.
bool IsNotFoundRecord(const TQProjectSection& p) {
    return p.ProjectPath == kNotFound || p.ProjectPath.empty();
}

// ProjectPath and Active are not in the field table, so the values LoadProjects sets beforehand
// survive this call.
void ReadProject(const IniDocument& d, TQProjectSection& p) {
    ReadFields(d, kProject, ProjectFields(), p);
}

// Times are numbered from 0 and the first missing TimeN key ends them: with Time0, Time1 and Time3
// in the file, two are read. WriteExecuteSection therefore numbers without gaps.
void ReadExecute(const IniDocument& d, TQExecuteSection& e) {
    ReadFields(d, kExecute, ExecuteFields(), e);
    e.Times.clear();
    for (int n = 0; d.KeyExists(kExecute, "Time" + Num(n)); ++n) {
        TQTime t;
        t.Time = IniDateTime(d, kExecute, "Time" + Num(n), 0);
        t.Day = static_cast<int8_t>(IniInteger(d, kExecute, "Day" + Num(n), 0));
        // Keys carry the same 1 to 7 as the array index, so "WeekDay0-1" is Sunday of the first
        // time.
        for (int w = 1; w <= 7; ++w)
            t.WeekDay[w] = IniBool(d, kExecute, "WeekDay" + Num(n) + "-" + Num(w), false);
        e.Times.push_back(t);
    }
}

// For a long list: one listing of each folder tells which entries certainly do not exist,
// where a look at each entry would cost a call to the system per entry. Only absolute paths
// with "\" delimiters are judged; any other entry is looked at on its own.
class AbsentFiles {
  public:
    bool Absent(const std::string& path) {
        const bool absolute =
            (path.size() > 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
        if (!absolute || path.find('/') != std::string::npos) return false;
        const std::string folder = ExtractFilePath(path), name = ExtractFileName(path);
        if (folder.empty() || name.empty() || folder.back() != '\\') return false;
        auto [it, fresh] = folders_.try_emplace(UpcaseText(folder));
        if (fresh) {
            if (auto names = io::ListFileNames(folder)) {
                std::unordered_set<std::string> upper;
                for (const std::string& n : *names)
                    upper.insert(UpcaseText(n));
                it->second = std::move(upper);
            }
        }
        return it->second && !it->second->count(UpcaseText(name));
    }

  private:
    std::unordered_map<std::string, std::optional<std::unordered_set<std::string>>> folders_;
};
constexpr size_t kListingFrom = 64; // entries from which folders are listed

TQItem ReadItem(const IniDocument& d, size_t n) {
    TQItem item;
    ReadFields(d, ItemSection(n), ItemFields(), item);
    return item;
}
} // namespace

// WriteFields writes Destination even when it is empty, so a file passes once WriteProjectSection
// has written it. One that holds only items or a schedule does not.
bool IsProjectDocument(const IniDocument& doc) {
    return doc.KeyExists(kProject, "Destination");
}

ProjectFileError::ProjectFileError(const std::string& path, int code)
    : std::runtime_error("cannot access " + path + " (error " + std::to_string(code) + ")"),
      path_(path), code_(code) {}

TQOrvaneProjectManager::TQOrvaneProjectManager(std::string listFile)
    : listFile_(std::move(listFile)) {}

bool TQOrvaneProjectManager::LoadProjects() {
    if (!io::FileExists(listFile_)) return false;
    IniDocument list = Load(listFile_);
    std::vector<std::string> keys = list.Keys(kLists);
    if (keys.empty()) return false;

    TQProjectSections projects(keys.size());
    TQExecuteSections executes(keys.size());
    std::vector<std::string> missing(keys.size());
    std::optional<AbsentFiles> absent;
    if (keys.size() >= kListingFrom) absent.emplace();
    for (size_t i = 0; i < keys.size(); ++i) {
        TQProjectSection& p = projects[i];
        // Each entry on its own: one that cannot be read, or holds something else, is shown as
        // such and carries no path to write to; the others load as they are. The next load
        // tries it again.
        auto setAside = [&](const char* name) {
            p.ProjectPath = kNotFound;
            p.Name = name;
            missing[i] = keys[i];
        };
        std::string bytes;
        int err = (!absent || !absent->Absent(keys[i])) && io::FileExists(keys[i])
                      ? io::ReadWholeFile(keys[i], bytes, kMaxProjectFileSize)
                      : io::kNotFoundError;
        if (io::IsNotFoundError(err)) {
            setAside(kNotFound);
            continue;
        }
        if (err) {
            setAside(err == io::kFileTooLargeError ? kNotAProject : kNotReadable);
            continue;
        }
        IniDocument doc = IniDocument::Parse(bytes);
        bytes.clear();
        if (!IsProjectFile(doc)) {
            setAside(kNotAProject);
            continue;
        }
        p.ProjectPath = keys[i];
        p.Active = IniBool(list, kLists, keys[i], false);
        ReadProject(doc, p);
        ReadExecute(doc, executes[i]);
    }
    ProjectSections = std::move(projects);
    ExecuteSections = std::move(executes);
    missingPaths_ = std::move(missing);
    if (OnListChanged) OnListChanged(this);
    return true;
}

// Raises one of the two events: OnListChanged from within LoadProjects on success, otherwise
// OnListMissing, which also covers a list that exists but is empty.
void TQOrvaneProjectManager::Reload() {
    if (!LoadProjects() && OnListMissing) OnListMissing(this);
}

// Items gets one entry per counted item, so Items[n] belongs to section ItemN even when that
// section is absent. For a missing project file the entries are blank records, not DefaultItem,
// and the result is false. If Load throws, Items stays empty.
bool TQOrvaneProjectManager::LoadItems(const TQProjectSection& project,
                                       std::vector<ItemPresence>* presence) {
    Items.clear();
    if (presence) presence->clear();
    // The count comes from a file. Clamping before the cast turns -1 into 0 instead of a huge
    // size, and 70000 into 65535.
    size_t count = static_cast<size_t>(std::clamp(project.SourceItems, 0, kMaxSourceItems));
    if (!io::FileExists(project.ProjectPath)) {
        Items.resize(count);
        if (presence) presence->resize(count);
        return false;
    }
    IniDocument doc = Load(project.ProjectPath);
    // One pass over the sections finds the items that exist: a count far beyond them costs
    // nothing more than copies of the default item.
    std::vector<bool> present(count, false);
    for (const std::string& name : doc.Sections()) {
        // Admits "Item" in any case followed by one to ten characters, which are checked as digits
        // below.
        if (name.size() < 5 || name.size() > 14 || !EqualsNoCase(name.substr(0, 4), "Item"))
            continue;
        size_t n = 0;
        bool digits = true;
        for (size_t i = 4; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') digits = false;
            n = n * 10 + static_cast<size_t>(name[i] - '0');
        }
        // Accepts just the spelling ItemSection produces. "Item12" gives 1 * 10 + 2 = 12 and
        // counts if there are at least 13 items; "Item012" is refused for its leading zero, while
        // "Item0" passes by its length of 5.
        if (digits && (name[4] != '0' || name.size() == 5) && n < count) present[n] = true;
    }
    const TQItem absent = DefaultItem();
    Items.reserve(count);
    if (presence) presence->resize(count);
    for (size_t n = 0; n < count; ++n) {
        if (!present[n]) {
            Items.push_back(absent);
            continue;
        }
        Items.push_back(ReadItem(doc, n));
        // Absent sections are skipped above and keep the default of false for both flags.
        if (presence)
            (*presence)[n] = {true, doc.KeyExists(ItemSection(n), "DestinationSubFolder")};
    }
    return true;
}

void TQOrvaneProjectManager::WriteProjectSection(TQProjectSection p) {
    // Entries of missing files carry no real path: nothing is written for them.
    if (IsNotFoundRecord(p)) return;
    // The file first: a project whose file cannot be written is not listed.
    UpdateProject(p.ProjectPath,
                  [&](IniDocument& d) { WriteFields(d, kProject, ProjectFields(), p); });
    Update(listFile_, kListFileHeader,
           [&](IniDocument& d) { d.Set(kLists, p.ProjectPath, IniBoolText(p.Active)); });
    Reload();
}

void TQOrvaneProjectManager::StampPreviousExecuted(const std::string& projectPath,
                                                   DateTime previousExecuted) {
    WriteRunDates(projectPath, 0, previousExecuted);
    for (TQProjectSection& loaded : ProjectSections)
        if (loaded.ProjectPath == projectPath) loaded.PreviousExecuted = previousExecuted;
    Reload();
}

void TQOrvaneProjectManager::WriteRunDates(const std::string& projectPath, DateTime lastExecuted,
                                           DateTime previousExecuted) {
    if (projectPath.empty() || projectPath == kNotFound || !io::FileExists(projectPath)) return;
    if (io::IsDevicePath(projectPath)) return;
    int err = UpdateIniFile(projectPath, [&](IniDocument& d) {
        if (!IsProjectFile(d)) return;
        if (lastExecuted != 0) d.Set(kProject, "LastExecutedDate", FormatDateTime(lastExecuted));
        d.Set(kProject, "PreviousExecuted", FormatDateTime(previousExecuted));
    });
    if (err) throw ProjectFileError(projectPath, err);
}

void TQOrvaneProjectManager::WriteLastGoodRun(const std::string& projectPath, DateTime when) {
    if (projectPath.empty() || projectPath == kNotFound || !io::FileExists(projectPath)) return;
    if (io::IsDevicePath(projectPath)) return;
    int err = UpdateIniFile(projectPath, [&](IniDocument& d) {
        if (IsProjectFile(d)) d.Set(kProject, "LastGoodRunDate", FormatDateTime(when));
    });
    if (err) throw ProjectFileError(projectPath, err);
}

void TQOrvaneProjectManager::WriteExecuteSection(TQExecuteSection e, TQProjectSection p) {
    if (IsNotFoundRecord(p)) return;
    UpdateProject(p.ProjectPath, [&](IniDocument& d) {
        WriteFields(d, kExecute, ExecuteFields(), e);
        for (size_t n = 0; n < e.Times.size(); ++n) {
            const TQTime& t = e.Times[n];
            d.Set(kExecute, "Time" + Num(n), FormatDateTime(t.Time));
            d.Set(kExecute, "Day" + Num(n), Num(t.Day));
            for (int w = 1; w <= 7; ++w)
                d.Set(kExecute, "WeekDay" + Num(n) + "-" + Num(w), IniBoolText(t.WeekDay[w]));
        }
        for (size_t n = e.Times.size(); d.KeyExists(kExecute, "Time" + Num(n)); ++n) {
            d.DeleteKey(kExecute, "Time" + Num(n));
            for (int w = 1; w <= 7; ++w)
                d.DeleteKey(kExecute, "WeekDay" + Num(n) + "-" + Num(w));
            d.DeleteKey(kExecute, "Day" + Num(n));
        }
    });
    Reload();
}

namespace {
template <class R> bool SameField(const R& a, const R& b, const FieldRef<R>& ref) {
    return std::visit([&](auto member) { return a.*member == b.*member; }, ref);
}

// The rows of `table` whose values differ between the two records.
template <class R>
std::vector<RecordField<R>> ChangedFields(std::span<const RecordField<R>> table, const R& before,
                                          const R& after) {
    std::vector<RecordField<R>> changed;
    for (const auto& f : table)
        if (!SameField(before, after, f.ref)) changed.push_back(f);
    return changed;
}

// Applies `change` to an existing project file only; false for anything else.
bool UpdateExistingProject(const std::string& path,
                           const std::function<void(IniDocument&)>& change) {
    if (path.empty() || path == kNotFound || !io::FileExists(path)) return false;
    bool project = false;
    int err = UpdateIniFile(path, [&](IniDocument& d) {
        project = IsProjectDocument(d);
        if (project) change(d);
    });
    if (err) throw ProjectFileError(path, err);
    return project;
}

void WriteTimes(IniDocument& d, const TQTimes& times) {
    for (size_t n = 0; n < times.size(); ++n) {
        const TQTime& t = times[n];
        d.Set(kExecute, "Time" + Num(n), FormatDateTime(t.Time));
        d.Set(kExecute, "Day" + Num(n), Num(t.Day));
        for (int w = 1; w <= 7; ++w)
            d.Set(kExecute, "WeekDay" + Num(n) + "-" + Num(w), IniBoolText(t.WeekDay[w]));
    }
    for (size_t n = times.size(); d.KeyExists(kExecute, "Time" + Num(n)); ++n) {
        d.DeleteKey(kExecute, "Time" + Num(n));
        for (int w = 1; w <= 7; ++w)
            d.DeleteKey(kExecute, "WeekDay" + Num(n) + "-" + Num(w));
        d.DeleteKey(kExecute, "Day" + Num(n));
    }
}
} // namespace

void TQOrvaneProjectManager::WriteProjectChanges(const TQProjectSection& before,
                                                 const TQProjectSection& after) {
    if (IsNotFoundRecord(after)) return;
    const auto fields = ChangedFields(ProjectFields(), before, after);
    if (!fields.empty())
        UpdateExistingProject(after.ProjectPath, [&](IniDocument& d) {
            WriteFields<TQProjectSection>(d, kProject, fields, after);
        });
    if (before.Active != after.Active)
        Update(listFile_, kListFileHeader, [&](IniDocument& d) {
            // Only a listed project's flag: a project that left the list is not listed again.
            for (const std::string& key : d.Keys(kLists))
                if (EqualsNoCase(key, after.ProjectPath))
                    d.Set(kLists, key, IniBoolText(after.Active));
        });
    Reload();
}

void TQOrvaneProjectManager::WriteExecuteChanges(const TQExecuteSection& before,
                                                 const TQExecuteSection& after,
                                                 const TQProjectSection& project) {
    if (IsNotFoundRecord(project)) return;
    const auto fields = ChangedFields(ExecuteFields(), before, after);
    if (!fields.empty() || before.Times != after.Times)
        UpdateExistingProject(project.ProjectPath, [&](IniDocument& d) {
            WriteFields<TQExecuteSection>(d, kExecute, fields, after);
            if (before.Times != after.Times) WriteTimes(d, after.Times);
        });
    Reload();
}

void TQOrvaneProjectManager::WriteActive(const std::string& projectPath, bool active) {
    if (projectPath.empty() || projectPath == kNotFound) return;
    Update(listFile_, kListFileHeader, [&](IniDocument& d) {
        for (const std::string& key : d.Keys(kLists))
            if (EqualsNoCase(key, projectPath)) d.Set(kLists, key, IniBoolText(active));
    });
    Reload();
}

void TQOrvaneProjectManager::WriteItemSections(TQItems items, TQProjectSection p) {
    if (IsNotFoundRecord(p)) return;
    UpdateProject(p.ProjectPath, [&](IniDocument& d) {
        d.Set(kProject, "SourceItems", Num(static_cast<int64_t>(items.size())));
        for (size_t n = 0; n < items.size(); ++n) {
            WriteFields(d, ItemSection(n), ItemFields(), items[n]);
        }
        for (size_t n = items.size(); d.SectionExists(ItemSection(n)); ++n)
            d.EraseSection(ItemSection(n));
    });
    Reload();
}

// Only the list is touched. A path without a file is accepted and shows up as "Not Found" after
// the reload.
void TQOrvaneProjectManager::AddToList(const std::string& path) {
    if (path.empty() || path == kNotFound) return;
    Update(listFile_, kListFileHeader, [&](IniDocument& d) { d.Set(kLists, path, "1"); });
    Reload();
}

void TQOrvaneProjectManager::RemoveFromList(TQProjectSection project) {
    if (!IsNotFoundRecord(project)) {
        RemoveListKey(project.ProjectPath);
        return;
    }
    // A missing project carries no path: the first missing entry of the list goes.
    for (size_t i = 0; i < missingPaths_.size(); ++i) {
        if (!missingPaths_[i].empty()) {
            // The reload inside replaces missingPaths_, so the loop must not go on: it would
            // remove a second entry.
            RemoveListKey(missingPaths_[i]);
            return;
        }
    }
}

void TQOrvaneProjectManager::RemoveFromListAt(size_t index) {
    if (index >= ProjectSections.size()) return;
    // ProjectSections is public and may differ in length from missingPaths_, hence the separate
    // bound check.
    RemoveListKey(index < missingPaths_.size() && !missingPaths_[index].empty()
                      ? missingPaths_[index]
                      : ProjectSections[index].ProjectPath);
}

// The path may refer into the arrays that Reload replaces, so it must not be used after that call.
void TQOrvaneProjectManager::RemoveListKey(const std::string& path) {
    Update(listFile_, kListFileHeader, [&](IniDocument& d) { d.DeleteKey(kLists, path); });
    Reload();
}

void TQOrvaneProjectManager::RewriteList(TQProjectSections records) {
    // Each record is matched to one loaded project: by path when it carries one, otherwise by
    // name, each loaded project used at most once, so two projects of one name both stay.
    // Records of missing files keep their listed path, taken in list order.
    std::vector<bool> used(ProjectSections.size(), false);
    std::vector<std::pair<std::string, bool>> entries;
    for (const TQProjectSection& r : records) {
        std::string path;
        // Claims the first unused loaded project that matches and stops, because path is then no
        // longer empty.
        auto take = [&](auto&& match) {
            for (size_t i = 0; i < ProjectSections.size() && path.empty(); ++i) {
                if (used[i] || !match(i)) continue;
                used[i] = true;
                path = missingPaths_.size() > i && !missingPaths_[i].empty()
                           ? missingPaths_[i]
                           : ProjectSections[i].ProjectPath;
            }
        };
        if (!IsNotFoundRecord(r))
            take([&](size_t i) { return ProjectSections[i].ProjectPath == r.ProjectPath; });
        // Placeholders match here, all being named "Not Found": the first such record takes the
        // first missing entry, the second the next.
        if (path.empty()) take([&](size_t i) { return ProjectSections[i].Name == r.Name; });
        // A record matching nothing loaded is added under its own path; without a path it is
        // dropped.
        if (path.empty() && !IsNotFoundRecord(r)) path = r.ProjectPath;
        if (!path.empty()) entries.emplace_back(path, r.Active);
    }
    // Erasing and refilling in one update makes the list follow the order of the records and never
    // leaves an empty list on disk in between.
    Update(listFile_, kListFileHeader, [&](IniDocument& d) {
        d.EraseSection(kLists);
        for (const auto& [path, active] : entries)
            d.Set(kLists, path, IniBoolText(active));
    });
    Reload();
}

void TQOrvaneProjectManager::OpenList(const std::string& path) {
    if (!path.empty())
        Update(listFile_, kListFileHeader, [&](IniDocument& d) { d.Set(kLists, path, "1"); });
    if (!LoadProjects()) {
        std::string header(kListFileHeader);
        if (int err = io::ReplaceFileAtomically(listFile_, header))
            throw ProjectFileError(listFile_, err);
        if (OnListMissing) OnListMissing(this);
        return;
    }
    StampLoadedProjects();
}

void TQOrvaneProjectManager::StampLoadedProjects() {
    // Each listed project gets the start time as PreviousExecuted, written into the file as it
    // is now: a file that has stopped being a project is left alone, and nothing else of the
    // [Project] section is written back from the copy just read. Only that stamp changes, so
    // the loaded records take it without a second load of the whole list.
    const DateTime now = NowLocal();
    Update(listFile_, kListFileHeader, [&](IniDocument& d) {
        for (const TQProjectSection& p : ProjectSections)
            if (!IsNotFoundRecord(p)) d.Set(kLists, p.ProjectPath, IniBoolText(p.Active));
    });
    for (TQProjectSection& p : ProjectSections) {
        if (IsNotFoundRecord(p)) continue;
        WriteRunDates(p.ProjectPath, 0, now);
        p.PreviousExecuted = now;
    }
}

void TQOrvaneProjectManager::CheckDueProjects(uint32_t idleMinutes) {
    // A request writes the project and reloads the list, replacing the arrays: walk copies.
    const TQProjectSections projects = ProjectSections;
    const TQExecuteSections executes = ExecuteSections;
    const DateTime now = NowLocal();
    for (size_t i = 0; i < projects.size() && i < executes.size(); ++i) {
        const TQProjectSection& p = projects[i];
        if (IsNotFoundRecord(p)) continue;
        const DueDecision d = CheckDue(p, executes[i], now, idleMinutes);
        if (d.restamp) {
            WriteRunDates(p.ProjectPath, 0, now);
            // The loaded record too, so that the next tick does not write it again.
            for (TQProjectSection& loaded : ProjectSections)
                if (loaded.ProjectPath == p.ProjectPath) loaded.PreviousExecuted = now;
        }
        // The folder is empty because a schedule, not a real-time change, triggers the project.
        // The record passed is the one copied at the start of the check.
        if (d.due && OnDue) OnDue(this, p, "");
    }
}

} // namespace orv
