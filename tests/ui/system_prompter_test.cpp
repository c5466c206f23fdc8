// The real prompter under the null driver: the boxes are real windows, answered here from a
// second thread as a user would, by finding them and pressing their buttons.
#include "ui/system_prompter_win.h"

#include "common/win_text_win.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace orv::ui {
namespace {

// The process id and tick count set the caption apart from those of other runs, because
// WaitForDialog picks its window by class and caption alone.
std::wstring UniqueCaption(const wchar_t* base) {
    return base + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
}

HWND WaitForDialog(const std::wstring& caption) {
    HWND h = nullptr;
    test::WaitUntil([&] { return (h = FindWindowW(L"#32770", caption.c_str())) != nullptr; });
    return h;
}

std::wstring DialogText(HWND box, int id) {
    wchar_t buf[512] = {};
    GetDlgItemTextW(box, id, buf, 512);
    return buf;
}

TEST(SystemPrompter, MessageBoxShowsTheWordsAndReturnsThePressedButton) {
    std::wstring caption = UniqueCaption(L"確認");
    std::wstring seenText;
    // Message blocks this thread until a button is pressed, so the thread that answers has to be
    // started before the call.
    std::thread user([&] {
        HWND box = WaitForDialog(caption);
        if (!box) return;
        seenText = DialogText(box, 0xFFFF);
        SendMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
    });
    SystemPrompter p;
    int b = p.Message(0, Narrow(caption), "上書きしますか？", MB_YESNO | MB_ICONQUESTION);
    // seenText is written by the other thread and may be read here only once that thread has
    // ended.
    user.join();
    EXPECT_EQ(b, IDNO);
    EXPECT_EQ(seenText, L"上書きしますか？");
}

struct InputCase {
    const char* name;
    int button;
    const wchar_t* typed;
    const char* expected;
};

class SystemPrompterInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(SystemPrompterInput, InputBoxGivesTheTypedTextOnlyOnOk) {
    const InputCase& c = GetParam();
    std::wstring caption = UniqueCaption(L"入力");
    std::wstring seenPrompt, seenInitial;
    std::thread user([&] {
        HWND box = WaitForDialog(caption);
        if (!box) return;
        seenPrompt = DialogText(box, 100);
        seenInitial = DialogText(box, 101);
        // Typed before Cancel as well, so that the Cancel case shows the text being dropped: 捨てる
        // goes into the box and the answer's value is still expected to be empty.
        SetDlgItemTextW(box, 101, c.typed);
        SendMessageW(GetDlgItem(box, c.button), BM_CLICK, 0, 0);
    });
    SystemPrompter p;
    PromptRequest r;
    r.kind = PromptKind::Input;
    r.caption = Narrow(caption);
    r.text = "名前を入力して下さい";
    r.initial = "既定";
    PromptAnswer a = p.Ask(r);
    user.join();
    EXPECT_EQ(seenPrompt, L"名前を入力して下さい");
    EXPECT_EQ(seenInitial, L"既定");
    EXPECT_EQ(a.button, c.button);
    EXPECT_EQ(a.value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemPrompterInput,
                         ::testing::Values(InputCase{"Ok", IDOK, L"バックアップ", "バックアップ"},
                                           InputCase{"Cancel", IDCANCEL, L"捨てる", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv::ui
