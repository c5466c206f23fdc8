// The progress window created for real under Wine, fed as the run reporting feeds it and
// driven through its menu's handlers; everything is read back from its controls.
#include "progress/progress_form_win.h"

#include "common/win_text_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace orv {
namespace {

// Keeps the codes in order and drops the texts, so a test can compare the whole list: an empty
// vector means that nothing was reported, and a failure reported twice shows up as two entries.
struct RecordingSink : ui::ErrorSink {
    std::vector<int> codes;
    void Report(int code, const std::string&) override { codes.push_back(code); }
};

struct Report {
    std::string path;
    std::string project = "日次";
    uint8_t mode = 0;
    int32_t count = 3;
    int32_t number = 1;
    std::string item = "書類";
    uint32_t step = 0;
    int32_t position = 0;
    int32_t total = 0;
};

// Each test gets a hidden window of its own, wired to a host whose callbacks count, record or fail
// on demand. The free place travels as top, then left, the reverse of the x, y order of the
// Windows calls.
class ProgressWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.cancelRuns = [this] { ++cancels; };
        host.freePlace = [this] {
            if (freePlaceFails) throw std::runtime_error("settings unreadable");
            return std::pair<int32_t, int32_t>{freeTop, freeLeft};
        };
        // The place is also written back to freeTop and freeLeft, so the next freePlace call
        // returns what was last remembered, as stored settings would.
        host.rememberFreePlace = [this](int32_t top, int32_t left) {
            remembered.push_back({top, left});
            freeTop = top;
            freeLeft = left;
        };
        host.errors = &sink;
        form = std::make_unique<TfrmProgress>(host);
        ASSERT_TRUE(form->FormCreate());
    }

    // The order matters: the path goes in first, so a new project name or step later in the same
    // report clears it again.
    void Feed(const Report& r) {
        form->SetCurrentPath(r.path);
        form->SetProjectName(r.project);
        form->SetRunMode(r.mode);
        form->SetItemCount(r.count);
        form->SetItemNumber(r.number);
        form->SetItemName(r.item);
        form->SetStep(r.step);
        form->SetStepPosition(r.position);
        form->SetStepTotal(r.total);
        form->DisplayNow(); // what the display timer does within its interval
    }
    // Used where a test reads the path. The first report of a new step loses its path when the
    // step changes; the second finds that step already stored and shows it.
    void FeedTwice(const Report& r) {
        Feed(r);
        Feed(r);
    }
    RECT WindowRect() const {
        RECT r{};
        GetWindowRect(form->Handle(), &r);
        return r;
    }
    static RECT WorkArea() {
        RECT w{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &w, 0);
        return w;
    }

    ProgressHost host;
    RecordingSink sink;
    int cancels = 0;
    bool freePlaceFails = false;
    int32_t freeTop = 200, freeLeft = 300;
    std::vector<std::pair<int32_t, int32_t>> remembered;
    // Declared last so that it is destroyed first. The form remembers its place once more as it
    // goes, which writes to remembered, freeTop and freeLeft, and host.errors points to sink, so
    // all of these must still exist at that moment.
    std::unique_ptr<TfrmProgress> form;
};

TEST_F(ProgressWindowTest, StartsHiddenDetailedAndShowsItsFirstTextsWhenFirstShown) {
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->ShowInDetail());
    EXPECT_EQ(form->Frame(), 0);
    EXPECT_EQ(form->prgProgress.Minimum(), 0);
    EXPECT_EQ(form->prgProgress.Maximum(), 100);
    // The waiting texts are written by the first showing and not by FormCreate, so the label is
    // still empty here.
    EXPECT_EQ(form->lblSituation.Text(), "");
    // A dialog border: a caption and a close box, no sizing and no maximising.
    LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX));

    form->SetShown(true);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->Caption(), "初期化しています - Orvane");
    EXPECT_EQ(form->lblSituation.Text(), "お待ち下さい");
    EXPECT_EQ(form->lblItem.Text(), "処理の準備をしています");
    EXPECT_EQ(sink.codes, std::vector<int>{});
}

