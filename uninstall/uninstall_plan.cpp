#include "uninstall/uninstall_plan.h"

#include "common/compare.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/text.h"

#include <algorithm>

namespace orv::uninstall {

// A quote only toggles the grouping: x "C:\My App\" gives x and C:\My App\. An empty pair of
// quotes gives an empty entry, and an unclosed quote runs to the end of the line.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ')
            ++i;
        if (i >= line.size()) break;
        std::string param;
        bool quoted = false;
        while (i < line.size() && (quoted || static_cast<unsigned char>(line[i]) > ' ')) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                param += line[i];
            ++i;
        }
        out.push_back(std::move(param));
    }
    return out;
}

std::string SecondStageParameters(std::string_view word, int code, std::string_view folder) {
    std::string s(word);
    s += " \"" + std::to_string(code) + "\" \"";
    s += folder;
    s += '"';
    return s;
}

std::optional<SecondStage> ParseSecondStage(const std::vector<std::string>& params,
                                            std::string_view word, bool* malformed) {
    if (malformed) *malformed = false;
    if (params.empty() || params[0] != word) return std::nullopt;
    auto bad = [&] {
        if (malformed) *malformed = true;
        return std::nullopt;
    };
    if (params.size() != 3) return bad();
    const std::string& code = params[1];
    // At most two digits, so stoi can neither fail nor overflow. 07 is read as 7, while 16 passes
    // here and is refused by the kAllChoices test.
    if (code.empty() || code.size() > 2 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return bad();
    SecondStage s;
    s.code = std::stoi(code);
    if (s.code > kAllChoices) return bad();
    // Only a whole folder path: a drive or a share, ending with its delimiter.
    const std::string& folder = params[2];
    const bool drive = folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\';
    const bool share = folder.size() >= 3 && folder[0] == '\\' && folder[1] == '\\';
    if (!(drive || share) || !HasTrailingDelimiter(folder)) return bad();
    s.folder = folder;
    return s;
}

namespace {

bool IsAbsolute(std::string_view p) {
    return (p.size() >= 3 && p[1] == ':' && p[2] == '\\') ||
           (p.size() >= 3 && p[0] == '\\' && p[1] == '\\');
}

// The text before "=" of one list line, as the list's reader takes it.
std::string NamePart(std::string_view line) {
    // Lines are split at LF alone, so a CRLF file leaves a CR that would otherwise end up in a
    // name without "=".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t eq = line.find('=');
    return std::string(eq == std::string_view::npos ? line : line.substr(0, eq));
}

class SortedPaths {
  public:
    // The list is sorted before and after each call, so the insertion point is also where an equal
    // path would stand. Of two spellings that differ only in case, the first one added stays.
    void Add(std::string path) {
        auto at = std::lower_bound(paths_.begin(), paths_.end(), path, NoCaseLess{});
        if (at != paths_.end() && EqualsNoCase(*at, path)) return;
        paths_.insert(at, std::move(path));
    }
    std::vector<std::string> Take() { return std::move(paths_); }

  private:
    std::vector<std::string> paths_;
};

} // namespace

bool IsProjectFile(const FileView& fs, const std::string& path) {
    // The checks on the path and its attributes come first, so that only a plain file is read and
    // parsed.
    if (!IsAbsolute(path) || HasTrailingDelimiter(path) || !fs.isPlainFile(path)) return false;
    std::optional<std::string> bytes = fs.read(path);
    if (!bytes) return false;
    return IniDocument::Parse(*bytes).SectionExists("Project");
}

Collected CollectDeletions(const FileView& fs, const std::string& folder, int code) {
    Collected c;
    SortedPaths list;
    if (code & kProjectFiles) {
        std::optional<std::string> bytes = fs.read(folder + std::string(kProjectListName));
        // Without a list there are no project files to find; the other choices still go on.
        if (!bytes) c.listUnreadable = true;
        const std::string text = bytes ? DecodeSharedText(*bytes) : std::string();
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            const std::string name = NamePart(std::string_view(text).substr(pos, end - pos));
            pos = end + 1;
            if (name.empty() || !IsProjectFile(fs, name)) continue;
            list.Add(name);
            for (std::string_view ext : kCompanionExtensions) {
                const std::string companion = ChangeFileExt(name, ext);
                // Never a companion that is a folder or a system file; a missing one is
                // attempted as the rule says (its deletion simply fails).
                if (EqualsNoCase(companion, name)) continue;
                list.Add(companion);
            }
        }
    }
    if (code & kSettingsFiles)
        for (std::string_view n : kSettingsFileNames)
            list.Add(folder + std::string(n));
    if (code & kProgramFiles)
        for (std::string_view n : kProgramFileNames)
            list.Add(folder + std::string(n));
    c.paths = list.Take();
    return c;
}

bool IsDeadLinkInto(const std::string& target, const std::string& folder,
                    const std::function<bool(const std::string& path)>& exists) {
    if (target.empty() || HasTrailingDelimiter(target)) return false;
    if (!EqualsNoCase(ExtractFilePath(target), folder)) return false;
    return !exists(target);
}

bool IsEntryOfFolder(const std::string& installLocation, const std::string& folder) {
    if (!IsAbsolute(installLocation)) return false;
    return EqualsNoCase(AdjustTrailingDelimiter(installLocation, true),
                        AdjustTrailingDelimiter(folder, true));
}

std::string BatchText(std::string_view copyPath, std::string_view batchPath) {
    auto quoted = [](const std::string& p) {
        return p.find(' ') == std::string::npos ? p : "\"" + p + "\"";
    };
    std::string s = "@echo off\r\nchoice /t:y,1\r\n";
    s += "del " + quoted(std::string(copyPath)) + "\r\n";
    s += "del " + quoted(std::string(batchPath)) + "\r\n";
    return s;
}

std::string BatchName(int attempt) {
    return attempt == 0 ? "orvdel.bat" : "orvdel" + std::to_string(attempt) + ".bat";
}

} // namespace orv::uninstall
