// Control collections built from Lua lists over the shared dialog fixture's engine data, with a
// text, an image and one control of every other kind described beside its buttons.
#include "shell/gui_collection.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/log.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/inert_control.h"
#include "tests/support/log_lines.h"

namespace {

// The tests below compare against these values: "caption" stands at (10, 20) and reads "A", "note"
// reads "B" so that two controls of one kind can be told apart, and "badge" stands at (5, 6).
const char* kControls = R"(
gui.TEXTS = { caption = { 10, 20, "f", "A", 1, 1 }, note = { 30, 40, "f", "B", 1, 1 } }
gui.IMAGES = { badge = { x = 5, y = 6, rot = 0, hscale = 1, vscale = 1, visibility = true,
                         color = { 255, 255, 255, 255 }, sprite = "normal" } }
gui.CHECKS = { std = { 55, 0, 55, 0, 55, 0, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, 2,
                       "normal", "normal", "normal", "normal" } }
gui.SLIDERS = { std = { 1000, 1000, 1, 0, 0, 20, 10, 0, 0, 100, "normal", "normal" } }
gui.EDITS = { std = { 1, 4, 2, 4, 2, 4, 2, 0, 1, 1000, 1000, 1, 0, 0, 40, 20, "normal", "normal" } }
gui.LISTS = { std = { 60, 10, 0, 0, 100, 0, 0, 0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1, 1, 1, 1,
                      0, 0, 20, 10, 100, 0, 20, 10, "normal", "normal", "normal", "normal", "normal" } }
gui_ld.CHECKS = { box = { "std", 100, 100, 1, "", "f", "f", "f", true, true } }
gui_ld.SLIDERS = { volume = { "std", 100, 100, 1, 0, 11, 5, true } }
gui_ld.EDITS = { name = { "std", 100, 100, 1, "", "f", "f", "f", 200, 0, true } }
gui_ld.LISTS = { speed = { "std", 100, 100, 1, "f", 2, 0, true, "A", "B" } }
)";

// Types 0 to 6 each stand for one kind of control. 7 and -1 stand for none, and their items borrow
// the valid name "caption" so that nothing but the type can rule them out. The last four lists are
// each broken in one way: a missing id, a missing name, a type that is a word, and an item that is
// no table. In "no_id" the fault sits behind a good item.
const char* kPanels = R"(
panels = {
  every_kind = {
    { type = 0, name = "win_message_ok", id = 10 }, { type = 1, name = "caption", id = 11 },
    { type = 2, name = "badge", id = 12 }, { type = 3, name = "speed", id = 13 },
    { type = 4, name = "volume", id = 14 }, { type = 5, name = "name", id = 15 },
    { type = 6, name = "box", id = 16 },
    { type = 7, name = "caption", id = 17 }, { type = -1, name = "caption", id = 18 },
  },
  three = {
    { type = 1, name = "caption", id = 1 }, { type = 2, name = "badge", id = 2 },
    { type = 0, name = "win_message_ok", id = 3 },
  },
  twice = {
    { type = 1, name = "caption", id = -10000 }, { type = 1, name = "note", id = 5 },
    { type = 1, name = "caption", id = 5 },
  },
  no_id = { { type = 1, name = "caption", id = 1 }, { type = 1, name = "note" } },
  no_name = { { type = 1, id = 1 } },
  worded_type = { { type = "text", name = "caption", id = 1 } },
  not_a_table = { 7 },
}
)";

class GuiCollectionTest : public dialogtest::DialogFixture {
protected:
    // The panels run in g_gameLua because Load reads them back from that state. luaL_dostring
    // gives 0 on success, so a mistyped list stops the test here and not later as a missing field.
    void SetUp() override {
        OpenDialogs(kControls);
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), kPanels), 0);
    }

    void Load(TGuiCollection& collection, const char* panel) {
        collection.Load(g_gameLua.GetGlobal("panels").Field(panel));
    }
};

