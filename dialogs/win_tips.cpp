#include "dialogs/win_tips.h"

#include <cstdlib>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/window.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kTag = "TIPS";
constexpr const char* kTable = "WinTips";
constexpr const char* kArrowSprite = "win_tip_arrow";

// In tip-number order; the callers (level play, the shop, the bonus level, the customers) name
// tips by number.
constexpr const char* kTipKeys[kTipCount] = {
    "MECHANICS",
    "ARTIFACT_CREATION",
    "VISITOR_MOOD",
    "LEVEL_GOAL",
    "LEVEL_COMPLETE",
    "SHOP",
    "SHOP_2",
    "SHOP_3",
    "SHOP_4",
    "SHOP_5",
    "SHOP_6",
    "SHOP_7",
    "SHOP_8",
    "POTIONS",
    "BOX",
    "STONE",
    "LOCK",
    "BONUS_EMERALD",
    "BONUS_BOMB",
    "BONUS_COLOR_DESTROYER",
    "BONUS_RECOLOR",
    "BONUS_MULT",
    "CB_GENERAL",
    "CB_POWER",
    "CB_SHUFFLE",
    "CB_DESTROYER",
    "CB_SORTER",
    "CB_COLOR_DESTROYER",
    "CB_OBSTACLE_DESTROYER",
    "CB_CHANGER",
    "BONUS_GAME_GENERAL",
    "BONUS_GAME_TASK",
    "BONUS_VISITOR_1",
    "BONUS_VISITOR_2",
    "BONUS_VISITOR_3",
    "BONUS_VISITOR_4",
    "BONUS_VISITOR_5",
    "BONUS_VISITOR_6",
    "BONUS_VISITOR_7",
};

// The arrow turns from the top-left quarter's 0 clockwise: it points from the window's corner
// back at the point.
constexpr float kArrowTopLeft = 0.0f;
constexpr float kArrowTopRight = 90.0f;
constexpr float kArrowBottomRight = 180.0f;
constexpr float kArrowBottomLeft = 270.0f;

// Logged once per call with the caller's name; the caller answers with nothing.
const char* CheckedKey(int n, const char* func) {
    const char* key = Tips_GetKey(n);
    if (!key) LOG_Print(LOG_ERROR, kTag, func, "wrong tip [%i]", n);
    return key;
}

}  // namespace

const char* Tips_GetKey(int n) { return n >= 0 && n < kTipCount ? kTipKeys[n] : nullptr; }

WinTips::WinTips(const LuaValue& settings)
    : WinBase(settings.Field("win_name").ToString(), "window_open", "window_close"),
      arrowSprite_(CreateSpriteObject(kArrowSprite)),
      close_(settings.Field("button").ToString()) {
    AddControl(&close_);
    gui_.Load(settings.Field("gui"));
    TPointF at = GetPos();
    gui_.SetPos(at.x, at.y);
}

WinTips::~WinTips() = default;

void WinTips::PlaceAt(float x, float y, bool hasArrow) {
    arrow_ = hasArrow;
    arrowX_ = x;
    arrowY_ = y;
    const int num = GetWindow();
    const float w = static_cast<float>(std::abs(WIN_GetDescX2(num) - WIN_GetDescX(num)));
    const float h = static_cast<float>(std::abs(WIN_GetDescY2(num) - WIN_GetDescY(num)));
    float winX, winY;
    if (hasArrow) {
        const float a = g_gameLua.GetGlobal(kTable).Field("arrow_size").ToFloat();
        // A point on the middle line counts as the left or the top half.
        const bool right = x > static_cast<float>(g_screenW / 2);
        const bool bottom = y > static_cast<float>(g_screenH / 2);
        winX = right ? x - w - a : x + a;
        winY = bottom ? y - h - a : y + a;
        if (!right && !bottom) arrowAngle_ = kArrowTopLeft;
        if (right && !bottom) arrowAngle_ = kArrowTopRight;
        if (right && bottom) arrowAngle_ = kArrowBottomRight;
        if (!right && bottom) arrowAngle_ = kArrowBottomLeft;
    } else {
        winX = x - w / 2;
        winY = y - h / 2;
    }
    SetPos(static_cast<int>(winX), static_cast<int>(winY));
    // The window may have been kept inside the screen: the controls follow where it is.
    TPointF at = GetPos();
    gui_.SetPos(at.x, at.y);
}

void WinTips::Process() {
    WIN_ForbidMovable(GetWindow());
    TPointF at = GetPos();
    gui_.SetPos(at.x, at.y);
    gui_.Update();
    if (close_.IsClicked()) Close();
}

void WinTips::RenderBeforeWindow() {
    if (arrow_ && arrowSprite_) arrowSprite_->Draw(arrowX_, arrowY_, arrowAngle_, 1.0f, 1.0f);
}

void WinTips::RenderOverControls() { gui_.Render(); }

bool Tips_ShouldShow(int n) {
    const char* key = CheckedKey(n, "Tips_ShouldShow");
    if (!key) return false;
    const TProfile* profile = Profiles_GetActive();
    if (!profile) return false;
    bool always = false;
    bool once = false;
    try {
        LuaValue tip = g_gameLua.GetGlobal(kTable).Field(key);
        always = tip.Field("is_always_show").ToBool();
        once = tip.Field("is_show_one_time").ToBool();
    } catch (const ORBE_LuaError& e) {
        // Without its settings a tip could be neither placed nor told apart from "always".
        LOG_Print(LOG_ERROR, kTag, "Tips_ShouldShow", "tip %s unreadable: %s", key, e.GetMessage().c_str());
        return false;
    }
    if (!profile->showTips && !always) return false;
    if (!once) return true;
    return !profile->tips[static_cast<size_t>(n)];
}

std::shared_ptr<WinTips> Tips_Show(int n, float x, float y) {
    const char* key = CheckedKey(n, "Tips_Show");
    if (!key) return nullptr;
    LuaValue tip = g_gameLua.GetGlobal(kTable).Field(key);
    auto window = std::make_shared<WinTips>(tip);
    // Seen once the window exists, before it is shown: closing it at once still counts.
    if (TProfile* profile = Profiles_GetActive()) profile->tips[static_cast<size_t>(n)] = true;
    const bool hasArrow = tip.Field("has_arrow").ToBool();
    if (x == kTipOwnPoint && y == kTipOwnPoint) {
        LuaValue coords = tip.Field("coords");
        x = coords.Index(1).ToFloat();
        y = coords.Index(2).ToFloat();
    }
    window->PlaceAt(x, y, hasArrow);
    return window;
}
