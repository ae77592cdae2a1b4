// Level play's scoring, the only ways it adds mana and gems, and its part as the field's and the
// visitors' host: the collected list, the flights of mana, gems and gifts, and the texts and
// particle systems the visitors draw.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/particles.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "play/collect_effects.h"
#include "play/collected_bonus_manager.h"
#include "play/elements.h"
#include "play/respawner.h"
#include "play/t_game.h"
#include "play/t_game_parts.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/gui_controls.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/sprite_object.h"

using namespace t_game_parts;

// Records pile up here until CollectGroup spends the whole list and clears it. Their order
// matters: the first one gives the group its colour and the mana flight its starting point.
void T_Game::AddToCollected(float x, float y, int kind) { collected_.push_back({x, y, kind}); }

void T_Game::AddFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TSprite> sprite) {
    actionQueue_.Add(MakeFxSpriteAction(std::move(effect), std::move(sprite)));
}

void T_Game::AddParticles(const std::string& name, int x, int y) { psGroup_.Add(name.c_str(), x, y, true); }

void T_Game::AddParticlesWithFx(const std::string& name, const std::string& effect, int x, int y, int p3, int p4) {
    psGroup_.AddWithFX(name.c_str(), effect.c_str(), x, y, p3, p4, true);
}

// True means the tip was due and has been shown; false means nothing happened, so the caller can
// go on as if it had not asked.
bool T_Game::OfferTip(int tip) {
    if (!IsTipDue(tip)) return false;
    ShowTip(tip, kTipOwnPoint, kTipOwnPoint);
    return true;
}

// --- The visitors' host ---

float T_Game::GetAverageSatisfaction() const {
    // A level without visitors would divide by zero. Otherwise a sum of 12 over 5 visitors gives
    // 2.4, held between 0 and 5.
    if (visitorTotal_ <= 0) return 0.0f;
    float average = static_cast<float>(satisfaction_) / static_cast<float>(visitorTotal_);
    return std::clamp(average, 0.0f, 5.0f);
}

void T_Game::AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) {
    actionQueue_.Add(MakeFxSpriteAction(std::move(effect), std::move(drawable)));
}

void T_Game::AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) {
    actionQueue_.Add(MakeFxControlAction(std::move(effect), std::make_unique<TGuiText>(textName)));
}

namespace {

// A live engine system its owner draws where it wants it; the engine's frame steps it.
class EngineParticles : public TVisitorParticles {
public:
    explicit EngineParticles(int handle) : handle_(handle) {}
    ~EngineParticles() override { VID_DeletePS(handle_); }
    // The destructor deletes the engine's system by its handle, so a copy would delete the same
    // system twice.
    EngineParticles(const EngineParticles&) = delete;
    EngineParticles& operator=(const EngineParticles&) = delete;
    void DrawAt(float x, float y) override { VID_DrawPS(handle_, x, y); }

private:
    int handle_;
};

// A text control of the engine data's "gui" table as the visitors use it.
class GuiVisitorText : public TVisitorText {
public:
    explicit GuiVisitorText(const std::string& name) : text_(name) {}
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        text_.Render(x, y, angle, hscale, vscale);
    }
    void SetText(const std::string& text) override { text_.SetText(text); }
    std::string GetText() const override { return text_.GetText(); }
    void SetColor(const TColor& color) override { text_.SetColor(color.a, color.r, color.g, color.b); }

private:
    TGuiText text_;
};

}  // namespace

std::unique_ptr<TVisitorParticles> T_Game::CreateParticles(const std::string& name, int x, int y) {
    int handle = VID_CreatePS(name.c_str(), static_cast<float>(x), static_cast<float>(y));
    // A negative handle means no system was made. The caller gets a null pointer and has to check
    // for it before drawing.
    if (handle < 0) return nullptr;
    VID_StartPS(handle, static_cast<float>(x), static_cast<float>(y));
    return std::make_unique<EngineParticles>(handle);
}

std::unique_ptr<TVisitorText> T_Game::CreateText(const std::string& name) {
    return std::make_unique<GuiVisitorText>(name);
}

void T_Game::ReloadRespawners(int visitor) {
    // The lookup never goes below entry 1: a profile level of 0 still reads the first level's
    // data.
    LuaValue level = g_gameLua.GetGlobal("level").Index(std::max(Profiles_GetActive()->level, 1));
    TElementRespawner::Load(level, visitor);
    TBonusRespawner::Load(level, visitor);
}

// Factors don't multiply or add up: raising to 2 and then to 3 leaves 3, and a later 2 changes
// nothing. The value holds until CollectGroup has spent a group.
void T_Game::RaiseMultiplier(int factor) { manaMultiplier_ = std::max(manaMultiplier_, factor); }

