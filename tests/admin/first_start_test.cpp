// A user's first start (no settings key yet): the project file type is registered and the
// Startup question is asked; either answer is followed. A later start asks nothing.
#include "main_form_fixture.h"

#include "editor/shell_link_reader.h"
#include "strings/orvane_string.h"

namespace orv::test {
namespace {

class FirstStartTest : public MainFormTest, public ::testing::WithParamInterface<bool> {
  protected:
    FirstStartTest() {
        RemoveProjectFileTypeAndStartupLink();
        WriteFile(ProgramFile(), "MZ");
    }
    ~FirstStartTest() override { RemoveProjectFileTypeAndStartupLink(); }
};

TEST_P(FirstStartTest, RegistersTheFileTypeAndFollowsTheStartupAnswer) {
    const bool yes = GetParam();
    prompter.ExpectMessage(std::string(str::kStartupQuestionCaption),
                           std::string(str::kStartupQuestionText), MB_ICONQUESTION | MB_YESNO,
                           yes ? IDYES : IDNO);
    Start();
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(UserClassDefault(".ovp"), "OrvaneProject");
    EXPECT_EQ(UserClassDefault("OrvaneProject"), "Orvane プロジェクトファイル");
    EXPECT_EQ(UserClassDefault("OrvaneProject\\DefaultIcon"), ProgramFile() + ",1");
    EXPECT_EQ(UserClassDefault("OrvaneProject\\shell\\open\\command"), std::nullopt);

    const auto link = ReadShellLink(StartupLinkPath());
    EXPECT_EQ(link.has_value(), yes);
    if (link) {
        EXPECT_TRUE(SamePath(link->path, ProgramFile())) << link->path;
        EXPECT_EQ(link->workDir, ProgramDir());
        EXPECT_EQ(link->description, "Orvane.exe");
    }

    // The settings key exists once the program has ended; the next start asks nothing.
    form.reset();
    EXPECT_EQ(ReadIntSetting("AdminHotkey"), kDefaultAdminHotkey);
    Start();
    EXPECT_EQ(prompter.Requests().size(), 1u);
    EXPECT_EQ(prompter.Verdict(), "");
}

INSTANTIATE_TEST_SUITE_P(Answer, FirstStartTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

} // namespace
} // namespace orv::test
