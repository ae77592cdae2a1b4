/*
 * Takes each visitor's customer through one state machine kept in g_customers.
 * Customer_SetupSequence lays out the level's ids, Customer_Next brings in the next one, and
 * Customer_Served or Customer_Leave sends it off. Customer_Render does more than draw: it advances
 * the effects and moves Appearing to Waiting and both leaving states to None, so the states stall
 * without it. A bonus customer's power is updated and drawn only while Waiting. Customer_Read
 * checks a save against the numbers Customer_SetupSequence left, so the level must be set up
 * before it.
 */
#include "play/customer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/fx.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "play/visitor_common.h"
#include "play/visitor_host.h"
#include "play/visitor_timer.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

namespace {

constexpr const char* kTag = "CUSTOMER";
// Fills index 0 of the sequence, so that position 0 means nobody has come yet and the first
// Customer_Next lands on index 1.
constexpr std::int32_t kPlaceholder = -1;
constexpr int kNotGiven = -1000;
// The potion and gem gifters come only from this level of the profile on.
constexpr int kGiftersFromLevel = 5;
constexpr std::int32_t kPotionGifter = kBonusCustomerBase + 4;
constexpr std::int32_t kEmeraldGifter = kBonusCustomerBase + 5;
constexpr float kOwn = static_cast<float>(kVidOwnPosition);

struct Customers {
    std::vector<std::int32_t> sequence{kPlaceholder};
    int position = 0;
    CustomerState state = CustomerState::None;
    // Kept with bonusCount so that Customer_Read can tell which sequence lengths this level
    // allows.
    int visitors = 0;       // n of the level's set-up
    int bonusCount = 0;     // f of the level's set-up
    int counterX = 0;
    int counterY = 0;
    // Null for an ordinary customer, for a kind without a power and when no maker is set, so each
    // use tests it first.
    std::unique_ptr<TCustomerPower> power;
    bool bonus = false;  // the customer at the counter is a bonus customer, with a power or not
    std::unique_ptr<TSprite> picture;
    std::unique_ptr<TSprite> sphere;
    std::unique_ptr<TSprite> support;
    std::unique_ptr<TSprite> cloud;
    std::unique_ptr<TSprite> sign;
    CFX customerFx;
    CFX signFx;
    // Neither Customer_Init nor Customer_Release touches it, so one registration lasts over both.
    BonusCustomerMaker maker;
} g_customers;

// The C library's generator, as every random arrangement of the game: entry i swaps with an
// entry at or before it.
template <class It>
void Shuffle(It first, It last) {
    // For three entries, i = 1 has 2 choices and i = 2 has 3, which reaches all 6 orders. Lists of
    // 0 or 1 entries are left alone.
    for (std::ptrdiff_t i = 1; i < last - first; ++i) std::swap(first[i], first[std::rand() % (i + 1)]);
}

int OrdinaryCount() { return g_gameLua.GetGlobal("customers").Length(); }

// Ordinary and bonus ids share this table, so bonus customer 104 needs an entry at index 104.
std::string ImageOf(std::int32_t id) {
    return g_gameLua.GetGlobal("customers").Index(id).Field("image").ToString();
}

// The data has a customer of this id: an entry with a picture.
bool CustomerExists(std::int32_t id) {
    if (id < 1) return false;
    // The lookup is made only for its error: ImageOf throws ORBE_LuaError when the data has no
    // such picture, and that becomes a plain false.
    try {
        ImageOf(id);
        return true;
    } catch (const ORBE_LuaError&) {
        return false;
    }
}

// Bonus customers 104 and 105 give potions and gems: not before the fifth level.
bool MayCome(std::int32_t id, int level) {
    return level >= kGiftersFromLevel || (id != kPotionGifter && id != kEmeraldGifter);
}

// Drops the old power first, so none is carried over to the next customer. The maker gets the
// kind, not the id: 104 becomes 4.
void MakePower(std::int32_t id) {
    g_customers.power.reset();
    g_customers.bonus = id >= kBonusCustomerBase;
    if (g_customers.bonus && g_customers.maker) g_customers.power = g_customers.maker(id - kBonusCustomerBase);
}

void DrawSign() {
    if (!g_customers.bonus || !g_customers.sign) return;
    const CFX& fx = g_customers.signFx;
    g_customers.sign->SetColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
    g_customers.sign->Draw(fx.GetX(), fx.GetY(), fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
    // The colour stays on the sprite after drawing, so it is put back to opaque white.
    g_customers.sign->SetColor(255, 255, 255, 255);
}

// The picture and the cloud under the customer effect, tinted with its colour.
void DrawMoving() {
    const CFX& fx = g_customers.customerFx;
    ScopedColor tint(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB());
    // Only the angle and scales come from the effect; the picture keeps its own position.
    if (g_customers.picture) g_customers.picture->Draw(kOwn, kOwn, fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
    DrawOwn(g_customers.cloud.get());
}

void AddParticlesAtCounter(const char* name) {
    VisitorHost().AddParticles(name, g_customers.counterX, g_customers.counterY);
}

constexpr SaveCheck kCheck(kTag, "Customer_Read", "customers");

}  // namespace

void Customer_SetBonusCustomerMaker(BonusCustomerMaker maker) { g_customers.maker = std::move(maker); }

// Reads the counter point from the game's Lua data, so that must be loaded before this call.
void Customer_Init() {
    LuaValue coords = g_gameLua.GetGlobal("game").Field("pers_interface_coords");
    g_customers.counterX = coords.Index(1).ToInt();
    g_customers.counterY = coords.Index(2).ToInt();
    g_customers.sphere = CreateSpriteObject("magic_sphere");
    g_customers.support = CreateSpriteObject("magic_sphere_support");
    g_customers.cloud = CreateSpriteObject("visitor_cloud");
    g_customers.sign = CreateSpriteObject("bonus_visitor_sign");
}

// The sequence, position, state and maker stay as they are; only the sprites and the power are let
// go.
void Customer_Release() {
    g_customers.picture.reset();
    g_customers.sphere.reset();
    g_customers.support.reset();
    g_customers.cloud.reset();
    g_customers.sign.reset();
    g_customers.power.reset();
}

// Needs an active profile, which is used without a test. With n = 6, f = 2, one new bonus customer
// 102 and others opened, the result is the placeholder, 102, then one opened bonus customer and
// four ordinary ones in mixed order: 7 entries.
void Customer_SetupSequence(int n) {
    TProfile* profile = Profiles_GetActive();
    std::vector<std::int32_t>& sequence = g_customers.sequence;
    sequence.clear();
    Shuffle(profile->bonus_visitors.begin(), profile->bonus_visitors.end());
    std::vector<std::int32_t> ordinary;
    for (int id = 1; id <= OrdinaryCount(); ++id) ordinary.push_back(id);
    Shuffle(ordinary.begin(), ordinary.end());
    sequence.push_back(kPlaceholder);

    // The number of bonus customers is looked up by the visitor count n itself.
    int f = g_gameLua.GetGlobal("BonusCustomers").Field("number").Index(n).ToInt();
    int count = 0;
    if (f > 0) {
        for (int id : profile->new_bonus_visitors) {
            if (count >= f) break;
            // A customer who may not come yet is passed over without using up one of the f places.
            if (!MayCome(id, profile->level)) continue;
            sequence.push_back(id);
            ++count;
        }
    }
    // Everything before this index keeps its place in the final shuffle, so the placeholder stays
    // first and new bonus customers come right after it.
    size_t mark = sequence.size();
    for (int id : profile->bonus_visitors) {
        if (count >= f) break;
        if (!MayCome(id, profile->level)) continue;
        sequence.push_back(id);
        ++count;
    }
    // False when the bonus customers alone fill the level; if f is above n, the sequence ends up
    // longer than n + 1.
    if (count < n) {
        int wanted = n - count;
        // Also keeps the remainder below from dividing by 0. The sequence is then short, and
        // Customer_Next reports it when it runs out.
        if (ordinary.empty()) {
            LOG_Print(LOG_ERROR, kTag, "Customer_SetupSequence", "no ordinary customers for %d visitors", wanted);
        } else {
            // More visitors than ordinary customers: the shuffled list comes round again, so every
            // visitor still has a face.
            if (wanted > static_cast<int>(ordinary.size()))
                LOG_Print(LOG_WARNING, kTag, "Customer_SetupSequence", "%d visitors, %d ordinary customers", wanted,
                          static_cast<int>(ordinary.size()));
            // With 7 wanted and 5 ordinary customers, indexes 0 to 4 are followed by 0 and 1.
            for (int i = 0; i < wanted; ++i) sequence.push_back(ordinary[i % ordinary.size()]);
        }
    }
    Shuffle(sequence.begin() + static_cast<std::ptrdiff_t>(mark), sequence.end());

    g_customers.visitors = n;
    g_customers.bonusCount = std::max(f, 0);
    g_customers.picture.reset();
    g_customers.state = CustomerState::None;
    g_customers.position = 0;
    g_customers.signFx.Stop();
}

void Customer_Next() {
    ++g_customers.position;
    // Past the end the counter is simply left empty, with no picture, no power and state None.
    if (g_customers.position >= static_cast<int>(g_customers.sequence.size())) {
        LOG_Print(LOG_ERROR, kTag, "Customer_Next", "no customer at position %d", g_customers.position);
        g_customers.power.reset();
        g_customers.picture.reset();
        g_customers.state = CustomerState::None;
        return;
    }
    std::int32_t id = g_customers.sequence[g_customers.position];
    // The power exists from here on but is neither updated nor drawn until the state is Waiting.
    MakePower(id);
    g_customers.picture = CreateSpriteObject(ImageOf(id));
    StartFx(g_customers.customerFx, "pers_appear");
    StartFx(g_customers.signFx, "bonus_visitor_sign");
    AddParticlesAtCounter("pers_appear");
    SND_Play("visitor", kNotGiven);
    VisitorHost().AddFxAction(CreateFxEffect("customer_sprite_effect"), CreateSpriteObject("customer_sprite_effect"));
    g_customers.state = CustomerState::Appearing;
}

void Customer_Served() {
    // A customer who has left, or is leaving served, has nobody to hand a device to.
    if (g_customers.state != CustomerState::Appearing && g_customers.state != CustomerState::Waiting) return;
    if (g_customers.power) {
        // OnServed must run before the reset, which destroys the power. A customer served while
        // still appearing gets it too, although its Update has never run.
        g_customers.power->OnServed();
        g_customers.power.reset();
    }
    StartFx(g_customers.customerFx, "customer_served");
    AddParticlesAtCounter("pers_disappear");
    SND_Play("visitor_done", kNotGiven);
    g_customers.state = CustomerState::LeavingServed;
}

void Customer_Leave() {
    // The power goes without OnServed, which is how a failed visitor's gift is withheld.
    g_customers.power.reset();
    StartFx(g_customers.customerFx, "customer_leaving");
    SND_Play("visitor_leave", kNotGiven);
    AddParticlesAtCounter("visitor_leave");
    VisitorHost().AddFxTextAction(CreateFxEffect("text_game_task_failed"), "game_task_failed");
    g_customers.state = CustomerState::LeavingFailed;
}

void Customer_Update() {
    if (g_customers.state == CustomerState::Waiting && g_customers.power) g_customers.power->Update();
}

void Customer_Render() {
    switch (g_customers.state) {
    case CustomerState::None:
        DrawOwn(g_customers.sphere.get());
        DrawOwn(g_customers.support.get());
        break;
    case CustomerState::Appearing: {
        bool over = g_customers.customerFx.Update(-1.0f);
        g_customers.signFx.Update(-1.0f);
        // Later draws cover earlier ones: the sign lies behind the sphere, the customer in front
        // of it and the support over both.
        DrawSign();
        DrawOwn(g_customers.sphere.get());
        DrawMoving();
        DrawOwn(g_customers.support.get());
        // Changed after drawing, so the last frame of the effect is still shown and the power
        // starts with the next Customer_Update.
        if (over) g_customers.state = CustomerState::Waiting;
        break;
    }
    case CustomerState::Waiting: {
        g_customers.signFx.Update(-1.0f);
        DrawSign();
        DrawOwn(g_customers.sphere.get());
        DrawOwn(g_customers.picture.get());
        if (g_customers.cloud) {
            TColor c = Customer_GetCloudColor(Timer_GetMoodIndex());
            g_customers.cloud->SetColor(c.a, c.r, c.g, c.b);
            DrawOwn(g_customers.cloud.get());
            // The same sprite is drawn by DrawMoving when the customer leaves, so the mood colour
            // must not stay on it.
            g_customers.cloud->SetColor(255, 255, 255, 255);
        }
        DrawOwn(g_customers.support.get());
        if (g_customers.power) g_customers.power->Render();
        break;
    }
    case CustomerState::LeavingServed:
    case CustomerState::LeavingFailed: {
        bool over = g_customers.customerFx.Update(-1.0f);
        DrawOwn(g_customers.sphere.get());
        DrawMoving();
        DrawOwn(g_customers.support.get());
        if (over) {
            // The picture is kept until the leaving effect is over because DrawMoving still draws
            // it.
            g_customers.picture.reset();
            g_customers.state = CustomerState::None;
        }
        break;
    }
    }
}

TColor Customer_GetCloudColor(int mood) {
    // Moods count from 0 and Lua lists from 1, so mood 0 takes the first colour.
    LuaValue colour = g_gameLua.GetGlobal("customer").Field("cloud_colors").Index(mood + 1);
    return TColor(colour.Index(1).ToInt(), colour.Index(2).ToInt(), colour.Index(3).ToInt(), colour.Index(4).ToInt());
}

CustomerState Customer_GetState() { return g_customers.state; }
const std::vector<std::int32_t>& Customer_GetSequence() { return g_customers.sequence; }
int Customer_GetPosition() { return g_customers.position; }
bool Customer_HasPower() { return g_customers.power != nullptr; }

// The count includes the placeholder. The state is not written, as Customer_Apply sets Waiting
// whatever it was.
void Customer_Save(TBinaryWriter& out) {
    std::int32_t count = static_cast<std::int32_t>(g_customers.sequence.size());
    Transfer(out, count);
    for (const std::int32_t& id : g_customers.sequence) Transfer(out, id);
    std::int32_t position = g_customers.position;
    Transfer(out, position);
}

bool Customer_Read(TBinaryReader& in, CustomerSave& save) {
    std::int32_t count = 0;
    Transfer(in, count);
    if (in.Failed()) return kCheck.CutShort();
    // The level's set-up gives a customer per visitor, or more when it has more bonus customers.
    int shortest = g_customers.visitors + 1;
    // For 6 visitors and 2 bonus customers both limits are 7; for 2 visitors and 3 bonus customers
    // the length may be 3 or 4.
    int longest = std::max(g_customers.visitors, g_customers.bonusCount) + 1;
    // Checked before the loop, so a damaged count cannot set how many ids are read.
    if (!kCheck.Within(in, "sequence length for the level", count, shortest, longest)) return false;
    save.sequence.clear();
    for (int i = 0; i < count; ++i) {
        std::int32_t id = 0;
        Transfer(in, id);
        if (in.Failed()) return kCheck.CutShort();
        // The placeholder is valid only at index 0, and CustomerExists refuses it anywhere else.
        bool known = i == 0 ? id == kPlaceholder : CustomerExists(id);
        if (!known) return kCheck.Reject(in, "unknown customer id", id);
        save.sequence.push_back(id);
    }
    Transfer(in, save.position);
    if (in.Failed()) return kCheck.CutShort();
    // Position 0 is the placeholder and has no picture to restore, so the range starts at 1.
    return kCheck.Within(in, "position", save.position, 1, count - 1);
}

// The position is used as an index without a check, so save must have passed Customer_Read. The
// customer stands at the counter at once, with no arrival effect, sound or particles.
void Customer_Apply(const CustomerSave& save) {
    g_customers.sequence = save.sequence;
    g_customers.position = save.position;
    std::int32_t id = g_customers.sequence[g_customers.position];
    MakePower(id);
    // The Waiting state draws the sign through this effect, so it has to be started here;
    // customerFx is not used until the customer leaves.
    if (id >= kBonusCustomerBase) StartFx(g_customers.signFx, "bonus_visitor_sign");
    g_customers.picture = CreateSpriteObject(ImageOf(id));
    g_customers.state = CustomerState::Waiting;
}

