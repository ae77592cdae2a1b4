/*
 * Runs windows frame by frame on faked graphics and input and checks how they open, take input,
 * close and report. Frame feeds the input first and then calls Update, so the window sees the
 * presses and releases of that same frame. A shown window plays its opening effect without running
 * Process or its controls; after that each frame goes to the child window if there is one,
 * otherwise to the controls and Process. Closing plays the closing effect, and the callback gets
 * the result once when that ends, or at once if there is no effect.
 */
#include "shell/win_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "shell/color.h"
#include "shell/engine_errors.h"
#include "shell/gui_control.h"
#include "tests/support/engine_data.h"
#include "tests/support/pointer_input.h"

namespace {

// One 100 x 80 window described at (200, 150) and opened centred there: its box is (150, 110) to
// (250, 190). The effects take 100 ms, three frames of 40 ms; "gone" names an effect the data
// hasn't got.
const char* kData = R"(
TEXTURES = { pieces = "pieces.png" }
SPRITES = { panel = { "pieces", 0, 0, 100, 80, 1, "", 0, 0, 0, "", 0, 0 } }
FX = {
  no_fx = {},
  open = { stopflags = 1, lifetime = 100, color_a = { type = 1, param = 0, data = { 0, 0, 0, 100, 255, 255 } } },
  close = { stopflags = 1, lifetime = 100, color_a = { type = 1, param = 0, data = { 0, 255, 255, 100, 0, 0 } } },
}
windows_res = { plain = { tile = { { "panel", 1, 0, 0, 0, 100, 80 } } } }
windows_sd = {
  WIN = { res_name = "plain", start_xy = { 200, 150 }, is_movable = true, is_movable_check_borders = false,
          element0 = { "panel", 0, 0, true } },
}
)";

constexpr int kStartX = 150, kStartY = 110;
constexpr int kFaceX = 160, kFaceY = 120;  // on the window, away from the controls
// The same 40 ms that SetUp puts into g_frameDelta, here in seconds; the two have to be changed
// together.
constexpr float kFrameSeconds = 0.04f;
constexpr int kEffectFrames = 3;

// A control whose hover answer the test sets; it counts what the window asks of it.
class FakeControl : public TGuiControl {
public:
    // The arguments are the place inside the window and go to the base class. x_ and y_ hold the
    // place on the screen and stay 0 until the window calls SetPos.
    FakeControl(float x, float y, std::vector<std::string>* log = nullptr) : TGuiControl(x, y), log_(log) {}

    bool Update() override {
        ++updates;
        // The answer tells the window whether the pointer is on this control, and with it who owns
        // a press that begins now.
        return covered_;
    }
    void SetPos(float x, float y) override {
        x_ = x;
        y_ = y;
    }
    void SetAnchorLeftTop() override {}
    void SetAnchorCenter() override {}
    void Reset() override { ++resets; }
    float GetX() const override { return x_; }
    float GetY() const override { return y_; }
    void Draw(float, float, float, float, float) override {
        // Only the name is noted and no quad is drawn, so the quads counted in the tests come from
        // the windows alone.
        if (log_) log_->push_back("control");
    }
    void ApplyColor(int, int, int, int) override {}

    void SetCovered(bool covered) { covered_ = covered; }

    int updates = 0;
    int resets = 0;

private:
    std::vector<std::string>* log_;
    float x_ = 0;
    float y_ = 0;
};

// Opens up what the tests need to steer and see: whether cancelling is allowed, how often Process
// ran, and in which order the drawing hooks are called.
class TestWindow : public WinBase {
public:
    explicit TestWindow(const std::string& openFx = "open", const std::string& closeFx = "close")
        : WinBase("WIN", openFx, closeFx) {}

    bool MayCancel() override { return mayCancel; }
    // Points at a member, so a test can tell by the address that the callback got this window's
    // data.
    void* GetResultData() override { return &data; }
    using WinBase::SetResult;

