// Shared set-up of the level-play tests: the engine over the recording graphics service, small
// engine and game data, test elements and bonuses that record what reaches them, a scripted refill
// source and a recording level host.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/video.h"
#include "play/bonus.h"
#include "play/elements.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "play/refill_source.h"
#include "platform/recording_hge.h"
#include "shell/color.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"

namespace playtest {

// Cell effects that end at once in a one-second frame; the fall moves 400 px a second.
inline const char* kEngineData = R"(
FX = {
  no_fx = {},
  element_fall = { stopflags = 2, motion = { type = 1 }, velocity = { type = 1, param = 0, data = { 0, 400, 400 } } },
  random_element_appear = { stopflags = 1, lifetime = 200, pos = { 0, 0, 0, 0 } },
  box_appear = { stopflags = 1, lifetime = 200, pos = { 0, 0, 0, 0 } },
  stone_appear = { stopflags = 1, lifetime = 200, pos = { 0, 0, 0, 0 } },
  element_recolor_1 = { stopflags = 1, lifetime = 300,
                        angle = { type = 1, param = 0, data = { 0, 0, 0, 300, 90, 90 } } },
  element_recolor_2 = { stopflags = 1, lifetime = 300 },
  element_flash = { stopflags = 1, lifetime = 300,
                    color_a = { type = 1, param = 0, data = { 0, 255, 255, 300, 0, 0 } } },
  bonus_colordestroyer = { stopflags = 1, lifetime = 300 },
  tinted = { stopflags = 1, lifetime = 300, pos = { 0, -120, 0, 0 },
             color_a = { type = 1, param = 0, data = { 0, 128, 128 } } },
}
for k = 1, 4 do FX["explosion_" .. k] = { stopflags = 1, lifetime = 300 } end
for k = 1, 6 do FX["bomb_" .. k] = { stopflags = 1, lifetime = 300 } end

TEXTURES = { atlas = "atlas.png" }
SPRITES = {}
local function cell(x) return { "atlas", x, 0, 40, 40, 1, "", 0, 0, 0, "", -1001, -1001 } end
for k = 1, 6 do SPRITES["element_" .. k] = cell(40 * (k - 1)) end
for s = 0, 5 do
  SPRITES["element_flash_" .. s] = { "atlas", 0, 40, 40, 40, 1, "", 0, 0, 0, "element_flash", -1001, -1001 }
end
for h = 1, 5 do
  SPRITES["bonus_box_" .. h] = cell(40 * (h - 1))
  for k = 1, 5 do SPRITES["particle_box_" .. h .. "_" .. k] = cell(0) end
end
for k = 1, 4 do SPRITES["particle_rock_" .. k] = cell(0) end
SPRITES.bonus_rock = cell(0)

sounds = { SOUNDS = {
  element_fall = { "fall.wav", 0, false, 100 },
  stone_del = { "stone.wav", 0, false, 100 },
  monolith_del = { "monolith.wav", 0, false, 100 },
} }
sounds_lang = { SOUNDS = {} }
)";

// Kinds 1..6 have colour and shape index kind - 1; 9 has neither, 8 a shape too large.
inline const char* kGameData = R"(
game = { gamefield_screen_pos = { 5, 6 } }
sound_fall_min_delta = 100
element = { Box = { num_particles = 3 }, Stone = { num_particles = 2 } }
elements = { Box = { be_scale = 0.5 } }
function getElementColor(kind) if kind == 9 then return 6 end return kind - 1 end
function getElementShape(kind) if kind == 8 or kind == 9 then return -2 end return kind - 1 end
)";

