// The commands of the editor: the table of what each command runs, and each command.
#include "editor/project_editor_win.h"

#include "editor/project_editor_parts_win.h"

#include "common/compare.h"
#include "common/file_io.h"
#include "common/win_text_win.h"

#include <algorithm>

namespace orv::editor {

using namespace detail;

// The enabled state is tested again here, so a command that is disabled does nothing whichever way
// it was asked for.
void TfrmProject::Execute(int id) {
    Guard(kErrCommand, [&] {
        if (!CommandEnabled(id)) return;
        OnCommand(id);
    });
}

void TfrmProject::OnCommand(int id) {
    // The item tool buttons come from their own table and are looked up first. One handler serves
    // many of them: the button's tag says which timing or property value to set.
    for (const ItemButtonSpec& b : ItemToolButtons()) {
        if (b.id != id) continue;
        if (b.timing)
            ChangeExecTiming(b.tag);
        else
            ItemPropertyChange(b.id, b.tag);
        return;
    }
    // What each command of the menus, the tool bars and the keys runs.
    static const std::pair<int, void (TfrmProject::*)()> kCommands[] = {
        {actNewProject, &TfrmProject::actNewProjectExecute},
        {actSaveProject, &TfrmProject::actSaveProjectExecute},
        {actSaveAs, &TfrmProject::actSaveAsExecute},
        {actCopy, &TfrmProject::actCopyExecute},
        {actCut, &TfrmProject::actCutExecute},
        {actPaste, &TfrmProject::actPasteExecute},
        {actDelete, &TfrmProject::actDeleteExecute},
        {actSelectAll, &TfrmProject::actSelectAllExecute},
        {actItemProperty, &TfrmProject::actItemPropertyExecute},
        {actAddSourceItem, &TfrmProject::actAddSourceItemExecute},
        {actAddRegItem, &TfrmProject::actAddRegItemExecute},
        {actUndo, &TfrmProject::actUndoExecute},
        {actCheckSource, &TfrmProject::actCheckSourceExecute},
        {actActive, &TfrmProject::actActiveExecute},
        {actProjectProperty, &TfrmProject::actProjectPropertyExecute},
        {actAutomatic, &TfrmProject::actAutomaticExecute},
        {actOrvaneProperty, &TfrmProject::actOrvanePropertyExecute},
        {actHelp, &TfrmProject::ShowHelpContents},
        {SearchforHelpOn1, &TfrmProject::ShowHelpSearch},
        {C1, &TfrmProject::CloseEditor},
        {OrvaneQ1, &TfrmProject::QuitOrvane},
        {mnuAccessSource, &TfrmProject::OpenSource},
        {mnuAccessSourceRight, &TfrmProject::OpenSource},
        {mnuAccessDestination, &TfrmProject::OpenDestination},
        {mnuAccessDestinationRight, &TfrmProject::OpenDestination},
        {mnuPreviewProject, &TfrmProject::PreviewProject},
        {mnuPreviewItems, &TfrmProject::PreviewItems},
        {mnuRestoreProject, &TfrmProject::RestoreProject},
        {mnuSelectProject, &TfrmProject::SelectAndRun},
        {L2, &TfrmProject::ClearLog},
        {L1, &TfrmProject::RegisterAssociation},
        {About1, &TfrmProject::ShowAbout},
    };
    // Linear search for the one method to run; an id found in neither table is ignored.
    for (const auto& [command, run] : kCommands)
        if (command == id) {
            (this->*run)();
            return;
        }
}

void TfrmProject::actSaveProjectExecute() {
    QuerySave(false);
}

void TfrmProject::ShowHelpContents() {
    if (host_.help) host_.help->ShowContext(Owner(), host_.helpFile, 1);
}

void TfrmProject::ShowHelpSearch() {
    if (host_.help) host_.help->ShowContext(Owner(), host_.helpFile, 4);
}

void TfrmProject::PreviewProject() {
    OpenProjectWindow(mnuPreviewProject);
}

void TfrmProject::PreviewItems() {
    OpenProjectWindow(mnuPreviewItems);
}

void TfrmProject::RestoreProject() {
    OpenProjectWindow(mnuRestoreProject);
}

// Shared by the two previews and the restore. The restore gets the project record alone; a preview
// also gets a list of item addresses, which stays empty for the preview of the whole project.
void TfrmProject::OpenProjectWindow(int id) {
    std::optional<TQProjectSection> p = CurrentProject();
    // They read the project file: unsaved changes are saved first, or nothing opens.
    if (!p || !QuerySave(true)) return;
    if (id == mnuRestoreProject) {
        if (host_.restore) host_.restore(*p);
        return;
    }
    std::vector<std::string> addresses;
    // Column 0 of the list is the row's caption, so sub item n of a row stands in column n + 1.
    if (id == mnuPreviewItems)
        for (int i : lsvFileList.SelectedIndexes())
            addresses.push_back(lsvFileList.ItemText(i, 1 + kColAddress));
    if (host_.preview) host_.preview(*p, std::move(addresses));
}

void TfrmProject::SelectAndRun() {
    if (!host_.selectAndRun) return;
    KeepFocus keep(Handle());
    host_.selectAndRun(Handle());
}

void TfrmProject::RegisterAssociation() {
    if (host_.registerAssociation) host_.registerAssociation();
}

void TfrmProject::ShowAbout() {
    if (!host_.showAbout) return;
    KeepFocus keep(Handle());
    host_.showAbout(Handle());
}

// Fills the editor's own item store, not the Windows clipboard. The store is emptied first, so
// copying with nothing selected leaves nothing to paste.
void TfrmProject::actCopyExecute() {
    ClipItems_.clear();
    for (int i : lsvFileList.SelectedIndexes())
        ClipItems_.push_back(ListItemToItem(rows_.Row(static_cast<size_t>(i))));
}

void TfrmProject::actCutExecute() {
    // The copy has to come first: it reads the selected rows that the delete then removes.
    actCopyExecute();
    actDeleteExecute();
}

void TfrmProject::actPasteExecute() {
    // A copy, so that the loop in AddItems is unaffected should ClipItems_ change while a prompt
    // is open.
    const TQItems items = ClipItems_;
    AddItems(items);
}

// Appends items one by one, std::nullopt asking SetListItem for a new row where an index would
// overwrite one. An item that SetListItem turns down is skipped and the rest still go in; the
// project counts as changed only if at least one was placed. The placing_ guard covers one item at
// a time and has ended before the selection is refreshed.
void TfrmProject::AddItems(const TQItems& items) {
    for (const TQItem& item : items)
        if (Placing placing(placing_); SetListItem(rows_, item, std::nullopt, *host_.prompter))
            SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::actDeleteExecute() {
    std::vector<int> selected = lsvFileList.SelectedIndexes();
    if (selected.empty()) return;
    lsvFileList.BeginUpdate();
    // Deleted from the highest index down, so the indexes still to come stay valid. With rows 1, 3
    // and 4 selected the order is 4, 3, 1; starting at 1 would shift the others, and index 3 would
    // then hit the old row 4.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        lsvFileList.DeleteItem(*it);
    lsvFileList.EndUpdate();
    SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::actSelectAllExecute() {
    // Index -1 stands for every row, as in the list view's own item state message.
    lsvFileList.Select(-1, true);
}

// Edits a copy of the selected row's item in the host's dialog, then finds the row again and
// writes the copy back. The project path, the tab's text and the item's address are taken before
// the dialog opens, because afterwards the list may hold other rows.
void TfrmProject::actItemPropertyExecute() {
    const int sel = lsvFileList.Selected();
    if (sel < 0 || !host_.itemProperties) return;
    TQItem item = ListItemToItem(rows_.Row(static_cast<size_t>(sel)));
    std::vector<std::string> subFolders;
    // Gathers the destination sub folders in use, once each without regard to case and in row
    // order: "Docs", "docs", "Mail" gives "Docs" and "Mail", the first spelling being kept.
    for (size_t i = 0; i < rows_.Count(); ++i) {
        std::string s = rows_.Row(i).SubItems[kColDestinationSubFolder];
        if (std::none_of(subFolders.begin(), subFolders.end(),
                         [&](const std::string& have) { return EqualsNoCase(have, s); }))
            subFolders.push_back(std::move(s));
    }
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    const std::string address = rows_.Row(static_cast<size_t>(sel)).SubItems[kColAddress];
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.itemProperties(Handle(), item, subFolders);
    }
    if (!ok) return;
    // Reloads may have come while the dialog was open: the edit goes to the row it was
    // opened on, found again by its address in the same project, or nowhere.
    if (!StillEditing(path, name)) return;
    // The old index is tried first, which matters when an address occurs twice: opened on row 4
    // with a twin in row 2, the edit stays on row 4. Only if row 4 is gone or holds another
    // address does the search take the first match from the top.
    std::optional<size_t> row;
    if (static_cast<size_t>(sel) < rows_.Count() &&
        rows_.Row(static_cast<size_t>(sel)).SubItems[kColAddress] == address)
        row = static_cast<size_t>(sel);
    for (size_t i = 0; !row && i < rows_.Count(); ++i)
        if (rows_.Row(i).SubItems[kColAddress] == address) row = i;
    if (!row) {
        host_.prompter->Message(Owner(), std::string(str::kEditTargetGoneCaption),
                                str::Format1(str::kItemGoneText, address), MB_ICONERROR | MB_OK);
        return;
    }
    // Passing the row index makes SetListItem overwrite that row instead of adding one.
    if (Placing placing(placing_); SetListItem(rows_, item, *row, *host_.prompter))
        SetChanged(true);
    lsvFileListSelectItem();
}

// Tells whether the project a dialog was opened on is still the current one, by path and without
// regard to case. An empty path never matches. On a mismatch the user is told with the tab text
// saved earlier, as the tab itself may be gone, and the caller must drop the edit.
bool TfrmProject::StillEditing(const std::string& path, const std::string& name) {
    if (!path.empty() && EqualsNoCase(CurrentPath(), path)) return true;
    host_.prompter->Message(Owner(), std::string(str::kEditTargetGoneCaption),
                            str::Format1(str::kProjectGoneText, name), MB_ICONERROR | MB_OK);
    return false;
}

void TfrmProject::actAddSourceItemExecute() {
    if (!host_.addItemWizard || CurrentPath().empty()) return;
    // Remembered before the wizard opens, so that its answer cannot land in another project that
    // became current meanwhile.
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    std::optional<NewItemInput> input;
    {
        KeepFocus keep(Handle());
        input = host_.addItemWizard(Handle(), NewItemPage::Path, {});
    }
    if (!input || !StillEditing(path, name)) return;
    AddItems(ItemsFromPaths(*input, false, [](const std::string& p) {
        // Folders are tested before files, and a path that is neither counts as missing, which
        // includes one on a drive that is not connected.
        if (io::DirectoryExists(p)) return PathKind::Folder;
        return io::FileExists(p) ? PathKind::File : PathKind::Missing;
    }));
}

void TfrmProject::actAddRegItemExecute() {
    if (!host_.addItemWizard || CurrentPath().empty()) return;
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    std::optional<NewItemInput> input;
    {
        KeepFocus keep(Handle());
        input = host_.addItemWizard(Handle(), NewItemPage::Registry, {});
    }
    if (!input || !StillEditing(path, name)) return;
    // The registry page yields a single item, so it goes through AddNewItem field by field rather
    // than through AddItems.
    const TQItem item = RegistryItemFrom(*input);
    Placing placing(placing_);
    if (AddNewItem(rows_, *host_.prompter, item.Category, item.Timing, item.Address, false, "", "",
                   false, false, false, item.DestinationSubFolder))
        SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::FileDrop1FileDrop(const std::vector<std::string>& names) {
    // A drop does not come through Execute, so it needs a guard of its own.
    Guard(kErrFileDrop, [&] {
        if (!host_.addItemWizard || CurrentPath().empty()) return;
        const std::string path = CurrentPath();
        const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
        // After a drag the program it came from is usually still in front, and the wizard would
        // open behind it.
        SetForegroundWindow(Handle());
        std::optional<NewItemInput> input;
        {
            KeepFocus keep(Handle());
            input = host_.addItemWizard(Handle(), NewItemPage::Path, names);
        }
        if (!input || !StillEditing(path, name)) return;
        AddItems(ItemsFromPaths(*input, true, [](const std::string& p) {
            if (io::DirectoryExists(p)) return PathKind::Folder;
            return io::FileExists(p) ? PathKind::File : PathKind::Missing;
        }));
    });
}

// Goes back to the stored project as a whole, not step by step: the change mark is dropped and the
// items are loaded again, so all edits since the last save are lost. Hence the question first.
void TfrmProject::actUndoExecute() {
    if (host_.prompter->Message(Owner(), std::string(str::kRevertCaption),
                                std::string(str::kRevertText),
                                MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return;
    SetChanged(false);
    if (std::optional<TQProjectSection> p = CurrentProject()) LoadProjectItems(*p);
    lsvFileListSelectItem();
}

void TfrmProject::actCheckSourceExecute() {
    if (host_.prompter->Message(Owner(), std::string(str::kCheckSourceCaption),
                                std::string(str::kCheckSourceText),
                                MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return;
    // Runs from the last row up, so that deleting row i does not move the rows still to be
    // checked. Only the list changes here; the project file keeps the items until the next save,
    // and undo brings them back.
    for (int i = lsvFileList.Count() - 1; i >= 0; --i) {
        ItemRow row = rows_.Row(static_cast<size_t>(i));
        // A registry address is no file path and would always look missing.
        if (IsRegistryRow(row)) continue;
        const std::string& address = row.SubItems[kColAddress];
        if (io::DirectoryExists(address) || io::FileExists(address)) continue;
        lsvFileList.DeleteItem(i);
        SetChanged(true);
    }
    lsvFileListSelectItem();
}

void TfrmProject::actActiveExecute() {
    // CommandChecked still gives the old state, so its negation is the state to set.
    const bool now = !CommandChecked(actActive);
    SetChecked(actActive, now);
    int t = tbcProjectEditor.Index();
    if (t >= 0 && t < clbProjectList.Count()) {
        // The flag marks the change of the panel's box as the editor's own, not a click by the
        // user. The panel's rows and the tabs share one index.
        updatingPanel_ = true;
        clbProjectList.SetChecked(t, now);
        updatingPanel_ = false;
    }
    // Stored at once, as a click on the panel's mark is.
    if (std::optional<TQProjectSection> p = CurrentProject())
        host_.manager->WriteActive(p->ProjectPath, now);
}

void TfrmProject::actProjectPropertyExecute() {
    if (!QuerySave(true)) return;
    std::optional<TQProjectSection> project = CurrentProject();
    if (!project || !host_.projectProperties) return;
    const size_t t = static_cast<size_t>(tbcProjectEditor.Index());
    // Tabs and ExecuteSections run in parallel. A tab index of -1 becomes a huge size_t, fails the
    // comparison and yields the default section.
    TQExecuteSection execute = t < host_.manager->ExecuteSections.size()
                                   ? host_.manager->ExecuteSections[t]
                                   : TQExecuteSection{};
    // Both records as the dialog receives them, the base that the two writes at the end compare
    // with. They have to be copied before the dialog changes project and execute in place.
    const TQProjectSection before = *project;
    const TQExecuteSection executeBefore = execute;
    const std::string name = tbcProjectEditor.TabText(static_cast<int>(t));
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.projectProperties(Handle(), *project, execute);
    }
    if (!ok || !StillEditing(before.ProjectPath, name)) return;
    // Only what the dialog changed, into the file as it is now: a run that ended while the
    // dialog was open keeps its dates, the engine its count of standard runs.
    project->ProjectPath = before.ProjectPath;
    host_.manager->WriteProjectChanges(before, *project);
    host_.manager->WriteExecuteChanges(executeBefore, execute, *project);
}

void TfrmProject::actAutomaticExecute() {
    const bool now = !CommandChecked(actAutomatic);
    SetChecked(actAutomatic, now);
    // Set before the tray icon is updated, so that an icon drawn from the settings shows the new
    // state.
    if (host_.settings) host_.settings->Automatic = now;
    if (host_.updateTrayIcon) host_.updateTrayIcon();
}

void TfrmProject::actOrvanePropertyExecute() {
    if (!QuerySave(true)) return;
    if (host_.programProperties) {
        KeepFocus keep(Handle());
        host_.programProperties(Handle());
    }
    // Runs however the dialog closed, since its result is not looked at and the project list may
    // have changed.
    UpdateProjectList();
}

void TfrmProject::actNewProjectExecute() {
    if (!host_.newProject) return;
    TQProjectSection project;
    TQExecuteSection execute;
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.newProject(Handle(), project, execute);
    }
    if (!ok) return;
    // The hook fills the two records; the project is stored and listed only here, after OK.
    WriteNewProject(*host_.manager, {project, execute});
}

// Copies the project file byte for byte to another name. The copy is read from disk, not from the
// list, so pending changes must be saved first. The manager is not told of the copy: it is not
// listed, and the editor stays on the original project.
void TfrmProject::actSaveAsExecute() {
    if (!QuerySave(true)) return;
    std::optional<TQProjectSection> project = CurrentProject();
    if (!project) return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::SaveFile;
    r.owner = Owner();
    r.caption = std::string(str::kEditorSaveAsTitle);
    r.filter = std::string(str::kEditorSaveAsFilter);
    ui::PromptAnswer a;
    {
        KeepFocus keep(Handle());
        a = host_.prompter->Ask(r);
    }
    if (a.button != IDOK || a.value.empty()) return;
    // The dialog asked about the name as typed; the copy goes to the name with ".ovp", which
    // may be another file: that one is asked about here.
    const std::string target = SaveAsFileName(a.value);
    // A typed "D:\Jobs\Copy" that turns into "D:\Jobs\Copy.ovp" needs this second question; a name
    // that is unchanged, apart from case, was already covered by the file dialog.
    if (!EqualsNoCase(target, a.value) && io::FileExists(target) &&
        host_.prompter->Message(Owner(), std::string(str::kEditorSaveAsTitle),
                                str::Format1(str::kEditorSaveAsReplaceText, target),
                                MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    // The copy is written as every project file is (whole, replacing the target at once);
    // a copy that fails is told, with the system's reason.
    std::string bytes;
    int err = io::ReadWholeFile(project->ProjectPath, bytes);
    // Tried only after a complete read, so a failed read leaves an existing target as it was.
    if (err == 0) err = io::ReplaceFileAtomically(target, bytes);
    if (err != 0)
        host_.prompter->Message(
            Owner(), std::string(str::kEditorSaveAsTitle),
            str::FormatAll(str::kEditorSaveAsFailedText,
                           {target, SystemErrorText(static_cast<unsigned long>(err))}),
            MB_ICONERROR | MB_OK);
}

void TfrmProject::OpenSource() {
    const int sel = lsvFileList.Selected();
    if (sel < 0 || !host_.shell) return;
    ItemRow row = rows_.Row(static_cast<size_t>(sel));
    if (IsRegistryRow(row)) return;
    host_.shell->Open(row.SubItems[kColAddress], "");
}

// Works out where the selected row's backup goes and opens that path. The sub folder comes from
// the row as listed, unsaved edits included, and the row's caption tells a file from the other
// categories.
void TfrmProject::OpenDestination() {
    const int sel = lsvFileList.Selected();
    std::optional<TQProjectSection> project = CurrentProject();
    if (sel < 0 || !host_.shell || !project) return;
    ItemRow row = rows_.Row(static_cast<size_t>(sel));
    if (IsRegistryRow(row)) return;
    host_.shell->Open(
        DestinationPathFor(project->Destination, row.SubItems[kColDestinationSubFolder],
                           row.Caption == str::kCategoryFile, row.SubItems[kColAddress]),
        "");
}

void TfrmProject::ClearLog() {
    // Without a log file there is nothing to clear, so no question is asked.
    if (!host_.settings || !io::FileExists(host_.settings->LogPath)) return;
    if (host_.prompter->Message(Owner(), std::string(str::kClearLogCaption),
                                std::string(str::kClearLogText),
                                MB_ICONQUESTION | MB_YESNO) == IDYES)
        io::RemoveFile(host_.settings->LogPath);
}

void TfrmProject::CloseEditor() {
    // Posted, not sent: the window closes only after this command has returned, not while its own
    // method is still running.
    if (QuerySave(true)) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TfrmProject::QuitOrvane() {
    // A refused save stops the whole quit, before the window or the program is told to end.
    if (!QuerySave(true)) return;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    if (host_.terminate) host_.terminate();
}

void TfrmProject::MinimizeApplication() {
    // Every window of the program goes down together, as the application does on Windows.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM) -> BOOL {
            // Hidden windows are left alone, since minimizing would make them show up, and those
            // already minimized need nothing. Returning TRUE keeps the enumeration going to the
            // thread's last window.
            if (IsWindowVisible(w) && !IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
            return TRUE;
        },
        0);
}

} // namespace orv::editor