TEST_F(ProgressWindowTest, ACaptionSetBeforeTheFirstShowingStays) {
    // The first showing writes the waiting caption only when no report has set one; otherwise a
    // window first shown in the middle of a run would lose its title.
    form->SetProjectName("週次");
    form->SetRunMode(1);
    form->SetShown(true);
    EXPECT_EQ(form->Caption(), "完全 [週次] を実行中 - Orvane");
}

// The title follows the project and the run mode of a batch; a report that leaves it as it is
// does not set it again (each setting redraws the frame and tells the shell, and every file
// of a run is such a report).
WNDPROC g_formProc = nullptr;
int g_setTexts = 0;
// Sits in front of the form's own procedure and passes each message on. Setting the title of a
// window in the same process arrives as WM_SETTEXT, even when the text is unchanged, which is just
// what the test has to count.
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTEXT) ++g_setTexts;
    return CallWindowProcW(g_formProc, w, m, wp, lp);
}

TEST_F(ProgressWindowTest, TheTitleFollowsTheBatchAndIsSetOnlyWhenItChanges) {
    form->SetShown(true);
    // Zeroed after SetShown, so the waiting caption is not counted.
    g_setTexts = 0;
    g_formProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        form->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    // The destructor puts the form's procedure back when the test body ends, before the fixture
    // destroys the window, so the window's last messages no longer pass through the counter.
    struct Restore {
        HWND w;
        ~Restore() { SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc)); }
    } restore{form->Handle()};
    const struct {
        const char* project;
        uint8_t mode;
        const char* caption;
    } batch[] = {{"週次", 1, "完全 [週次] を実行中 - Orvane"},
                 {"週次", 1, "完全 [週次] を実行中 - Orvane"},
                 {"日次", 1, "完全 [日次] を実行中 - Orvane"},
                 {"日次", 0, "標準 [日次] を実行中 - Orvane"},
                 {"日次", 0, "標準 [日次] を実行中 - Orvane"}};
    for (const auto& r : batch) {
        // The 50 reports of a row differ in path and position but not in title. Over five rows
        // that is 250 reports, so setting the title for each would push the counter far beyond 4.
        for (int file = 0; file < 50; ++file)
            Feed({.path = "C:\\a" + std::to_string(file), .project = r.project, .mode = r.mode,
                  .step = 3, .position = file, .total = 50});
        EXPECT_EQ(form->Caption(), r.caption);
    }
    // Three titles; a new name is shown with the old mode for a moment (the name is set first).
    EXPECT_GE(g_setTexts, 3);
    EXPECT_LE(g_setTexts, 4) << "the title was set again for reports that left it as it was";
    EXPECT_EQ(sink.codes, std::vector<int>{});
}

TEST_F(ProgressWindowTest, ACompleteRunShowsItsItemStepCountsPathAndBar) {
    FeedTwice({.path = "C:\\データ\\a.txt",
               .project = "週次",
               .mode = 1,
               .count = 3,
               .number = 2,
               .item = "書類",
               .step = 3,
               .position = 4,
               .total = 10});
    EXPECT_EQ(form->Caption(), "完全 [週次] を実行中 - Orvane");
    EXPECT_EQ(form->lblItem.Text(), "アイテム 書類 を処理中です...");
    EXPECT_EQ(form->lblSituation.Text(), "コピーしています (4/10)");
    EXPECT_EQ(form->ptlPath.Text(), "C:\\データ\\a.txt");
    EXPECT_EQ(form->lblCount.Text(), "アイテムの処理中 - 2 / 3");
    EXPECT_EQ(form->prgProgress.Maximum(), 15 * ProgressState::kBarScale);
    // Item 2 at step 3 of a complete run: (2 - 1) * 5 + 3 = 8 of 15 steps. The 4 of 10 files add
    // nothing, since no copy amounts were sent.
    EXPECT_EQ(form->prgProgress.Position(), 8 * ProgressState::kBarScale);

    FeedTwice({.path = "HKEY_CURRENT_USER\\Software",
               .project = "週次",
               .mode = 1,
               .count = 3,
               .number = 3,
               .item = "設定",
               .step = 6});
    EXPECT_EQ(form->lblSituation.Text(), "レジストリを書き出しています...");
    // The last item at step 6, which counts as 5: 2 * 5 + 5 = 15, a full bar.
    EXPECT_EQ(form->prgProgress.Position(), 15 * ProgressState::kBarScale);
}

