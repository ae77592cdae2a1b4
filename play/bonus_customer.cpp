/*
 * Gives each kind of special visitor its own help for the player: a better price, a stronger
 * spell, more patience, or gifts and broken obstacles. Update offers the kind's tip and runs Act,
 * where the timed kinds count down by the frame's time; the two mood-based kinds do their work in
 * OnServed instead. Several kinds shoot a beam shortly before they act, so they aim first and
 * check the target again when the time comes. Effects and delayed results go to the host as action
 * sequences, which may finish after the visitor has left, so their callbacks hold plain values and
 * no pointer to the visitor. Settings come from the BonusCustomers table in Lua.
 */
#include "play/bonus_customer.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/sound.h"
#include "engine/timing.h"
#include "play/bonus.h"
#include "play/collected_bonus_manager.h"
#include "play/game_field.h"
#include "play/jewel.h"
#include "play/visitor_timer.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"

namespace {

// Fills the place arguments that this code has no value for, in host calls, effects and sounds
// alike.
constexpr int kNotGiven = -1000;
// Degrees in a radian, 180 / pi: atan2 answers in radians, and a beam's angle is kept in degrees.
constexpr float kDegrees = 57.295776f;
constexpr int kTopBonusLevel = 3;  // a grant this large lifts any held spell to the top level

// Stands in when no host is set, so the visitors can call the host without checking for null. Its
// AddSequence drops the actions, callbacks included, so without a host a price rise or a gift of
// potions doesn't take effect.
class TNoBonusCustomerHost : public TBonusCustomerHost {
public:
    bool OfferTip(int) override { return false; }
    void AddParticles(const std::string&, int, int) override {}
    void AddParticlesWithFx(const std::string&, const std::string&, int, int, int, int) override {}
    void AddSequence(const TActionList&) override {}
    void CoinFly(float, float, int) override {}
    void AddGiftedPotions(int, int) override {}
};

TNoBonusCustomerHost g_noHost;
// Not owned. Null selects g_noHost.
TBonusCustomerHost* g_host = nullptr;

LuaValue Settings() { return g_gameLua.GetGlobal("BonusCustomers"); }
LuaValue KindSettings(const char* entry) { return Settings().Field(entry); }
// How long before the action the beam is shot, on the same clock as the countdowns.
int LightningDelay() { return Settings().Field("lightning_delay").ToInt(); }

struct CounterPoint {
    float x;
    float y;
};
// Where the beams start and the gifts set out from. Lua lists count from 1, so Index(1) is x and
// Index(2) is y.
CounterPoint Counter() {
    LuaValue coords = g_gameLua.GetGlobal("game").Field("pers_interface_coords");
    return {coords.Index(1).ToFloat(), coords.Index(2).ToFloat()};
}

// The middle of a cell on the screen.
CounterPoint CellMiddle(int x, int y) {
    auto [sx, sy] = GameField::CellToScreen(x, y);
    return {sx + kCellHalf, sy + kCellHalf};
}

// The bounds are read once, when the visitor is made; each Draw gives a new wait between them.
struct RandomSpan {
    int min = 0;
    int max = 0;
    explicit RandomSpan(const LuaValue& kind)
        : min(kind.Field("min_time_to_action").ToInt()), max(kind.Field("max_time_to_action").ToInt()) {}
    int Draw() const { return RND_Range(min, max); }
};

// The last step of the price enlarger's cast: the second flight, then the factor. Bound to the
// factor alone, so it runs the same after its customer has gone.
void PriceTrainArrived(float factor) {
    // Looks the host up again on arrival, as the one that queued the train may have been replaced
    // by then.
    TBonusCustomerHost& host = BonusCustomerHost();
    host.AddParticles("bonusvisitor_cast", kNotGiven, kNotGiven);
    host.AddSequence({MakeFxSpriteAction(CreateFxEffect("bc_price_enlarger_cast_2"),
                                         CreateSpriteObject("bc_price_enlarger_cast_effect")),
                      MakeCallAction([factor] { Jewel_SetPriceFactor(factor); })});
}

// Kind 0: once per visit, a train flies to the device and its price rises by the factor.
class TPriceEnlarger : public TBonusCustomer {
public:
    TPriceEnlarger() : TBonusCustomer(0) {
        LuaValue kind = KindSettings("PriceEnlarger");
        countdown_ = kind.Field("time_to_make_action").ToInt();
        factor_ = kind.Field("price_koef").ToFloat();
    }

protected:
    void Act() override {
        // Zero means the cast is done, which is what limits it to once per visit. A time of zero
        // or less in the data therefore means no cast at all.
        if (countdown_ <= 0) return;
        countdown_ -= g_frameDelta;
        // With 20 ms left and frames of 16 ms the countdown goes to 4, then to -12, where it is
        // set to 0 and the train starts.
        if (countdown_ >= 1) return;
        countdown_ = 0;
        const char* train = "bonusvisitor_cast_train";
        BonusCustomerHost().AddParticlesWithFx(train, train, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        CFX flight(train, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        // A local copy, because capturing the member would capture this, and the visitor may be
        // gone when the train arrives.
        float factor = factor_;
        BonusCustomerHost().AddSequence(
            {MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject("bc_price_enlarger_cast_effect")),
             MakeCallAction([factor] { PriceTrainArrived(factor); })});
        Cast("price_enlarger_cast");
    }

private:
    int countdown_ = 0;
    float factor_ = 1.0f;
};

// Kind 1: a held idle spell below the top level is lifted to it, once per such spell.
class TCBUpdater : public TBonusCustomer {
public:
    TCBUpdater() : TBonusCustomer(1) {
        timeToAct_ = KindSettings("CBUpdater").Field("time_to_make_action").ToInt();
        countdown_ = timeToAct_;
    }

protected:
    void Act() override {
        // The spell must be held, idle, not armed and below the top level. When one of these stops
        // being true the wait starts over, so time spent on one spell doesn't count towards the
        // next.
        bool upgradable = CollectedBonusManager::IsHeldIdle() && !CollectedBonusManager::IsArmed() &&
                          CollectedBonusManager::GetHeldLevel() != kCollectedBonusMaxLevel;
        if (!upgradable) {
            countdown_ = timeToAct_;
            shot_ = false;
            return;
        }
        countdown_ -= g_frameDelta;
        // With a wait of 3000 and a lightning delay of 500 the beam leaves just after 2500 ms and
        // the spell is lifted just after 3000. shot_ keeps the beam from being shot again in each
        // frame between.
        if (!shot_ && countdown_ < LightningDelay()) {
            LuaValue coords = g_gameLua.GetGlobal("game").Field("collected_bonus_coords");
            ShootLightning(coords.Index(1).ToFloat(), coords.Index(2).ToFloat());
            Cast("cb_updater_cast");
            shot_ = true;
        }
        // Nothing is reset here. Once the spell is at the top level the next Act takes the branch
        // above, which restores the wait and allows a new beam.
        if (countdown_ < 0) CollectedBonusManager::Grant(kTopBonusLevel);
    }

private:
    bool shot_ = false;
    int countdown_ = 0;
    int timeToAct_ = 0;
};

// Kind 2: now and then the patience timer gets more time, a pause after the manometer's sparkle.
class TLongWaiter : public TBonusCustomer {
public:
    // span_ has no default constructor, so it is set in the initialiser list; the body can then
    // draw the first wait from it.
    TLongWaiter() : TBonusCustomer(2), span_(KindSettings("LongWaiter")) {
        LuaValue kind = KindSettings("LongWaiter");
        timeToAdd_ = kind.Field("time_to_add").ToInt();
        pause_ = kind.Field("m_pause_between_ps_and_action").ToInt();
        countdown_ = span_.Draw();
    }

protected:
    void Act() override {
        // Two waits in turn: countdown_ runs first, and once it falls below 1 the sparkle and the
        // cast play and the pause begins. The frame that ends the first wait returns here, so the
        // pause starts counting in the next one.
        if (countdown_ >= 1) {
            countdown_ -= g_frameDelta;
            if (countdown_ < 1) {
                BonusCustomerHost().AddParticles("bonusvisitor_add_manometr", kNotGiven, kNotGiven);
                pauseCountdown_ = pause_;
                Cast("long_waiter_cast");
            }
            return;
        }
        pauseCountdown_ -= g_frameDelta;
        if (pauseCountdown_ > 0) return;
        // The time is added when the pause is over, and a new wait is drawn at once, which brings
        // back the first phase.
        Timer_AddTime(timeToAdd_);
        countdown_ = span_.Draw();
    }

private:
    RandomSpan span_;
    int timeToAdd_ = 0;
    int pause_ = 0;
    int countdown_ = 0;
    int pauseCountdown_ = 0;
};

// Kind 3: a bonus of the data's list on a random cell that can take one.
class TBonusGifter : public TBonusCustomer {
public:
    TBonusGifter() : TBonusCustomer(3), span_(KindSettings("BonusGifter")) { countdown_ = span_.Draw(); }

protected:
    void Act() override {
        countdown_ -= g_frameDelta;
        // Aim sets shot_ only when it finds a cell. On a field with no room it is tried again each
        // frame until the countdown ends.
        if (!shot_ && countdown_ < LightningDelay()) Aim();
        if (countdown_ >= 1) return;
        // Set before the checks below, so that each early return still leaves a full new wait
        // behind it.
        countdown_ = span_.Draw();
        shot_ = false;
        // The cell may have taken a bonus since the beam.
        if (!GameField::InRange(target_.x, target_.y) || !GameField::CellAt(target_.x, target_.y).CanTakeBonus())
            return;
        LuaValue bonuses = KindSettings("BonusGifter").Field("bonuses");
        int n = bonuses.Length();
        if (n < 1) return;  // nothing to give
        // RND_Range(1, n) never reaches n: with more than one entry the last is never given.
        LuaValue entry = bonuses.Index(RND_Range(1, n));
        std::unique_ptr<TBonus> bonus = CreateBonus(entry.Index(1).ToInt(), entry.Index(2).ToInt());
        // The data may name a kind without a creator; the visitor then gives nothing this time.
        if (!bonus) return;
        TCell& cell = GameField::CellAt(target_.x, target_.y);
        // The bonus has to be in its cell, with its position, before Appeared is sent: it is the
        // bonus that answers with its particles and tip anchor.
        cell.SetBonus(std::move(bonus), target_.x, target_.y);
        cell.OnEvent(FieldEvent::Appeared, 0);
    }

private:
    void Aim() {
        CellList free;
        auto [columns, rows] = GameField::GetSize();
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y)
                if (GameField::CellAt(x, y).CanTakeBonus()) free.push_back({x, y});
        if (free.empty()) {
            // A place outside the field marks that there is no target; the InRange check in Act
            // turns it away.
            target_ = {-1, -1};
            return;
        }
        target_ = free[RND_Int(static_cast<int>(free.size()))];
        CounterPoint middle = CellMiddle(target_.x, target_.y);
        ShootLightning(middle.x, middle.y);
        Cast("bonus_gifter_cast");
        shot_ = true;
    }

