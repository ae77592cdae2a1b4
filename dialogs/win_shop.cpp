/*
 * Builds the shop's three dialogs, two of them on WinShopDevice, which prepares the picture, name
 * and wording for one device number. The derived windows add their buttons and turn clicks into
 * results. The device number is fixed at construction, so another device needs another window.
 * Opening sparkles and button sounds come from two helpers shared by all three.
 */
#include "dialogs/win_shop.h"

#include "engine/ini.h"
#include "engine/sound.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"

namespace {

constexpr int kNotGiven = -1000;

// The sparkles that run round the frame as the window opens.
void AddAppearSparkles(WinBase& window, TPsGroup& group) {
    TPointF at = window.GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    group.AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
}

void SetButtonSounds(TGuiButton& button) {
    button.SetSoundOnCover("menu_move_normal");
    button.SetSoundOnClick("menu_in");
}

}  // namespace

WinShopCannotBuy::WinShopCannotBuy()
    : WinBase("WINDOW_SHOP_CANNOT_BUY", "window_open", "window_close"),
      text_("shop_win_cantbuy_cantbuy"),
      ok_("shop_win_cantbuy_ok") {
    SetButtonSounds(ok_);
    AddControl(&text_);
    AddControl(&ok_);
}

void WinShopCannotBuy::OnShow() {
    WinBase::OnShow();
    AddAppearSparkles(*this, GetPsGroup());
}

void WinShopCannotBuy::Process() {
    if (ok_.IsClicked()) Close();
}

// The device number picks the sprite, the scale and the name, so all three data sources need an
// entry for it. This constructor runs before the derived one's body, so these controls are added
// ahead of the buttons.
WinShopDevice::WinShopDevice(const char* window, const char* image, const char* name, const char* question,
                             int device)
    : WinBase(window, "window_open", "window_close"), image_(image), name_(name), question_(question), device_(device) {
    image_.SetSprite(Numbered("jewel_", device));
    LuaValue scale = g_gameLua.GetGlobal("win_ask_buy_device_scale").Index(device);
    // One factor for both directions keeps the picture's proportions.
    image_.SetHScale(scale.ToFloat());
    image_.SetVScale(scale.ToFloat());
    std::string text;
    INI_GetStr(text, "texts", "DEVICE", Numbered("name", device).c_str());
    name_.SetText(text);
    AddControl(&image_);
    AddControl(&name_);
    AddControl(&question_);
}

void WinShopDevice::OnShow() {
    WinBase::OnShow();
    AddAppearSparkles(*this, GetPsGroup());
}

// GetResultData points at device_ inside this window, so whoever takes the answer must read or
// copy the number while the window exists.
WinShopAskBuy::WinShopAskBuy(int device)
    : WinShopDevice("WINDOW_SHOP_ASK_BUY", "shop_win_buy_device_image", "shop_win_buy_device_name",
                    "shop_win_buy_question", device),
      yes_("shop_win_buy_yes"),
      no_("shop_win_buy_no") {
    SetButtonSounds(yes_);
    SetButtonSounds(no_);
    AddControl(&yes_);
    AddControl(&no_);
}

void WinShopAskBuy::Process() {
    if (yes_.IsClicked()) {
        SND_Play("shop_artifact", kNotGiven);
        SetResult(DialogResult::Yes);
        Close();
        // Leaves at once, so a click on no in the same frame can't replace the yes already given.
        return;
    }
    if (no_.IsClicked()) {
        SetResult(DialogResult::No);
        Close();
    }
}

WinShopBought::WinShopBought(int device)
    : WinShopDevice("WINDOW_SHOP_BOUGHT", "shop_win_bought_device_image", "shop_win_bought_device_name",
                    "shop_win_bought_question", device),
      ok_("shop_win_bought_ok") {
    SetButtonSounds(ok_);
    AddControl(&ok_);
}

void WinShopBought::Process() {
    if (ok_.IsClicked()) {
        // Unlike the OK of WinShopCannotBuy, this one sets a result, so the owner can tell it from
        // a window closed without one.
        SetResult(DialogResult::Ok);
        Close();
    }
}
