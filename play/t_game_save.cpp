// Level play's saved game: the record of a level in progress (marker 0), written while a visitor's
// task is active and laid over a freshly loaded level when the game is resumed, and the two
// debugging keys (F5 writes "tsave", F8 reloads level play from the saved game). A record is read
// whole and every field checked against what the game can reach before any of it is applied; a
// file that fails is set aside, never deleted. A bonus level's record (marker 1) hands over to the
// bonus level, which reads the file itself.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/log.h"
#include "platform/os_services.h"
#include "play/collected_bonus_manager.h"
#include "play/t_game.h"
#include "play/tasks.h"
#include "play/visitor_common.h"
#include "play/visitor_save.h"
#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/streams.h"

namespace {

constexpr const char* kTag = "T_GAME";
constexpr std::int32_t kLevelMarker = 0;
constexpr std::int32_t kBonusLevelMarker = 1;
constexpr const char* kDebugSaveName = "tsave";
constexpr const char* kSetAsideSuffix = ".bad";
// The most a served visitor adds to the satisfaction sum; a failed one adds less.
constexpr int kMaxVisitorSatisfaction = 5;
// Gems never go past kMaxCoins; potions are held to the same bound.
constexpr std::int32_t kMaxPotions = 999;
// Far above what a level brings (its target is some thousands), and far enough below the int's
// end that what a level adds to it can't run over.
constexpr std::int32_t kMaxMana = 100'000'000;
// Bonuses fired since the last collecting click, and collecting clicks in a row: a few hundred in
// a long level; the bound only keeps the counters' sums inside an int.
constexpr std::int32_t kMaxTurnCount = 1'000'000;

constexpr SaveCheck kCheck(kTag, "Load", "level");

// The level's own fields of the record, after the modules' parts.
struct LevelFields {
    std::uint8_t potionUsed = 0;
    std::uint8_t collectedBonusUsed = 0;
    std::int32_t bonusesInTurn = 0;
    std::int32_t clickStreak = 0;
    std::int32_t satisfaction = 0;
    std::int32_t mana = 0;
    std::int32_t target = 0;
    std::int32_t coins = 0;
    std::int32_t potions[kPotionKinds] = {};
};

// `visitor` is the saved position in the task list: the visitors before it have been decided.
bool ReadLevelFields(TBinaryReader& in, LevelFields& f, int visitor) {
    Transfer(in, f.potionUsed);
    Transfer(in, f.collectedBonusUsed);
    Transfer(in, f.bonusesInTurn);
    Transfer(in, f.clickStreak);
    Transfer(in, f.satisfaction);
    Transfer(in, f.mana);
    Transfer(in, f.target);
    Transfer(in, f.coins);
    for (std::int32_t& n : f.potions) Transfer(in, n);
    if (in.Failed()) return kCheck.CutShort();
    bool usable = kCheck.Within(in, "potion-used flag", f.potionUsed, 0, 1) &&
                  kCheck.Within(in, "collected-bonus-used flag", f.collectedBonusUsed, 0, 1) &&
                  kCheck.Within(in, "bonuses in the turn", f.bonusesInTurn, 0, kMaxTurnCount) &&
                  kCheck.Within(in, "click streak", f.clickStreak, 0, kMaxTurnCount) &&
                  kCheck.Within(in, "satisfaction for the visitors so far", f.satisfaction, 0,
                                static_cast<long long>(kMaxVisitorSatisfaction) * (visitor - 1)) &&
                  kCheck.Within(in, "mana", f.mana, 0, kMaxMana) && kCheck.Within(in, "target", f.target, 0, kMaxMana) &&
                  kCheck.Within(in, "gems", f.coins, 0, kMaxCoins);
    for (std::int32_t n : f.potions) usable = usable && kCheck.Within(in, "potions", n, 0, kMaxPotions);
    return usable;
}

// A file that can't be used is kept for a look beside the name the game reads, replacing an
// older one, so the next start does not trip over it again.
void SetAside(const std::string& path) {
    // F8's new screen may have read the same file as it was made, and set it aside already.
    if (!os::FileExists(path)) return;
    std::string aside = path + kSetAsideSuffix;
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        LOG_Print(LOG_ERROR, kTag, "Load", "saved game set aside as \"%s\"; the level starts afresh", aside.c_str());
    else
        LOG_Print(LOG_ERROR, kTag, "Load", "saved game \"%s\" can't be set aside; the level starts afresh",
                  path.c_str());
}

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

}  // namespace

void T_Game::Save(TBinaryWriter& out) {
    const TProfile& profile = *Profiles_GetActive();
    Transfer(out, kLevelMarker);
    VisitorSave_Write(out);
    CollectedBonusManager::Save(out);
    Transfer(out, potionUsed_);
    Transfer(out, collectedBonusUsed_);
    const std::int32_t counters[] = {bonusesInTurn_, clickStreak_,      satisfaction_,     mana_,
                                     target_,        profile.coins,     profile.potions_1, profile.potions_2,
                                     profile.potions_3};
    for (const std::int32_t& value : counters) Transfer(out, value);
}

