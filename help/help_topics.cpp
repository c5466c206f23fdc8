#include "help/help_topics.h"

namespace orv::help {

namespace {

struct Topic {
    unsigned context;
    const char* page;
};

// The windows' topics: their help buttons and menu entries.
const Topic kTopics[] = {
    {1, "index.htm"},
    {3, "tray.htm"},
    {4, "editor.htm"},
    {5, "item_properties.htm"},
    {6, "project_properties.htm"},
    {7, "program_properties.htm"},
    {8, "new_project.htm"},
    {9, "wizard.htm"},
    {11, "select_run.htm"},
    {12, "time_setting.htm"},
    {13, "admin.htm"},
    {80, "restore.htm"},
    {81, "preview.htm"},
};

// Control numbers that open their own section ("#c<number>") of their window's page.
struct Range {
    unsigned first, last;
    const char* page;
};
const Range kControlRanges[] = {
    {10, 10, "project_properties.htm"},
    {14, 36, "project_properties.htm"},
    {51, 75, "program_properties.htm"},
    {101, 105, "new_project.htm"},
    {151, 152, "wizard.htm"},
    {161, 167, "wizard.htm"},
    {171, 173, "wizard.htm"},
    {201, 205, "time_setting.htm"},
    {211, 211, "select_run.htm"},
    {301, 306, "admin.htm"},
};

} // namespace

std::string HelpTopic(unsigned context) {
    for (const Topic& t : kTopics)
        if (t.context == context) return t.page;
    // Number 2 is only ever a control's (the item's address); the others of 1 to 9 are
    // windows' topics, which the item controls reach through their own base.
    if (context == 2) return "item_properties.htm#c2";
    if (context > kItemControlTopicBase && context <= kItemControlTopicBase + 9)
        return "item_properties.htm#c" + std::to_string(context - kItemControlTopicBase);
    for (const Range& r : kControlRanges)
        if (context >= r.first && context <= r.last)
            return std::string(r.page) + "#c" + std::to_string(context);
    return "index.htm";
}

} // namespace orv::help