    bool mayCancel = true;
    int data = 42;
    int processed = 0;
    // Left null, the hooks note nothing; the list belongs to the test and must outlive the
    // window's drawing.
    std::vector<std::string>* log = nullptr;

protected:
    void Process() override { ++processed; }
    void RenderBeforeWindow() override { Note("before window"); }
    void RenderBeforeControls() override { Note("before controls"); }
    void RenderOverControls() override { Note("over controls"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(what);
    }
};

struct Delivered {
    int calls = 0;
    int result = -100;
    void* data = nullptr;
};

DialogCallback Record(Delivered& into) {
    // The lambda keeps a reference, so the Delivered must live as long as the window may still
    // call back.
    return [&into](DialogResult::type result, void* data) {
        ++into.calls;
        into.result = result;
        into.data = data;
    };
}

class WinBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["pieces.png"] = {128, 128};
        hge.frameSeconds = kFrameSeconds;
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_quitRequest = false;
        LOG_SetSink([](const char*) {});
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        // Input, actions and windows are set up before any test feeds a frame, and after the data
        // and the video layer are open.
        INP_Init();
        ACT_InitAll();
        WIN_Init();
        g_frameDelta = 40;
    }
    void TearDown() override {
        // The tint is global state, so it is put back in case a test stopped in the middle.
        VID_ResetGlobalColor();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    // One frame's input: the pointer, the left button, Escape held or not.
    void Input(int x, int y, bool leftDown, bool escapeDown = false) {
        pointer_.Set(static_cast<float>(x), static_cast<float>(y), leftDown, escapeDown);
        INP_Update();
    }
    // With no arguments the pointer rests at (0, 0), outside the window's box, with nothing held.
    void Frame(WinBase& window, int x = 0, int y = 0, bool leftDown = false, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        window.Update();
    }
    // Escape goes down in one frame and up in the next (the release closes).
    void TapEscape(WinBase& window) {
        // This uses up two frames, which matters wherever a test counts frames or calls of
        // Process.
        Frame(window, 0, 0, false, true);
        Frame(window, 0, 0, false, false);
    }
    void Open(WinBase& window) {
        window.OnShow();
        // Process has not run yet when this returns: the frame in which the opening effect ends
        // still belongs to the effect.
        for (int i = 0; i < kEffectFrames; ++i) Frame(window);
    }
    // The alpha of the quads drawn by one render, in drawing order.
    std::vector<int> RenderAlphas(WinBase& window) {
        // Old quads are dropped, so the list holds this render alone. A window's one tile gives
        // one quad, and the number of alphas is therefore the number of windows drawn.
        hge.quads.clear();
        window.Render(-10000, -10000, 0, 1, 0);
        std::vector<int> alphas;
        for (const auto& q : hge.quads) alphas.push_back(static_cast<int>(q.v[0].col >> 24));
        return alphas;
    }

    RecordingHge hge;
    // Built from hge, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    PointerInput pointer_{hge};
};

TEST_F(WinBaseTest, UnknownWindowThrowsWithItsName) {
    try {
        // The base constructor throws, so the body after it is reached only if the unknown name
        // was accepted.
        struct Missing : WinBase {
            Missing() : WinBase("NO_SUCH_WINDOW", "open", "close") {}
            void Process() override {}
        } window;
        FAIL() << "no error";
    } catch (const KWindowCreationError& e) {
        EXPECT_STREQ(e.what(), "NO_SUCH_WINDOW");
    }
}

TEST_F(WinBaseTest, OpensCentredOnItsStartPoint) {
    TestWindow window;
    // The start point is the centre: half of 100 x 80 taken from (200, 150) leaves (150, 110).
    TPointF at = window.GetPos();
    EXPECT_EQ(at.x, kStartX);
    EXPECT_EQ(at.y, kStartY);
    EXPECT_EQ(window.GetResult(), DialogResult::None);
    EXPECT_FALSE(window.IsClosed());
}

