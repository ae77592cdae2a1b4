// The player profile: the run in progress, the statistics behind the trophies, the trophies and
// tips already seen. It lives as a Lua table of the game's state; Load is lenient (a missing or
// mistyped value reads as 0, false or an empty list) and Save writes the table back as one line
// of Lua text. The name, the id and return_module are not part of that text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "shell/lua_record.h"

constexpr int kProfileTips = 39;
constexpr int kProfileTrophies = 14;

class TProfile : public TLuaRecord {
public:
    int number_visit_shop = 0;
    int return_module = 0;  // in memory only: the screen to come back to (1, 2, 3 or 5)
    bool is_open_highscores = false;
    bool is_game_over = false;
    bool is_game_win = false;
    int difficulty = 0;
    int saved_game = 0;
    int sex = 0;  // 0 male, anything else female
    bool showHelp = false;
    bool showTips = false;
    std::array<bool, kProfileTips> tips{};
    int level = 0;
    int bonus_level = 0;
    int total_mana = 0;
    int potions_1 = 0;
    int potions_2 = 0;
    int potions_3 = 0;
    int rank = 0;
    int rank_score = 0;
    int coins = 0;
    int lifes = 0;
    int bonus_game_score = 0;
    int bonus_visitor_to_open = 0;
    std::vector<int> items;
    std::vector<int> new_items;
    std::vector<int> bonus_visitors;
    std::vector<int> new_bonus_visitors;
    std::array<bool, kProfileTrophies> trophies{};
    int new_trophy = 0;
    int elements_collected = 0;
    int devices_sold = 0;
    int levels_completed = 0;
    int potions_used = 0;
    int maximum_combo = 0;
    int emeralds_gained = 0;
    int total_visitor_satisfaction = 0;
    int total_visitors_served = 0;
    int happy_customers = 0;
    int levels_without_potions = 0;
    int levels_without_spells = 0;
    bool control_point = false;
    int cp_coins = 0;
    int cp_level = 0;
    int cp_potions_1 = 0;
    int cp_potions_2 = 0;
    int cp_potions_3 = 0;
    std::vector<int> cp_items;

    TProfile() = default;
    TProfile(const TProfile&) = default;
    TProfile& operator=(const TProfile&) = default;
    ~TProfile() override = default;

    TProfile* Clone() const override;
    // The cp_ members are read only when the table holds a control point; otherwise they keep
    // what they had. The name, the id and return_module are never touched.
    void Load(lua_State* L) override;
    std::string Save() const override;
};

// The two profiles of the game: the active one every subsystem plays with, and the values of a
// new game (DEFAULT_PROFILE). The profile list fills them; they exist for the whole run.
TProfile* Profiles_GetActive();
TProfile* Profiles_GetDefault();

// A profile's name as one component of a file name (the saved game "<stem>.sav"): a name never
// reaches another folder and two names never share a file. ASCII letters, digits, '_' and '-'
// stay as they are, every other byte becomes %XX (so no stem starts with a dot), and the empty
// name becomes "%". A stem is at most kMaxFileStem bytes: a longer one keeps its start and ends
// in '~' and a hash of the whole name.
constexpr std::size_t kMaxFileStem = 200;
std::string ProfileFileStem(const std::string& name);
// The profile's saved game: "<user data>/<stem>.sav".
std::string SavedGameFile(const std::string& name);
