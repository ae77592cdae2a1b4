// The question and the message window on a small fixture: one 200 x 100 window for both, buttons
// of 40 x 20 placed by their top-left corners, and a text 50 px in from the window's corner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"

namespace {

// The window opens centred on (300, 200): its corner is at (200, 150). No effect takes longer
// than one frame, so a window is open from its second frame.
const char* kData = R"(
TEXTURES = { pieces = "pieces.png", normal = "normal.png" }
SPRITES = {
  panel = { "pieces", 0, 0, 200, 100, 1, "", 0, 0, 0, "", 0, 0 },
  normal = { "normal", 0, 0, 40, 20, 1, "", 0, 0, 0, "", 0, 0 },
}
FX = {
  no_fx = {},
  window_open = { stopflags = 1, lifetime = 10 },
  window_close = { stopflags = 1, lifetime = 10 },
}
windows_res = { plain = { tile = { { "panel", 1, 0, 0, 0, 200, 100 } } } }
local function framed()
  return { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = false,
           element0 = { "panel", 0, 0, true } }
end
windows_sd = { WINDOW_QUESTION = framed(), WINDOW_MESSAGE = framed() }
gui = {
  BUTTONS = { std = { 20, 10, 20, 10, 20, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, "normal", "normal" } },
  TEXTS = {
    asked = { 50, 30, "f", "Sure?", 2, 1 },
    other = { 60, 40, "f", "Really?", 2, 1 },
    told = { 50, 30, "f", "Done.", 2, 1 },
  },
}
gui_ld = { BUTTONS = {
  win_question_yes = { "std", 20, 60, 1, "", "f", "f", "f", true },
  win_question_no = { "std", 120, 60, 1, "", "f", "f", "f", true },
  win_message_ok = { "std", 80, 60, 1, "", "f", "f", "f", true },
} }
)";

constexpr int kCornerX = 200, kCornerY = 150;
constexpr int kYesX = kCornerX + 30, kYesY = kCornerY + 70;
constexpr int kNoX = kCornerX + 130, kNoY = kCornerY + 70;
constexpr int kOkX = kCornerX + 90, kOkY = kCornerY + 70;
constexpr int kFaceX = kCornerX + 100, kFaceY = kCornerY + 20;  // on the window, off the buttons
constexpr int kEscape = 27;

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["pieces.png"] = {256, 128};
        hge.textureSizes["normal.png"] = {64, 32};
        hge.frameSeconds = 0.02f;
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_quitRequest = false;
        LOG_SetSink([](const char*) {});
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        WIN_Init();
        g_frameDelta = 20;
    }
    void TearDown() override {
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    void Frame(WinBase& window, int x, int y, bool leftDown, bool escapeDown = false) {
        hge.mouseX = static_cast<float>(x);
        hge.mouseY = static_cast<float>(y);
        if (leftDown != leftDown_) Push(leftDown ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, HGEK_LBUTTON);
        if (escapeDown != escapeDown_) Push(escapeDown ? INPUT_KEYDOWN : INPUT_KEYUP, kEscape);
        leftDown_ = leftDown;
        escapeDown_ = escapeDown;
        INP_Update();
        window.Update();
    }
    // Shown, open, and one quiet frame with the pointer at (x, y).
    void Show(WinBase& window, int x = kFaceX, int y = kFaceY) {
        window.OnShow();
        Frame(window, x, y, false);
        Frame(window, x, y, false);
    }
    // Press and release at (x, y), then as many frames as the closing effect needs.
    void Click(WinBase& window, int x, int y) {
        Frame(window, x, y, false);
        Frame(window, x, y, true);
        Frame(window, x, y, false);
        Frame(window, x, y, false);
    }
    void Push(int type, int key) {
        hgeInputEvent e;
        e.type = type;
        e.key = key;
        hge.events.push_back(e);
    }

    RecordingHge hge;
    bool leftDown_ = false;
    bool escapeDown_ = false;
};