TEST_F(WinBaseTest, EscapeWhileOpeningDoesNothingAndAfterwardsCancels) {
    TestWindow window;
    Delivered got;
    window.SetCallback(Record(got));
    window.OnShow();
    TapEscape(window);  // two of the three opening frames
    Frame(window);      // the opening ends: still no input in this frame
    EXPECT_EQ(window.processed, 0);
    Frame(window);
    EXPECT_EQ(window.processed, 1) << "a release the window never saw does not cancel it later";
    EXPECT_EQ(window.GetResult(), DialogResult::None);

    TapEscape(window);
    EXPECT_EQ(window.GetResult(), DialogResult::Cancel);
    EXPECT_TRUE(window.IsClosing());
    EXPECT_EQ(window.processed, 2) << "the frame of the release runs no Process";
    // Two of the three closing frames. Escape is down in the first and up in the second, so
    // another release arrives while the window is closing; it must neither cut the effect short
    // nor report twice.
    for (int i = 0; i < kEffectFrames - 1; ++i) Frame(window, 0, 0, false, i == 0);
    EXPECT_EQ(got.calls, 0) << "the result waits for the closing effect";
    EXPECT_FALSE(window.IsClosed());
    Frame(window);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.result, DialogResult::Cancel);
    // The data pointer is asked of the window itself, so the window must still exist when its
    // callback runs.
    EXPECT_EQ(got.data, &window.data);
    EXPECT_EQ(window.processed, 2);

    // A closed window stays quiet until it is shown again, and then starts afresh.
    TapEscape(window);
    EXPECT_EQ(got.calls, 1);
    // Showing the window clears both the closed state and the old Cancel.
    Open(window);
    EXPECT_FALSE(window.IsClosed());
    EXPECT_EQ(window.GetResult(), DialogResult::None);
}

TEST_F(WinBaseTest, EscapeIgnoredWhenTheWindowMayNotBeCancelled) {
    TestWindow window;
    window.mayCancel = false;
    Open(window);
    TapEscape(window);
    Frame(window);
    EXPECT_FALSE(window.IsClosing());
    EXPECT_EQ(window.GetResult(), DialogResult::None);
    // Two frames of the tap and one after it: a release that may not cancel is an ordinary frame
    // and runs Process.
    EXPECT_EQ(window.processed, 3);
}

TEST_F(WinBaseTest, ShowingResetsTheControlsAndPlacesThemOnTheWindow) {
    TestWindow window;
    FakeControl control(10, 20);
    window.AddControl(&control);
    // Adding a control places it at once, before the window has ever been shown.
    EXPECT_EQ(control.GetX(), kStartX + 10);
    EXPECT_EQ(control.GetY(), kStartY + 20);
    window.OnShow();
    EXPECT_EQ(control.resets, 1);
    Frame(window);
    EXPECT_EQ(control.updates, 0) << "no control runs while the opening effect does";
}

TEST_F(WinBaseTest, ClosingResultsReachTheCallbackOnce) {
    struct Case {
        const char* closeFx;
        int framesToClose;
    } cases[] = {
        {"close", kEffectFrames},  // delivered when the effect ends
        {"", 0},                   // no closing effect: at once
        {"gone", 0},               // an effect the data hasn't got ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeFx);
        TestWindow window("", c.closeFx);
        Delivered got;
        window.SetCallback(Record(got));
        window.OnShow();
        Frame(window);
        EXPECT_EQ(window.processed, 1) << "no opening effect: open at once";
        // Setting the result does not close anything; it only fixes what the Close after it will
        // report.
        window.SetResult(DialogResult::Yes);
        window.Close();
        // With a closing effect the callback must stay silent before each of the three frames.
        // With 0 frames the loop is skipped, and the result must have arrived inside Close itself.
        for (int i = 0; i < c.framesToClose; ++i) {
            EXPECT_EQ(got.calls, 0);
            Frame(window);
        }
        EXPECT_TRUE(window.IsClosed());
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.result, DialogResult::Yes);
        window.Close();  // a second close of the same showing tells nobody again
        Frame(window);
        // Gives a closing effect wrongly started a second time the frames it needs to end, so that
        // a second report would be seen.
        for (int i = 0; i < c.framesToClose; ++i) Frame(window);
        EXPECT_EQ(got.calls, 1);
    }
}

