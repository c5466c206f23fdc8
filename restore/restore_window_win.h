#pragma once
// TfrmRestore: one project's copies (the destination as it is, and each history generation,
// plain or archived) as a folder tree and a file list with sizes and times; the chosen files
// or folder are restored to where they came from or into another folder. A file chosen in the
// list shows every version of it the project holds, any of which can be restored; a search by
// name lists the files of every place that match, each with its versions.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "platform/help_win.h"
#include "project/project_records.h"
#include "restore/restore_catalog.h"
#include "restore/restore_operation_win.h"
#include "restore/restore_storage_win.h"
#include "restore/restore_versions.h"
#include "ui/controls_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct RestoreServices {
    ui::Prompter* prompter = nullptr;
    platform::Help* help = nullptr;
    std::string helpFile;
    // Adds the lines of one restore to the log (the program decides whether it keeps one).
    std::function<void(const std::vector<std::string>&)> writeLog;
    ui::ErrorSink* errors = nullptr;
};

class TfrmRestore : public ui::Window {
  public:
    static constexpr unsigned kHelpContext = 80;

    TfrmRestore(RestoreServices services, TQProjectSection project, TQItems items);
    ~TfrmRestore() override;

    // Creates the window (hidden until Show) and lists the places.
    bool FormCreate(int dpi = 0);
    void Show();

    // What the user does, as the controls' handlers call them (tests call them too).
    void SelectPlace(int index);             // cmbPlace
    bool SelectFolder(size_t item, const std::string& relative); // a node of tvwFolders
    void SelectFiles(const std::vector<std::string>& names); // rows of lsvFiles by name
    RestoreOutcome btnRestoreClick();
    RestoreOutcome btnRestoreToClick();
    // Lists the files of every place whose name matches (an empty pattern goes back to the
    // folder's files); returns the count of hits listed.
    size_t Search(const std::string& pattern); // edtSearch, btnSearch
    void SelectVersions(const std::vector<size_t>& rows); // rows of lsvVersions

    ui::Label lblPlace, lblTree, lblList, lblStatus;
    ui::ComboBox cmbPlace;
    ui::TreeView tvwFolders;
    ui::ListView lsvFiles;
    ui::Button btnRestore, btnRestoreTo, btnHelp, btnClose;
    ui::Label lblSearch, lblVersions;
    ui::Edit edtSearch;
    ui::Button btnSearch;
    ui::ListView lsvVersions;

    const std::vector<RestorePlace>& Places() const { return places_; }
    const std::vector<RestoreItem>& Items() const { return listed_; }
    // The versions lsvVersions shows, in its rows' order.
    const std::vector<StoredVersion>& Versions() const { return versionRows_; }

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int HandlerCode(UINT, WPARAM, LPARAM) const override { return 2900; }

    struct Node {
        size_t item;          // in listed_
        std::string relative; // the folder below the item's source base; "" for the item
    };
    void FillTree();
    void FillList();
    void Arrange(int width, int height);
    std::vector<const RestoreEntry*> Chosen(const RestoreItem** item) const;
    // What the restore buttons restore: the versions chosen, else the files chosen.
    std::vector<RestoreRequest> Requests(const std::string& folder, std::string* from) const;
    RestoreOutcome Restore(const std::string& folder);
    const RestoreCatalog& Catalog();
    void FillVersions();

    RestoreServices services_;
    TQProjectSection project_;
    TQItems items_;
    FileSystemRestoreStorage storage_;
    std::vector<RestorePlace> places_;
    std::vector<RestoreItem> listed_;
    std::vector<Node> nodes_;
    std::vector<const RestoreEntry*> rows_;
    // The catalogue of every place, made on its first use; the rows of a search.
    std::optional<RestoreCatalog> catalog_;
    bool searching_ = false;
    bool settingSearch_ = false; // edtSearch's text set by the window, not typed
    std::vector<const CatalogFile*> hits_;
    std::vector<StoredVersion> versionRows_;
    int place_ = -1;
    int node_ = -1;
    int dpi_ = 96;
    platform::UniqueFont font_;
    ui::Tooltips tips_;
};

} // namespace orv
