#pragma once
// The editor's pictures, drawn here with GDI at any size (16 × 16 at 96 DPI, larger for
// higher DPI), so that they stay sharp where a scaled bitmap would blur.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/image_list_win.h"

namespace orv::editor {

// The main tool bar's images, in the order of its buttons.
enum MainImage : int {
    kImgNewProject,
    kImgSaveProject,
    kImgCopy,
    kImgCut,
    kImgPaste,
    kImgDelete,
    kImgItemProperty,
    kImgAddSourceItem,
    kImgAddRegItem,
    kImgProjectProperty,
    kImgPreview,
    kImgOrvaneProperty,
    kImgHelp,
    kMainImageCount
};
// The item tool bar's images: the four timings, then the four flags.
enum ItemImage : int {
    kImgExecAlways,
    kImgExecPerfect,
    kImgExecRealtime,
    kImgExecNone,
    kImgSubFolder,
    kImgSync,
    kImgUseTable,
    kImgCompress,
    kItemImageCount
};
// The item list's images, one per category (Category 0, 1, 2), then the folder tree's.
enum ListImage : int {
    kImgFile,
    kImgFolder,
    kImgRegistry,
    kImgDrive,
    kImgFolderOpen,
    kImgDesktop,
    kImgDocuments,
    kListImageCount
};

// Image lists of square pictures `size` pixels wide (16 at 96 DPI).
ui::ImageList MakeMainImages(int size);
ui::ImageList MakeItemImages(int size);
ui::ImageList MakeListImages(int size);
// The picture size for a DPI: 16, 20, 24, 32 ...
int ImageSizeForDpi(int dpi);

} // namespace orv::editor
