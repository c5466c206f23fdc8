// The prompter that tests use must catch every question a form asks beyond its script.
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

namespace orv::ui {
namespace {

namespace pc = prompt_code;

TEST(ScriptedPrompter, AnswersInOrderAndRecordsTheExactRequests) {
    ScriptedPrompter p;
    p.ExpectMessage("確認", "削除しますか？", pc::kBoxYesNo | pc::kIconQuestion, pc::kYes)
        .ExpectValue(PromptKind::Folder, "C:\\Backup");
    EXPECT_EQ(p.Message(7, "確認", "削除しますか？", pc::kBoxYesNo | pc::kIconQuestion), pc::kYes);
    PromptRequest folder;
    folder.kind = PromptKind::Folder;
    folder.text = "フォルダを選択";
    PromptAnswer a = p.Ask(folder);
    EXPECT_EQ(a.button, pc::kOk);
    EXPECT_EQ(a.value, "C:\\Backup");
    EXPECT_EQ(p.Verdict(), "");
    ASSERT_EQ(p.Requests().size(), 2u);
    EXPECT_EQ(p.Requests()[0].owner, 7u);
    EXPECT_EQ(p.CheckMessage(0, "確認", "削除しますか？", pc::kBoxYesNo | pc::kIconQuestion), "");
    EXPECT_NE(p.CheckMessage(0, "確認", "削除しますか？", pc::kBoxYesNo), "");
    EXPECT_NE(p.CheckMessage(1, "確認", "削除しますか？", 0), "");
    EXPECT_NE(p.CheckMessage(2, "", "", 0), "");
}

struct Refusal {
    const char* name;
    PromptKind scripted; // Message with no script means "nothing scripted"
    bool hasScript;
    unsigned askedFlags;
    int expectedButton;
};

class ScriptedPrompterRefusal : public ::testing::TestWithParam<Refusal> {};

// A question beyond the script or of another kind is a failure, answered with the button that
// does the least, so that the code under test takes its cancel path and the test reports it.
TEST_P(ScriptedPrompterRefusal, FailsAndAnswersWithTheLeastDoingButton) {
    const Refusal& c = GetParam();
    ScriptedPrompter p;
    if (c.hasScript) p.ExpectValue(c.scripted, "x");
    int button = p.Message(0, "題", "本文", c.askedFlags);
    EXPECT_EQ(button, c.expectedButton);
    EXPECT_TRUE(p.Failed());
    ASSERT_EQ(p.Failures().size(), 1u);
    EXPECT_NE(p.Failures()[0].find("本文"), std::string::npos) << p.Failures()[0];
    EXPECT_NE(p.Verdict(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedPrompterRefusal,
                         ::testing::Values(Refusal{"YesNoBeyondScript", PromptKind::Message, false,
                                                   pc::kBoxYesNo, pc::kNo},
                                           Refusal{"OkCancelBeyondScript", PromptKind::Message,
                                                   false, pc::kBoxOkCancel, pc::kCancel},
                                           Refusal{"YesNoCancelBeyondScript", PromptKind::Message,
                                                   false, pc::kBoxYesNoCancel, pc::kCancel},
                                           Refusal{"MessageWhereInputWasScripted",
                                                   PromptKind::Input, true,
                                                   pc::kBoxYesNo | pc::kIconWarning, pc::kNo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedPrompter, WrongWordsFailButStillGiveTheScriptedAnswer) {
    ScriptedPrompter p;
    p.ExpectMessage("題", "正しい文", pc::kBoxOkCancel, pc::kOk);
    EXPECT_EQ(p.Message(0, "別の題", "違う文", pc::kBoxOkCancel | pc::kIconError), pc::kOk);
    ASSERT_EQ(p.Failures().size(), 3u); // caption, text and flags each
    EXPECT_NE(p.Verdict().find("正しい文"), std::string::npos);
}

TEST(ScriptedPrompter, AStepNeverAskedShowsInTheVerdict) {
    ScriptedPrompter p;
    p.ExpectMessage("題", "まだ", pc::kBoxOk, pc::kOk);
    EXPECT_FALSE(p.Failed());
    EXPECT_EQ(p.Remaining(), 1u);
    EXPECT_NE(p.Verdict().find("never asked"), std::string::npos);
}

} // namespace
} // namespace orv::ui
