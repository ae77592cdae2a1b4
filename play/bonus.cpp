/*
 * Implements the bonuses that ride on field elements and the table that makes them by number. An
 * event comes in through OnEvent, whose answer decides whether the element may be destroyed; a
 * firing kind may run Fire on the way, which posts further field events or calls the level host.
 * Update counts the lifetime down and sends the bonus its own expiry event. Sounds, effects and
 * particles go along with these steps, and the host calls are skipped when no level host is set.
 * RegisterBonusCreators has to run before CreateBonus can make these kinds.
 */
#include "play/bonus.h"

#include <algorithm>
#include <map>
#include <utility>

#include <boost/format.hpp>

#include "engine/sound.h"
#include "play/field_event.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"

namespace {

// Fills the last two StartAt arguments, as the effects here are given just the cell's centre.
constexpr float kNotGiven = -1000.0f;
// A square this wide covers every field from any cell; a larger radius from the data would only
// post more events to the sentinel cell.
constexpr int kMaxRadius = kFieldMaxColumns > kFieldMaxRows ? kFieldMaxColumns : kFieldMaxRows;

// The map is built on the first call, so it is ready whichever code registers first, even during
// static initialisation.
std::map<int, BonusCreator>& Creators() {
    static std::map<int, BonusCreator> creators;
    return creators;
}

// Looks the table up in Lua at each call, so values read when a bonus fires are the current ones.
LuaValue BonusTable(const char* key) { return g_gameLua.GetGlobal("bonus").Field(key); }

}  // namespace

// --- TBonus ---

// Every kind's constructor sets its own picture.
TBonus::TBonus() = default;

// Defined here because deleting visual_ needs the complete TSprite, which the header only
// declares.
TBonus::~TBonus() = default;

void TBonus::Render(float x, float y, float angle, float hscale, float vscale) {
    if (visual_) visual_->Draw(x, y, angle, hscale, vscale);
}

// The check comes before the subtraction, so a bonus outlives the update that uses up its time.
// With 30 ms left and updates of 16 ms it goes to 14, then to -2, and expires at the third update.
bool TBonus::Update(int ms) {
    if (livetime_ > 0) {
        livetime_ -= ms;
        return false;
    }
    // Sent while the bonus still exists, so it can play its leaving effect; the answer doesn't
    // matter here.
    OnEvent(FieldEvent::BonusExpired, 0);
    return true;
}

int TBonus::ReadLivetime(const char* key) { return BonusTable(key).Field("livetime").ToInt(); }

float TBonus::CentreX() const { return GameField::CellToScreen(x_, y_).first + kCellHalf; }

float TBonus::CentreY() const { return GameField::CellToScreen(x_, y_).second + kCellHalf; }

void TBonus::PlayCloneEffect(const std::string& effect) const {
    TLevelHost* host = LevelHost_Get();
    if (!host || !visual_) return;
    std::unique_ptr<TFxEffect> fx = CreateFxEffect(effect);
    fx->StartAt(CentreX(), CentreY(), kNotGiven, kNotGiven);
    // The action gets its own copy of the sprite because the bonus may be deleted, or drop its
    // visual, while the effect is still playing.
    host->AddFxSpriteAction(std::move(fx), visual_->Clone());
}

void TBonus::AddParticles(const std::string& name) const {
    if (TLevelHost* host = LevelHost_Get())
        host->AddParticles(name, static_cast<int>(CentreX()), static_cast<int>(CentreY()));
}

void TBonus::CountFired() {
    if (TLevelHost* host = LevelHost_Get()) host->AddBonusInTurn();
}

void TBonus::PostSquare(int kind, int param, int radius) const {
    // A radius of 1 posts 9 events and 2 posts 25; a negative radius posts none, as the loops
    // don't start.
    radius = std::min(radius, kMaxRadius);
    for (int x = x_ - radius; x <= x_ + radius; ++x)
        for (int y = y_ - radius; y <= y_ + radius; ++y) GameField::PostEvent(kind, param, x, y);
}

// --- TFiringBonus ---

TFiringBonus::TFiringBonus(const char* key, const char* picture, FiresOn firesOn, BonusLooks looks)
    : firesOn_(firesOn), looks_(looks) {
    // The lifetime comes from the kind's Lua table, so the game's data must be loaded before a
    // bonus is made. looks_ keeps bare pointers, so the names passed in must outlive the bonus;
    // the kinds here pass literals.
    livetime_ = ReadLivetime(key);
    visual_ = CreateSpriteObject(picture);
}

