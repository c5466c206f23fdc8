// The project editor on a sample program folder, for looking at it, for the screenshots and
// for trying it by hand: orveditordemo.exe FOLDER [ROW]
// FOLDER receives a project list with three sample projects (made when it has none); ROW, when
// given, is selected at the start. The windows the editor opens through its hooks and that
// this program does not carry are stood in for by one input box each (a path, a key name, a
// project name), with the wizard's defaults for everything else.
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "editor/project_editor_win.h"
#include "help/help_topics.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "strings/orvane_string.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <cstdlib>

namespace {

using namespace orv;

// Only these four fields are filled; the rest of a TQItem keeps its defaults until the caller
// changes them, as MakeSample does for docs, photos, memo and music.
TQItem Item(uint8_t category, uint8_t timing, std::string address, std::string sub) {
    TQItem i;
    i.Category = category;
    i.Timing = timing;
    i.Address = std::move(address);
    i.DestinationSubFolder = std::move(sub);
    return i;
}

// Writes the source files, then the three projects, through m. dir must end in a backslash,
// because paths are made by plain joining. The results of the file helpers are dropped: a file
// that can't be made does not stop the project list from being written.
void MakeSample(TQOrvaneProjectManager& m, const std::string& dir) {
    const std::string src = dir + "ソース\\";
    for (const char* f : {"ドキュメント", "写真\\2024 旅行", "音楽"})
        (void)io::CreateDirectories(src + f);
    (void)io::ReplaceFileAtomically(src + "メモ.txt", "メモ\r\n");
    (void)io::ReplaceFileAtomically(src + "ドキュメント\\報告書.txt", "報告書\r\n");
    // file is joined to dir for the project's own path, and name serves twice, as the shown name
    // and as the project's folder in the backup.
    struct Sample {
        const char* file;
        const char* name;
        bool active;
        TQItems items;
    };
    // The item variables are copied into the samples array below, so each must be complete before
    // that array is initialised. A later change to photos, for example, would reach neither of the
    // two projects that list it.
    TQItem docs = Item(kCategoryFolder, kTimingAlways, src + "ドキュメント\\", "ドキュメント");
    docs.SubFolder = true;
    docs.FileMask = "*.*";
    docs.ExcludeMask = "*.tmp";
    docs.Synchronize = true;
    TQItem photos = Item(kCategoryFolder, kTimingRealtime, src + "写真\\", "写真");
    photos.SubFolder = true;
    photos.FileMask = "*.jpg";
    photos.UseTable = true;
    TQItem memo = Item(kCategoryFile, kTimingCompleteOnly, src + "メモ.txt", "ソース");
    memo.Compression = true;
    TQItem music = Item(kCategoryFolder, kTimingNever, src + "音楽\\", "音楽");
    music.FileMask = "*.mp3";
    const Sample samples[] = {{"毎日のバックアップ.ovp",
                               "毎日のバックアップ",
                               true,
                               {docs, memo, photos,
                                Item(kCategoryRegistry, kTimingAlways,
                                     "HKEY_CURRENT_USER\\Software\\Tarvix", "設定\\tarvix.reg"),
                                music}},
                              {"写真.ovp", "写真の保存", true, {photos}},
                              {"設定の控え.ovp",
                               "設定の控え",
                               false,
                               {Item(kCategoryRegistry, kTimingCompleteOnly,
                                     "HKEY_CURRENT_USER\\Control Panel", "control.reg")}}};
    (void)io::CreateDirectories(dir + "バックアップ");
    for (const Sample& s : samples) {
        TQProjectSection p;
        p.ProjectPath = dir + s.file;
        p.Name = s.name;
        p.Active = s.active;
        p.Version = 1;
        // Both dates get the same constant, so the sample does not depend on the clock; a project
        // made by hand through newProject gets NowLocal instead.
        p.FirstCreatedDate = p.UpdateDate = 46000.5;
        p.Destination = dir + "バックアップ\\" + s.name + "\\";
        // The same p accompanies all three writes, which ties the execute section and the items to
        // the project written first.
        m.WriteProjectSection(p);
        TQExecuteSection e;
        e.Appointment = kAppointInterval;
        e.Interval = 60;
        m.WriteExecuteSection(e, p);
        m.WriteItemSections(s.items, p);
    }
}

} // namespace