// The copy step of a one-item run: the bar moves with the bytes copied, not only by step, and
// the amount and speed lines follow the engine's amounts.
TEST_F(ProgressWindowTest, TheBarMovesWithTheBytesThroughTheCopyStep) {
    const Report copying{.mode = 0, .count = 1, .number = 1, .step = 3, .total = 4};
    Feed(copying);
    EXPECT_EQ(form->lblAmount.Text(), "") << "no amounts before the engine sends them";
    std::vector<int> bars;
    for (uint64_t kib : {0u, 10240u, 20480u, 30720u, 40960u}) {
        // The amounts are files planned, KiB planned, files done and KiB done. The cast is
        // required because a braced initializer refuses the narrowing from uint64_t to int64_t.
        form->SetCopyAmounts({4, 40960, int64_t(kib / 10240), kib});
        form->DisplayNow();
        bars.push_back(form->prgProgress.Position());
    }
    const int step = ProgressState::kBarScale;
    // Step 3 is the base and the share of bytes copied is added to it: 10240 of 40960 KiB is a
    // quarter, giving 3.25 steps. With everything copied the bar stands at 4, exactly where step 4
    // begins, so the change of step causes no jump.
    EXPECT_EQ(bars, (std::vector<int>{3 * step, 3 * step + step / 4, 3 * step + step / 2,
                                      3 * step + 3 * step / 4, 4 * step}));
    EXPECT_EQ(form->prgProgress.Maximum(), 4 * step);
    EXPECT_EQ(form->lblAmount.Text(), "ファイル 4 / 4  40.0 MB / 40.0 MB");
    // The removal step: the amounts stay, the speed line goes.
    Feed({.mode = 0, .count = 1, .number = 1, .step = 4, .total = 0});
    form->SetCopyAmounts({4, 40960, 4, 40960});
    form->DisplayNow();
    EXPECT_EQ(form->lblAmount.Text(), "ファイル 4 / 4  40.0 MB / 40.0 MB");
    EXPECT_EQ(form->lblSpeed.Text(), "");
    // Outside the copy step the finished amounts add nothing more, or the bar would pass its
    // maximum of 4 steps.
    EXPECT_EQ(form->prgProgress.Position(), 4 * step);
}

TEST_F(ProgressWindowTest, AStandardRunsRegistryItemLastShowsAFullBar) {
    FeedTwice({.mode = 0, .count = 3, .number = 3, .step = 6});
    EXPECT_EQ(form->prgProgress.Maximum(), 12 * ProgressState::kBarScale);
    // The sum is 2 * 4 + 5 = 13, one step past the maximum, and the control receives it cut to 12.
    EXPECT_EQ(form->prgProgress.Position(), 12 * ProgressState::kBarScale);
}

TEST_F(ProgressWindowTest, ABlankItemNameShowsUnknownAndAStepChangeClearsThePath) {
    FeedTwice({.path = "C:\\a.txt", .step = 3, .position = 1, .total = 2});
    ASSERT_EQ(form->ptlPath.Text(), "C:\\a.txt");
    form->SetItemName("  ");
    // A setter may leave the controls waiting for the display timer, so the test asks for the
    // display before it reads them.
    form->DisplayNow();
    EXPECT_EQ(form->lblItem.Text(), "アイテム (不明) を処理中です...");
    EXPECT_EQ(form->lblSituation.Text(), "初期化しています...");
    EXPECT_EQ(form->ptlPath.Text(), "");
    EXPECT_EQ(form->Step(), 0u);

    FeedTwice({.path = "C:\\b.txt", .step = 4, .position = 1, .total = 2});
    ASSERT_EQ(form->ptlPath.Text(), "C:\\b.txt");
    form->SetStep(5);
    // There is no DisplayNow before this check: a step change has to take the old path off the
    // label at once, so that it never stands beside the new step.
    EXPECT_EQ(form->ptlPath.Text(), "");
    form->SetCurrentPath("C:\\c.txt");
    form->SetProjectName("別");
    // SetItemCount runs the refresh that could bring a stored path back to the label. The new
    // project name has already cleared the path, so there is nothing left to show.
    form->SetItemCount(3);
    form->DisplayNow();
    EXPECT_EQ(form->ptlPath.Text(), "");
}