TEST_F(WinBaseTest, CallbackMayReplaceItselfWhileItRuns) {
    TestWindow window("", "");
    int first = 0, second = 0;
    window.SetCallback([&](DialogResult::type, void*) {
        ++first;
        // This assigns over the very callback that is running. The window has to keep the running
        // one alive until it returns, or the lambda would lose its captures under its own feet;
        // the new one serves the next showing.
        window.SetCallback([&](DialogResult::type, void*) { ++second; });
    });
    window.OnShow();
    window.Close();
    window.OnShow();
    window.Close();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(WinBaseTest, ChildTakesTheFrameAndIsDrawnOverItsOwner) {
    TestWindow parent;
    FakeControl control(10, 20);
    parent.AddControl(&control);
    Open(parent);
    int updatesBefore = control.updates;

    // Without an opening effect the child runs Process from its first frame.
    auto child = std::make_shared<TestWindow>("", "close");
    Delivered got;
    child->SetCallback(Record(got));
    parent.SetChild(child);
    EXPECT_EQ(child->GetResult(), DialogResult::None);
    Frame(parent);
    TapEscape(parent);
    EXPECT_EQ(child->GetResult(), DialogResult::Cancel) << "Escape closes the child only";
    EXPECT_EQ(parent.GetResult(), DialogResult::None);
    // Still 0, since opening took the first three frames and the child the rest.
    EXPECT_EQ(parent.processed, 0);
    EXPECT_EQ(control.updates, updatesBefore);
    // The plain frame and the one with Escape down; the release closes the child without running
    // Process.
    EXPECT_EQ(child->processed, 2);

    // The child drawn last, without its owner's tint: the parent fades out meanwhile.
    parent.OnShow();
    std::vector<int> alphas = RenderAlphas(parent);
    ASSERT_EQ(alphas.size(), 2u);
    EXPECT_LT(alphas[0], 255);
    EXPECT_EQ(alphas[1], 255);
    // Every colour pushed during the render must be popped again, or it would tint whatever is
    // drawn next.
    EXPECT_EQ(ColorStack_Depth(), 0);
    for (int i = 0; i < kEffectFrames; ++i) Frame(parent);  // the parent's opening again

    // The child's closing ends inside the parent's Update, which lets it go right after.
    for (int i = 0; i < kEffectFrames; ++i) Frame(parent);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.result, DialogResult::Cancel);
    EXPECT_EQ(parent.GetChild(), nullptr);
    // The frame in which the child goes is still the child's; the parent's own Process begins with
    // the next.
    EXPECT_EQ(parent.processed, 0);
    Frame(parent);
    EXPECT_EQ(parent.processed, 1);
    EXPECT_EQ(RenderAlphas(parent).size(), 1u);
}

TEST_F(WinBaseTest, ChildReplacedByItsOwnCallbackFinishesItsUpdate) {
    TestWindow parent;
    Open(parent);
    auto first = std::make_shared<TestWindow>("", "");
    auto second = std::make_shared<TestWindow>("", "");
    // Runs from inside the first child's Update. The parent must hold on to that child until the
    // call returns, and afterwards drop it without dropping the one that has taken its place.
    first->SetCallback([&](DialogResult::type, void*) { parent.SetChild(second); });
    parent.SetChild(first);
    // Watches the first child without keeping it alive.
    std::weak_ptr<TestWindow> firstAlive = first;
    first.reset();  // the parent holds the only reference
    Frame(parent);

    TapEscape(parent);  // the first child closes at once; its callback shows the second
    EXPECT_TRUE(firstAlive.expired()) << "let go once its Update has returned";
    EXPECT_EQ(parent.GetChild(), second) << "the new child is kept";
    EXPECT_FALSE(second->IsClosed());
    Frame(parent);
    EXPECT_EQ(second->processed, 1);
}

TEST_F(WinBaseTest, CloseWithYesClosesOnlyOnYes) {
    TestWindow owner("", "");
    Delivered got;
    owner.SetCallback(Record(got));
    owner.OnShow();
    // Takes the arguments of a dialog callback, so a window can be closed by the answer to a
    // question; other answers than Yes leave it open.
    owner.CloseWithYes(DialogResult::No, nullptr);
    owner.CloseWithYes(DialogResult::Cancel, nullptr);
    EXPECT_FALSE(owner.IsClosed());
    owner.CloseWithYes(DialogResult::Yes, nullptr);
    EXPECT_TRUE(owner.IsClosed());
    EXPECT_EQ(got.result, DialogResult::Yes);
}

