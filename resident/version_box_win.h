#pragma once
// The version box (TfrmVersion): the product, the resident program's version and build and
// the engine's version, read from the programs' version resources; shown modally from the
// tray menu and released when it closes. Also the update-notice entry in the registry.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "resident/version_box.h"
#include "ui/button_win.h"
#include "ui/dialog_win.h"
#include "ui/label_win.h"
#include "ui/modal_runner_win.h"
#include "ui/paint_box_win.h"
#include "ui/window_win.h"

#include <optional>
#include <string>

namespace orv {

// The file version of a program's version resource; none when it has none.
std::optional<FileVersion> ReadFileVersion(const std::string& path);
// The path of the running program.
std::string ThisProgramFile();
// The texts for the resident program `residentFile` and the engine `engineFile`; the
// resident's own version falls back to the version it was built as when its file has none.
VersionBoxTexts ReadVersionBoxTexts(const std::string& residentFile, const std::string& engineFile);

// Writes the update-notice entry under `key` (below HKEY_CURRENT_USER); throws on failure.
void WriteUpdateEntry(const UpdateEntry& entry, const std::string& key = kUpdateEntryKey);

class TfrmVersion : public ui::Dialog {
  public:
    // `icon`, not owned, is drawn at the left (may be null).
    TfrmVersion(VersionBoxTexts texts, HICON icon);
    const VersionBoxTexts& Texts() const { return texts_; }

    ui::PaintBox imgIcon;
    ui::Label lblProduct;
    ui::Label lblResident;
    ui::Label lblEngine;
    ui::Label lblCopyright;
    ui::Button btnOK;

  private:
    void OnInit() override;
    LRESULT OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    VersionBoxTexts texts_;
    HICON icon_;
    platform::UniqueFont titleFont_;
};

} // namespace orv