// Every report runs the refresh several times; a label that is told its own text again must
// not be assigned (and repainted) again.
TEST_F(ProgressWindowTest, RepeatedReportsDoNotReassignTheLabels) {
    Report r{.path = "C:\\a.txt", .mode = 1, .step = 3, .position = 1, .total = 9};
    FeedTwice(r);
    // The counters are read once two reports have settled the path and the texts, and only later
    // growth is checked, so it does not matter how many assignments the start took.
    int item = form->lblItem.TextAssignments(), situation = form->lblSituation.TextAssignments(),
        path = form->ptlPath.TextAssignments(), count = form->lblCount.TextAssignments();
    Feed(r);
    Feed(r);
    EXPECT_EQ(form->lblItem.TextAssignments(), item);
    EXPECT_EQ(form->lblSituation.TextAssignments(), situation);
    EXPECT_EQ(form->ptlPath.TextAssignments(), path);
    EXPECT_EQ(form->lblCount.TextAssignments(), count);
    r.position = 2;
    Feed(r);
    // Only the count changes, from (1/9) to (2/9), so exactly one new assignment is due although
    // the report calls nine setters and then DisplayNow.
    EXPECT_EQ(form->lblSituation.TextAssignments(), situation + 1);
    EXPECT_EQ(form->lblItem.TextAssignments(), item);
}

// A run reports thousands of files a second: the window keeps every value but brings its
// controls up to date at a human rate, and shows the last report once the interval is over.
TEST_F(ProgressWindowTest, ABurstOfReportsIsShownAtAHumanRateAndEndsOnTheLastReport) {
    form->SetShown(true);
    const int before = form->Displays();
    const DWORD start = GetTickCount();
    constexpr int kReports = 2000;
    // The setters are called directly and not through Feed, whose DisplayNow would force a display
    // for each report and bypass the interval under test.
    for (int i = 1; i <= kReports; ++i) {
        form->SetCurrentPath("C:\\src\\f" + std::to_string(i) + ".txt");
        form->SetProjectName("日次");
        form->SetRunMode(0);
        form->SetItemCount(1);
        form->SetItemNumber(1);
        form->SetItemName("書類");
        form->SetStep(3);
        form->SetStepPosition(i);
        form->SetStepTotal(kReports);
    }
    const DWORD took = GetTickCount() - start;
    // At most one display per interval begun, and one at the start.
    EXPECT_LE(form->Displays() - before,
              static_cast<int>(took / TfrmProgress::kDisplayIntervalMs) + 2);
    EXPECT_EQ(form->State().StepPosition(), kReports); // nothing was dropped
    // The timer shows the last report, without anyone asking.
    const DWORD waitStart = GetTickCount();
    // WM_TIMER is delivered only through the thread's message queue, so the test has to pump it.
    // The wait ends on a message or after 20 ms, which keeps the loop from spinning, and the ten
    // second limit turns a timer that never fires into a failed expectation instead of a hang.
    while (form->DisplayPending() && GetTickCount() - waitStart < 10000) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_FALSE(form->DisplayPending());
    EXPECT_EQ(form->lblSituation.Text(),
              "コピーしています (" + std::to_string(kReports) + "/" + std::to_string(kReports) + ")");
    EXPECT_EQ(form->ptlPath.Text(), "C:\\src\\f" + std::to_string(kReports) + ".txt");
    EXPECT_EQ(sink.codes, std::vector<int>{});
}

TEST_F(ProgressWindowTest, ALongPathIsShortenedToTheLabelsWidth) {
    std::string dir = "C:\\Users\\利用者\\Documents";
    for (int i = 0; i < 30; ++i)
        dir += "\\とても長いフォルダ名" + std::to_string(i);
    std::string path = dir + "\\最後のファイル.txt";
    FeedTwice({.path = path, .step = 3, .position = 1, .total = 1});
    std::string shown = form->ptlPath.Text();
    // The shortened text must still start with the drive and mark the cut with dots; rfind with
    // position 0 tests for a prefix without searching further.
    EXPECT_LT(shown.size(), path.size());
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind("C:\\", 0), 0u) << shown;
    // The text fits the label in the label's font.
    HDC dc = GetDC(form->ptlPath.Handle());
    HGDIOBJ old = SelectObject(
        dc, reinterpret_cast<HGDIOBJ>(SendMessageW(form->ptlPath.Handle(), WM_GETFONT, 0, 0)));
    std::wstring w = Wide(shown);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(form->ptlPath.Handle(), dc);
    RECT rc{};
    GetClientRect(form->ptlPath.Handle(), &rc);
    EXPECT_LE(size.cx, rc.right);
}