TEST_F(WinBaseTest, RenderDrawsHooksWindowAndControlsInOrderUnderTheEffectsTint) {
    std::vector<std::string> log;
    TestWindow window;
    window.log = &log;
    FakeControl control(10, 20, &log);
    window.AddControl(&control);
    window.OnShow();
    // One frame is 40 of 100 ms, so the opening effect stands at roughly 255 * 0.4 = 102, clearly
    // between the two bounds checked below.
    Frame(window);

    hge.quads.clear();
    window.Render(-10000, -10000, 0, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"before window", "before controls", "control", "over controls"}));
    ASSERT_EQ(hge.quads.size(), 1u);
    int alpha = static_cast<int>(hge.quads[0].v[0].col >> 24);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    EXPECT_EQ(ColorStack_Depth(), 0);

    // Four frames in all, 160 ms, so the effect is over and the window is drawn at full alpha.
    for (int i = 0; i < kEffectFrames; ++i) Frame(window);
    EXPECT_EQ(RenderAlphas(window), std::vector<int>{255});
}

TEST_F(WinBaseTest, DragMovesTheWindowAndItsControls) {
    TestWindow window;
    FakeControl control(60, 50);
    window.AddControl(&control);
    Open(window);
    // The pointer reaches the face with the button up, so the next frame is a press that begins on
    // the window.
    Frame(window, kFaceX, kFaceY, false);

    Frame(window, kFaceX, kFaceY, true);
    Frame(window, kFaceX + 5, kFaceY + 5, true);
    Frame(window, kFaceX + 30, kFaceY + 20, true);
    Frame(window, kFaceX + 30, kFaceY + 20, false);
    TPointF at = window.GetPos();
    // The window follows the whole way from the press point, 30 and 20; the first 5 pixels are
    // part of it and are not lost.
    EXPECT_EQ(at.x, kStartX + 30);
    EXPECT_EQ(at.y, kStartY + 20);
    window.Render(-10000, -10000, 0, 1, 0);
    EXPECT_EQ(control.GetX(), kStartX + 30 + 60);
    EXPECT_EQ(control.GetY(), kStartY + 20 + 50);
}

TEST_F(WinBaseTest, PressBegunOnAControlNeverDragsTheWindow) {
    TestWindow window;
    FakeControl control(60, 50);
    window.AddControl(&control);
    Open(window);
    Frame(window, kFaceX, kFaceY, false);

    // The control is under the pointer when the press begins; the pointer then leaves it (a
    // slider's knob pulled along) with the button held, over the window's face.
    control.SetCovered(true);
    Frame(window, kFaceX, kFaceY, true);
    EXPECT_TRUE(WIN_IsPressTaken());
    // The control no longer reports the pointer, yet the claim made at the press must last while
    // the button is held; otherwise the window would begin to drag in the middle of the control's
    // gesture.
    control.SetCovered(false);
    Frame(window, kFaceX + 5, kFaceY + 5, true);
    Frame(window, kFaceX + 30, kFaceY + 20, true);
    Frame(window, kFaceX + 30, kFaceY + 20, false);
    TPointF at = window.GetPos();
    EXPECT_EQ(at.x, kStartX);
    EXPECT_EQ(at.y, kStartY);
    EXPECT_FALSE(WIN_IsPressTaken()) << "the release ends the claim";

    // The next press on the face drags as usual.
    Frame(window, kFaceX, kFaceY, true);
    Frame(window, kFaceX + 10, kFaceY, true);
    Frame(window, kFaceX + 10, kFaceY, false);
    // Shows that the claim was for one press only and did not leave the window fixed in place.
    EXPECT_EQ(window.GetPos().x, kStartX + 10);
}

TEST_F(WinBaseTest, ClosingOneWindowKeepsTheSharedGraphicsOfAnother) {
    auto first = std::make_unique<TestWindow>("", "");
    TestWindow second("", "");
    // Both windows are built from the same tile, so the first one's end may only give up its own
    // hold on the engine sprite.
    first.reset();
    EXPECT_EQ(RenderAlphas(second).size(), 1u) << "the other window still draws its piece";
}

}  // namespace
