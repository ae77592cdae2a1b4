// The shipped visitors' data: every level's visitors can be shown and served, every customer,
// device, picture, effect, sound and particle system the visitor modules name exists in the
// engine data, and the formulas answer inside their ranges.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Each check is a Lua expression, built as text by At and Quoted and evaluated by a DataFile in
// its own Lua state. The game data and the engine data are loaded into separate states, so a name
// read as text from one is looked up in the other. An expression that fails or has the wrong type
// yields a value outside the range under test, so missing data shows up as an ordinary failed
// expectation.
constexpr int kLevels = 25;
// This one limit ties three things together: the subtasks a visitor may have, the numbered appear
// and disappear effects, and the length of the position tables. Raising it calls for more entries
// in the data as well.
constexpr int kMaxSubtasks = 10;

// One data file in its own Lua state, run from the data folder as the game runs it.
class DataFile {
public:
    // Problems are kept in error_ rather than asserted, since gtest's fatal assertions can't be
    // used in a constructor. Users must check Error() before they trust any reader.
    explicit DataFile(const std::string& file) : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        // The working folder belongs to the whole process, so it is remembered here and restored
        // once the script has run.
        char here[4096];
        bool back = ::getcwd(here, sizeof here) != nullptr;
        if (::chdir(GLIMMER_DATA_DIR) != 0) {
            error_ = "no data folder";
            return;
        }
        // On failure Lua leaves its message on top of the stack. It is copied into a std::string
        // before the stack is cleared, as the pointer is only good while the value stays there.
        if (luaL_dofile(L_, file.c_str()) != 0) error_ = lua_tostring(L_, -1);
        lua_settop(L_, 0);
        if (back && ::chdir(here) != 0) error_ = "can't return to the folder";
    }
    ~DataFile() { lua_close(L_); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const std::string& Error() const { return error_; }
    // Evaluates a Lua expression; its value is left on the stack for the readers below.
    bool Eval(const std::string& expression) {
        // Clearing first means leftovers of an earlier call can't be mistaken for this result.
        // After a failure the error message is on top instead, so the readers test the return
        // value before they look at the stack.
        lua_settop(L_, 0);
        return luaL_dostring(L_, ("return " + expression).c_str()) == 0;
    }
    // Indexing a nil parent is a Lua error, which gives false here just as a nil value does. A
    // value of false still counts as existing.
    bool Exists(const std::string& expression) { return Eval(expression) && !lua_isnil(L_, -1); }
    bool IsTable(const std::string& expression) { return Eval(expression) && lua_istable(L_, -1); }
    double Number(const std::string& expression) {
        // The fallback -1e9 fails every lower bound in these tests. It also fits an int, so a
        // missing count cast to int makes a loop from 1 run zero times.
        return Eval(expression) && lua_isnumber(L_, -1) ? lua_tonumber(L_, -1) : -1e9;
    }
    std::string Text(const std::string& expression) {
        return Eval(expression) && lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "";
    }

private:
    lua_State* L_;
    std::string error_;
};

// Calls nest: At(At("level", 3) + ".tasks", 2) gives "level[3].tasks[2]".
std::string At(const std::string& table, int i) { return table + "[" + std::to_string(i) + "]"; }
// The name goes in without escaping, so it must hold no quote or backslash.
std::string Quoted(const std::string& name) { return "[\"" + name + "\"]"; }

class VisitorData : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test reads a state whose
        // script didn't load.
        ASSERT_EQ(game.Error(), "");
        ASSERT_EQ(engine.Error(), "");
    }
    bool Sprite(const std::string& name) { return engine.IsTable("SPRITES" + Quoted(name)); }

    DataFile game{"k_gamedata.lua"};
    DataFile engine{"k_engine_data.lua"};
};