// The width of `text` in the font of `label`, against the label's own width.
struct TextFit {
    int text = 0, room = 0;
};
// Both results are in pixels. A client rectangle starts at 0, so its right edge is the width. The
// text need not be what the label shows, which lets a test measure a line it cannot easily bring
// about.
TextFit FitIn(const ui::Label& label, const std::string& text) {
    HDC dc = GetDC(label.Handle());
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label.Handle(), WM_GETFONT, 0, 0)));
    std::wstring w = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(label.Handle(), dc);
    RECT rc{};
    GetClientRect(label.Handle(), &rc);
    return {static_cast<int>(size.cx), static_cast<int>(rc.right)};
}

TEST_F(ProgressWindowTest, TheAmountsOfAHugeCopyAreGroupedAndFitTheirLines) {
    // Tens of thousands of files are an ordinary backup; millions happen.
    struct Case {
        int64_t planFiles, filesDone;
        uint64_t planKiB, doneKiB;
        const char* shown;
    };
    // Sizes are cut, not rounded: 99123 KiB is 96.799 MB and shows as 96.7. From 100 upwards the
    // decimal goes, as in 129 MB, and 1046527 KiB, one KiB short of 1022 MB, shows as 1021 MB.
    const Case cases[] = {
        {20000, 15101, 132096, 99123, "ファイル 15,101 / 20,000  96.7 MB / 129 MB"},
        {2345678, 1234567, 104805171, 104805171,
         "ファイル 1,234,567 / 2,345,678  99.9 GB / 99.9 GB"},
        {999, 998, 1047527, 1046527, "ファイル 998 / 999  1021 MB / 1022 MB"},
    };
    for (const Case& c : cases) {
        // The reset comes first so that the old window is gone before the next is created;
        // assignment alone would build the new one while the old still stands. A new window also
        // carries no amounts over from the previous case.
        form.reset();
        form = std::make_unique<TfrmProgress>(host);
        ASSERT_TRUE(form->FormCreate());
        Feed({.mode = 0, .count = 1, .number = 1, .step = 3, .total = 4});
        form->SetCopyAmounts({c.planFiles, c.planKiB, c.filesDone, c.doneKiB});
        form->DisplayNow();
        EXPECT_EQ(form->lblAmount.Text(), c.shown);
        const TextFit fit = FitIn(form->lblAmount, form->lblAmount.Text());
        EXPECT_LE(fit.text, fit.room) << c.shown;
    }
    // The longest speed line the window writes.
    const std::string speed =
        str::Format1(progress_text::kSpeed, ProgressSizeText(1023ull << 20)) + "   " +
        str::Format1(progress_text::kTimeLeft, ProgressTimeLeftText(99 * 3600 + 59 * 60));
    // The time left is 99 * 3600 + 59 * 60 = 359940 seconds, or 99 hours and 59 minutes. The line
    // is put together from the window's own formats and measured without being shown.
    const TextFit fit = FitIn(form->lblSpeed, speed);
    EXPECT_LE(fit.text, fit.room) << speed;
}

