#include "shell/profile.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>

#include "engine/ini.h"

namespace {

TProfile g_activeProfile;
TProfile g_defaultProfile;

// The members in the order Save writes them; Load reads the same set in its own order.
struct IntField {
    const char* key;
    int TProfile::*member;
};
struct BoolField {
    const char* key;
    bool TProfile::*member;
};

constexpr IntField kSavedLead[] = {{"number_visit_shop", &TProfile::number_visit_shop},
                                   {"new_trophy", &TProfile::new_trophy}};
constexpr BoolField kSavedFlags[] = {{"is_open_highscores", &TProfile::is_open_highscores},
                                     {"is_game_over", &TProfile::is_game_over},
                                     {"is_game_win", &TProfile::is_game_win},
                                     {"showTips", &TProfile::showTips},
                                     {"showHelp", &TProfile::showHelp}};
constexpr IntField kSavedInts[] = {{"saved_game", &TProfile::saved_game},
                                   {"sex", &TProfile::sex},
                                   {"difficulty", &TProfile::difficulty},
                                   {"level", &TProfile::level},
                                   {"bonus_level", &TProfile::bonus_level},
                                   {"lifes", &TProfile::lifes},
                                   {"total_mana", &TProfile::total_mana},
                                   {"potions_1", &TProfile::potions_1},
                                   {"potions_2", &TProfile::potions_2},
                                   {"potions_3", &TProfile::potions_3},
                                   {"coins", &TProfile::coins},
                                   {"rank", &TProfile::rank},
                                   {"rank_score", &TProfile::rank_score},
                                   {"bonus_game_score", &TProfile::bonus_game_score},
                                   {"bonus_visitor_to_open", &TProfile::bonus_visitor_to_open},
                                   {"elements_collected", &TProfile::elements_collected},
                                   {"devices_sold", &TProfile::devices_sold},
                                   {"levels_completed", &TProfile::levels_completed},
                                   {"potions_used", &TProfile::potions_used},
                                   {"maximum_combo", &TProfile::maximum_combo},
                                   {"emeralds_gained", &TProfile::emeralds_gained},
                                   {"total_visitor_satisfaction", &TProfile::total_visitor_satisfaction},
                                   {"total_visitors_served", &TProfile::total_visitors_served},
                                   {"happy_customers", &TProfile::happy_customers},
                                   {"levels_without_potions", &TProfile::levels_without_potions},
                                   {"levels_without_spells", &TProfile::levels_without_spells}};

// Load reads these ints, in this order, after the flags (sex was read before them).
constexpr IntField kLoadedInts[] = {{"saved_game", &TProfile::saved_game},
                                    {"difficulty", &TProfile::difficulty},
                                    {"level", &TProfile::level},
                                    {"bonus_level", &TProfile::bonus_level},
                                    {"lifes", &TProfile::lifes},
                                    {"total_mana", &TProfile::total_mana},
                                    {"potions_1", &TProfile::potions_1},
                                    {"potions_2", &TProfile::potions_2},
                                    {"potions_3", &TProfile::potions_3},
                                    {"coins", &TProfile::coins},
                                    {"rank", &TProfile::rank},
                                    {"rank_score", &TProfile::rank_score},
                                    {"bonus_game_score", &TProfile::bonus_game_score},
                                    {"bonus_visitor_to_open", &TProfile::bonus_visitor_to_open},
                                    {"elements_collected", &TProfile::elements_collected},
                                    {"devices_sold", &TProfile::devices_sold},
                                    {"levels_completed", &TProfile::levels_completed},
                                    {"potions_used", &TProfile::potions_used},
                                    {"maximum_combo", &TProfile::maximum_combo},
                                    {"emeralds_gained", &TProfile::emeralds_gained},
                                    {"total_visitor_satisfaction", &TProfile::total_visitor_satisfaction},
                                    {"total_visitors_served", &TProfile::total_visitors_served},
                                    {"happy_customers", &TProfile::happy_customers},
                                    {"levels_without_potions", &TProfile::levels_without_potions},
                                    {"levels_without_spells", &TProfile::levels_without_spells}};

constexpr IntField kControlPointInts[] = {{"cp_coins", &TProfile::cp_coins},
                                          {"cp_level", &TProfile::cp_level},
                                          {"cp_potions_1", &TProfile::cp_potions_1},
                                          {"cp_potions_2", &TProfile::cp_potions_2},
                                          {"cp_potions_3", &TProfile::cp_potions_3}};

// The list under `key` of the table at the top; anything but a table reads as an empty list.
std::vector<int> ReadList(lua_State* L, const char* key) {
    std::vector<int> list;
    if (!lua_istable(L, -1)) return list;
    lua_getfield(L, -1, key);
    if (lua_istable(L, -1)) {
        int n = static_cast<int>(lua_objlen(L, -1));
        list.reserve(n);
        for (int i = 1; i <= n; ++i) list.push_back(INI_ItemInt(L, i));
    }
    lua_pop(L, 1);
    return list;
}

// Calls read(i) for the elements 1..n of the table under `key` while it is on the top.
template <class Read>
void ReadArray(lua_State* L, const char* key, Read read) {
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
    } else {
        lua_pushnil(L);
    }
    read();  // the item readers give 0 and false for a value that is no table
    lua_pop(L, 1);
}