// Returns 2 without a folder argument, 1 when the editor window can't be created and 0 once the
// editor has been closed.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::string dir = Narrow(argv[1]);
    if (dir.back() != '\\') dir += '\\';
    (void)io::CreateDirectories(dir);
    // dir ends in a backslash by now, so the argument C:\demo gives the list C:\demo\_orvane.prj.
    TQOrvaneProjectManager manager(dir + "_orvane.prj");
    ListUpdateSubscribers listUpdate;
    // Passes the manager's single callback on to listUpdate, the same object the editor receives
    // in host.listUpdates.
    manager.OnListChanged = [&](TQOrvaneProjectManager*) { listUpdate.Notify(); };
    // A false result is taken to mean that there is no list yet, and the samples are made. The
    // load that follows runs in either case and, after MakeSample, reads back what was just
    // written.
    if (!manager.LoadProjects()) MakeSample(manager, dir);
    manager.LoadProjects();

    ui::SystemPrompter prompter;
    platform::SystemShell shell;
    platform::HtmlHelpService help(orv::help::HelpTopic);
    TQOrvaneProperty settings;
    settings.LogPath = dir + "logfile.txt";
    // The host holds plain pointers to locals of wmain. They are declared before the form and so
    // destroyed after it; keep that order when adding a service.
    editor::EditorHost host;
    host.manager = &manager;
    host.prompter = &prompter;
    host.shell = &shell;
    host.help = &help;
    host.helpFile = dir + "Orvane.chm";
    host.settings = &settings;
    host.listUpdates = &listUpdate;
    host.layoutKey = "\\Software\\Tarvix\\OrvaneEditorDemo";
    auto ask = [&](HWND owner, std::string_view caption, std::string_view prompt,
                   std::string initial) -> std::optional<std::string> {
        ui::PromptRequest r;
        r.kind = ui::PromptKind::Input;
        r.owner = reinterpret_cast<uintptr_t>(owner);
        r.caption = std::string(caption);
        r.text = std::string(prompt);
        r.initial = std::move(initial);
        ui::PromptAnswer a = prompter.Ask(r);
        // OK with an empty box counts as a cancel, so the callers below need to test only for a
        // missing value and never handle an empty path, key or name.
        if (a.button != IDOK || a.value.empty()) return std::nullopt;
        return a.value;
    };
    host.addItemWizard =
        [&](HWND owner, editor::NewItemPage page,
            const std::vector<std::string>& dropped) -> std::optional<editor::NewItemInput> {
        editor::NewItemInput in;
        // The registry page is tested first, so dropped paths play no part there.
        if (page == editor::NewItemPage::Registry) {
            auto key = ask(owner, str::kDemoAddRegCaption, str::kDemoAddRegPrompt, in.regKey);
            if (!key) return std::nullopt;
            in.regKey = *key;
            // Takes the last part of the key: HKEY_CURRENT_USER\Software\Tarvix gives Tarvix.reg.
            // Without a backslash, find_last_of returns npos, which plus 1 wraps to 0, and the
            // whole key becomes the file name.
            in.regFile = key->substr(key->find_last_of('\\') + 1) + ".reg";
            return in;
        }
        // Dropped paths are taken over as they are, without an input box.
        if (!dropped.empty()) {
            in.lines = dropped;
            return in;
        }
        auto path = ask(owner, str::kDemoAddItemCaption, str::kDemoAddItemPrompt, dir);
        if (!path) return std::nullopt;
        in.lines = {*path};
        return in;
    };
    // Fills the caller's p and e in place. On a cancel it returns false before touching either.
    host.newProject = [&](HWND owner, TQProjectSection& p, TQExecuteSection& e) {
        auto name = ask(owner, str::kDemoNewProjectCaption, str::kDemoNewProjectPrompt, "");
        if (!name) return false;
        p.Name = *name;
        p.ProjectPath = dir + *name + ".ovp";
        p.Active = true;
        p.Version = 1;
        p.FirstCreatedDate = p.UpdateDate = NowLocal();
        p.Destination = dir + "バックアップ\\" + *name + "\\";
        e.Appointment = kAppointInterval;
        e.Interval = 60;
        return true;
    };

    // The host is moved from here and must not be read afterwards. Its lambdas still refer to dir,
    // ask and prompter in this function.
    editor::TfrmProject form(std::move(host));
    if (!form.CreateForm()) return 1;
    // The row is chosen only after CreateForm, when the list has a window. An argument that is not
    // a number is read as 0.
    if (argc > 2) form.lsvFileList.SelectOnly(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    ui::SystemModalRunner runner;
    // Run returns when the form is closed, which keeps the locals that the host points to alive
    // for as long as the editor is in use.
    runner.Run(form, nullptr);
    return 0;
}