TEST_F(ProgressWindowTest, TheLayoutsPlaceAndHideTheControlsAndSetTheHeight) {
    const int dpi = form->Dpi();
    // Layout values are unscaled, so each expected number goes through the window's own scaling
    // and the test holds at other DPI settings too.
    auto s = [dpi](int v) { return ui::ScaleForDpi(v, dpi); };
    RECT r = WindowRect();
    EXPECT_EQ(r.bottom - r.top, s(146));
    EXPECT_EQ(form->prgProgress.Bounds().top, s(56));
    EXPECT_EQ(form->prgProgress.Bounds().right - form->prgProgress.Bounds().left, s(249));
    EXPECT_EQ(form->btnMenu.Bounds().left, s(272));
    RECT client{};
    GetClientRect(form->Handle(), &client);
    // The heights are those of the whole window, border and caption included, but the width is
    // that of the client area: the button ends at 272 + 25 = 297, and a margin of 8 makes 305.
    EXPECT_EQ(client.right, s(305));
    EXPECT_TRUE(form->lblItem.Visible() && form->ptlPath.Visible() && form->lblCount.Visible());
    EXPECT_TRUE(form->lblAmount.Visible() && form->lblSpeed.Visible());
    EXPECT_EQ(form->lblSpeed.Bounds().top, s(104));

    form->SetShowInDetail(false);
    r = WindowRect();
    EXPECT_EQ(r.bottom - r.top, s(72));
    EXPECT_EQ(form->lblSituation.Bounds().top, s(8));
    EXPECT_EQ(form->pntIconWorking.Bounds().top, s(8));
    EXPECT_EQ(form->prgProgress.Bounds().top, s(30));
    EXPECT_EQ(form->prgProgress.Bounds().right - form->prgProgress.Bounds().left, s(209));
    EXPECT_FALSE(form->lblItem.Visible() || form->ptlPath.Visible() || form->lblCount.Visible());
    EXPECT_FALSE(form->lblAmount.Visible() || form->lblSpeed.Visible());
    EXPECT_TRUE(form->lblSituation.Visible());
    // The window was placed again by its position, bottom right, with its new height.
    EXPECT_EQ(r.bottom, WorkArea().bottom);
}

