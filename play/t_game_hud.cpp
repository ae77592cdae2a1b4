// Level play's drawing: the HUD texts from the counters, the level's picture (the field, the
// interface, the visitors and everything flying) and the open dialog over it.
#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/particles.h"
#include "platform/hge_service.h"
#include "play/collected_bonus_manager.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/t_game.h"
#include "play/t_game_parts.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/gui_controls.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/sprite_object.h"

using namespace t_game_parts;

namespace {

// Draws one frame of the level and keeps its counters' texts current. Render clears the screen,
// then draws the level picture and any open dialog on top of it. RenderLevel also advances the
// flying objects, queued actions and particles, so these move only in frames that are really
// drawn. RefreshHud writes the profile's and level's numbers into the shared hudTexts_, and
// RenderInterface later draws those texts, choosing the mana colour itself.
TColor ColourFromList(const LuaValue& list) {
    return TColor(list.Index(1).ToInt(), list.Index(2).ToInt(), list.Index(3).ToInt(), list.Index(4).ToInt());
}

}  // namespace

// The texts keep their last values until this runs again, so call it after a counter changes. An
// active profile must exist.
void T_Game::RefreshHud() {
    const TProfile& profile = *Profiles_GetActive();
    hudTexts_[kHudCustomer]->SetText(
        BuildVisitorText(GameText("visitor"), visitorNumber_, GameText("visitor_sep"), visitorTotal_));
    hudTexts_[kHudTotalMana]->SetNumber(profile.total_mana);
    hudTexts_[kHudCurrentMana]->SetNumber(mana_);
    hudTexts_[kHudPotion1]->SetNumber(profile.potions_1);
    hudTexts_[kHudPotion2]->SetNumber(profile.potions_2);
    hudTexts_[kHudPotion3]->SetNumber(profile.potions_3);
    hudTexts_[kHudCoins]->SetNumber(profile.coins);
}

void T_Game::Render() {
    // Nothing may show through where the pictures leave a gap.
    if (g_hge) g_hge->Gfx_Clear(0);
    // A one-shot request for an empty frame: the flag is dropped at once, so the next call draws
    // normally.
    if (clearScreen_) {
        clearScreen_ = false;
        return;
    }
    RenderLevel();
    RenderDialog();
}

// Call order is depth order: whatever is drawn later covers what came before.
void T_Game::RenderLevel() {
    GameField::Render();
    RenderInterface();
    Timer_Render();
    CollectedBonusManager::Render();
    Tasks_Render();
    Customer_Render();
    if (gemSprite_) gemSprite_->Draw(kOwnPos, kOwnPos, 0, 1, 1);

    // The spark is queued before actionQueue_ is updated below, so it joins the queue in this same
    // frame.
    if (emeraldSparkCounter_.Update(0)) {
        emeraldSparkCounter_.Restart();
        LaunchEmeraldSpark();
    }

    Jewel_Update();
    UpdateFlyObjectList(flyObjects_);
    // Runs the queued sequences, including the potion flights of LaunchPotion and the call that
    // ends each one.
    actionQueue_.Update();
    UpdateManaFx();
    psGroup_.Update();
    psGroup_.Draw();
    Jewel_UpdateCreated();

    for (TGuiText* text : extraTexts_) text->Render(kOwnPos, kOwnPos, 0, 1, 1);
}

void T_Game::RenderDialog() {
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
}

void T_Game::LaunchEmeraldSpark() { actionQueue_.Add(MakeEmeraldSparkAction(GameTable().Field("emerald_area"))); }

void T_Game::RenderInterface() {
    const TProfile& profile = *Profiles_GetActive();
    interface_.Render(0, 0);
    menuButton_->Render(kOwnPos, kOwnPos, 0, 1, 1);
    for (int i = 0; i < kPotionKinds; ++i) {
        if (PotionCount(profile, i + 1) > 0)
            potionButtons_[i]->Render(kOwnPos, kOwnPos, 0, 1, 1);
        else if (potionEmpty_[i])
            potionEmpty_[i]->Draw(kOwnPos, kOwnPos, 0, 1, 1);
    }
    hudTexts_[kHudLevel]->Render(kOwnPos, kOwnPos, 0, 1, 1);
    hudTexts_[kHudCustomer]->Render(kOwnPos, kOwnPos, 0, 1, 1);

    // Reaching the target exactly already counts as met: with a target of 500, mana 499 takes
    // target_color_1 and 500 takes target_color_2.
    TColor manaColour = ColourFromList(GameTable().Field(mana_ < target_ ? "target_color_1" : "target_color_2"));
    for (HudText which : {kHudCurrentMana, kHudTextCurrentMana})
        hudTexts_[which]->SetColor(manaColour.a, manaColour.r, manaColour.g, manaColour.b);
    // Relies on the order of the HudText enumerators: one inserted between these two is drawn here
    // too.
    for (int i = kHudTextCurrentMana; i <= kHudCoins; ++i) hudTexts_[i]->Render(kOwnPos, kOwnPos, 0, 1, 1);
    interfaceLeaves_.Render(0, 0);
}