// Turns the collected list into its rewards: each element flies to the visitor's task or bursts
// where it was, then the group as a whole earns time and mana. Mana isn't added here; it travels
// in manaFx_ and UpdateManaFx credits it on arrival.
void T_Game::CollectGroup() {
    // Leaving here also keeps a raised multiplier for the next group that does hold elements.
    if (collected_.empty()) return;
    const int n = static_cast<int>(collected_.size());
    const int m = manaMultiplier_;
    const int c = comboCounter_;
    const int level = Profiles_GetActive()->level;
    const TCollectedRecord first = collected_.front();

    CollectedBonusManager::AddPoints(n);

    bool flewToTask = false;
    for (const TCollectedRecord& record : collected_) {
        int x = static_cast<int>(record.x);
        int y = static_cast<int>(record.y);
        // Asked separately for each record, so one group can send some elements to the task and
        // burst the others.
        if (Tasks_IsActive() && Tasks_IsNeeded(record.kind)) {
            flewToTask = true;
            TPointF target = Tasks_GetElementTarget(record.kind);
            int tx = static_cast<int>(target.x);
            int ty = static_cast<int>(target.y);
            // The particle train and the sprite below use the same effect name and the same
            // whole-number end points, which keeps them on one path.
            psGroup_.AddWithFX(ElementTrainName(record.kind).c_str(), "element_task_fly", x, y, tx, ty, true);
            CFX flight("element_task_fly", static_cast<float>(x), static_cast<float>(y), static_cast<float>(tx),
                       static_cast<float>(ty));
            int kind = record.kind;
            // The task hears of the element from the second action, after the flight in the
            // sequence. Kind and multiplier are captured by value because this method clears the
            // list and puts the multiplier back to 1 before it returns.
            actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), MakeElementSprite(kind)),
                                      MakeCallAction([kind, m] { Tasks_ElementCollected(kind, m); })});
        } else {
            psGroup_.Add(ElementDeleteName(record.kind).c_str(), x, y, true);
            std::unique_ptr<TFxEffect> burst = CreateFxEffect("element_delete");
            burst->StartAt(record.x, record.y, kNotGiven, kNotGiven);
            actionQueue_.Add(MakeFxSpriteAction(std::move(burst), MakeElementSprite(record.kind)));
        }
    }

    int variant = RND_Range(1, 5);
    // One sound serves the whole group; a single element flying to the task is enough to choose
    // the flying set.
    std::string sound = (flewToTask ? "elements_fly_" : "elements_del_") + std::to_string(variant);
    SND_Play(sound.c_str(), kNotGiven);

    TColor colour = Element_GetARGB(first.kind);
    // The first record's kind alone decides whether the group gets the shared effect. It plays at
    // the average position: elements at (100, 200) and (140, 200) put it at (120, 200).
    if (!(Tasks_IsActive() && Tasks_IsNeeded(first.kind))) {
        float sumX = 0, sumY = 0;
        for (const TCollectedRecord& record : collected_) {
            sumX += record.x;
            sumY += record.y;
        }
        std::string effect =
            Numbered("free_elements_collected_effect_", g_gameLua.CallFunction("getManaFxNumber", n * m));
        flyObjects_.Add(std::make_unique<FreeElementsEffect>(effect, sumX / static_cast<float>(n),
                                                             sumY / static_cast<float>(n), colour));
    }

    // One call after the other: the formulas may keep state between them.
    int time = g_gameLua.CallFunction2("getTimeFromCollection", n, level);
    time += g_gameLua.CallFunction2("getTimeFromCombo", c, level);
    // Time earned while the timer is paused is dropped, not kept for later.
    if (!Timer_IsPaused()) Timer_AddTime(time);

    // The multiplier enters as extra elements: 5 elements at multiplier 2 are passed as 10. The
    // combo's share below doesn't depend on it.
    int mana = g_gameLua.CallFunction2("getManaFromCollection", n * m, level);
    mana += g_gameLua.CallFunction2("getManaFromCombo", c, level);
    // With no mana to show, the combo text is left out too.
    if (mana > 0) {
        TManaFx flight;
        flight.amount = mana;
        // Kept for the second stage's variant, which counts the multiplier once: 3 elements at
        // multiplier 2 ask for 12 in the first stage and 6 in the second.
        flight.count = n * m;
        flight.text = std::make_shared<TGuiText>("text_mana_gained");
        flight.text->SetText("+" + std::to_string(mana));
        flight.colour = colour;
        flight.phase = 1;
        // The multiplier counts twice in the first stage's variant: a multiplied click shows off.
        std::string name = Numbered("mana_fx_1_", g_gameLua.CallFunction("getManaFxNumber", n * m * m));
        flight.effect.StartByName(name, first.x, first.y, kFxParamNotGiven, kFxParamNotGiven);
        manaFx_.push_back(std::move(flight));
        if (c > 1)
            flyObjects_.Add(std::make_unique<ComboTextEffect>(Numbered("combo_", c), first.x, first.y,
                                                              GameText("combo") + std::to_string(c), colour));
    }

    manaMultiplier_ = 1;
    collected_.clear();
}