    RandomSpan span_;
    CellPos target_{-1, -1};
    bool shot_ = false;
    int countdown_ = 0;
};

// Kind 4: potions by the visitor's mood when served.
class TPotionGifter : public TBonusCustomer {
public:
    TPotionGifter() : TBonusCustomer(4) {}
    void OnServed() override {
        int mood = Timer_GetMoodIndex();
        CounterPoint at = Counter();
        int px = static_cast<int>(at.x);
        int py = static_cast<int>(at.y);
        // Moods count from 0 and Lua lists from 1, so mood 0 reads the first row. A row holds one
        // count for each potion.
        LuaValue counts = KindSettings("PotionGifter").Field("potions").Index(mood + 1);
        LuaValue game = g_gameLua.GetGlobal("game");
        for (int potion = 1; potion <= kPotionCount; ++potion) {
            int count = counts.Index(potion).ToInt();
            // A potion with no count gets no train and no flight.
            if (count == 0) continue;
            std::string number = std::to_string(potion);
            LuaValue dxy = game.Field(("potion_" + number + "_dxy").c_str());
            int dx = dxy.Index(1).ToInt();
            int dy = dxy.Index(2).ToInt();
            BonusCustomerHost().AddParticlesWithFx("potion_" + number + "_train", "potion_fly_2", px, py, dx, dy);
            CFX flight("potion_fly_2", at.x, at.y, static_cast<float>(dx), static_cast<float>(dy));
            // Potions 1, 2 and 3 become the kinds 3, 4 and 5.
            int kind = kFirstPotionKind + potion - 1;
            // The potions are credited by the action after the flight, not here. The callback
            // holds the kind and the count and asks for the host anew, so it doesn't depend on
            // this visitor.
            BonusCustomerHost().AddSequence(
                {MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject("potion_" + number)),
                 MakeCallAction([kind, count] { BonusCustomerHost().AddGiftedPotions(kind, count); })});
        }
        Cast("potion_gifter_cast");
    }

protected:
    // Nothing to do while waiting, but the base class needs an Act; Update still offers the tip.
    void Act() override {}

private:
    static constexpr int kPotionCount = 3;
    static constexpr int kFirstPotionKind = 3;
};