TEST_F(VisitorData, EveryLevelsVisitorsCanBeShownAndHaveCustomers) {
    int mostVisitors = 0;
    for (int day = 1; day <= kLevels; ++day) {
        std::string tasks = At("level", day) + ".tasks";
        ASSERT_TRUE(game.IsTable(tasks)) << day;
        int n = static_cast<int>(game.Number("#" + tasks));
        EXPECT_GT(n, 0) << day;
        mostVisitors = std::max(mostVisitors, n);
        // The bonus table is indexed by the number of visitors, so a level with 12 visitors needs
        // an entry 12. A missing one reads as -1e9 and fails.
        EXPECT_GE(game.Number(At("BonusCustomers.number", n)), 0) << "level " << day << ", " << n << " visitors";
        for (int i = 1; i <= n; ++i) {
            std::string visitor = At(tasks, i);
            EXPECT_GT(game.Number(visitor + ".time"), 0) << visitor;
            // A visitor table mixes the named field time with a list of subtasks; the length
            // operator counts only the list.
            int m = static_cast<int>(game.Number("#" + visitor));
            EXPECT_GE(m, 1) << visitor;
            EXPECT_LE(m, kMaxSubtasks) << visitor;
            for (int j = 1; j <= m; ++j) {
                double kind = game.Number(At(visitor, j) + "[1]");
                EXPECT_TRUE(kind >= 0 && kind <= 5) << visitor << " kind " << kind;
                if (game.Exists("getElementColor")) {
                    double colour = game.Number("getElementColor(" + std::to_string(static_cast<int>(kind)) + ")");
                    EXPECT_TRUE(colour >= 0 && colour <= 5) << visitor << " kind " << kind;
                }
                EXPECT_GT(game.Number(At(visitor, j) + "[2]"), 0) << visitor;
            }
        }
    }
    // The largest level decides: if one has 14 visitors, at least 14 ordinary customers must
    // exist.
    EXPECT_GE(game.Number("#customers"), mostVisitors) << "no face twice in a level";
}

TEST_F(VisitorData, EveryCustomerAndDeviceHasItsPicturesAndName) {
    int ordinary = static_cast<int>(game.Number("#customers"));
    std::vector<int> ids;
    for (int id = 1; id <= ordinary; ++id) ids.push_back(id);
    // Seven further customers, 100 to 106, sit apart from the ordinary run and are added by hand.
    for (int kind = 0; kind <= 6; ++kind) ids.push_back(100 + kind);
    for (int id : ids) {
        std::string image = game.Text(At("customers", id) + ".image");
        EXPECT_TRUE(Sprite(image)) << "customer " << id << ": " << image;
    }
    EXPECT_GE(game.Number("jewels.price_step"), 1);
    int devices = 0;
    // The walk stops at the first id that isn't a table, so device ids must run from 1 without a
    // gap. The count checked afterwards keeps an empty list from passing.
    for (int id = 1; game.IsTable(At("jewels", id)); ++id, ++devices) {
        std::string device = At("jewels", id);
        EXPECT_GT(game.Number(device + ".price"), 0) << device;
        EXPECT_TRUE(Sprite(game.Text(device + ".s_image"))) << device;
        EXPECT_TRUE(Sprite(game.Text(device + ".image"))) << device;
        EXPECT_GT(game.Number(device + ".spark_coords[2]"), 0) << device;
        EXPECT_NE(engine.Text("texts.DEVICE_DESC.name" + std::to_string(id)), "") << device;
    }
    EXPECT_GT(devices, 0);
    // The path is relative to the data folder, which DataFile enters before it runs the script.
    DataFile profile("userdata/default_profile.lua");
    ASSERT_EQ(profile.Error(), "");
    int owned = static_cast<int>(profile.Number("#DEFAULT_PROFILE.items"));
    EXPECT_GE(owned, 1) << "a new player owns a device to sell";
    // Each item is an index into jewels: an item of 3 requires jewels[3] to be a table.
    for (int i = 1; i <= owned; ++i)
        EXPECT_TRUE(game.IsTable(At("jewels", static_cast<int>(profile.Number(At("DEFAULT_PROFILE.items", i))))));
}

