#include "shell/profile.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <span>

#include "engine/config.h"
#include "engine/ini.h"

namespace {

// One entry per scalar member, in the order Save writes them. Load reads the same table; the
// order of reads can't matter (nothing in a profile table runs code when a key is read).
struct ScalarField {
    const char* key;
    int TProfile::*number;  // exactly one of the two is set
    bool TProfile::*flag;
};
constexpr ScalarField Int(const char* key, int TProfile::*member) { return {key, member, nullptr}; }
constexpr ScalarField Flag(const char* key, bool TProfile::*member) { return {key, nullptr, member}; }

constexpr ScalarField kScalars[] = {
    Int("number_visit_shop", &TProfile::number_visit_shop),
    Int("new_trophy", &TProfile::new_trophy),
    Flag("is_open_highscores", &TProfile::is_open_highscores),
    Flag("is_game_over", &TProfile::is_game_over),
    Flag("is_game_win", &TProfile::is_game_win),
    Flag("showTips", &TProfile::showTips),
    Flag("showHelp", &TProfile::showHelp),
    Int("saved_game", &TProfile::saved_game),
    Int("sex", &TProfile::sex),
    Int("difficulty", &TProfile::difficulty),
    Int("level", &TProfile::level),
    Int("bonus_level", &TProfile::bonus_level),
    Int("lifes", &TProfile::lifes),
    Int("total_mana", &TProfile::total_mana),
    Int("potions_1", &TProfile::potions_1),
    Int("potions_2", &TProfile::potions_2),
    Int("potions_3", &TProfile::potions_3),
    Int("coins", &TProfile::coins),
    Int("rank", &TProfile::rank),
    Int("rank_score", &TProfile::rank_score),
    Int("bonus_game_score", &TProfile::bonus_game_score),
    Int("bonus_visitor_to_open", &TProfile::bonus_visitor_to_open),
    Int("elements_collected", &TProfile::elements_collected),
    Int("devices_sold", &TProfile::devices_sold),
    Int("levels_completed", &TProfile::levels_completed),
    Int("potions_used", &TProfile::potions_used),
    Int("maximum_combo", &TProfile::maximum_combo),
    Int("emeralds_gained", &TProfile::emeralds_gained),
    Int("total_visitor_satisfaction", &TProfile::total_visitor_satisfaction),
    Int("total_visitors_served", &TProfile::total_visitors_served),
    Int("happy_customers", &TProfile::happy_customers),
    Int("levels_without_potions", &TProfile::levels_without_potions),
    Int("levels_without_spells", &TProfile::levels_without_spells),
};

// Written and read only while the profile holds a control point.
constexpr ScalarField kControlPoint[] = {
    Int("cp_coins", &TProfile::cp_coins),
    Int("cp_level", &TProfile::cp_level),
    Int("cp_potions_1", &TProfile::cp_potions_1),
    Int("cp_potions_2", &TProfile::cp_potions_2),
    Int("cp_potions_3", &TProfile::cp_potions_3),
};

// The lists between tips and trophies, in their order in the text.
struct ListField {
    const char* key;
    std::vector<int> TProfile::*member;
};
constexpr ListField kLists[] = {{"items", &TProfile::items},
                                {"new_items", &TProfile::new_items},
                                {"bonus_visitors", &TProfile::bonus_visitors},
                                {"new_bonus_visitors", &TProfile::new_bonus_visitors}};

void ReadScalars(TProfile& profile, lua_State* L, std::span<const ScalarField> fields) {
    for (const ScalarField& f : fields) {
        if (f.number)
            profile.*f.number = INI_FieldInt(L, f.key);
        else
            profile.*f.flag = INI_FieldBool(L, f.key);
    }
}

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

void AppendScalars(std::string& out, const TProfile& profile, std::span<const ScalarField> fields) {
    for (const ScalarField& f : fields) AppendField(out, f.key, f.number ? profile.*f.number : (profile.*f.flag ? 1 : 0));
}

}  // namespace

TProfile* TProfile::Clone() const { return new TProfile(*this); }

void TProfile::Load(lua_State* L) {
    ReadScalars(*this, L, kScalars);
    ReadArray(L, "tips", [&] {
        for (int i = 0; i < kProfileTips; ++i) tips[i] = INI_ItemBool(L, i + 1);
    });
    for (const ListField& f : kLists) this->*f.member = ReadList(L, f.key);
    // Trophies and the control point count numbers only: a boolean true there reads as false.
    ReadArray(L, "trophies", [&] {
        for (int i = 0; i < kProfileTrophies; ++i) trophies[i] = INI_ItemInt(L, i + 1) != 0;
    });
    control_point = INI_FieldInt(L, "control_point") != 0;
    if (control_point) {
        ReadScalars(*this, L, kControlPoint);
        cp_items = ReadList(L, "cp_items");
    }
}

std::string TProfile::Save() const {
    std::string out = "{";
    AppendScalars(out, *this, kScalars);
    AppendList(out, "tips", tips);
    for (const ListField& f : kLists) AppendList(out, f.key, this->*f.member);
    AppendList(out, "trophies", trophies);
    if (control_point) {
        out += "control_point = 1;";
        AppendScalars(out, *this, kControlPoint);
        AppendList(out, "cp_items", cp_items);
    } else {
        out += "control_point = 0;";
    }
    out += '}';
    return out;
}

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

std::string SavedGameFile(const std::string& name) { return g_userDataDir + "/" + ProfileFileStem(name) + ".sav"; }
