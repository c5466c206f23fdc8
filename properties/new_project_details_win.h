#pragma once
// The new-project dialog's details button: the properties dialog in project mode on the new
// project's records. The dialog takes it as its projectProperties hook, so that the editor's
// dialogs need not know the properties dialog, which opens them itself.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "editor/new_project.h"
#include "properties/property_form_win.h"
#include "ui/modal_runner_win.h"

#include <windows.h>

#include <functional>

namespace orv {

// The properties dialog in project mode on copies of both records, through `runner`; OK there
// copies them back.
std::function<bool(HWND owner, NewProjectRecords& records)>
ProjectPropertiesDetails(ui::ModalRunner& runner, PropertyServices services);

} // namespace orv
