#include "play/trophies.h"

#include <array>
#include <bitset>
#include <optional>

#include "engine/log.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"

namespace {

constexpr const char* kTag = "TROPHIES";
constexpr const char* kThresholds = "trophies_screen";

// Trophies 2 and 3 count the bonuses of one turn.
constexpr int kTrophyBonusesInTurn1 = 2;
constexpr int kTrophyBonusesInTurn2 = 3;

enum class Counter { MaximumCombo, ClickStreak, BonusesInTurn, DevicesSold, HappyCustomers, NoPotions, NoSpells };

struct Check {
    int trophy;
    const char* key;  // of `trophies_screen`; the data's spelling is the game's own
    Counter counter;
};

// In the order they are checked. Trophy 3 comes before 2: a turn that reaches both thresholds
// earns 3, and 2 waits for a turn of its own.
constexpr std::array<Check, 12> kChecks = {{
    {0, "COMBO", Counter::MaximumCombo},
    {1, "SUCCESFULL_CLICK", Counter::ClickStreak},
    {3, "BONUSES_IN_TURN_2", Counter::BonusesInTurn},
    {2, "BONUSES_IN_TURN_1", Counter::BonusesInTurn},
    {6, "HAPPY_CUSTOMERS_1", Counter::HappyCustomers},
    {7, "HAPPY_CUSTOMERS_2", Counter::HappyCustomers},
    {8, "LEVELS_WITHOUT_POTIONS_1", Counter::NoPotions},
    {9, "LEVELS_WITHOUT_POTIONS_2", Counter::NoPotions},
    {10, "LEVELS_WITHOUT_SPELLS_1", Counter::NoSpells},
    {11, "LEVELS_WITHOUT_SPELLS_2", Counter::NoSpells},
    {4, "DEVICE_SOLD_1", Counter::DevicesSold},
    {5, "DEVICE_SOLD_2", Counter::DevicesSold},
}};

struct TrophiesState {
    // Checked every frame: each broken threshold is reported once.
    std::bitset<kProfileTrophies> reportedThresholds;
} g_trophies;

int CounterValue(Counter counter, const TProfile& profile, const TTrophyHost& host) {
    switch (counter) {
    case Counter::MaximumCombo: return profile.maximum_combo;
    case Counter::ClickStreak: return host.GetClickStreak();
    case Counter::BonusesInTurn: return host.GetBonusesInTurn();
    case Counter::DevicesSold: return profile.devices_sold;
    case Counter::HappyCustomers: return profile.happy_customers;
    case Counter::NoPotions: return profile.levels_without_potions;
    case Counter::NoSpells: return profile.levels_without_spells;
    }
    return 0;
}

// trophies_screen.<key> as an int; nothing when the table or the number isn't there.
std::optional<int> Threshold(const Check& check) {
    try {
        return g_gameLua.GetGlobal(kThresholds).Field(check.key).ToInt();
    } catch (const ORBE_LuaError& e) {
        if (!g_trophies.reportedThresholds[check.trophy]) {
            g_trophies.reportedThresholds[check.trophy] = true;
            LOG_Print(LOG_ERROR, kTag, "Trophies_Check", "%s.%s: %s; trophy %d is not awarded", kThresholds,
                      check.key, e.GetMessage().c_str(), check.trophy);
        }
        return std::nullopt;
    }
}

}  // namespace

void Trophies_Init() { g_trophies = TrophiesState{}; }

int Trophies_FindDue(const TProfile& profile, const TTrophyHost& host) {
    for (const Check& check : kChecks) {
        // A held trophy's threshold isn't even read.
        if (profile.trophies[check.trophy]) continue;
        std::optional<int> threshold = Threshold(check);
        if (threshold && CounterValue(check.counter, profile, host) >= *threshold) return check.trophy;
    }
    return kTrophyNone;
}

void Trophies_Award(int trophy, TTrophyHost& host) {
    host.SaveTrophyGame();
    Profiles_GetActive()->trophies[trophy] = true;
    // Written before the presentation, so no way of ending the program during it loses the trophy.
    Profiles_Save();
    LOG_Print(LOG_INFO, kTag, "Trophies_Award", "trophy %d awarded", trophy);
    host.PresentTrophy(trophy);
}

bool Trophies_Check(TTrophyHost& host) {
    int trophy = Trophies_FindDue(*Profiles_GetActive(), host);
    if (trophy == kTrophyNone) return false;
    Trophies_Award(trophy, host);
    if (trophy == kTrophyBonusesInTurn1 || trophy == kTrophyBonusesInTurn2) host.ResetBonusesInTurn();
    return true;
}