// Collected fires each of these kinds. The three destroying events below it answer true whether or
// not the bonus fires, so a bonus that ignores one of them still lets its element go. Expiry and
// appearance answer false, as they are no reason to destroy the element.
bool TFiringBonus::OnEvent(int kind, int /*param*/) {
    switch (kind) {
    case FieldEvent::Collected:
        Fire();
        return true;
    case FieldEvent::ColourDestroyed:
        if (firesOn_.colourDestroyed) Fire();
        return true;
    case FieldEvent::BombBlast:
        if (firesOn_.bombBlast) Fire();
        return true;
    case FieldEvent::Destroyed:
        if (firesOn_.destroyed) Fire();
        return true;
    case FieldEvent::BonusExpired:
        // One name serves both as the clone's effect and as the particle system.
        PlayCloneEffect(looks_.disappear);
        AddParticles(looks_.disappear);
        return false;
    case FieldEvent::Appeared:
        LevelHost_MarkTipAnchor(static_cast<TipAnchor>(looks_.tipAnchor), x_, y_);
        AddParticles(looks_.appear);
        return false;
    default:
        // A neighbour's hit, a recolour, an obstacle strike and a flash leave it alone.
        return false;
    }
}

// --- The firing kinds ---

TBonusColorChanger::TBonusColorChanger(int /*ignored*/)
    : TFiringBonus("ColorChanger", "bonus_colorchanger", {false, true, false},
                   {"bonus_color_disappear", "bonus_color_appear", kTipAnchorColorChanger}) {}

void TBonusColorChanger::Spread() {
    SND_Play("bonus_spread_del", 0);
    CountFired();
    // The radius comes from the data when the bonus fires, not from the creator's parameter, which
    // this kind ignores.
    int radius = BonusTable("ColorChanger").Field("radius").ToInt();
    // An element in the middle of a recolour has no colour to give.
    int colour = GameField::CellAt(x_, y_).Colour();
    // Without a colour nothing is recoloured, but the bonus has already counted as fired and still
    // plays its effects below.
    if (colour != -1) PostSquare(FieldEvent::Recolour, colour, radius);
    PlayCloneEffect("bonus_color_delete");
    AddParticles("bonus_color_delete");
}

// All three switches are off, so only Collected fires it; a blast, a destroyed colour or a plain
// destruction lets the element go without setting it off.
TBonusColorDestroyer::TBonusColorDestroyer(int /*ignored*/)
    : TFiringBonus("ColorDestroyer", "bonus_colordestroyer", {false, false, false},
                   {"bonus_color_destroyer_disappear", "bonus_color_destroyer_appear", kTipAnchorColorDestroyer}) {}

void TBonusColorDestroyer::DestroyColor() {
    SND_Play("bonus_color_del", 0);
    CountFired();
    int colour = GameField::CellAt(x_, y_).Colour();
    // Also without a colour: the bonuses on the field answer ColourDestroyed whatever it names.
    auto [xSize, ySize] = GameField::GetSize();
    // Posts to every cell and leaves the choice to the receivers: the colour travels as the
    // event's parameter.
    for (int x = 0; x < xSize; ++x)
        for (int y = 0; y < ySize; ++y) GameField::PostEvent(FieldEvent::ColourDestroyed, colour, x, y);
    PlayCloneEffect("bonus_color_destroyer_delete");
}

// All three switches are on, so a bomb caught in another bomb's blast goes off as well. The radius
// is the creator's parameter.
TBonusBomb::TBonusBomb(int radius)
    : TFiringBonus("Bomb", "bonus_bomb", {true, true, true},
                   {"bonus_bomb_disappear", "bonus_bomb_appear", kTipAnchorBomb}),
      radius_(radius) {}

void TBonusBomb::Explode() {
    SND_Play("bonus_bomb_del", 0);
    CountFired();
    PostSquare(FieldEvent::BombBlast, 0, radius_);
    PlayCloneEffect("bonus_bomb_delete");
    AddParticles("bonus_bomb_delete");
    if (TLevelHost* host = LevelHost_Get()) {
        // The wave is a sprite of its own, played beside the clone of the bomb.
        std::unique_ptr<TFxEffect> wave = CreateFxEffect("bomb_wave");
        wave->StartAt(CentreX(), CentreY(), kNotGiven, kNotGiven);
        host->AddFxSpriteAction(std::move(wave), CreateSpriteObject("bomb_wave"));
    }
}

// A factor of 2 gives the picture bonus_x2. The formatted string lives until the base constructor
// returns, which is long enough because the picture name is used there and not stored.
TBonusMultiplier::TBonusMultiplier(int factor)
    : TFiringBonus("Multiplier", (boost::format("bonus_x%1%") % factor).str().c_str(), {false, true, false},
                   {"bonus_mul_disappear", "bonus_mul_appear", kTipAnchorMultiplier}),
      factor_(factor) {}

