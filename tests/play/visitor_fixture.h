// A small world for the visitor modules: engine data with short effects and plain sprites, a
// game data with a few customers, devices and one level, a host that records what the modules
// ask of the level, and 16 ms frames. Effects run on the frame delta, so nothing depends on the
// clock.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/tasks.h"
#include "play/visitor_host.h"
#include "play/visitor_timer.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"
#include "tests/support/engine_data.h"

namespace visitortest {

// The effect lengths in kEngineData are multiples of this: 32 ms is two frames, 48 three and 80
// five. A change here changes how many frames the tests have to wait.
constexpr int kFrameMs = 16;

// Every effect is over after two frames unless it says otherwise; the device's flight takes
// three frames to the middle, its price two, then three to the customer and five to the panel.
inline const char* kEngineData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = {}
local function plain(w, h) return { "atlas", 0, 0, w, h, 1, "", 0, 0, 0, "", -1000, -1000 } end
SPRITES.task_indicator_black = plain(16, 36)
SPRITES.task_indicator_done = plain(16, 36)
for c = 0, 5 do
  SPRITES["task_indicator_fill_" .. c] = plain(16, 36)
  SPRITES["task_indicator_bright_" .. c] = plain(16, 36)
  SPRITES["task_indicator_collect_" .. c] = plain(8, 8)
  SPRITES["collected_element_" .. c] = plain(8, 8)
  SPRITES["element_" .. c] = plain(40, 40)
end
SPRITES.timer_glass = plain(148, 30)
SPRITES.timer_flash = plain(6, 20)
for m = 0, 4 do
  SPRITES["timer_liquid_" .. m] = plain(100, 20)
  SPRITES["timer_tree_" .. m] = plain(30, 40)
end
for _, name in ipairs({ "magic_sphere", "magic_sphere_support", "visitor_cloud", "bonus_visitor_sign",
                         "customer_sprite_effect", "item_light_1", "item_light_2", "item_spark" }) do
  SPRITES[name] = plain(32, 32)
end
for id = 1, 6 do SPRITES["customer_" .. id] = plain(96, 96) end
for k = 0, 6 do SPRITES["bonus_customer_" .. k] = plain(96, 96) end
for id = 1, 9 do
  SPRITES["device_" .. id .. "_small"] = plain(64, 64)
  SPRITES["device_" .. id] = plain(128, 128)
end

local function brief(ms) return { stopflags = 1, lifetime = ms or 32 } end
FX = { no_fx = {} }
for s = 0, 9 do
  FX["task_appear_" .. s] = brief()
  FX["task_disappear_" .. s] = brief()
end
for _, name in ipairs({ "element_collected", "pers_appear", "customer_served", "customer_leaving",
                         "customer_sprite_effect", "text_game_task_failed", "jewel_appear", "jewel_disappear" }) do
  FX[name] = brief()
end
FX.subtask_element_added = brief(100)
FX.bonus_visitor_sign = { hscale = { type = 1, param = 0, period = 500, data = { 0, 1, 1, 500, 1.2, 1.2 } } }
FX.jewel_fly_to_center = brief(48)
FX.price_fly_to_center = brief(32)
FX.jewel_fly_to_pers = brief(48)
FX.price_fly_to_panel = brief(80)

texts = { DEVICE_DESC = { name1 = "Orb of One", name2 = "Flask of Two", name5 = "Gem of Five" } }
)";

// Colour index 5 - kind, so a kind mistaken for its colour shows. The level has three visitors:
// two kinds, one kind, none.
inline const char* kGameData = R"(
game = { task_start_pause_1 = 32, task_start_pause_2 = 16, task_fail_pause = 32, task_complete_pause = 32,
         timer_screen_pos = { 600, 200 }, timer_glass_dxy = { -4, -5 }, timer_tree_dxy = { 150, -10 },
         pers_interface_coords = { 700, 100 } }
tasks = { element_postions = {}, indicator_postions = {}, collected_element_coords = {},
          sprites_to_launch = 3, delta_pause = 50, element_scale = 0.5 }
for s = 1, 10 do
  tasks.element_postions[s] = { 10 * s, 20 }
  tasks.indicator_postions[s] = { 10 * s + 100, 40 }
  tasks.collected_element_coords[s] = { 5 * s, 300 }
end
function getElementColor(kind)
  if kind >= 0 and kind <= 5 then return 5 - kind end
  return -1
end
SHOWN_SPEED = 1000
function getTimerMaxVisSpeed(max) return SHOWN_SPEED end
function getManometrSprNum(p)
  if p >= 80 then return 0 elseif p >= 60 then return 1 elseif p >= 40 then return 2 elseif p >= 20 then return 3 end
  return 4
