#include "properties/new_project_details_win.h"

namespace orv {

std::function<bool(HWND, NewProjectRecords&)> ProjectPropertiesDetails(ui::ModalRunner& runner,
                                                                       PropertyServices services) {
    services.runner = &runner;
    return [&runner, services](HWND owner, NewProjectRecords& records) {
        TfrmProperty form(services);
        form.Mode = kModeProject;
        form.ProjectRecord = records.project;
        form.ExecuteRecord = records.execute;
        if (runner.Run(form, owner) != IDOK) return false;
        records.project = form.ProjectRecord;
        records.execute = form.ExecuteRecord;
        return true;
    };
}

} // namespace orv
