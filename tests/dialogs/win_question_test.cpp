// The question and the message window on the shared dialog fixture, with a text 50 px in from
// the window's corner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "tests/support/dialog_fixture.h"

namespace {

using namespace dialogtest;

// Each window's text sits 50 px in from its corner.
const char* kTexts = R"(
gui.TEXTS = {
  asked = { 50, 30, "f", "Sure?", 2, 1 },
  other = { 60, 40, "f", "Really?", 2, 1 },
  told = { 50, 30, "f", "Done.", 2, 1 },
}
)";

// The point (300, 170). The drag test also takes hold of the window here, as a press on a button
// would not be a drag.
constexpr int kFaceX = kCornerX + 100, kFaceY = kCornerY + 20;  // on the window, off the buttons

// The frames here update without drawing, since these tests look at results and positions; the one
// test about graphics calls Render itself.
class DialogTest : public DialogFixture {
protected:
    void SetUp() override { OpenDialogs(kTexts); }

    void Frame(WinBase& window, int x, int y, bool leftDown, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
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
        // The pointer is on the spot with the button up before the press, so the press is a change
        // and not a button already held.
        Frame(window, x, y, false);
        Frame(window, x, y, true);
        Frame(window, x, y, false);
        Frame(window, x, y, false);
    }
};

// Records what a window's callback was given. The starting values differ from what the tests
// expect, so a callback that never comes can't pass for a right answer.
struct Answer {
    int calls = 0;
    int result = -100;
    // Not null on purpose: the windows should pass a null pointer, and a null here would hide a
    // missing call. It is never followed.
    void* data = reinterpret_cast<void*>(1);
};

// Captures the record by reference, so the Answer has to outlive the window's use of the callback.
// In return a test can clear the record between showings without setting the callback again.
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
    // One question serves all three cases, so it also has to work when shown again after closing,
    // with its callback still in place.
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
        // One call for each showing: the count is cleared before every case.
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
    // Unlike the question's buttons, OK carries no answer, but the callback is still called, so
    // the caller learns that the window has closed.
    EXPECT_EQ(answer.result, DialogResult::None);

    Show(message);
    Frame(message, kFaceX, kFaceY, false, true);
    Frame(message, kFaceX, kFaceY, false, false);
    Frame(message, kFaceX, kFaceY, false);
    // The record isn't cleared between the two showings, so the count goes on from 1.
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
    // A text's settings are measured from the window's corner: 200 + 50 = 250 across and 150 + 30
    // = 180 down.
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 50);
    EXPECT_EQ(question.GetText()->GetY(), kCornerY + 30);
    question.SetText("other");
    EXPECT_EQ(question.GetText()->GetText(), "Really?");
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 60);

    WinMessage message;
    message.SetText("told");
    // This window was never shown, so the text must be placed when it is set.
    EXPECT_EQ(message.GetText()->GetX(), kCornerX + 50);
    EXPECT_EQ(message.GetText()->GetY(), kCornerY + 30);
}

TEST_F(DialogTest, DraggedQuestionTakesItsTextAlongInTheSameFrame) {
    WinQuestion question;
    question.SetText("asked");
    Show(question);
    Frame(question, kFaceX, kFaceY, true);
    // The distance counts from the press, not from the last move: after steps to 5 and then 25 px,
    // the window has moved 25 px in all.
    Frame(question, kFaceX + 5, kFaceY, true);
    Frame(question, kFaceX + 25, kFaceY + 10, true);
    EXPECT_EQ(question.GetPos().x, kCornerX + 25);
    // Checked with no frame in between, so a text that followed one frame late would fail: it must
    // be at x 200 + 25 + 50 = 275 already.
    EXPECT_EQ(question.GetText()->GetX(), kCornerX + 25 + 50);
    EXPECT_EQ(question.GetText()->GetY(), kCornerY + 10 + 30);
    Frame(question, kFaceX + 25, kFaceY + 10, false);
    EXPECT_FALSE(question.IsClosed());
}

TEST_F(DialogTest, QuestionsShareTheirWindowGraphics) {
    auto first = std::make_unique<WinQuestion>();
    WinMessage second;
    // The first window goes while the second is alive. If the shared graphics were freed with it,
    // the second would have no panel to draw.
    first.reset();
    // Drops earlier drawing, so the count covers the one Render call below.
    hge.quads.clear();
    second.Render(-10000, -10000, 0, 1, 0);
    int panelQuads = 0;
    for (const auto& q : hge.quads)
        if (hge.textures[q.tex].file == "pieces.png") ++panelQuads;
    EXPECT_EQ(panelQuads, 1) << "closing one window leaves the other its pieces";
}

}  // namespace