SaveLoad T_Game::Load(TBinaryReader& in) {
    std::int32_t marker = 0;
    Transfer(in, marker);
    if (in.Failed()) {
        LOG_Print(LOG_ERROR, kTag, "Load", "saved game rejected: no marker");
        state_ = GameState::LevelStart;
        return SaveLoad::Rejected;
    }
    if (marker == kBonusLevelMarker) {
        // The bonus level reads and checks its record itself; the level waits behind it.
        state_ = GameState::LevelStart;
        if (!g_modulManager.IsRegistered(kScreenBonusGame)) {
            LOG_Print(LOG_ERROR, kTag, "Load", "saved game of a bonus level: no bonus level to resume it in");
            in.Fail();
            return SaveLoad::Rejected;
        }
        Request(ModulRequest::Create, kScreenBonusGame, 1);
        Request(ModulRequest::Change, kScreenBonusGame, 0);
        return SaveLoad::BonusLevel;
    }

    VisitorSave visitors;
    CollectedBonusSave bonus;
    LevelFields fields;
    bool whole = marker == kLevelMarker || kCheck.Reject(in, "marker", marker);
    whole = whole && VisitorSave_Read(in, visitors) && CollectedBonusManager::Read(in, bonus) &&
            ReadLevelFields(in, fields, visitors.tasks.current);
    if (whole) {
        // A record followed by more is not one this game wrote.
        std::uint8_t extra = 0;
        if (in.Read(&extra, 1)) whole = kCheck.Reject(in, "bytes after the record", extra);
    }
    if (!whole) {
        state_ = GameState::LevelStart;
        return SaveLoad::Rejected;
    }

    VisitorSave_Apply(visitors);
    CollectedBonusManager::Restore(bonus);
    potionUsed_ = fields.potionUsed != 0;
    collectedBonusUsed_ = fields.collectedBonusUsed != 0;
    bonusesInTurn_ = fields.bonusesInTurn;
    clickStreak_ = fields.clickStreak;
    satisfaction_ = fields.satisfaction;
    mana_ = fields.mana;
    // The saved target stands even when the level's data has changed since.
    target_ = fields.target;
    hudTexts_[kHudTargetMana]->SetNumber(target_);
    TProfile& profile = *Profiles_GetActive();
    profile.coins = fields.coins;
    profile.potions_1 = fields.potions[0];
    profile.potions_2 = fields.potions[1];
    profile.potions_3 = fields.potions[2];
    state_ = GameState::ResumeFadeIn;
    return SaveLoad::Resumed;
}

bool T_Game::ReadSavedGame() {
    std::string path = SavedGamePath();
    SaveLoad result;
    {
        TFileReader in(path);
        if (!in.IsOpen()) return false;
        result = Load(in);
    }
    if (result == SaveLoad::Rejected) SetAside(path);
    return result == SaveLoad::Resumed;
}

void T_Game::SaveGame() {
    // Between visitors there is nothing a resumed game could take up again.
    if (!Tasks_IsActive()) return;
    std::string path = SavedGamePath();
    TFileWriter out(path, TFileWriter::kAtomic);
    if (out.IsOpen()) Save(out);
    if (!out.Commit()) {
        // The previous file and the profile's mark stay as they were: they still agree.
        LOG_Print(LOG_ERROR, kTag, "SaveGame", "the game can't be saved to \"%s\"", path.c_str());
        return;
    }
    Profiles_GetActive()->saved_game = 1;
    Profiles_Save();
}

void T_Game::WriteDebugSave() {
    if (!m_ptr) return;
    // The working folder is the game's data folder, which an installed game can't write to.
    std::string path = os::ProbeWritable(".") ? std::string(kDebugSaveName) : g_userDataDir + "/" + kDebugSaveName;
    TFileWriter out(path, TFileWriter::kAtomic);
    if (out.IsOpen()) m_ptr->Save(out);
    if (out.Commit())
        LOG_Print(LOG_INFO, kTag, "WriteDebugSave", "level written to \"%s\"", path.c_str());
    else
        LOG_Print(LOG_ERROR, kTag, "WriteDebugSave", "the level can't be written to \"%s\"", path.c_str());
}

void T_Game::ReloadSavedGame() {
    std::string path = SavedGamePath();
    auto in = std::make_unique<TFileReader>(path);
    if (!in->IsOpen()) return;
    Request(ModulRequest::Delete, kScreenGame, 0);
    Request(ModulRequest::Create, kScreenGame, 0);
    g_modulManager.Process();
    if (!m_ptr) {
        LOG_Print(LOG_ERROR, kTag, "ReloadSavedGame", "no level-play screen to reload into");
        return;
    }
    m_ptr->LoadLevel();
    SaveLoad result = m_ptr->Load(*in);
    in.reset();
    // A bonus level's record has asked for the bonus level, which the level waits behind.
    if (result != SaveLoad::BonusLevel) Request(ModulRequest::Change, kScreenGame, 0);
    if (result == SaveLoad::Rejected) SetAside(path);
}