struct PlaceCase {
    const char* name;
    uint8_t position;
    bool detail;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ProgressWindowPlaces : public ProgressWindowTest,
                             public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ProgressWindowPlaces, StandsInItsCornerOfTheWorkAreaOrAtTheFreePlace) {
    const PlaceCase& c = GetParam();
    // The layout is chosen before the position because the bottom corners depend on the window's
    // height.
    form->SetShowInDetail(c.detail);
    form->SetDisplayPosition(c.position);
    RECT r = WindowRect(), work = WorkArea();
    switch (c.position) {
    case 0:
        EXPECT_EQ(r.right, work.right);
        EXPECT_EQ(r.bottom, work.bottom);
        break;
    case 1:
        // The left and top corners are at 0 of the screen and not at the work area's edge; only
        // the right and bottom edges follow the work area.
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.bottom, work.bottom);
        break;
    case 2:
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        break;
    case 3:
        EXPECT_EQ(r.right, work.right);
        EXPECT_EQ(r.top, 0);
        break;
    case 4:
        EXPECT_EQ(r.top, freeTop);
        EXPECT_EQ(r.left, freeLeft);
        break;
    }
    EXPECT_EQ(form->DisplayPosition(), c.position);
    EXPECT_EQ(sink.codes, std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProgressWindowPlaces,
    ::testing::Values(PlaceCase{"BottomRight", 0, true}, PlaceCase{"BottomLeft", 1, true},
                      PlaceCase{"TopLeft", 2, true}, PlaceCase{"TopRight", 3, false},
                      PlaceCase{"Free", 4, false}, PlaceCase{"BottomRightCompact", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressWindowTest, TheMenuHasItsItemsImagesAndChecks) {
    auto& m = form->ppmProgress;
    EXPECT_EQ(m.Caption(TfrmProgress::kMnuCancel), "キャンセル(&C)");
    EXPECT_EQ(m.Caption(TfrmProgress::kMnuDetail), "詳細ダイアログ(&D)");
    EXPECT_EQ(m.Caption(TfrmProgress::kMnuDisplayPosition), "表示位置変更(&P)");
    EXPECT_EQ(m.Caption(TfrmProgress::kMnuVisible), "表示(&V)");
    const char* positions[] = {"右下(&R)", "左下(&D)", "左上(&T)", "右上(&P)", "任意(&S)"};
    for (UINT tag = 0; tag < 5; ++tag)
        EXPECT_EQ(m.Caption(TfrmProgress::kPositionBase + tag), positions[tag]);
    // Cancel, N1, detail, position, visible; and R1 D1 T1 P1 N2 S1.
    ASSERT_EQ(GetMenuItemCount(m.Get()), 5);
    // Positions in a menu count the separators too: index 1 is the line after Cancel, and index 4
    // of the submenu is the line before the free place.
    EXPECT_TRUE(GetMenuState(m.Get(), 1, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU sub = GetSubMenu(m.Get(), 3);
    ASSERT_EQ(GetMenuItemCount(sub), 6);
    EXPECT_TRUE(GetMenuState(sub, 4, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_NE(m.Image(TfrmProgress::kMnuCancel), nullptr);
    EXPECT_NE(m.Image(TfrmProgress::kMnuDisplayPosition), nullptr);
    EXPECT_EQ(m.Image(TfrmProgress::kMnuDetail), nullptr);
    EXPECT_EQ(form->iglCancelList.Count(), 2);
    EXPECT_EQ(form->iglAnimation.Count(), 7);
    EXPECT_EQ(form->iglAnimation.ImageSize().cx, 32);

    form->SetDisplayPosition(2);
    form->SetShowInDetail(false);
    // The popup handler sets the checks from the window's current state. The test calls it
    // directly, so the menu need not be opened and block in its modal loop.
    form->ppmProgressPopup();
    EXPECT_FALSE(m.Checked(TfrmProgress::kMnuDetail));
    EXPECT_FALSE(m.Checked(TfrmProgress::kMnuVisible));
    for (UINT tag = 0; tag < 5; ++tag)
        EXPECT_EQ(m.Checked(TfrmProgress::kPositionBase + tag), tag == 2) << tag;

    form->SetShown(true);
    form->SetShowInDetail(true);
    form->ppmProgressPopup();
    EXPECT_TRUE(m.Checked(TfrmProgress::kMnuDetail));
    EXPECT_TRUE(m.Checked(TfrmProgress::kMnuVisible));
}

TEST_F(ProgressWindowTest, TheMenuCommandsCancelToggleAndPlace) {
    // Cancel goes to the host and leaves the remembered place alone, which is why four commands
    // end in three entries below.
    form->Send(WM_COMMAND, TfrmProgress::kMnuCancel);
    EXPECT_EQ(cancels, 1);
    // Created hidden (ProgressVisible off): one click on 表示(&V) shows it.
    form->Send(WM_COMMAND, TfrmProgress::kMnuVisible);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->Shown());
    form->Send(WM_COMMAND, TfrmProgress::kMnuDetail);
    EXPECT_FALSE(form->ShowInDetail());
    form->Send(WM_COMMAND, TfrmProgress::kPositionBase + 3);
    EXPECT_EQ(form->DisplayPosition(), 3);
    EXPECT_EQ(WindowRect().top, 0);
    // Each of the three remembered the place first.
    EXPECT_EQ(remembered.size(), 3u);
}

TEST_F(ProgressWindowTest, TheCloseBoxOnlyHides) {
    form->SetShown(true);
    // The default handling of WM_CLOSE destroys the window. The form has to catch the message,
    // since the reports of a run still going on need their controls.
    form->Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Shown());
    form->ppmProgressPopup();
    EXPECT_FALSE(form->ppmProgress.Checked(TfrmProgress::kMnuVisible));
}

// Choosing 任意(&S) right after a drag keeps the window where it was dropped and makes that
// the place of later runs; the place is remembered again when the window goes.
TEST_F(ProgressWindowTest, TheFreePlaceRoundTrip) {
    form->SetDisplayPosition(0);
    SetWindowPos(form->Handle(), nullptr, 77, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The command remembers the present place before it asks the host for the free one. The other
    // way round, the window would jump to top 200, left 300, and the place where it was dropped
    // would be lost.
    form->Send(WM_COMMAND, TfrmProgress::kPositionBase + 4);
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0], (std::pair<int32_t, int32_t>{123, 77}));
    RECT r = WindowRect();
    EXPECT_EQ(r.left, 77);
    EXPECT_EQ(r.top, 123);

    SetWindowPos(form->Handle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    form.reset();
    ASSERT_EQ(remembered.size(), 2u);
    EXPECT_EQ(remembered[1], (std::pair<int32_t, int32_t>{50, 40}));

    // The next run's window goes to that place.
    TfrmProgress next(host);
    ASSERT_TRUE(next.FormCreate());
    next.SetDisplayPosition(4);
    RECT n{};
    GetWindowRect(next.Handle(), &n);
    EXPECT_EQ(n.left, 40);
    EXPECT_EQ(n.top, 50);
}

TEST_F(ProgressWindowTest, AFailureIsReportedWithTheOperationsCodeAndTheWindowGoesOn) {
    form->SetDisplayPosition(2);
    freePlaceFails = true;
    form->SetDisplayPosition(4);
    // The exception from freePlace stops inside the form and becomes one code. The window stays in
    // the top left corner that position 2 gave it.
    EXPECT_EQ(sink.codes, std::vector<int>{2305});
    RECT r = WindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Through the menu the same failure reports the same code.
    form->Send(WM_COMMAND, TfrmProgress::kPositionBase + 4);
    // One entry more and not two: a failure on the way from the menu command to the placing must
    // be reported only once.
    EXPECT_EQ(sink.codes, (std::vector<int>{2305, 2305}));
    FeedTwice({.path = "C:\\a.txt", .step = 3, .position = 1, .total = 2});
    EXPECT_EQ(form->lblSituation.Text(), "コピーしています (1/2)");
}

TEST_F(ProgressWindowTest, TheAnimationTurnsEveryHalfSecondAndWraps) {
    // No messages are pumped between these direct calls, so the real timer cannot slip in a tick.
    // Seven images give frames 0 to 6: six calls reach the last one and the seventh returns to 0.
    for (int i = 0; i < 6; ++i)
        form->tmrAnimationTimer();
    EXPECT_EQ(form->Frame(), 6);
    form->tmrAnimationTimer();
    EXPECT_EQ(form->Frame(), 0);
    // The real timer: wait for two ticks, with a generous limit.
    DWORD start = GetTickCount();
    while (form->Frame() < 2 && GetTickCount() - start < 5000) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_EQ(form->Frame(), 2);
    // Two half-second ticks take about 1000 ms; the bound of 900 leaves room for the part of the
    // first interval that had passed before start was read.
    EXPECT_GE(GetTickCount() - start, 900u);
}

// The menu button opens the menu just below its bottom-left corner. The menu's own modal
// loop runs the timer that looks at it and closes it.
RECT g_menuRect;
bool g_menuSeen;
// #32768 is the window class of menus. Until one is visible the timer just tries again at its next
// tick. Then it is killed before EndMenu, so no further tick follows. The results go through
// globals because a timer procedure receives no pointer from its caller.
void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND menu = FindWindowW(L"#32768", nullptr); menu && IsWindowVisible(menu)) {
        GetWindowRect(menu, &g_menuRect);
        g_menuSeen = true;
        KillTimer(nullptr, id);
        EndMenu();
    }
}

TEST_F(ProgressWindowTest, TheMenuButtonOpensTheMenuBelowItsBottomLeftCorner) {
    // The top left corner leaves room below the button. Close to the screen's lower edge Windows
    // would move the menu to fit, and its corner would no longer match the button's.
    form->SetDisplayPosition(2);
    form->SetShown(true);
    g_menuSeen = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookAtMenu);
    // Click returns only once the menu has closed, so the timer must already be running. The
    // KillTimer after it is for the case where no menu was seen and the callback never stopped the
    // timer.
    form->btnMenu.Click();
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_menuSeen);
    RECT b{};
    GetWindowRect(form->btnMenu.Handle(), &b);
    EXPECT_EQ(g_menuRect.left, b.left);
    EXPECT_EQ(g_menuRect.top, b.bottom);
    EXPECT_EQ(form->MenuAnchor().x, b.left);
    EXPECT_EQ(form->MenuAnchor().y, b.bottom);
}

TEST(ProgressWindowFactory, CreatesAHiddenWindowBehindTheView) {
    RecordingSink sink;
    ProgressHost host;
    host.errors = &sink;
    // Only errors is set in this host, so creating and destroying the window has to work without
    // the test supplying the other callbacks. The sink is declared before the view and therefore
    // outlives it.
    auto view = CreateProgressWindow(host);
    ASSERT_NE(view, nullptr);
    auto* form = dynamic_cast<TfrmProgress*>(view.get());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    view->SetItemName("書類");
    view->SetStep(3);
    // The step can be read back through the view as soon as it is set, with no display in between.
    EXPECT_EQ(view->Step(), 3u);
    EXPECT_EQ(sink.codes, std::vector<int>{});
}

} // namespace
} // namespace orv
