// The shop (screen 5), between two days: the player spends gems on the three potions (at most 99
// of each) and on the devices of the game data's "jewels", asked first for a device. Level play
// stays alive behind it; the shop leaves back to it, or, when the purchase completes the set of
// every device, to the trophies screen, which later changes back here. Purchases change the
// profile in memory only: the shop writes no file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx.h"
#include "engine/ps_group.h"
#include "shell/action_queue.h"
#include "shell/fx_object.h"
#include "shell/modul_manager.h"
#include "shell/picture.h"
#include "shell/sprite_object.h"
#include "shell/win_base.h"

class ORB_Act;
class TGuiButton;
class TGuiText;
class WinQuestion;

constexpr int kShopPotionKinds = 3;
constexpr int kShopMaxPotions = 99;
// Owning this many different devices wins trophy 13.
constexpr int kShopAllDevices = 15;
constexpr int kTrophyAllDevices = 13;

enum class ShopState : int {
    Enter = 0,     // count the visit, the music, the fade to light
    FadingIn = 1,
    Open = 2,      // the player shops
    Leave = 3,     // start the fade to dark
    FadingOut = 4, // then the screen requests
};

class T_Shop : public T_Modul {
public:
    // The factory of screen 5; the parameter is not used.
    static std::unique_ptr<T_Modul> Create(int param);

    // Reads the data and sets the texts; a missing value raises the Lua access error, a sprite
    // or window that can't be made its engine error.
    T_Shop();
    ~T_Shop() override;
    T_Shop(const T_Shop&) = delete;
    T_Shop& operator=(const T_Shop&) = delete;

    void Process() override;
    // The first close request shows the exit question; one while it is open consents (quit code
    // 1). Nothing is saved either way.
    bool OnExit() override;
    // Nothing to save: the shop's purchases live in the profile the next day saves.
    void SaveForQuit() override {}

    // The exit question's answer: yes quits with code 1.
    void OnExitAnswer(int result, void* data);
    // The ask window's answer; data points at the device number. Yes buys it.
    void OnBuyConfirmed(int result, void* data);

    ShopState GetState() const { return state_; }
    int GetShownGems() const { return shownGems_; }
    int GetDeviceCount() const { return static_cast<int>(devices_.size()); }
    // Device i, 1 .. GetDeviceCount().
    TGuiButton& GetDeviceButton(int i);
    int GetDevicePrice(int i) const;
    TGuiButton& GetPotionButton(int n);  // 1 .. 3
    int GetPotionPrice(int n) const;
    TGuiButton& GetContinueButton() { return *continue_; }
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }

    // Whether the active profile owns device i (bought before or in this shop).
    static bool IsOwned(int i);
    // The visit's tip flag: a tip was shown in this shop visit. The constructor clears it.
    static bool WasTipShown() { return tipShown_; }

private:
    struct Device {
        int buyingPrice = 0;
        TPointF at;    // the picture, its markers and lights
        TPointF psAt;  // the burst of a purchase
        std::unique_ptr<TSprite> picture;
        std::unique_ptr<TGuiText> price;
        std::unique_ptr<TGuiText> name;
        std::unique_ptr<TGuiText> mana;
        std::unique_ptr<TGuiButton> button;
    };

    void UpdateLogic();
    void UpdateSparkles();
    void UpdateGemCounter();
    void UpdateOpen();
    bool ShowDueTip();
    void BuyPotion(int n);
    void ClickDevice(int i);
    void Draw();
    // The open dialog becomes the window, then it is shown.
    void ShowDialog(std::shared_ptr<WinBase> window);
    // Halo 0 and the fade on the black tile with its sound.

    TSprite background_;
    TSprite ownedMarker_;
    TSprite buyableMarker_;
    std::array<TSprite, 2> lights_;
    std::unique_ptr<TSprite> avatar_;
    std::unique_ptr<TSprite> gemHeap_;
    std::vector<Device> devices_;
    std::vector<std::unique_ptr<TGuiText>> texts_;
    std::array<std::unique_ptr<TGuiText>, kShopPotionKinds> potionCounts_;
    std::array<std::unique_ptr<TGuiButton>, kShopPotionKinds> potionButtons_;
    std::array<int, kShopPotionKinds> potionPrices_{};
    std::unique_ptr<TGuiButton> continue_;
    std::unique_ptr<ORB_Act> leave_;
    std::array<CFX, 2> lightFx_;
    TPointF lightOffset_;
    TPointF avatarAt_;
    float avatarHScale_ = 1.0f;
    float avatarVScale_ = 1.0f;
    std::array<float, 4> sparkArea_{};
    int shownGems_ = 0;
    int gemStepMs_ = 0;
    TPsGroup psGroup_;
    TPicture leaves_;
    TFxCounter sparkTimer_;
    TActionQueue actionQueue_;
    std::shared_ptr<WinBase> dialog_;
    // Empty when its window can't be made: a close request then quits without asking.
    std::shared_ptr<WinQuestion> exitQuestion_;
    ShopState state_ = ShopState::Enter;
    bool deleteOnLeave_ = true;
    int target_ = kScreenGame;
    bool createTarget_ = false;
    // A return from the trophies screen goes on with the same visit: it is counted once.
    bool visitCounted_ = false;
    bool leaveTriggered_ = false;

    static bool tipShown_;
};
