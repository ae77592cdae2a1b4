/*
 * Keeps a level's order of devices and takes the current one through its states, all of it held in
 * g_jewels. Jewel_Init and Jewel_SetupLevel come first; Jewel_Next then steps to the next
 * visitor's device, and Jewel_Created or Jewel_Disappear decides how it leaves the shelf.
 * Jewel_Update and Jewel_UpdateCreated both draw and advance: the effects move only when these are
 * called, and the end of an effect changes the state. A saved game is checked into a separate
 * struct by Jewel_Read and reaches g_jewels only through Jewel_Apply.
 */
#include "play/jewel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "play/customer.h"
#include "play/visitor_common.h"
#include "play/visitor_host.h"
#include "play/visitor_timer.h"
#include "shell/color.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

namespace {

constexpr const char* kTag = "JEWEL";
constexpr int kNotGiven = -1000;
constexpr float kOwn = static_cast<float>(kVidOwnPosition);
// A timer without a usable maximum prices as if a second of patience were full.
constexpr float kFallbackMax = 1000.0f;

// order[0] is the placeholder, so the first visitor's device is order[1]. flightStep is 0 before
// the flight, 1 on the way to the centre and 2 on the way to the customer and the panel.
// appearStep and disappearStep are 0 until their effect is started and 1 while it runs.
struct Jewels {
    std::vector<std::int32_t> order{kNoDevice};
    int position = 0;
    int visitors = 0;  // n of the level's set-up
    std::int32_t price = 0;
    float factor = 1.0f;
    std::int32_t step = 1;
    JewelState state = JewelState::None;
    int flightStep = 0;
    int appearStep = 0;
    int disappearStep = 0;
    bool deviceArrived = false;
    bool priceArrived = false;
    TPointF spark;
    std::unique_ptr<TSprite> light1;
    std::unique_ptr<TSprite> light2;
    std::unique_ptr<TSprite> sparkSprite;
    std::unique_ptr<TSprite> small;
    std::unique_ptr<TSprite> big;
    std::unique_ptr<TVisitorText> priceText;
    std::unique_ptr<TVisitorText> bigPriceText;
    std::unique_ptr<TVisitorText> nameText;
    CFX shelfFx;
    CFX deviceFx;
    CFX priceFx;
    std::unique_ptr<TVisitorParticles> train;
    std::unique_ptr<TVisitorParticles> secondTrain;
} g_jewels;

// Jewel_Next raises the position without a bound, so a position past the last visitor has to
// answer kNoDevice instead of reading beyond the vector.
std::int32_t CurrentId() {
    if (g_jewels.position < 0 || g_jewels.position >= static_cast<int>(g_jewels.order.size())) return kNoDevice;
    return g_jewels.order[g_jewels.position];
}

// The device's entry of "jewels" exists with a price and its pictures.
bool DeviceExists(std::int32_t id) {
    if (id < 0) return false;
    try {
        LuaValue device = g_gameLua.GetGlobal("jewels").Index(id);
        // The converted values are dropped: the conversions are made only because one that throws
        // ORBE_LuaError turns into the answer false.
        device.Field("price").ToInt();
        device.Field("s_image").ToString();
        device.Field("image").ToString();
        return true;
    } catch (const ORBE_LuaError&) {
        return false;
    }
}

std::string DeviceName(std::int32_t id) {
    std::string name;
    // Device 7 is looked up as "name7"; a failed lookup gives an empty name.
    std::string key = "name" + std::to_string(id);
    INI_GetStr(name, "texts", "DEVICE_DESC", key.c_str());
    if (INI_IsError()) name.clear();
    return name;
}

void SetText(TVisitorText* text, const std::string& value) {
    if (text) text->SetText(value);
}

// What Jewel_Next and Jewel_Apply show of the current device: its spark point, its picture and
// its name.
void ShowDevice(std::int32_t id) {
    // The spark point keeps its old value here. Both callers then set the state to None, in which
    // the shelf is not drawn.
    if (id == kNoDevice) {
        g_jewels.small.reset();
        SetText(g_jewels.nameText.get(), "");
        return;
    }
    LuaValue device = g_gameLua.GetGlobal("jewels").Index(id);
    LuaValue spark = device.Field("spark_coords");
    g_jewels.spark = {spark.Index(1).ToFloat(), spark.Index(2).ToFloat()};
    g_jewels.small = CreateSpriteObject(device.Field("s_image").ToString());
    SetText(g_jewels.nameText.get(), DeviceName(id));
}

void DrawUnderFx(TSprite* sprite, const CFX& fx) {
    if (sprite) sprite->Draw(fx.GetX(), fx.GetY(), fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
}

// The big image or the flying price, coloured and moved by its effect.
void DrawFlying(TSprite* sprite, const CFX& fx) {
    if (!sprite) return;
    sprite->SetColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
    DrawUnderFx(sprite, fx);
    // Back to opaque white, so that the effect's last tint does not stay on the sprite.
    sprite->SetColor(255, 255, 255, 255);
}

void DrawFlying(TVisitorText* text, const CFX& fx) {
    if (!text) return;
    text->SetColor(TColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB()));
    text->Draw(fx.GetX(), fx.GetY(), fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
    text->SetColor(TColor(255, 255, 255, 255));
}

// The appear and disappear states: the shelf under the shelf effect; true when it is over.
bool RunShelfEffect(int& step, const char* effect) {
    // Both shelf states share shelfFx, and the caller's step of 0 is what starts it anew. The step
    // returns to 0 when the effect is over.
    if (step == 0) {
        StartFx(g_jewels.shelfFx, effect);
        step = 1;
    }
    const CFX& fx = g_jewels.shelfFx;
    bool over = g_jewels.shelfFx.Update(-1.0f);
    {
        // The block limits the tint to these draws. The small picture also takes the effect's
        // position, angle and scale; the lights are not given them.
        ScopedColor tint(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
        DrawOwn(g_jewels.light1.get());
        DrawOwn(g_jewels.light2.get());
        DrawUnderFx(g_jewels.small.get(), fx);
    }
    if (over) step = 0;
    return over;
}

std::unique_ptr<TVisitorParticles> MakeParticles(const char* name, const CFX& at) {
    return VisitorHost().CreateParticles(name, static_cast<int>(at.GetX()), static_cast<int>(at.GetY()));
}

void DrawParticles(TVisitorParticles* system, const CFX& at) {
    if (system) system->DrawAt(at.GetX(), at.GetY());
}

// The made device's flight is over, landed or cut short: nothing flies and no device is made.
void FinishFlight() {
    // The device's id stays current, so a later Jewel_Created finds state None with a real id and
    // does nothing. flightStep must return to 0, or the next device would skip the start of its
    // flight.
    g_jewels.big.reset();
    g_jewels.deviceArrived = g_jewels.priceArrived = false;
    g_jewels.train.reset();
    g_jewels.secondTrain.reset();
    g_jewels.state = JewelState::None;
    g_jewels.flightStep = 0;
}

constexpr SaveCheck kCheck(kTag, "Jewel_Read", "device offer");

}  // namespace

void Jewel_Init() {
    int step = g_gameLua.GetGlobal("jewels").Field("price_step").ToInt();
    if (step < 1 || step > kMaxDevicePrice) {
        // The price is rounded to whole steps: a step of 0 would divide by zero.
        LOG_Print(LOG_ERROR, kTag, "Jewel_Init", "price_step %d kept to 1..%d", step, kMaxDevicePrice);
        step = std::clamp(step, 1, kMaxDevicePrice);
    }
    g_jewels.step = step;
    g_jewels.light1 = CreateSpriteObject("item_light_1");
    g_jewels.light2 = CreateSpriteObject("item_light_2");
    g_jewels.sparkSprite = CreateSpriteObject("item_spark");
    TVisitorHost& host = VisitorHost();
    g_jewels.priceText = host.CreateText("item_price");
    g_jewels.bigPriceText = host.CreateText("item_price_big");
    g_jewels.nameText = host.CreateText("item_name");
}

void Jewel_Release() {
    // g_jewels lives until the program exits, so what it owns is dropped here by hand. The order,
    // position and state stay as they are.
    g_jewels.light1.reset();
    g_jewels.light2.reset();
    g_jewels.sparkSprite.reset();
    g_jewels.small.reset();
    g_jewels.big.reset();
    g_jewels.priceText.reset();
    g_jewels.bigPriceText.reset();
    g_jewels.nameText.reset();
    g_jewels.train.reset();
    g_jewels.secondTrain.reset();
}

void Jewel_SetupLevel(int n) {
    TProfile* profile = Profiles_GetActive();
    // Owned and new devices are sorted together, so a level with fewer visitors than devices keeps
    // the highest ids. With items {1, 3}, new_items {5} and n = 2, the 1 is dropped and the final
    // order is {-1, 5, 3}.
    std::vector<std::int32_t> devices(profile->items.begin(), profile->items.end());
    devices.insert(devices.end(), profile->new_items.begin(), profile->new_items.end());
    std::sort(devices.begin(), devices.end());
    // A negative n would become a huge count or run past the end of the list below.
    n = std::max(n, 0);
    if (devices.empty()) {
        if (n > 0) LOG_Print(LOG_WARNING, kTag, "Jewel_SetupLevel", "the profile owns no device");
        devices.assign(n, kNoDevice);
    } else if (static_cast<int>(devices.size()) >= n) {
        devices.erase(devices.begin(), devices.end() - n);
    } else {
        // The lowest id fills the missing places: {1, 3, 5} with n = 5 becomes {1, 1, 1, 3, 5}.
        devices.insert(devices.begin(), n - devices.size(), devices.front());
    }
    const std::vector<int>& fresh = profile->new_items;
    // New devices come first, and each group stays in rising order: if only 5 is new, the five
    // above become {5, 1, 1, 1, 3}.
    std::stable_partition(devices.begin(), devices.end(), [&fresh](std::int32_t id) {
        return std::find(fresh.begin(), fresh.end(), id) != fresh.end();
    });
    g_jewels.order.assign(1, kNoDevice);
    g_jewels.order.insert(g_jewels.order.end(), devices.begin(), devices.end());
    // Jewel_Read compares the saved device count with this number plus one, so the level must be
    // set up before a save is read.
    g_jewels.visitors = n;
    g_jewels.position = 0;
    g_jewels.state = JewelState::None;
    g_jewels.flightStep = g_jewels.appearStep = g_jewels.disappearStep = 0;
    g_jewels.factor = 1.0f;
}

void Jewel_Next() {
    ++g_jewels.position;
    std::int32_t id = CurrentId();
    // The previous visitor's factor ends here, so Jewel_SetPriceFactor has to be called after this
    // function.
    g_jewels.factor = 1.0f;
    g_jewels.appearStep = g_jewels.disappearStep = 0;
    if (id == kNoDevice) {
        g_jewels.price = 0;
        ShowDevice(id);
        g_jewels.state = JewelState::None;
        return;
    }
    int price = g_gameLua.GetGlobal("jewels").Index(id).Field("price").ToInt();
    if (price < 0 || price > kMaxDevicePrice) {
        LOG_Print(LOG_ERROR, kTag, "Jewel_Next", "device %d: price %d kept to 0..%d", id, price, kMaxDevicePrice);
        price = std::clamp(price, 0, kMaxDevicePrice);
    }
    g_jewels.price = price;
    ShowDevice(id);
    g_jewels.state = JewelState::Appear;
}

void Jewel_Created() {
    // The position test keeps the placeholder at the start of a level from serving anyone.
    if (g_jewels.state == JewelState::None && CurrentId() == kNoDevice && g_jewels.position > 0) {
        // Nothing to make and pay: the customer is served at once.
        Customer_Served();
        return;
    }
    // Only the device on the shelf is made: a second call while it flies, or after it has
    // arrived, would start another flight and pay and serve twice.
    if (g_jewels.state != JewelState::Shown && g_jewels.state != JewelState::Appear) return;
    SetText(g_jewels.bigPriceText.get(), std::to_string(Jewel_GetPrice()));
    // flightStep is still 0, so the next Jewel_UpdateCreated loads the big picture and starts the
    // effects.
    g_jewels.state = JewelState::Made;
}

void Jewel_Disappear() {
    // Fading a made device would lose the service and the payment still due at the end of its
    // flight. A repeated call during the fade does not restart it, because disappearStep is kept.
    if (g_jewels.state == JewelState::Made || g_jewels.state == JewelState::None) return;
    g_jewels.state = JewelState::Disappear;
}

int Jewel_GetPrice() {
    float max = static_cast<float>(Timer_GetMax());
    if (max < 1.0f) max = kFallbackMax;
    // Price 740 at factor 1 with half the patience left gives 370; with a step of 50 that is 350
    // and 20 over, less than 25, so 350. Price 760 gives 380, leaves 30 and becomes 400. With no
    // patience left one step remains.
    float share = static_cast<float>(Timer_GetLeft()) / max;
    int value = static_cast<int>(static_cast<float>(g_jewels.price) * g_jewels.factor * share);
    int step = g_jewels.step;
    int rounded = value / step * step;
    if (value % step >= step / 2) rounded += step;
    return std::max(rounded, step);
}

int Jewel_GetFullPrice() { return static_cast<int>(static_cast<float>(g_jewels.price) * g_jewels.factor); }

void Jewel_SetPriceFactor(float factor) {
    // Kept to what a saved game may hold, and to prices that fit an int.
    if (!std::isfinite(factor) || factor < 0.0f || factor > kMaxPriceFactor) {
        LOG_Print(LOG_ERROR, kTag, "Jewel_SetPriceFactor", "price factor %g kept to 0..%g", static_cast<double>(factor),
                  static_cast<double>(kMaxPriceFactor));
        // std::clamp cannot bring NaN into the range, so it becomes 1.0, and so does an infinite
        // factor. A factor of 50 becomes 10, and -2 becomes 0.
        factor = std::isfinite(factor) ? std::clamp(factor, 0.0f, kMaxPriceFactor) : 1.0f;
    }
    g_jewels.factor = factor;
}

void Jewel_UpdatePrice() {
    if (g_jewels.state == JewelState::Shown) SetText(g_jewels.priceText.get(), std::to_string(Jewel_GetPrice()));
}

void Jewel_Update() {
    // Made falls to the default branch, so the shelf is no longer drawn once the device is made,
    // though its small picture stays loaded.
    switch (g_jewels.state) {
    case JewelState::Appear:
        if (RunShelfEffect(g_jewels.appearStep, "jewel_appear")) g_jewels.state = JewelState::Shown;
        break;
    case JewelState::Shown:
        DrawOwn(g_jewels.light1.get());
        DrawOwn(g_jewels.light2.get());
        DrawOwn(g_jewels.small.get());
        if (g_jewels.sparkSprite) g_jewels.sparkSprite->Draw(g_jewels.spark.x, g_jewels.spark.y, 0.0f, 1.0f, 1.0f);
        if (g_jewels.priceText) g_jewels.priceText->Draw(kOwn, kOwn, 0.0f, 1.0f, 1.0f);
        if (g_jewels.nameText) g_jewels.nameText->Draw(kOwn, kOwn, 0.0f, 1.0f, 1.0f);
        break;
    case JewelState::Disappear:
        if (RunShelfEffect(g_jewels.disappearStep, "jewel_disappear")) {
            g_jewels.small.reset();
            g_jewels.state = JewelState::None;
        }
        break;
    default: break;
    }
}

void Jewel_UpdateCreated() {
    if (g_jewels.state != JewelState::Made) return;
    CFX& device = g_jewels.deviceFx;
    CFX& price = g_jewels.priceFx;
    // The start runs on into the first leg, so the device is drawn in the same call.
    if (g_jewels.flightStep == 0) {
        g_jewels.big = CreateSpriteObject(g_gameLua.GetGlobal("jewels").Index(CurrentId()).Field("image").ToString());
        StartFx(device, "jewel_fly_to_center");
        StartFx(price, "price_fly_to_center");
        SND_Play("artifact_created", kNotGiven);
        g_jewels.train = MakeParticles("device_fly_train", device);
        g_jewels.deviceArrived = false;
        g_jewels.flightStep = 1;
    }
    if (g_jewels.flightStep == 1) {
        bool deviceOver = device.Update(-1.0f);
        bool priceOver = price.Update(-1.0f);
        DrawParticles(g_jewels.train.get(), device);
        DrawFlying(g_jewels.big.get(), device);
        DrawFlying(g_jewels.bigPriceText.get(), price);
        // The device may be over for several frames while the price still flies; the flag keeps
        // the burst to one.
        if (deviceOver && !g_jewels.deviceArrived) {
            g_jewels.deviceArrived = true;
            VisitorHost().AddParticles("device_fly_done", static_cast<int>(device.GetX()),
                                       static_cast<int>(device.GetY()));
        }
        // Both answers must be true in the same call, so this relies on a finished effect still
        // answering true from Update.
        if (deviceOver && priceOver) {
            StartFx(device, "jewel_fly_to_pers");
            StartFx(price, "price_fly_to_panel");
            g_jewels.secondTrain = MakeParticles("device_fly_done", device);
            // Until now deviceArrived meant the centre; from here it means the customer, and a
            // flag left true would skip serving him.
            g_jewels.deviceArrived = g_jewels.priceArrived = false;
            g_jewels.flightStep = 2;
        }
        return;
    }
    bool deviceOver = device.Update(-1.0f);
    bool priceOver = price.Update(-1.0f);
    DrawParticles(g_jewels.secondTrain.get(), device);
    // The flags are set only after drawing, so the device and the price are each drawn once more
    // in the frame of their arrival.
    if (!g_jewels.deviceArrived) DrawFlying(g_jewels.big.get(), device);
    if (!g_jewels.priceArrived) DrawFlying(g_jewels.bigPriceText.get(), price);
    if (deviceOver && !g_jewels.deviceArrived) {
        // Set before the call, so that a Jewel_EndFlight reached from inside it would not serve
        // the customer again.
        g_jewels.deviceArrived = true;
        Customer_Served();
    }
    if (priceOver && !g_jewels.priceArrived) {
        g_jewels.priceArrived = true;
        VisitorHost().AddLevelScore(Jewel_GetPrice());
    }
    if (deviceOver && priceOver) FinishFlight();
}

void Jewel_EndFlight() {
    if (g_jewels.state != JewelState::Made) return;
    // Before the second stage nothing has reached the customer or the panel.
    bool secondStage = g_jewels.flightStep == 2;
    // In the first leg deviceArrived only stands for the centre, so it counts only together with
    // flightStep 2. If the device has landed while the price still flies, only the score is added.
    if (!(secondStage && g_jewels.deviceArrived)) Customer_Served();
    if (!(secondStage && g_jewels.priceArrived)) VisitorHost().AddLevelScore(Jewel_GetPrice());
    FinishFlight();
}

JewelState Jewel_GetState() { return g_jewels.state; }
bool Jewel_IsFlying() { return g_jewels.state == JewelState::Made; }
const std::vector<std::int32_t>& Jewel_GetOrder() { return g_jewels.order; }
int Jewel_GetPosition() { return g_jewels.position; }
float Jewel_GetPriceFactor() { return g_jewels.factor; }
int Jewel_GetPriceStep() { return g_jewels.step; }

std::string Jewel_GetText(const char* name) {
    std::string which = name;
    TVisitorText* text = which == "item_price"       ? g_jewels.priceText.get()
                         : which == "item_price_big" ? g_jewels.bigPriceText.get()
                         : which == "item_name"      ? g_jewels.nameText.get()
                                                     : nullptr;
    return text ? text->GetText() : std::string();
}

void Jewel_Save(TBinaryWriter& out) {
    // Jewel_Read takes the fields in this same order. The state and the flight are not written, so
    // a device saved in flight comes back standing on the shelf.
    Transfer(out, g_jewels.price);
    Transfer(out, g_jewels.factor);
    Transfer(out, g_jewels.step);
    std::int32_t count = static_cast<std::int32_t>(g_jewels.order.size());
    Transfer(out, count);
    for (const std::int32_t& id : g_jewels.order) Transfer(out, id);
    std::int32_t position = g_jewels.position;
    Transfer(out, position);
}

bool Jewel_Read(TBinaryReader& in, JewelSave& save) {
    Transfer(in, save.price);
    Transfer(in, save.factor);
    Transfer(in, save.step);
    std::int32_t count = 0;
    Transfer(in, count);
    if (in.Failed()) return kCheck.CutShort();
    if (!kCheck.Within(in, "price", save.price, 0, kMaxDevicePrice) ||
        !kCheck.FloatWithin(in, "price factor", save.factor, 0.0f, kMaxPriceFactor) ||
        !kCheck.Within(in, "price step", save.step, 1, kMaxDevicePrice))
        return false;
    // Settled before the loop, so that a damaged count cannot drive it.
    if (count != g_jewels.visitors + 1) return kCheck.Reject(in, "device count for the level", count);
    save.order.clear();
    for (int i = 0; i < count; ++i) {
        std::int32_t id = 0;
        Transfer(in, id);
        if (in.Failed()) return kCheck.CutShort();
        // Beyond the placeholder, kNoDevice stands for a visitor of a player who owns none.
        bool known = id == kNoDevice || (i > 0 && DeviceExists(id));
        // A real id is accepted only for i > 0, which forces entry 0 to be the placeholder.
        if (!known) return kCheck.Reject(in, "unknown device id", id);
        save.order.push_back(id);
    }
    Transfer(in, save.position);
    if (in.Failed()) return kCheck.CutShort();
    // Position 0 is refused because no visitor has come yet there. A level without visitors has
    // count 1 and so the empty range 1..0.
    return kCheck.Within(in, "position", save.position, 1, count - 1);
}

void Jewel_Apply(const JewelSave& save) {
    g_jewels.price = save.price;
    g_jewels.factor = save.factor;
    g_jewels.step = save.step;
    // The order and the position must be in place before ShowDevice, which is given CurrentId. The
    // appear effect is skipped.
    g_jewels.order = save.order;
    g_jewels.position = save.position;
    ShowDevice(CurrentId());
    g_jewels.flightStep = g_jewels.appearStep = g_jewels.disappearStep = 0;
    g_jewels.deviceArrived = g_jewels.priceArrived = false;
    g_jewels.big.reset();
    g_jewels.train.reset();
    g_jewels.secondTrain.reset();
    g_jewels.state = CurrentId() == kNoDevice ? JewelState::None : JewelState::Shown;
}