// Kind 5: gems by the visitor's mood when served.
class TEmeraldGifter : public TBonusCustomer {
public:
    TEmeraldGifter() : TBonusCustomer(5) {}
    void OnServed() override {
        // The list has one gem count per mood, shifted by 1 for Lua as with the potions.
        int count = KindSettings("EmeraldGifter").Field("emeralds").Index(Timer_GetMoodIndex() + 1).ToInt();
        CounterPoint at = Counter();
        BonusCustomerHost().CoinFly(at.x, at.y, count);
        Cast("emerald_gifter_cast");
    }

protected:
    void Act() override {}
};

// An element that neither moves nor borders the field: what the destroyer breaks.
bool IsObstacleCell(int x, int y) {
    const TCell& cell = GameField::CellAt(x, y);
    return !cell.IsEmpty() && !cell.IsBorder() && !cell.IsMovable();
}

// Kind 6: up to N random obstacles are hit.
class TObstacleDestroyer : public TBonusCustomer {
public:
    TObstacleDestroyer() : TBonusCustomer(6), span_(KindSettings("ObstacleDestroyer")) {
        count_ = KindSettings("ObstacleDestroyer").Field("N").ToInt();
        countdown_ = span_.Draw();
    }

protected:
    // Aims once when the countdown falls below the lightning delay, then hits the chosen cells
    // when it runs out. After that the wait, the targets and shot_ are all reset, whether or not
    // anything was hit.
    void Act() override {
        countdown_ -= g_frameDelta;
        if (!shot_ && countdown_ < LightningDelay()) Aim();
        if (countdown_ > 0) return;
        // A target may have broken or fallen away since the beam.
        int hits = 0;
        for (const CellPos& target : targets_) {
            if (!IsObstacleCell(target.x, target.y)) continue;
            GameField::PostEvent(FieldEvent::ObstacleHit, 0, target.x, target.y);
            ++hits;
        }
        // The hits are posted first and delivered by a single flush, so the targets break
        // together; Fall comes after it to let elements drop into the gaps. With no hit the field
        // is left alone.
        if (hits > 0) {
            GameField::FlushEvents();
            GameField::Fall();
        }
        countdown_ = span_.Draw();
        targets_.clear();
        shot_ = false;
    }

private:
    void Aim() {
        CellList found;
        auto [columns, rows] = GameField::GetSize();
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y)
                if (IsObstacleCell(x, y)) found.push_back({x, y});
        // A shuffle: each entry swaps with a random one at or before its own place, so taking the
        // first few gives a random choice without repeats.
        for (std::size_t i = 1; i < found.size(); ++i)
            std::swap(found[i], found[static_cast<std::size_t>(std::rand()) % (i + 1)]);
        if (found.empty()) {
            // With no obstacle on the field the visitor waits a whole new span, where the bonus
            // gifter would look again in the next frame.
            countdown_ = span_.Draw();
            return;
        }
        // With 5 obstacles and N of 3 it takes 3; with 2 obstacles it takes both. The test for a
        // positive count keeps a negative N from turning into a huge unsigned number.
        std::size_t taken = count_ > 0 ? std::min(found.size(), static_cast<std::size_t>(count_)) : 0;
        targets_.assign(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(taken));
        for (const CellPos& target : targets_) {
            CounterPoint middle = CellMiddle(target.x, target.y);
            ShootLightning(middle.x, middle.y);
        }
        Cast("obstacle_destroyer_cast");
        shot_ = true;
    }

    RandomSpan span_;
    CellList targets_;
    bool shot_ = false;
    int countdown_ = 0;
    int count_ = 0;
};

}  // namespace

