#include "editor/new_item.h"

#include "common/file_io.h"
#include "common/paths.h"

namespace orv {

PathKind ProbePath(const std::string& path) {
    if (io::DirectoryExists(path)) return PathKind::Folder;
    if (io::FileExists(path)) return PathKind::File;
    return PathKind::Missing;
}

std::vector<TQItem> ItemsFromPaths(const NewItemInput& in, bool dropped,
                                   const NewItemRules& rules) {
    std::vector<TQItem> items;
    for (const std::string& line : in.paths) {
        if (line.empty()) continue;
        const PathKind kind = rules.probe(line);
        if (kind == PathKind::Missing) continue;
        TQItem item;
        item.Timing = static_cast<uint8_t>(in.timing);
        item.Synchronize = in.synchronize;
        item.Compression = in.compress;
        if (kind == PathKind::Folder) {
            item.Category = kCategoryFolder;
            item.Address = dropped ? line : AdjustTrailingDelimiter(line, true);
            item.SubFolder = in.subFolder;
            item.FileMask = in.fileMask;
            item.ExcludeMask = in.excludeMask;
            item.UseTable = in.useTable;
            item.DestinationSubFolder = rules.defaultSubFolder(line, true);
        } else {
            item.Category = kCategoryFile;
            item.Address = dropped ? line : AdjustTrailingDelimiter(line, false);
            item.DestinationSubFolder = rules.defaultSubFolder(line, false);
        }
        items.push_back(std::move(item));
    }
    return items;
}

TQItem RegistryItemFrom(const NewItemInput& in) {
    TQItem item;
    item.Category = kCategoryRegistry;
    item.Timing = static_cast<uint8_t>(in.timing);
    item.Address = in.regKey;
    item.DestinationSubFolder = in.regFile;
    return item;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

} // namespace orv