// Steps and draws each mana flight. The end of phase 1 starts the second effect from where the
// first stopped; the end of phase 2 pays the amount into the score.
void T_Game::UpdateManaFx() {
    constexpr float kFrameTime = -1.0f;
    for (std::size_t i = 0; i < manaFx_.size(); ++i) {
        TManaFx& flight = manaFx_[i];
        flight.effect.Update(kFrameTime);
        // Only the opacity comes from the effect; the rest of the colour stays that of the
        // collected group.
        flight.colour.a = flight.effect.GetColorA();
        flight.text->SetColor(flight.colour.a, flight.colour.r, flight.colour.g, flight.colour.b);
        DrawSpriteWithFx(*flight.text, flight.effect);
        if (!flight.effect.IsOver()) continue;
        if (flight.phase == 1) {
            std::string name = Numbered("mana_fx_2_", g_gameLua.CallFunction("getManaFxNumber", flight.count));
            flight.effect.StartByName(name, flight.effect.GetX(), flight.effect.GetY(), kFxParamNotGiven,
                                      kFxParamNotGiven);
            flight.phase = 2;
        } else {
            AddScore(flight.amount);
        }
    }
    // Erasing waits for the loop to end, so its index and reference stay valid. A flight paid
    // above goes now, or the next call would pay it again.
    std::erase_if(manaFx_, [](const TManaFx& flight) { return flight.phase == 2 && flight.effect.IsOver(); });
}

// The goal is celebrated only by the addition that crosses the target: with a target of 1000,
// going from 950 to 1030 sets it off, and a later 50 does not.
void T_Game::AddScore(int amount) {
    bool below = mana_ < target_;
    mana_ += amount;
    Profiles_GetActive()->total_mana += amount;
    if (!below || mana_ < target_) return;
    psGroup_.Add("target_reached", kNotGiven, kNotGiven, true);
    SND_Play("goal_reached", kNotGiven);
    actionQueue_.Add(MakeFxControlAction(CreateFxEffect("goal_reached"), std::make_unique<TGuiText>("goal_reached")));
}

void T_Game::AddCoins(int n) {
    TProfile& profile = *Profiles_GetActive();
    // The purse stops at kMaxCoins, while the gained total below counts the full n: 3 short of the
    // limit, a gift of 5 adds 3 to the purse and 5 to the total.
    profile.coins = std::min(profile.coins + n, kMaxCoins);
    profile.emeralds_gained += n;
    // An animation still running is left to finish; the sprite may also be absent.
    if (gemSprite_ && gemSprite_->IsOver()) gemSprite_->Restart();
    auto text = std::make_unique<TGuiText>("coins_added");
    text->SetText("+" + std::to_string(n));
    actionQueue_.Add(MakeFxControlAction(CreateFxEffect("coins_added"), std::move(text)));
    psGroup_.Add("coin_added", kNotGiven, kNotGiven, true);
    SND_Play("bonus_emerald_add", kNotGiven);
}

void T_Game::CoinFly(float x, float y, int n) {
    LuaValue to = GameTable().Field("coin_interface_coords");
    int x1 = static_cast<int>(x);
    int y1 = static_cast<int>(y);
    int x2 = to.Index(1).ToInt();
    int y2 = to.Index(2).ToInt();
    psGroup_.AddWithFX("bonus_coin_train", "coin_fly", x1, y1, x2, y2, true);
    CFX flight("coin_fly", static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2));
    // The gems are credited by the second action, after the coin's flight, not when it sets off.
    // That action holds a bare pointer to the level, so it must not run once the level is gone.
    actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject("bonus_coin")),
                              MakeCallAction([this, n] { AddCoins(n); })});
}

void T_Game::AddGiftedPotions(int kind, int n) {
    TProfile& profile = *Profiles_GetActive();
    // Kinds 3, 4 and 5 stand for the profile's three potion counters in order; other kinds change
    // nothing.
    switch (kind) {
    case 3: profile.potions_1 += n; break;
    case 4: profile.potions_2 += n; break;
    case 5: profile.potions_3 += n; break;
    default: break;
    }
}