end
customers = {}
for id = 1, 6 do customers[id] = { image = "customer_" .. id } end
for k = 0, 6 do customers[100 + k] = { image = "bonus_customer_" .. k } end
BonusCustomers = { number = { [0] = 0, 0, 0, 1, 2, 2, 3, 0, 5 } }
customer = { cloud_colors = { { 255, 1, 2, 3 }, { 250, 4, 5, 6 }, { 245, 7, 8, 9 }, { 240, 10, 11, 12 }, { 235, 13, 14, 15 } } }
jewels = { price_step = 20 }
for id = 1, 9 do
  jewels[id] = { price = 100, s_image = "device_" .. id .. "_small", image = "device_" .. id, spark_coords = { 600 + id, 500 } }
end
level = { [1] = { tasks = { { time = 1000, { 0, 3 }, { 1, 2 } }, { time = 2000, { 2, 4 } }, { time = 500 } },
                  element_respawner = {}, bonus_respawner = {} } }
)";

// Records what the modules ask of the level.
class RecordingHost : public TVisitorHost {
public:
    // -1 means the level was never told, which a total or number of 0 would not show.
    int total = -1;
    int number = -1;
    int satisfaction = 0;
    // Set by the test; nothing in this class changes it. Above 0, the modules are told that
    // flights are still under way.
    int pendingFlights = 0;
    int saves = 0;
    int score = 0;
    // The separate amounts behind score, so two payments of 50 can be told from one of 100.
    std::vector<int> payments;
    std::vector<int> respawnerVisitors;
    std::vector<std::string> particles;
    // Runs parallel to particles: entry i is the point where system i was asked for.
    std::vector<std::pair<int, int>> particlePoints;
    int actions = 0;
    std::vector<std::string> textActions;  // texts moved by an effect
    std::vector<std::string> texts;  // names of the texts made
    std::vector<std::string> madeParticles;
    // How many times a flight's systems were drawn.
    int particleDraws = 0;

    void SetVisitorTotal(int n) override { total = n; }
    void SetVisitorNumber(int n) override { number = n; }
    void AddSatisfaction(int points) override { satisfaction += points; }
    bool HasPendingFlights() const override { return pendingFlights > 0; }
    void SaveLevelGame() override { ++saves; }
    void AddLevelScore(int amount) override {
        score += amount;
        payments.push_back(amount);
    }
    void ReloadRespawners(int visitor) override { respawnerVisitors.push_back(visitor); }
    void AddParticles(const std::string& name, int x, int y) override {
        particles.push_back(name);
        particlePoints.emplace_back(x, y);
    }
    // The effect and the drawable are destroyed as the call returns. They are counted but never
    // run, so a test can't wait for such an effect to end.
    void AddFxAction(std::unique_ptr<TFxEffect>, std::unique_ptr<TDrawable>) override { ++actions; }
    void AddFxTextAction(std::unique_ptr<TFxEffect>, const std::string& name) override {
        textActions.push_back(name);
    }
    std::unique_ptr<TVisitorText> CreateText(const std::string& name) override {
        texts.push_back(name);
        return std::make_unique<TTextHolder>(name);
    }
    // The object made counts its draws straight into this host through a pointer, so it must not
    // be drawn after the host is gone. The position is ignored.
    std::unique_ptr<TVisitorParticles> CreateParticles(const std::string& name, int, int) override {
        madeParticles.push_back(name);
        struct Counted : TVisitorParticles {
            explicit Counted(int* draws) : draws(draws) {}
            void DrawAt(float, float) override { ++*draws; }
            int* draws;
        };
        return std::make_unique<Counted>(&particleDraws);
    }
};

// A static inside an inline function is one object for the whole program, so the sink and the
// tests share the same lines whichever source file includes this header.
inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}
inline void CaptureLog(const char* line) { LogLines().emplace_back(line); }

// An in-memory save stream.
class MemoryWriter : public TBinaryWriter {
public:
    // Appends and reports success each time, so a failing write can't be played through with this
    // class.
    int Write(const void* data, int size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        this->bytes.insert(this->bytes.end(), bytes, bytes + size);
        return 1;
    }
    std::vector<unsigned char> bytes;
};

// Holds its own bytes, so it can outlive the buffer or the Fields it was made from.
class MemoryReader : public TBinaryReader {
public:
    explicit MemoryReader(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    int Read(void* data, int size) override {
        // A read is whole or nothing: with 10 bytes and the position at 8, a read of 4 fails and
        // copies none of the last two. After a failure all further reads fail too. The negative
        // size is ruled out before the cast, which would turn it into a huge unsigned number.
        if (Failed() || size < 0 || at_ + static_cast<size_t>(size) > bytes_.size()) {
            Fail();
            return 0;
        }
        std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size), static_cast<unsigned char*>(data));
        at_ += static_cast<size_t>(size);
        return 1;
    }
    // Tells a reader that took the whole stream from one that stopped early without failing.
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
    size_t at_ = 0;
};