void TBonusMultiplier::Fire() {
    SND_Play("bonus_mult_del", 0);
    CountFired();
    if (TLevelHost* host = LevelHost_Get()) host->RaiseMultiplier(factor_);
    PlayCloneEffect("bonus_mul_delete");
}

TBonusCoin::TBonusCoin(int /*ignored*/)
    : TFiringBonus("Coin", "bonus_coin", {false, true, false},
                   {"bonus_coin_disappear", "bonus_coin_appear", kTipAnchorCoin}) {}

// Plays no clone effect of its own; what is seen leaving the cell is the host's CoinFly, started
// from the centre with a count of 1.
void TBonusCoin::Fire() {
    SND_Play("bonus_emerald_del", 0);
    CountFired();
    if (TLevelHost* host = LevelHost_Get()) host->CoinFly(CentreX(), CentreY(), 1);
}

// --- TBonusLock ---

TBonusLock::TBonusLock(int level) : level_(level) {
    // Stays false for the lock's whole life, so the element is held until the lock itself is
    // removed.
    movable_ = false;
    livetime_ = ReadLivetime("Lock");
    if (level_ > 0) {
        visual_ = MakeBonusLockSprite(level_);
    } else {
        // A lock of no level holds nothing: it is gone at the first update.
        livetime_ = 0;
    }
}

// Events that take a level answer false, so the element survives even the one that takes the last
// level. Destroyed and ObstacleHit answer true at any level and leave the level as it is. Expiry
// falls to the default, so a spent lock goes without a further effect.
bool TBonusLock::OnEvent(int kind, int /*param*/) {
    switch (kind) {
    case FieldEvent::Collected:
    case FieldEvent::ColourDestroyed:
    case FieldEvent::BombBlast:
        LoseLevel();
        return false;
    case FieldEvent::Destroyed:
    case FieldEvent::ObstacleHit:
        // The element goes with its lock.
        Break();
        return true;
    case FieldEvent::Appeared:
        LevelHost_MarkTipAnchor(kTipAnchorLock, x_, y_);
        AddParticles("lock_added");
        return false;
    default:
        return false;
    }
}

// A lock of level 2 first drops to 1 and gets that level's sprite. The next event drops it to 0,
// which clears the picture and the lifetime; the lock is not deleted here because it is still
// handling the event.
void TBonusLock::LoseLevel() {
    Break();
    --level_;
    if (level_ > 0) {
        visual_ = MakeBonusLockSprite(level_);
        return;
    }
    livetime_ = 0;
    visual_.reset();
}

// The sound plays even without a host; the pieces need one. Each piece gets an explosion effect of
// its own, and a count of zero or less in the data gives none.
void TBonusLock::Break() const {
    SND_Play("lock_del", 0);
    int pieces = BonusTable("Lock").Field("num_particles").ToInt();
    TLevelHost* host = LevelHost_Get();
    if (!host) return;
    for (int i = 0; i < pieces; ++i) {
        std::unique_ptr<TFxEffect> effect = MakeExplosionFx();
        effect->StartAt(CentreX(), CentreY(), kNotGiven, kNotGiven);
        host->AddFxSpriteAction(std::move(effect), MakeParticleLockSprite());
    }
}

// --- Factory ---

void BonusFactory::Register(int kind, BonusCreator creator) { Creators()[kind] = std::move(creator); }

std::unique_ptr<TBonus> CreateBonus(int kind, int param) {
    auto found = Creators().find(kind);
    // An empty function may have been registered, and calling one would throw, so it counts as no
    // creator.
    if (found == Creators().end() || !found->second) return nullptr;
    return found->second(param);
}

// The parameter handed to CreateBonus becomes the bomb's radius, the lock's level or the
// multiplier's factor; the other three ignore it. Running this again just replaces the same
// entries.
void RegisterBonusCreators() {
    BonusFactory::Register(kBonusColorChanger, TCreator1<TBonusColorChanger>());
    BonusFactory::Register(kBonusColorDestroyer, TCreator1<TBonusColorDestroyer>());
    BonusFactory::Register(kBonusBomb, TCreator1<TBonusBomb>());
    BonusFactory::Register(kBonusLock, TCreator1<TBonusLock>());
    BonusFactory::Register(kBonusMultiplier, TCreator1<TBonusMultiplier>());
    BonusFactory::Register(kBonusCoin, TCreator1<TBonusCoin>());
}