// The caller keeps ownership and should pass null before the host is destroyed, since the pointer
// is used at every later call.
void BonusCustomerHost_Set(TBonusCustomerHost* host) { g_host = host; }
TBonusCustomerHost& BonusCustomerHost() { return g_host ? *g_host : g_noHost; }

// The tip is offered at each update and its answer ignored, so it is for the host to decide
// whether to show it. The kind's number picks the tip.
void TBonusCustomer::Update() {
    BonusCustomerHost().OfferTip(kBonusCustomerFirstTip + kind_);
    Act();
}

void TBonusCustomer::Render() {
    // Finished beams are removed after drawing, so one that has just ended is still drawn this
    // time.
    for (TVisitorLightning& beam : beams_) beam.sprite.Draw(beam.x, beam.y, beam.angle, beam.hscale, beam.vscale);
    std::erase_if(beams_, [](const TVisitorLightning& beam) { return beam.sprite.IsOver(); });
}

void TBonusCustomer::ShootLightning(float tx, float ty) {
    CounterPoint from = Counter();
    TVisitorLightning beam("visitor_lighning");
    beam.x = from.x;
    beam.y = from.y;
    float width = beam.sprite.GetWidth();
    // Stretches the sprite to the distance. From (100, 100) to (400, 500) that is 500, so a sprite
    // 250 wide gets a scale of 2 and an angle of about 53 degrees. A sprite without width keeps
    // its scale, which avoids a division by zero.
    beam.hscale = width > 0 ? std::hypot(tx - from.x, ty - from.y) / width : 1.0f;
    beam.angle = std::atan2(ty - from.y, tx - from.x) * kDegrees;
    beams_.push_back(std::move(beam));
    SND_Play("bonusvisitor_lightning", kNotGiven);
    BonusCustomerHost().AddParticles("a1_molniya_flash", static_cast<int>(tx), static_cast<int>(ty));
}

// The same sound and sprite serve every kind; the name passed in picks the effect that moves the
// sprite.
void TBonusCustomer::Cast(const char* castName) {
    SND_Play("bonusvisitor_cast", kNotGiven);
    BonusCustomerHost().AddSequence(
        {MakeFxSpriteAction(CreateFxEffect(castName), CreateSpriteObject("bonus_customer_cast_effect"))});
}

// The numbers must match those the constructors hand to the base class, as those choose the tip.
// The caller has to check for null, which any other number gives.
std::unique_ptr<TBonusCustomer> CreateBonusCustomer(int kind) {
    switch (kind) {
    case 0: return std::make_unique<TPriceEnlarger>();
    case 1: return std::make_unique<TCBUpdater>();
    case 2: return std::make_unique<TLongWaiter>();
    case 3: return std::make_unique<TBonusGifter>();
    case 4: return std::make_unique<TPotionGifter>();
    case 5: return std::make_unique<TEmeraldGifter>();
    case 6: return std::make_unique<TObstacleDestroyer>();
    default: return nullptr;
    }
}