// Builds a save stream field by field.
class Fields {
public:
    // Like the two below, passes the value through Transfer and returns the object, so a stream is
    // written as one chain of fields in file order.
    Fields& Int(std::int32_t v) {
        Transfer(out_, v);
        return *this;
    }
    Fields& Float(float v) {
        Transfer(out_, v);
        return *this;
    }
    Fields& Byte(bool v) {
        Transfer(out_, v);
        return *this;
    }
    // The reader gets a copy, so one Fields can serve several readers and be added to afterwards.
    MemoryReader Reader() const { return MemoryReader(out_.bytes); }
    const std::vector<unsigned char>& Bytes() const { return out_.bytes; }

private:
    MemoryWriter out_;
};

// Points the engine's and modules' globals at its own members and clears them again in TearDown. A
// derived SetUp must call this one first, since the modules' own Init calls need the data, video
// and host set up here.
class VisitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        g_frameDelta = kFrameMs;
        // In seconds, so 16 ms gives 0.016. The delta is read anew on each call: a test that
        // changes g_frameDelta changes the speed of the effects with it.
        FX_SetDeltaSource([] { return static_cast<float>(g_frameDelta) / 1000.0f; });
        LogLines().clear();
        // Set before the data is opened, so a complaint about the data is caught as well.
        LOG_SetSink(CaptureLog);
        ASSERT_TRUE(OpenEngineData(kEngineData));
        ASSERT_EQ(VID_Init(), 1);
        SpriteRefs_Clear();
        INP_Init();
        ACT_InitAll();
        g_gameLua.Open();
        RunLua(kGameData);
        *Profiles_GetActive() = TProfile{};
        Profiles_GetActive()->level = 1;
        Profiles_GetActive()->items = {1, 2};
        Customer_SetBonusCustomerMaker(nullptr);
        VisitorHost_Set(&host);
        // The timer keeps its values outside the fixture, so they are put at a known start: 100 at
        // most, nothing left, nothing shown, not paused.
        Timer_SetPaused(false);
        Timer_SetMax(100);
        Timer_SetLeft(0);
        Timer_SetShown(0);
        // A fixed seed, set for each test, so what is drawn from std::rand doesn't depend on which
        // tests ran before.
        std::srand(7);
    }
    void TearDown() override {
        // The modules let go of what they show first, while the host, the video and the engine
        // data still exist. Those follow, and g_hge is cleared near the end, as the hge member
        // dies with the fixture.
        Tasks_ReleaseDisplay();
        Timer_Release();
        Customer_Release();
        Jewel_Release();
        Customer_SetBonusCustomerMaker(nullptr);
        VisitorHost_Set(nullptr);
        INP_ClearAll();
        ACT_InitAll();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        FX_SetDeltaSource(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
        K_ResetConfig();
    }

    // Runs in the game's state, where kGameData lives (jewels, customers, level). Tables of
    // kEngineData such as FX and SPRITES are in another state and are reached through
    // RunEngineLua.
    static void RunLua(const std::string& chunk) {
        lua_State* L = g_gameLua.GetState();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    static void RunEngineLua(const std::string& chunk) {
        lua_State* L = INI_GetState();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    static bool Logged(const std::string& part) {
        for (const std::string& line : LogLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Plain members, so they are still alive while TearDown runs, after which nothing may point at
    // them.
    RecordingHge hge;
    RecordingHost host;
};

// What level play itself reads besides the visitors' data: a small empty field, a target the
// device payments don't reach, and no move check or warning to get in the way.
inline const char* kLevelPlayData = R"(
game.gamefield_screen_pos = { 0, 0 }
game.interface, game.interface_leafs = {}, {}
game.flash_wave_speed = 0.5
game.emerald_area = { 0, 0, 10, 10 }
game.target_color_1, game.target_color_2 = { 255, 255, 255, 255 }, { 255, 0, 255, 0 }
game.turn_check_pause, game.no_turn_pause_1, game.no_turn_pause_2 = 1000000, 100, 100
game.hint_check_pause = 50
gamefield = { delay_before_fall = 500, slow_k_when_collect_possible = 0.5 }
time_warning_1, time_warning_2 = 0, 0
function load_level(n)
  local L = level[n]
  L.music, L.target_mana = "music", 1000
  L.x_size, L.y_size, L.max_obstacles = 3, 3, 0
  L.gamefield_pos, L.background = { 0, 0 }, {}
  L.element_respawner, L.bonus_respawner = { {}, {}, {}, {} }, { {}, {}, {}, {} }
end
)";

}  // namespace visitortest
