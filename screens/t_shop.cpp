/*
 * Runs the screen where the active player's gems buy potions and devices. Each frame steps a state
 * machine and then draws: a fade in, an open state that serves either one window or the buttons, a
 * fade out, and the requests that change the screen. A potion is paid for at the click, while a
 * device click opens a window whose answer comes back through a callback. Purchases go straight
 * into the active profile, and the gem number on screen runs after it step by step. Completing the
 * device set redirects the exit, and the shop then stays alive and starts its states again on
 * return.
 */
#include "screens/t_shop.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "dialogs/win_question.h"
#include "dialogs/win_shop.h"
#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "shell/exit_question.h"
#include "shell/game_lookup.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"

// Static, so it can be asked without a shop at hand. Only the constructor clears it: a shop kept
// alive during a trip to the trophies shows no second tip when the player comes back.
bool T_Shop::tipShown_ = false;

namespace {

// Passed where an effect or sound argument is left open. The sound calls take it as an int, hence
// the casts further down.
constexpr float kNotGiven = -1000.0f;
constexpr float kOwnPos = -10000.0f;
constexpr int kFirstRepeatMs = 100;
constexpr int kVkEscapePosition = 0;  // the input table's position of Escape
// The first visit's tip, and the tips of visits 2 to 8 (the visit number plus 4).
constexpr int kTipFirstVisit = 5;
// Visit 2 gives tip 6 and visit 8 gives tip 12.
constexpr int kTipVisitOffset = 4;
constexpr int kTipVisitFirst = 2;
constexpr int kTipVisitLast = 8;

// The screen's own texts, in the order they are drawn.
enum ShopText : int {
    kTitle,
    kPlayerName,
    kItemsDescription,
    kBonusDescription1,
    kBonusDescription2,
    kJewels,
    kNumJewels,
    kPotionName1,
    kPotionName2,
    kPotionName3,
    kPotionPrice1,
    kPotionPrice2,
    kPotionPrice3,
    kShopTextCount
};

// Must stay in the order of ShopText, because the constructor fills texts_ by this index. The
// three names and the three prices must also stay consecutive, as prices are reached by
// kPotionPrice1 + n - 1.
const char* const kTextNames[kShopTextCount] = {
    "shop_title",         "shop_player_name",   "shop_items_description", "shop_bonus_description_1",
    "shop_bonus_description_2", "shop_jewels",  "shop_num_jewels",        "shop_name_potion_1",
    "shop_name_potion_2", "shop_name_potion_3", "shop_price_potion_1",    "shop_price_potion_2",
    "shop_price_potion_3",
};

// Returns a reference into the profile, so that BuyPotion can raise the count in place. Every n
// other than 1 and 2 means the third potion.
int& PotionCount(TProfile& profile, int n) {
    switch (n) {
    case 1: return profile.potions_1;
    case 2: return profile.potions_2;
    default: return profile.potions_3;
    }
}

// Lua pairs count from 1: entry 1 is x and entry 2 is y.
TPointF PointOf(const LuaValue& pair) { return {pair.Index(1).ToFloat(), pair.Index(2).ToFloat()}; }

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

// One set of arguments for every control, so the layers in Draw differ only by their order.
void Render(TGuiControl& control) { control.Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f); }

}  // namespace

std::unique_ptr<T_Modul> T_Shop::Create(int /*param*/) { return std::make_unique<T_Shop>(); }

