// Bonus customers: the powers of the visitors of ids 100 + kind. The customer manager makes one
// when such a visitor comes, runs it while the visitor waits and destroys it when the visitor
// leaves. The kinds raise the device price, upgrade the held spell, add patience, put bonuses on
// the field, give potions or gems when served, or break obstacles; several aim a lightning beam
// at their target a moment before they act. Everything a power queues is bound to values, never
// to the power itself, so nothing it left behind outlives it. Settings: "BonusCustomers".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "play/customer.h"
#include "shell/action_queue.h"
#include "shell/sprite_object.h"

constexpr int kBonusCustomerKinds = 7;  // kinds 0 to 6
constexpr int kBonusCustomerFirstTip = 32;  // kind k's context tip is 32 + k

// What the bonus customers reach in the running level. The level controller registers itself
// for its lifetime; with none registered the powers still run and what they show is dropped.
class TBonusCustomerHost {
public:
    virtual ~TBonusCustomerHost() = default;
    // Shows context tip n at its own place as the level's dialog when it is due; true when shown.
    virtual bool OfferTip(int tip) = 0;
    // A self-updating system of the level's particle group.
    virtual void AddParticles(const std::string& name, int x, int y) = 0;
    // The same, its effect started with the parameters (x, y, p3, p4).
    virtual void AddParticlesWithFx(const std::string& name, const std::string& effect, int x, int y, int p3,
                                    int p4) = 0;
    // One sequence of the level's action queue.
    virtual void AddSequence(const TActionList& actions) = 0;
    // Gems fly from the point to the gem counter.
    virtual void CoinFly(float x, float y, int n) = 0;
    // Kinds 3, 4 and 5 are potions 1, 2 and 3.
    virtual void AddGiftedPotions(int kind, int n) = 0;
};

// Not owned; null unregisters.
void BonusCustomerHost_Set(TBonusCustomerHost* host);
// The registered host, or one that drops everything.
TBonusCustomerHost& BonusCustomerHost();

// One beam from the counter to a target: finished when its sprite's animation is over.
struct TVisitorLightning {
    explicit TVisitorLightning(const std::string& sprite) : sprite(sprite) {}
    TAnimSprite sprite;
    float x = 0;
    float y = 0;
    float hscale = 1.0f;
    float vscale = 1.0f;
    float angle = 0;  // degrees
};

class TBonusCustomer : public TCustomerPower {
public:
    explicit TBonusCustomer(int kind) : kind_(kind) {}
    // The tip prologue, then the kind's own step.
    void Update() final;
    void OnServed() override {}
    // Draws the beams and drops the finished ones.
    void Render() final;
    // A beam from the counter point to (tx, ty), its sound and its flash at the target.
    void ShootLightning(float tx, float ty);

    int GetKind() const { return kind_; }
    const std::vector<TVisitorLightning>& GetBeams() const { return beams_; }

protected:
    virtual void Act() = 0;
    // The cast sound and one flight of the kind's cast effect.
    static void Cast(const char* castName);

private:
    int kind_;
    std::vector<TVisitorLightning> beams_;
};

// The power of the kind, or none for a number outside 0 to 6.
std::unique_ptr<TBonusCustomer> CreateBonusCustomer(int kind);