TEST_F(GuiCollectionTest, LoadMakesTheKindEachTypeNamesAndSkipsUnknownTypes) {
    struct Case {
        int id;
        // std::type_info cannot be copied, so the table holds references; the objects that typeid
        // yields live until the program ends.
        const std::type_info& kind;
    } cases[] = {
        {10, typeid(TGuiButton)}, {11, typeid(TGuiText)},  {12, typeid(TGuiImage)}, {13, typeid(TGuiList)},
        {14, typeid(TGuiSlider)}, {15, typeid(TGuiEdit)}, {16, typeid(TGuiCheck)},
    };
    // The captured lines are global, so they are emptied first. The sink has to be in place before
    // the load, since that is when the unknown types are logged.
    logtest::g_lines.clear();
    LOG_SetSink(logtest::Capture);
    TGuiCollection collection;
    Load(collection, "every_kind");
    // Nine items are listed and two have a type without a kind, which leaves 7.
    EXPECT_EQ(collection.Size(), 7u);
    for (const Case& c : cases) {
        std::shared_ptr<TGuiControl> control = collection.Get(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // Through a reference to the polymorphic base, typeid gives the class the object was
        // really made as, not TGuiControl.
        const TGuiControl& made = *control;
        EXPECT_EQ(typeid(made), c.kind) << c.id;
    }
    EXPECT_EQ(collection.Get(17), nullptr);
    EXPECT_EQ(collection.Get(18), nullptr);
    EXPECT_EQ(logtest::Logged("unknown control type"), 2);
}

TEST_F(GuiCollectionTest, LoadReplacesEveryItemAndABadListLeavesThemAsTheyWere) {
    TGuiCollection collection;
    Load(collection, "every_kind");
    Load(collection, "three");
    EXPECT_EQ(collection.Size(), 3u);
    EXPECT_EQ(collection.Get(10), nullptr) << "nothing of the earlier list is left";
    // The pointer is kept and not just the id: a list rebuilt halfway could have an id 1 as well,
    // but with a different object behind it.
    std::shared_ptr<TGuiControl> caption = collection.Get(1);
    for (const char* bad : {"no_id", "no_name", "worded_type", "not_a_table"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Load(collection, bad), ORBE_LuaError);
        EXPECT_EQ(collection.Size(), 3u);
        EXPECT_EQ(collection.Get(1), caption);
    }
}

TEST_F(GuiCollectionTest, GetFindsTheFirstOfAnIdAndNeverTheNoId) {
    TGuiCollection collection;
    Load(collection, "twice");
    EXPECT_EQ(collection.Get(kGuiNoId), nullptr) << "even though the first item has that id";
    std::shared_ptr<TGuiControl> five = collection.Get(5);
    ASSERT_NE(five, nullptr);
    // The cast is unchecked and holds because each item of "twice" has type 1. "B" is the text of
    // "note", which is listed before the "caption" that shares id 5.
    EXPECT_EQ(static_cast<TGuiText&>(*five).GetText(), "B");
    EXPECT_EQ(collection.Get(6), nullptr);
}

TEST_F(GuiCollectionTest, SetPosPlacesEveryControlOffItsLocalPosition) {
    struct Case {
        int id;
        // The first two positions are those in kControls; (80, 60) belongs to the button, which
        // the fixture's own data describes.
        float localX, localY;
    } cases[] = {{1, 10, 20}, {2, 5, 6}, {3, 80, 60}};
    TGuiCollection collection;
    Load(collection, "three");
    auto expectAt = [&](float dx, float dy) {
        for (const Case& c : cases) {
            std::shared_ptr<TGuiControl> control = collection.Get(c.id);
            EXPECT_EQ(control->GetX(), c.localX + dx) << c.id;
            EXPECT_EQ(control->GetY(), c.localY + dy) << c.id;
        }
    };
    collection.SetPos(100, 50);
    expectAt(100, 50);
    // Going back to the origin tells an offset from a running sum: if SetPos added to the current
    // place, the caption would stay at (110, 70) instead of returning to (10, 20).
    collection.SetPos(0, 0);
    expectAt(0, 0);
    // A panel reloaded where it stands is built there.
    collection.SetPos(30, 40);
    // Load must keep the collection's position and apply it to the controls it makes, so the new
    // caption is expected at (40, 60).
    Load(collection, "three");
    expectAt(30, 40);
    EXPECT_EQ(collection.GetPos().x, 30);
    EXPECT_EQ(collection.GetPos().y, 40);
}

TEST_F(GuiCollectionTest, AFetchedControlOutlivesReloadAndCollection) {
    // Declared outside the inner block, so it lives on when the collection is destroyed at the end
    // of that block.
    std::shared_ptr<TGuiControl> held;
    {
        TGuiCollection collection;
        Load(collection, "three");
        held = collection.Get(1);
        Load(collection, "every_kind");
        EXPECT_NE(collection.Get(11), held) << "the reload made its own controls";
    }
    ASSERT_NE(held, nullptr);
    // A single owner shows that the collection gave up its share of the control.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(static_cast<TGuiText&>(*held).GetText(), "A");
    held->SetPos(1, 2);
    EXPECT_EQ(held->GetX(), 1);
}

// Records its steps and draws into a shared log.
class LoggedControl : public InertControl {
public:
    // The log is held by reference, so the vector must outlive the control. Sharing one vector is
    // what makes the order between controls visible.
    LoggedControl(std::vector<std::string>& log, std::string name)
        : InertControl(0, 0), log_(log), name_(std::move(name)) {}
    bool Update() override {
        log_.push_back("update " + name_);
        return false;
    }
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        // These five values mean "at your own place, unscaled". With others the line gets "
        // elsewhere" added, and the comparison of the whole log fails.
        bool own = x == -10000 && y == -10000 && angle == 0 && hscale == 1 && vscale == 0;
        log_.push_back("draw " + name_ + (own ? "" : " elsewhere"));
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(GuiCollectionTest, UpdateAndRenderReachEveryControlInItemOrder) {
    std::vector<std::string> log;
    TGuiCollection collection;
    // The ids run against the order of adding, so a collection sorted by id would log "a" before
    // "b".
    collection.Add(std::make_shared<LoggedControl>(log, "b"), 2);
    collection.Add(std::make_shared<LoggedControl>(log, "a"), 1);
    collection.Add(nullptr, 3);
    EXPECT_EQ(collection.Size(), 2u) << "an empty control is no item";
    collection.Update();
    collection.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "update a", "draw b", "draw a"}));
}

}  // namespace
