// The properties dialog in item mode: the one page of a source item's settings.
#include "properties/property_form_win.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "properties/property_form_ids_win.h"
#include "strings/orvane_string.h"
#include "ui/binding_win.h"

namespace orv {

using namespace propwin;

namespace {

// clang-format off
const std::vector<LRow> kItemRows{
    {K::GroupBox, &F::grpItemBasic, {12, 32, 364, 170}, C(str::kPropGrpItemBasic)},
    {K::Label, &F::lblTiming, {24, 54, 150, 14}, C(str::kPropLblTiming)},
    {K::ComboList, &F::cmbTiming, {180, 50, 184, 21}, "", C(str::kPropHintTiming), 1, kCmbTiming},
    {K::Label, &F::lblAddress, {24, 80, 300, 14}, C(str::kPropLblAddress)},
    {K::Edit, &F::edtAddress, {24, 96, 340, 21}, "", C(str::kPropHintAddress), 2, kEdtAddress},
    {K::Label, &F::lblDestinationSubFolder, {24, 124, 300, 14},
     C(str::kPropLblDestinationSubFolder)},
    {K::ComboEdit, &F::cmbDestinationSubFolder, {24, 140, 340, 21}, "",
     C(str::kPropHintDestinationSubFolder), 3, kCmbDestinationSubFolder},
    {K::CheckBox, &F::chkCompress, {24, 172, 340, 18}, C(str::kPropChkCompress),
     C(str::kPropHintCompress), 4, kChkCompress},
    {K::GroupBox, &F::grpFolderSetting, {12, 208, 364, 148}, C(str::kPropGrpFolderSetting)},
    {K::CheckBox, &F::chkSubFolder, {24, 228, 300, 18}, C(str::kPropChkSubFolder),
     C(str::kPropHintSubFolder), 5, kChkSubFolder},
    {K::CheckBox, &F::chkSynchronize, {24, 250, 150, 18}, C(str::kPropChkSynchronize),
     C(str::kPropHintSynchronize), 6, kChkSynchronize},
    {K::CheckBox, &F::chkUseTable, {180, 250, 180, 18}, C(str::kPropChkUseTable),
     C(str::kPropHintUseTable), 7, kChkUseTable},
    {K::Label, &F::lblFileMask, {24, 282, 100, 14}, C(str::kPropLblFileMask)},
    {K::Edit, &F::edtFileMask, {130, 278, 234, 21}, "", C(str::kPropHintFileMask), 8,
     kEdtFileMask},
    {K::Label, &F::lblExcludeMask, {24, 310, 100, 14}, C(str::kPropLblExcludeMask)},
    {K::Edit, &F::edtExcludeMask, {130, 306, 234, 21}, "", C(str::kPropHintExcludeMask), 9,
     kEdtExcludeMask},
};// clang-format on

using IB = ui::Binding<F, TQItem>;
using ui::TextRule;

const std::vector<IB> kItemBindings{
    {&F::cmbTiming, &TQItem::Timing},
    {&F::chkCompress, &TQItem::Compression},
    {&F::cmbDestinationSubFolder, &TQItem::DestinationSubFolder},
};
// Only while the folder controls are enabled (a folder item).
const std::vector<IB> kFolderBindings{
    {&F::chkSubFolder, &TQItem::SubFolder},
    {&F::edtFileMask, &TQItem::FileMask, TextRule::Masks, str::kPropLblFileMask},
    {&F::edtExcludeMask, &TQItem::ExcludeMask, TextRule::Masks, str::kPropLblExcludeMask},
    {&F::chkSynchronize, &TQItem::Synchronize},
    {&F::chkUseTable, &TQItem::UseTable},
};

const std::vector<Cmd> kItemCommands{
    {kEdtAddress + kEllipsis, &F::edtAddressButtonClick},
};

} // namespace

void TfrmProperty::BuildItem() {
    MakePage(kPageItem, kItemRows);
    Commands<F>(kItemCommands);
    // An item without an address backs up nothing: it is refused before anything else.
    const std::string addressName = ui::FieldName(str::kPropLblAddress);
    Check({&edtAddress,
           [this, addressName] { return ui::RequiredProblem(addressName, edtAddress.Text()); }});
    // A registry item's "sub-folder" is the file it exports to below the destination.
    const std::string fileName = ui::FieldName(str::kPropLblDestinationSubFolder);
    Check({&cmbDestinationSubFolder, [this, fileName] {
               return ItemRecord.Category == kCategoryRegistry
                          ? ui::RequiredProblem(fileName, cmbDestinationSubFolder.Text())
                          : std::string();
           }});
    CheckBindings<F>(kFolderBindings);
}

void TfrmProperty::FormShowItem() {
    for (auto name :
         {str::kTimingAlways, str::kTimingCompleteOnly, str::kTimingRealtime, str::kTimingNever})
        cmbTiming.Add(std::string(name));
    for (const std::string& sub : DestinationSubFolders)
        cmbDestinationSubFolder.Add(sub);
    shownPages_ = {kPageItem};
    pgcProperty.AddTab(std::string(str::kPropTabItem));
    ShowPage(kPageItem);

    const bool folder = ItemRecord.Category == kCategoryFolder;
    EnableAll({&grpFolderSetting, &chkSubFolder, &edtFileMask, &edtExcludeMask, &chkSynchronize,
               &chkUseTable, &lblFileMask, &lblExcludeMask},
              folder);
    edtAddress.SetText(ItemRecord.Address);
    ui::LoadAll(*this, ItemRecord, kItemBindings);
    if (folder) ui::LoadAll(*this, ItemRecord, kFolderBindings);
    if (ItemRecord.Category == kCategoryRegistry) chkCompress.Enable(false);
    SetWindowTextW(Handle(),
                   Wide(props::Format(str::kPropItemCaption, {ItemRecord.Address})).c_str());
}

void TfrmProperty::edtAddressButtonClick() {
    if (ItemRecord.Category == kCategoryRegistry) {
        if (services_.shell) services_.shell->Open("regedit", "");
        return;
    }
    if (io::DirectoryExists(edtAddress.Text())) {
        std::string folder = PickFolder(std::string(str::kPropPickFolderAddress));
        if (!folder.empty()) edtAddress.SetText(AdjustTrailingDelimiter(folder, true));
        return;
    }
    std::string file =
        PickFile(std::string(str::kPropPickFileAddress), std::string(str::kPropAllFilesFilter));
    if (!file.empty()) edtAddress.SetText(file);
}

void TfrmProperty::OkItem() {
    if (ItemRecord.Category == kCategoryRegistry && cmbTiming.ItemIndex() == kTimingRealtime) {
        int answer = services_.prompter->Message(Owner(), std::string(str::kPropItemErrorCaption),
                                                 std::string(str::kPropRegistryRealtimeText),
                                                 MB_YESNO | MB_ICONQUESTION);
        cmbTiming.SetItemIndex(answer == IDYES ? kTimingAlways : kTimingCompleteOnly);
    }
    if (ItemRecord.Category == kCategoryFolder && cmbDestinationSubFolder.Text().empty()) {
        services_.prompter->Message(Owner(), std::string(str::kPropFolderItemErrorCaption),
                                    std::string(str::kPropFolderNeedsSubFolderText),
                                    MB_OK | MB_ICONERROR);
        FocusControl(cmbDestinationSubFolder.Handle());
        return;
    }
    TQItem item = ItemRecord;
    item.Address = AdjustTrailingDelimiter(edtAddress.Text(), false);
    const bool folderControls = grpFolderSetting.Enabled();
    ui::StoreAll(*this, item, kItemBindings);
    if (folderControls) ui::StoreAll(*this, item, kFolderBindings);
    if (props::PathProblem problem = props::ItemPathProblem(item, ProjectDestination)) {
        ShowPathProblem(problem);
        return;
    }
    ItemRecord = std::move(item);
    EndModal(IDOK);
}

} // namespace orv