// An inline variable is one object for the whole program, so the tests of all source files share
// these lines. PlayTest::SetUp empties them.
inline std::vector<std::string> g_lines;
// Copies the text, so the logger may reuse its buffer after the call.
inline void Capture(const char* line) { g_lines.emplace_back(line); }
// Looks for a part of a line among everything logged since the set-up, or since a test last
// emptied g_lines.
inline bool Logged(const std::string& part) {
    for (const auto& line : g_lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Runs Lua text in the game's state; false with the message on failure.
inline ::testing::AssertionResult RunGameLua(const std::string& text) {
    lua_State* L = g_gameLua.GetState();
    if (luaL_dostring(L, text.c_str()) != 0) {
        // The message is copied before the pop, because Lua may free the string once it has left
        // the stack.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return ::testing::AssertionFailure() << message;
    }
    return ::testing::AssertionSuccess();
}

// A level table of the given size; `extra` adds fields inside it.
inline std::string LevelText(int xSize, int ySize, const std::string& extra = "", int maxObstacles = 10) {
    // The extra fields go last, as text such as "name = 1". When empty, they leave a trailing
    // comma, which a Lua table constructor allows.
    return "level = { x_size = " + std::to_string(xSize) + ", y_size = " + std::to_string(ySize) +
           ", max_obstacles = " + std::to_string(maxObstacles) +
           ", gamefield_pos = { 100, 50 }, background = {}, " + extra + " }";
}

// Leaves the table in the global "level" and hands that to the field. The result is a plain bool,
// so the Lua message is lost; call RunGameLua directly to see why a text fails.
inline bool InitLevel(const std::string& levelText) {
    if (!RunGameLua(levelText)) return false;
    return GameField::Init(g_gameLua.GetGlobal("level"));
}

// --- Test elements and bonuses ---

struct Delivery {
    // Identifies the element rather than its cell, so an event can still be matched to an element
    // that has moved since.
    int id;
    int kind;
    int param;
    int x;
    int y;
    // Compares all five fields, which lets a test compare a whole list of deliveries in one
    // EXPECT_EQ.
    bool operator==(const Delivery&) const = default;
};
// Events in the order in which they arrived, over all test elements.
inline std::vector<Delivery> g_deliveries;
// Elements write "E x,y" and bonuses "B x,y" to this one list, so the drawing order between the
// two can be checked.
inline std::vector<std::string> g_renders;
// Raised by the constructor and lowered by the destructor of TestElement; TearDown expects it back
// at 0.
inline int g_alive = 0;
// The set-up does not reset it, so ids go on rising from test to test. Compare with an element's
// id, not with a fixed number.
inline int g_nextId = 1;

// An element with chosen flags and colour that destroys itself on the kinds it is given.
class TestElement : public TElement {
public:
    // The third flag for the base is derived: it is true only for a movable element that is
    // neither border nor obstacle. Basic gets it; Stone and Border do not.
    TestElement(int colour, bool movable, bool border, bool obstacle, std::set<int> destroyOn)
        : TElement(movable, border, movable && !border && !obstacle, obstacle),
          id(g_nextId++),
          colour_(colour),
          destroyOn_(std::move(destroyOn)) {
        ++g_alive;
    }
    ~TestElement() override { --g_alive; }

    int Colour() const override { return colour_; }
    // The event is recorded before anything can refuse it, so refused events show up in
    // g_deliveries too. The bonus is asked next, whatever the kind, and its false overrules the
    // set of kinds: a Basic with a Lock answers false to Collected, while one with a Bomb lets the
    // bomb fire and answers true.
    bool OnEvent(int kind, int param) override {
        g_deliveries.push_back({id, kind, param, x_, y_});
        bool go = bonus_ ? bonus_->OnEvent(kind, param) : true;
        return go && destroyOn_.count(kind) > 0;
    }
    // Records the call instead of drawing. The depth of the colour stack is read at this moment,
    // since a tint around the element is in force only during the call.
    void Render(float x, float y, float angle, float hscale, float vscale) override {
        g_renders.push_back("E " + std::to_string(x_) + "," + std::to_string(y_));
        lastDraw = {x, y, angle, hscale, vscale};
        lastDepth = ColorStack_Depth();
    }
    // Notes the time and passes it on; without the base call the element's own running state would
    // stand still.
    void Update(int ms) override {
        updates.push_back(ms);
        TElement::Update(ms);
    }

    const int id;
    // Position, angle and the two scales of the latest Render call; an earlier one is overwritten.
    std::tuple<float, float, float, float, float> lastDraw{};
    int lastDepth = 0;
    std::vector<int> updates;

private:
    int colour_;
    std::set<int> destroyOn_;
};

// ColourDestroyed is not among them, so a Basic answers false to that event, although a Bomb on it
// fires.
inline const std::set<int> kDestroyedBy = {FieldEvent::Collected, FieldEvent::BombBlast, FieldEvent::Destroyed,
                                           FieldEvent::ObstacleHit};

inline std::unique_ptr<TestElement> Basic(int colour) {
    return std::make_unique<TestElement>(colour, true, false, false, kDestroyedBy);
}
// Collected and BombBlast do not destroy a stone; the field has to send Destroyed or ObstacleHit.
inline std::unique_ptr<TestElement> Stone() {
    return std::make_unique<TestElement>(kNoColour, false, false, true,
                                         std::set<int>{FieldEvent::Destroyed, FieldEvent::ObstacleHit});
}
// The empty set means that no event destroys a border.
inline std::unique_ptr<TestElement> Border() {
    return std::make_unique<TestElement>(kNoColour, false, true, false, std::set<int>{});
}

// A bonus whose reaction the test writes; it draws nothing unless asked to record.
class TestBonus : public TBonus {
public:
    using Reaction = std::function<bool(TestBonus& self, int kind, int param)>;
    // Both values are members of the base class, which an initialiser list can't name, so they are
    // assigned in the body.
    TestBonus(bool movable, int livetime, Reaction reaction) : reaction_(std::move(reaction)) {
        movable_ = movable;
        livetime_ = livetime;
    }
    // A bonus without a reaction accepts the event, which leaves the decision to the element's own
    // set of kinds.
    bool OnEvent(int kind, int param) override {
        events.push_back(kind);
        return reaction_ ? reaction_(*this, kind, param) : true;
    }
    // Adds a line at each call, so tests that compare g_renders must count the bonuses in.
    void Render(float, float, float, float, float) override {
        g_renders.push_back("B " + std::to_string(x_) + "," + std::to_string(y_));
    }
    std::vector<int> events;

private:
    Reaction reaction_;
};

// Fires on a collection, a colour destroyer or a blast: BombBlast to the square of the radius
// around its cell.
inline std::unique_ptr<TestBonus> Bomb(int radius) {
    // At cell 3, 2 a radius of 1 covers x 2 to 4 and y 1 to 3: nine events, its own cell included.
    // Nothing is cut off at the field's edge, so cells outside are posted too. The radius is
    // captured by value because the reaction outlives this call.
    return std::make_unique<TestBonus>(true, 100000, [radius](TestBonus& self, int kind, int) {
        if (kind == FieldEvent::Collected || kind == FieldEvent::ColourDestroyed || kind == FieldEvent::BombBlast)
            for (int x = self.GetX() - radius; x <= self.GetX() + radius; ++x)
                for (int y = self.GetY() - radius; y <= self.GetY() + radius; ++y)
                    GameField::PostEvent(FieldEvent::BombBlast, 0, x, y);
        return true;
    });
}
// Holds its element in place and refuses every event.
inline std::unique_ptr<TestBonus> Lock() {
    // Not movable, and its false is what keeps TestElement::OnEvent from agreeing to its own
    // destruction.
    return std::make_unique<TestBonus>(false, 100000, [](TestBonus&, int, int) { return false; });
}

// The cell takes over the element, so keep a raw pointer from get() beforehand if the test needs
// it later, or fetch it with At.
inline void Put(int x, int y, std::unique_ptr<TElement> element) {
    GameField::CellAt(x, y).PutElement(std::move(element), x, y);
}
// Gives null if the cell's pointer is null or the element is not a TestElement. The cell stays the
// owner.
inline TestElement* At(int x, int y) { return dynamic_cast<TestElement*>(GameField::CellAt(x, y).GetElement()); }

// --- Refill source and level host ---

class ScriptedSource : public TRefillSource {
public:
    using Maker = std::function<std::unique_ptr<TElement>()>;
    // Holds makers instead of finished elements, so an element gets its id and counts in g_alive
    // only when it is drawn.
    std::deque<Maker> script;                    // drawn first, in order
    Maker fallback = [] { return Basic(1); };    // then this, for ever
    // Handed out from the front; once they run out, each further request gets null.
    std::deque<std::unique_ptr<TBonus>> bonuses;
    std::vector<int> ticks;
    int draws = 0;
    int bonusAsks = 0;

    // Counts scripted and fallback draws alike, and a requested tick is noted as 1 in ticks. The
    // maker is moved out and removed before it runs, so it may itself change the script.
    std::unique_ptr<TElement> Respawn(bool tick) override {
        ++draws;
        if (tick) Tick(1);
        if (script.empty()) return fallback();
        Maker next = std::move(script.front());
        script.pop_front();
        return next();
    }
    void Tick(int n) override { ticks.push_back(n); }
    // Counts requests that end without a bonus as well. The tick flag is ignored, so ticks shows
    // element draws and direct Tick calls only.
    std::unique_ptr<TBonus> RespawnBonus(bool) override {
        ++bonusAsks;
        if (bonuses.empty()) return nullptr;
        auto bonus = std::move(bonuses.front());
        bonuses.pop_front();
        return bonus;
    }
};

class RecordingHost : public TLevelHost {
public:
    struct Collected {
        float x, y;
        int kind;
    };
    struct Particles {
        std::string name;
        int x, y;
    };
    std::vector<Collected> collected;
    // The host owns the effects and sprites it is given. TearDown empties the list while the
    // engine is still up.
    std::vector<std::pair<std::unique_ptr<TFxEffect>, std::unique_ptr<TSprite>>> actions;
    std::vector<Particles> particles;
    CellPos anchors[kTipAnchorCount];
    int bonusesInTurn = 0;
    int multiplier = 1;
    struct CoinFlight {
        float x, y;
        int n;
    };
    std::vector<CoinFlight> coinFlights;
    int spellsUsed = 0;

    RecordingHost() {
        // Starts all anchors at none, so a test can tell an anchor that was set from one that
        // wasn't.
        for (auto& a : anchors) a = {kTipAnchorNone, kTipAnchorNone};
    }
    void AddToCollected(float x, float y, int kind) override { collected.push_back({x, y, kind}); }
    void AddFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TSprite> sprite) override {
        actions.emplace_back(std::move(effect), std::move(sprite));
    }
    void AddParticles(const std::string& name, int x, int y) override { particles.push_back({name, x, y}); }
    // Returns a reference into the array: whoever asks writes the cell through it, and the test
    // reads it from anchors.
    CellPos& TipAnchorCell(TipAnchor which) override { return anchors[which]; }
    void AddBonusInTurn() override { ++bonusesInTurn; }
    // Keeps the highest factor, so 3 followed by 2 stays at 3.
    void RaiseMultiplier(int factor) override { multiplier = std::max(multiplier, factor); }
    void CoinFly(float x, float y, int n) override { coinFlights.push_back({x, y, n}); }
    void SetCollectedBonusUsed() override { ++spellsUsed; }

    int ParticlesNamed(const std::string& name) const {
        int n = 0;
        for (const auto& p : particles) n += p.name == name;
        return n;
    }
};

// The engine over the recording service with the data above, a fresh game state, an empty field.
class PlayTest : public ::testing::Test {
protected:
    // A derived fixture must run this before its own set-up. The log sink is in place before the
    // engine data is opened, so messages from the set-up are captured too. The game's Lua state
    // has to be open before kGameData can run in it.
    void SetUp() override {
        K_ResetConfig();
        g_lines.clear();
        g_deliveries.clear();
        g_renders.clear();
        LOG_SetSink(Capture);
        hge.frameSeconds = 1.0f;
        g_hge = &hge;
        ASSERT_TRUE(OpenEngineData(kEngineData));
        ASSERT_EQ(VID_Init(), 1);
        g_gameLua.Open();
        ASSERT_TRUE(RunGameLua(kGameData));
        // The engine gets plain pointers to members of this fixture. A test may put in another
        // source, and TearDown removes whichever is set.
        RefillSource_Set(&source);
        LevelHost_Set(&host);
    }
    void TearDown() override {
        // The field goes first, so its elements are destroyed while the source, the host and the
        // engine still exist. The recorded effects and sprites must go before VID_Destroy for the
        // same reason.
        GameField::Clear();
        RefillSource_Set(nullptr);
        LevelHost_Set(nullptr);
        host.actions.clear();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        K_ResetConfig();
        EXPECT_EQ(g_alive, 0) << "test elements left alive";
        // Reset after the check, so that one leak fails one test and not all those after it.
        g_alive = 0;
    }

    // GoogleTest builds a new fixture object for each test and destroys it after TearDown. These
    // members therefore start fresh and outlive the pointers to them, whereas the globals above
    // have to be emptied by hand.
    RecordingHge hge;
    ScriptedSource source;
    RecordingHost host;
};

}  // namespace playtest