// Needs an active profile and the loaded game data. Prices, positions and texts are read once
// here; later only the counts, the gem number and what is owned follow the profile.
T_Shop::T_Shop()
    : background_("shop_back"),
      ownedMarker_("shop_win_have"),
      buyableMarker_("shop_win_can_buy"),
      lights_{TSprite("shop_device_light_1"), TSprite("shop_device_light_2")} {
    tipShown_ = false;
    TProfile& profile = *Profiles_GetActive();

    // Chosen once from the rank and sex at this moment; a change of either while the shop lives
    // does not reach the picture.
    avatar_ = CreateSpriteObject(profile.sex == 0 ? Numbered("avatar_", profile.rank)
                                                  : Numbered("avatar_", profile.rank) + "f");
    gemHeap_ = CreateSpriteObject("shop_emerald");

    std::string manaWord;
    INI_GetStr(manaWord, "texts", "GAME", "mana");
    LuaValue jewels = g_gameLua.GetGlobal("jewels");
    const int count = jewels.Length();
    // Device numbers are 1-based as in the Lua table, so device i sits at devices_[i - 1]. The
    // number, not the index, is what the profile stores and what the windows are given.
    devices_.resize(count);
    for (int i = 1; i <= count; ++i) {
        LuaValue entry = jewels.Index(i);
        Device& device = devices_[i - 1];
        device.buyingPrice = entry.Field("buying_price").ToInt();
        device.at = PointOf(entry.Field("jewel_shop_position"));
        device.psAt = PointOf(entry.Field("jewel_shop_ps_position"));
        device.picture = CreateSpriteObject(Numbered("shop_item_", i));
        device.price = std::make_unique<TGuiText>(Numbered("shop_item_price_", i));
        device.name = std::make_unique<TGuiText>(Numbered("shop_item_name_", i));
        device.mana = std::make_unique<TGuiText>(Numbered("shop_item_mana_", i));
        device.button = std::make_unique<TGuiButton>(Numbered("shop_item_button_", i));
        device.price->SetNumber(device.buyingPrice);
        // The entry holds two prices: "buying_price" is what the shop charges in gems, while
        // "price" is only shown here behind the mana word.
        device.mana->SetText(manaWord + std::to_string(entry.Field("price").ToInt()));
        device.button->SetSoundOnCover("menu_move_normal");
    }
    lightOffset_ = PointOf(g_gameLua.GetGlobal("jewel_light_offset"));

    for (int i = 0; i < kShopTextCount; ++i) texts_.push_back(std::make_unique<TGuiText>(kTextNames[i]));
    LuaValue potionPrice = g_gameLua.GetGlobal("game").Field("potion_price");
    for (int n = 1; n <= kShopPotionKinds; ++n) {
        // The shown number and the amount BuyPotion charges both come from this array, so they
        // can't differ.
        potionPrices_[n - 1] = potionPrice.Index(n).ToInt();
        texts_[kPotionPrice1 + n - 1]->SetNumber(potionPrices_[n - 1]);
        potionCounts_[n - 1] = std::make_unique<TGuiText>(Numbered("shop_num_potion_", n));
        potionButtons_[n - 1] = std::make_unique<TGuiButton>(Numbered("shop_potion_button_", n));
        potionButtons_[n - 1]->SetSoundOnCover("menu_move_normal");
    }
    texts_[kPlayerName]->SetText(Profiles_GetActiveName());
    continue_ = std::make_unique<TGuiButton>("shop_continue");
    continue_->SetSoundOnCover("menu_move_normal");
    continue_->SetSoundOnClick("menu_in");

    leave_ = std::make_unique<ORB_Act>(ORB_Act::kReleased, kFirstRepeatMs);
    leave_->AddKey(kDeviceKeyboard, kVkEscapePosition);
    lightFx_[0].StartByName("shop_device_light_1", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    lightFx_[1].StartByName("shop_device_light_2", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    // Starting at the real amount keeps the counter still until the first purchase.
    shownGems_ = profile.coins;

    LuaValue shop = g_gameLua.GetGlobal("shop");
    LuaValue area = shop.Field("emerald_area");
    for (int k = 0; k < 4; ++k) sparkArea_[k] = area.Index(k + 1).ToFloat();
    avatarAt_ = PointOf(shop.Field("avatar_position"));
    avatarHScale_ = shop.Field("avatar_hscale").ToFloat();
    avatarVScale_ = shop.Field("avatar_vscale").ToFloat();
    leaves_.Load(shop.Field("interface_leafs"));
    sparkTimer_.Start("emerald_spark");

    // The callback captures this, so the question must not be answered after the shop is gone; the
    // shop keeps it as a member and shows the same window each time.
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "question_exit_game", [this](DialogResult::type result, void* data) { OnExitAnswer(result, data); }, "SHOP",
        "T_Shop");
}

// Defined here because the header only forward-declares the button, text and key classes, and
// their unique_ptr members need the complete types to be destroyed.
T_Shop::~T_Shop() = default;

// These four take numbers from 1. A number out of range throws std::out_of_range: 0 becomes index
// -1, which turns into a huge unsigned index that at() refuses.
TGuiButton& T_Shop::GetDeviceButton(int i) { return *devices_.at(i - 1).button; }
int T_Shop::GetDevicePrice(int i) const { return devices_.at(i - 1).buyingPrice; }
TGuiButton& T_Shop::GetPotionButton(int n) { return *potionButtons_.at(n - 1); }
int T_Shop::GetPotionPrice(int n) const { return potionPrices_.at(n - 1); }

// Purchases of this shop go to new_items and older ones are in items, so both lists have to be
// searched.
bool T_Shop::IsOwned(int i) {
    const TProfile& profile = *Profiles_GetActive();
    return std::find(profile.items.begin(), profile.items.end(), i) != profile.items.end() ||
           std::find(profile.new_items.begin(), profile.new_items.end(), i) != profile.new_items.end();
}

// The logic runs first, so a window opened or closed by it is already right in the same frame's
// picture.
void T_Shop::Process() {
    UpdateLogic();
    Draw();
}

bool T_Shop::OnExit() {
    // The question is opened through ShowDialog so that it becomes dialog_, the only window that
    // UpdateLogic steps and Draw shows.
    return ExitQuestion_OnCloseRequest(*this, dialog_, exitQuestion_, [this] { ShowDialog(exitQuestion_); });
}

void T_Shop::OnExitAnswer(int result, void* /*data*/) {
    if (result != DialogResult::Yes) return;
    ExitQuestion_Quit(*this);
}

// The window must not be null. Whatever was open before is let go here; when a window's own
// callback leads here, the copy held in UpdateLogic keeps that window alive until its Update
// returns.
void T_Shop::ShowDialog(std::shared_ptr<WinBase> window) {
    dialog_ = std::move(window);
    dialog_->OnShow();
}

// --- The frame ---

void T_Shop::UpdateLogic() {
    TProfile& profile = *Profiles_GetActive();
    // This part runs in every state, also under a window and during the fades, so the gem counter
    // goes on while a window is open. The counts are read before the clicks are handled, so a
    // potion bought now shows its new number in the next frame.
    for (int n = 1; n <= kShopPotionKinds; ++n) potionCounts_[n - 1]->SetNumber(PotionCount(profile, n));
    texts_[kNumJewels]->SetNumber(shownGems_);
    for (CFX& fx : lightFx_) fx.Update(-1.0f);
    UpdateSparkles();
    UpdateGemCounter();

    switch (state_) {
    case ShopState::Enter:
        // Counted before the shop opens, so the tip choice in ShowDueTip already sees the current
        // visit's number.
        if (!visitCounted_) ++profile.number_visit_shop;
        visitCounted_ = true;
        SND_PlayMusic("music_1", static_cast<int>(kNotGiven), static_cast<int>(kNotGiven));
        ScreenFade_Start(false, "screen_in");
        state_ = ShopState::FadingIn;
        break;
    case ShopState::FadingIn:
        if (!SCRCONV_IsFadingLight()) state_ = ShopState::Open;
        break;
    case ShopState::Open:
        // Asked every frame, so an Escape that closes a window is spent there and doesn't leave.
        leaveTriggered_ = leave_->IsTriggered();
        if (dialog_) {
            // A result callback may show another window in its place: only the one that ran is
            // let go.
            std::shared_ptr<WinBase> dialog = dialog_;
            dialog->Update();
            if (dialog->IsClosed() && dialog_ == dialog) dialog_.reset();
        } else {
            UpdateOpen();
        }
        break;
    case ShopState::Leave:
        ScreenFade_Start(true, "screen_out");
        state_ = ShopState::FadingOut;
        break;
    case ShopState::FadingOut:
        // The requests wait until the screen is dark, so the change of screens isn't seen.
        if (SCRCONV_IsFadingDark()) break;
        if (deleteOnLeave_) Request(ModulRequest::Delete, kScreenShop, 0);
        // Only the trip to the trophies creates its target, and the parameter tells that screen
        // which trophy to present. The usual target, the game screen, is only changed to.
        if (createTarget_) Request(ModulRequest::Create, target_, kTrophyAllDevices);
        Request(ModulRequest::Change, target_, 0);
        // A shop that wasn't deleted begins again with the music and the fade in when it is
        // changed back to.
        state_ = ShopState::Enter;
        break;
    }
}

void T_Shop::UpdateSparkles() {
    sparkTimer_.Update(0);
    if (!sparkTimer_.IsOver()) return;
    sparkTimer_.Restart();
    // The area is read from Lua again for each sparkle and handed to the action.
    LuaValue area = g_gameLua.GetGlobal("shop").Field("emerald_area");
    actionQueue_.Add(MakeEmeraldSparkAction(area));
}

void T_Shop::UpdateGemCounter() {
    // Compares with the profile instead of being told of purchases, so a change of coins from
    // anywhere is followed. With 120 shown and 100 left, the first step passes 20 to the data's
    // function and shows 119, the next passes 19, until both are equal.
    const int coins = Profiles_GetActive()->coins;
    if (shownGems_ == coins) return;
    gemStepMs_ -= g_frameDelta;
    if (gemStepMs_ > 0) return;
    // The data sets the pace from the distance left: a long count runs faster.
    gemStepMs_ = g_gameLua.CallFunction("shop_jewel_decreese_delatime", std::abs(coins - shownGems_));
    shownGems_ += shownGems_ < coins ? 1 : -1;
}

void T_Shop::UpdateOpen() {
    // A due tip takes the whole frame: the buttons aren't stepped, so no click can open a second
    // window over it.
    if (ShowDueTip()) return;
    for (Device& device : devices_) device.button->Update();
    for (auto& button : potionButtons_) button->Update();
    continue_->Update();

    // Potions come before devices, so a device clicked in the same frame is measured against the
    // coins left after the potion.
    for (int n = 1; n <= kShopPotionKinds; ++n) {
        if (potionButtons_[n - 1]->IsClicked()) BuyPotion(n);
    }
    for (int i = 1; i <= GetDeviceCount(); ++i) {
        // One window at a time: a second click in the same frame waits for its own frame.
        if (devices_[i - 1].button->IsClicked() && !dialog_) ClickDevice(i);
    }
    // A window opened by a click in this frame wins over leaving. The three leave values are set
    // afresh because an earlier purchase may have pointed them at the trophies screen.
    if (!dialog_ && (leaveTriggered_ || continue_->IsClicked())) {
        deleteOnLeave_ = true;
        createTarget_ = false;
        target_ = kScreenGame;
        state_ = ShopState::Leave;
    }
}

// Called each frame while no window is open, until a tip has been shown. The first visit's tip
// takes precedence: if it is still due on visit 3, it comes instead of tip 7. Beyond visit 8 only
// that first tip can still appear.
bool T_Shop::ShowDueTip() {
    if (tipShown_) return false;
    const int visit = Profiles_GetActive()->number_visit_shop;
    int tip = -1;
    if (Tips_ShouldShow(kTipFirstVisit))
        tip = kTipFirstVisit;
    else if (visit >= kTipVisitFirst && visit <= kTipVisitLast && Tips_ShouldShow(visit + kTipVisitOffset))
        tip = visit + kTipVisitOffset;
    if (tip < 0) return false;
    std::shared_ptr<WinTips> window = Tips_Show(tip, kTipOwnPoint, kTipOwnPoint);
    // Without a window the flag stays clear, so the shop works on in this frame and the tip is
    // tried again in the next.
    if (!window) return false;
    tipShown_ = true;
    ShowDialog(window);
    return true;
}

void T_Shop::BuyPotion(int n) {
    TProfile& profile = *Profiles_GetActive();
    int& count = PotionCount(profile, n);
    // The limit is tested before the money, so a click at 99 potions does nothing and makes no
    // sound, even for a player without gems.
    if (count >= kShopMaxPotions) return;
    const int price = potionPrices_[n - 1];
    // The exact price is enough: 30 coins pay a price of 30 and leave 0.
    if (profile.coins < price) {
        SND_Play("shop_no_money", static_cast<int>(kNotGiven));
        return;
    }
    ++count;
    profile.coins -= price;
    SND_Play("shop_potion", static_cast<int>(kNotGiven));
}

// Ownership is tested first, so an owned device shows its own window whatever the player can
// afford. Only the middle case can lead to a purchase, and it is made in OnBuyConfirmed, not here.
void T_Shop::ClickDevice(int i) {
    if (IsOwned(i)) {
        ShowDialog(std::make_shared<WinShopBought>(i));
        SND_Play("menu_in", static_cast<int>(kNotGiven));
    } else if (Profiles_GetActive()->coins >= devices_[i - 1].buyingPrice) {
        auto ask = std::make_shared<WinShopAskBuy>(i);
        ask->SetCallback([this](DialogResult::type result, void* data) { OnBuyConfirmed(result, data); });
        ShowDialog(ask);
        SND_Play("menu_in", static_cast<int>(kNotGiven));
    } else {
        ShowDialog(std::make_shared<WinShopCannotBuy>());
        SND_Play("shop_no_money", static_cast<int>(kNotGiven));
    }
}

void T_Shop::OnBuyConfirmed(int result, void* data) {
    if (result != DialogResult::Yes || !data) return;
    const int i = *static_cast<int*>(data);
    // The number arrives through a plain pointer, so its range is checked before it is used as an
    // index. The ownership test makes a repeated yes for the same device harmless to the coins.
    if (i < 1 || i > GetDeviceCount() || IsOwned(i)) return;
    TProfile& profile = *Profiles_GetActive();
    const Device& device = devices_[i - 1];
    // From here on IsOwned is true for the device, so its marker changes and its price disappears
    // in the next drawing.
    profile.new_items.push_back(i);
    profile.coins -= device.buyingPrice;
    psGroup_.Add("shop_device_bought", static_cast<int>(device.psAt.x), static_cast<int>(device.psAt.y), true);

    // Different devices: a number twice in a profile must not stand in for a missing one.
    std::set<int> owned(profile.items.begin(), profile.items.end());
    // With items 1, 2, 2 and new_items 3 the lists hold four entries but the set holds three, and
    // three is what counts.
    owned.insert(profile.new_items.begin(), profile.new_items.end());
    // The flag test keeps a trophy already won from being presented again. The flag itself is not
    // set here: the trophies screen does that at the end of its presentation.
    if (!profile.trophies[kTrophyAllDevices] && static_cast<int>(owned.size()) == kShopAllDevices) {
        profile.new_trophy = kTrophyAllDevices;
        // The trophies screen reads return_module when it closes, so together with keeping this
        // shop alive it brings the player back to the same visit.
        profile.return_module = kScreenShop;
        target_ = kScreenTrophies;
        createTarget_ = true;
        deleteOnLeave_ = false;
        state_ = ShopState::Leave;
    }
}

// --- Drawing ---

void T_Shop::Draw() {
    // The lights go by the profile's coins, not by the number still counting down, so they go out
    // as soon as the gems are spent.
    const int coins = Profiles_GetActive()->coins;
    background_.Draw(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
    if (avatar_) avatar_->Draw(avatarAt_.x, avatarAt_.y, 0.0f, avatarHScale_, avatarVScale_);
    if (gemHeap_) gemHeap_->Draw(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);

    for (int i = 1; i <= GetDeviceCount(); ++i) {
        const Device& device = devices_[i - 1];
        if (IsOwned(i)) {
            ownedMarker_.Draw(device.at.x, device.at.y, 0.0f, 1.0f, 1.0f);
            continue;
        }
        buyableMarker_.Draw(device.at.x, device.at.y, 0.0f, 1.0f, 1.0f);
        if (coins < device.buyingPrice) continue;
        for (int k = 0; k < 2; ++k) {
            // All devices share the same two effects, so their lights move in step.
            const CFX& fx = lightFx_[k];
            lights_[k].Draw(device.at.x + lightOffset_.x, device.at.y + lightOffset_.y, fx.GetAngle(), fx.GetHScale(),
                            fx.GetVScale());
        }
    }

    // Each kind of piece is drawn for all devices before the next kind, so one device's button
    // can't cover a neighbour's picture or text.
    for (Device& device : devices_) Render(*device.button);
    for (Device& device : devices_) {
        if (device.picture) device.picture->Draw(device.at.x, device.at.y, 0.0f, 1.0f, 1.0f);
    }
    for (int i = 1; i <= GetDeviceCount(); ++i) {
        if (!IsOwned(i)) Render(*devices_[i - 1].price);
    }
    for (Device& device : devices_) Render(*device.name);
    for (Device& device : devices_) Render(*device.mana);

    // The texts are split at kPotionName1 so that the potion counts lie under the potion names and
    // prices; moving entries of ShopText across that point changes the layering.
    for (int t = kTitle; t <= kNumJewels; ++t) Render(*texts_[t]);
    for (auto& count : potionCounts_) Render(*count);
    for (int t = kPotionName1; t < kShopTextCount; ++t) Render(*texts_[t]);
    for (auto& button : potionButtons_) Render(*button);
    Render(*continue_);

    leaves_.Render(0, 0);
    // Stepped during drawing, so anything an action draws lands over the leaves and under the
    // particles and the window.
    actionQueue_.Update();
    psGroup_.Update();
    psGroup_.Draw();
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
}