struct Answer {
    int calls = 0;
    int result = -100;
    void* data = reinterpret_cast<void*>(1);
};

DialogCallback Into(Answer& answer) {
    return [&answer](DialogResult::type result, void* data) {
        ++answer.calls;
        answer.result = result;
        answer.data = data;
    };
}

TEST_F(DialogTest, QuestionAnswersYesNoOrCancel) {
    struct Case {
        const char* name;
        int x, y;
        bool escape;
        int result;
    } cases[] = {
        {"yes", kYesX, kYesY, false, DialogResult::Yes},
        {"no", kNoX, kNoY, false, DialogResult::No},
        {"escape", kFaceX, kFaceY, true, DialogResult::Cancel},
    };
    WinQuestion question;
    question.SetText("asked");
    Answer answer;
    question.SetCallback(Into(answer));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = Answer{};
        Show(question);
        if (c.escape) {
            Frame(question, kFaceX, kFaceY, false, true);
            Frame(question, kFaceX, kFaceY, false, false);
            Frame(question, kFaceX, kFaceY, false);
        } else {
            Click(question, c.x, c.y);
        }
        EXPECT_TRUE(question.IsClosed());
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.data, nullptr);
    }
}

TEST_F(DialogTest, MessageOkLeavesNoResultAndEscapeCancels) {
    WinMessage message;
    message.SetText("told");
    Answer answer;
    message.SetCallback(Into(answer));
    Show(message);
    Click(message, kOkX, kOkY);
    EXPECT_TRUE(message.IsClosed());
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, DialogResult::None);

    Show(message);
    Frame(message, kFaceX, kFaceY, false, true);
    Frame(message, kFaceX, kFaceY, false, false);
    Frame(message, kFaceX, kFaceY, false);
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(answer.result, DialogResult::Cancel);
}

TEST_F(DialogTest, TextIsPlacedOnTheWindowAndReplacedByTheNextName) {
    WinQuestion question;
    EXPECT_EQ(question.GetText(), nullptr) << "a question without a text shows only its buttons";
    Show(question);  // and runs without one
    question.SetText("asked");
    ASSERT_NE(question.GetText(), nullptr);
    EXPECT_EQ(question.GetText()->GetText(), "Sure?");
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 50);
    EXPECT_EQ(question.GetText()->GetY(), kCornerY + 30);
    question.SetText("other");
    EXPECT_EQ(question.GetText()->GetText(), "Really?");
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 60);

    WinMessage message;
    message.SetText("told");
    EXPECT_EQ(message.GetText()->GetX(), kCornerX + 50);
    EXPECT_EQ(message.GetText()->GetY(), kCornerY + 30);
}

TEST_F(DialogTest, DraggedQuestionTakesItsTextAlongInTheSameFrame) {
    WinQuestion question;
    question.SetText("asked");
    Show(question);
    Frame(question, kFaceX, kFaceY, true);
    Frame(question, kFaceX + 5, kFaceY, true);
    Frame(question, kFaceX + 25, kFaceY + 10, true);
    EXPECT_EQ(question.GetPos().x, kCornerX + 25);
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 25 + 50);
    EXPECT_EQ(question.GetText()->GetY(), kCornerY + 10 + 30);
    Frame(question, kFaceX + 25, kFaceY + 10, false);
    EXPECT_FALSE(question.IsClosed());
}

TEST_F(DialogTest, QuestionsShareTheirWindowGraphics) {
    auto first = std::make_unique<WinQuestion>();
    WinMessage second;
    first.reset();
    hge.quads.clear();
    second.Render(-10000, -10000, 0, 1, 0);
    int panelQuads = 0;
    for (const auto& q : hge.quads)
        if (hge.textures[q.tex].file == "pieces.png") ++panelQuads;
    EXPECT_EQ(panelQuads, 1) << "closing one window leaves the other its pieces";
}

}  // namespace