void AppendField(std::string& out, const char* key, int value) {
    out += key;
    out += " = ";
    out += std::to_string(value);
    out += ';';
}

template <class Range>
void AppendList(std::string& out, const char* key, const Range& values) {
    out += key;
    out += " = { ";
    for (auto v : values) {
        out += std::to_string(static_cast<int>(v));
        out += ", ";
    }
    out += " };";
}

}  // namespace

TProfile* TProfile::Clone() const { return new TProfile(*this); }

void TProfile::Load(lua_State* L) {
    for (const IntField& f : kSavedLead) this->*f.member = INI_FieldInt(L, f.key);
    sex = INI_FieldInt(L, "sex");
    for (const BoolField& f : kSavedFlags) this->*f.member = INI_FieldBool(L, f.key);
    for (const IntField& f : kLoadedInts) this->*f.member = INI_FieldInt(L, f.key);
    ReadArray(L, "tips", [&] {
        for (int i = 0; i < kProfileTips; ++i) tips[i] = INI_ItemBool(L, i + 1);
    });
    items = ReadList(L, "items");
    new_items = ReadList(L, "new_items");
    bonus_visitors = ReadList(L, "bonus_visitors");
    new_bonus_visitors = ReadList(L, "new_bonus_visitors");
    // Trophies and the control point count numbers only: a boolean true there reads as false.
    ReadArray(L, "trophies", [&] {
        for (int i = 0; i < kProfileTrophies; ++i) trophies[i] = INI_ItemInt(L, i + 1) != 0;
    });
    control_point = INI_FieldInt(L, "control_point") != 0;
    if (control_point) {
        for (const IntField& f : kControlPointInts) this->*f.member = INI_FieldInt(L, f.key);
        cp_items = ReadList(L, "cp_items");
    }
}

std::string TProfile::Save() const {
    std::string out = "{";
    for (const IntField& f : kSavedLead) AppendField(out, f.key, this->*f.member);
    for (const BoolField& f : kSavedFlags) AppendField(out, f.key, this->*f.member ? 1 : 0);
    for (const IntField& f : kSavedInts) AppendField(out, f.key, this->*f.member);
    AppendList(out, "tips", tips);
    AppendList(out, "items", items);
    AppendList(out, "new_items", new_items);
    AppendList(out, "bonus_visitors", bonus_visitors);
    AppendList(out, "new_bonus_visitors", new_bonus_visitors);
    AppendList(out, "trophies", trophies);
    if (control_point) {
        out += "control_point = 1;";
        for (const IntField& f : kControlPointInts) AppendField(out, f.key, this->*f.member);
        AppendList(out, "cp_items", cp_items);
    } else {
        out += "control_point = 0;";
    }
    out += '}';
    return out;
}

TProfile* Profiles_GetActive() { return &g_activeProfile; }
TProfile* Profiles_GetDefault() { return &g_defaultProfile; }

std::string ProfileFileStem(const std::string& name) {
    if (name.empty()) return "%";  // no encoding gives a lone '%'
    std::string stem;
    stem.reserve(name.size());
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                     byte == '_' || byte == '-';
        if (plain) {
            stem += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(byte));
            stem += hex;
        }
    }
    if (stem.size() <= kMaxFileStem) return stem;

    // FNV-1a over the whole name: names that share the kept start still get files of their own.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char tail[18];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep = kMaxFileStem - (sizeof tail - 1);
    // Cut between two encoded bytes, never inside a %XX.
    if (stem[keep - 1] == '%')
        keep -= 1;
    else if (stem[keep - 2] == '%')
        keep -= 2;
    // '~' is outside the encoding's alphabet, so a cut stem never equals a whole one.
    return stem.substr(0, keep) + tail;
}