TEST_F(VisitorData, EverythingTheVisitorModulesNameExists) {
    std::vector<std::string> sprites = {"task_indicator_black", "task_indicator_done", "timer_glass", "timer_flash",
                                        "magic_sphere", "magic_sphere_support", "visitor_cloud", "bonus_visitor_sign",
                                        "customer_sprite_effect", "item_light_1", "item_light_2", "item_spark"};
    for (int c = 0; c <= 5; ++c)
        for (const char* prefix :
             {"task_indicator_fill_", "task_indicator_bright_", "task_indicator_collect_", "collected_element_"})
            sprites.push_back(prefix + std::to_string(c));
    // These five pictures match the moods 0 to 4 that getManometrSprNum may return.
    for (int m = 0; m <= 4; ++m) {
        sprites.push_back("timer_liquid_" + std::to_string(m));
        sprites.push_back("timer_tree_" + std::to_string(m));
    }
    for (const std::string& name : sprites) EXPECT_TRUE(Sprite(name)) << name;

    std::vector<std::string> effects = {"subtask_element_added", "element_collected", "pers_appear", "customer_served",
                                        "customer_leaving", "bonus_visitor_sign", "customer_sprite_effect",
                                        "text_game_task_failed", "jewel_appear", "jewel_disappear",
                                        "jewel_fly_to_center", "price_fly_to_center", "jewel_fly_to_pers",
                                        "price_fly_to_panel"};
    // The effect suffixes count from 0, unlike the Lua lists, so ten subtasks need 0 to 9.
    for (int s = 0; s < kMaxSubtasks; ++s) {
        effects.push_back("task_appear_" + std::to_string(s));
        effects.push_back("task_disappear_" + std::to_string(s));
    }
    for (const std::string& name : effects) {
        EXPECT_TRUE(engine.IsTable("FX" + Quoted(name))) << name;
        // Owners wait for these: an effect without an end would hold the visitor up for good.
        if (name != "bonus_visitor_sign") {
            EXPECT_GT(engine.Number("FX" + Quoted(name) + ".stopflags"), 0) << name;
        }
    }
    for (const char* name : {"task_filled", "visitor", "visitor_done", "visitor_leave", "artifact_created"})
        EXPECT_TRUE(engine.IsTable(std::string("sounds.SOUNDS.") + name)) << name;
    for (const char* name :
         {"device_element_add", "pers_appear", "pers_disappear", "visitor_leave", "device_fly_train", "device_fly_done"})
        EXPECT_TRUE(engine.IsTable(std::string("ps.ORIGINAL_PS.") + name)) << name;

    // Field access binds tighter than the length operator, so "#tasks.element_postions" is the
    // length of that field.
    for (const char* key : {"element_postions", "indicator_postions", "collected_element_coords"})
        EXPECT_EQ(game.Number(std::string("#tasks.") + key), kMaxSubtasks) << key;
    for (const char* key : {"task_start_pause_1", "task_start_pause_2", "task_fail_pause", "task_complete_pause"})
        EXPECT_GE(game.Number(std::string("game.") + key), 0) << key;
    EXPECT_EQ(game.Number("#customer.cloud_colors"), 5);
}

TEST_F(VisitorData, TheMoodAndGaugeFormulasAnswerInRange) {
    // As patience falls from 100 to 0 the mood may only stay or rise: 0, 0, 1 passes, while 2
    // followed by 1 fails.
    int previous = 0;
    for (int percent = 100; percent >= 0; --percent) {
        int mood = static_cast<int>(game.Number("getManometrSprNum(" + std::to_string(percent) + ")"));
        EXPECT_TRUE(mood >= 0 && mood <= 4) << percent;
        EXPECT_GE(mood, previous) << "less patience is never a better mood: " << percent;
        previous = mood;
    }
    for (int max : {1, 10, 499, 500, 20000, 200000})
        EXPECT_GE(game.Number("getTimerMaxVisSpeed(" + std::to_string(max) + ")"), 1) << max;
}

}  // namespace
