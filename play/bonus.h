// A field bonus: it rides on a basic element and answers every field event before the element
// does; its answer tells the element whether it may go on to be destroyed. Each bonus ages by the
// element's updates and is removed at the first update that finds its lifetime used up. The kinds
// are made by number through BonusFactory; a bonus that fires only posts field events, which the
// running flush delivers in its next wave.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TSprite;

// The factory's kind numbers.
enum BonusKind : int {
    kBonusColorChanger = 0,
    kBonusColorDestroyer = 1,
    kBonusBomb = 2,
    kBonusLock = 3,
    kBonusMultiplier = 4,
    kBonusCoin = 5,
};

class TBonus {
public:
    TBonus();
    virtual ~TBonus();
    TBonus(const TBonus&) = delete;
    TBonus& operator=(const TBonus&) = delete;

    virtual void Render(float x, float y, float angle, float hscale, float vscale);
    // True lets the element go on to be destroyed.
    virtual bool OnEvent(int kind, int param) = 0;
    // True when the bonus has expired: it then sent itself BonusExpired, and its element deletes it.
    virtual bool Update(int ms);

    void SetPos(int x, int y) {
        x_ = x;
        y_ = y;
    }
    bool IsMovable() const { return movable_; }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetLivetime() const { return livetime_; }
    const TSprite* GetVisual() const { return visual_.get(); }

protected:
    // `livetime` of the kind's table in the game's `bonus`.
    static int ReadLivetime(const char* key);
    // The centre of the bonus's cell on the screen.
    float CentreX() const;
    float CentreY() const;
    // A copy of the visual played by the effect from the centre, on the level's action queue.
    void PlayCloneEffect(const std::string& effect) const;
    // A particle system of the level at the centre.
    void AddParticles(const std::string& name) const;
    // Raises the level's count of bonuses fired in the turn.
    static void CountFired();
    // The event to every position of the square of `radius` around the cell, x outer, y inner,
    // both ascending; positions outside the field reach the sentinel cell.
    void PostSquare(int kind, int param, int radius) const;

    bool movable_ = true;
    int livetime_ = 0;  // ms left
    int x_ = 0;
    int y_ = 0;
    std::unique_ptr<TSprite> visual_;
};

// The looks of a firing kind: its effects and particles as it goes and comes, and its tip anchor.
struct BonusLooks {
    const char* disappear;
    const char* appear;
    int tipAnchor;
};

// The kinds that fire (all but the lock) share one table of answers; each says on which of the
// events that may fire it it does.
class TFiringBonus : public TBonus {
public:
    bool OnEvent(int kind, int param) override;

protected:
    struct FiresOn {
        bool colourDestroyed;
        bool bombBlast;
        bool destroyed;
    };
    TFiringBonus(const char* key, const char* picture, FiresOn firesOn, BonusLooks looks);
    virtual void Fire() = 0;

private:
    FiresOn firesOn_;
    BonusLooks looks_;
};

// Recolours the square of `radius` (bonus.ColorChanger) around it to its element's colour.
class TBonusColorChanger : public TFiringBonus {
public:
    explicit TBonusColorChanger(int ignored);
    void Spread();

protected:
    void Fire() override { Spread(); }
};

// Destroys every element of its element's colour over the field.
class TBonusColorDestroyer : public TFiringBonus {
public:
    explicit TBonusColorDestroyer(int ignored);
    void DestroyColor();

protected:
    void Fire() override { DestroyColor(); }
};

// Blasts the square of its radius, its own cell included.
class TBonusBomb : public TFiringBonus {
public:
    explicit TBonusBomb(int radius);
    void Explode();
    int GetRadius() const { return radius_; }

protected:
    void Fire() override { Explode(); }

private:
    int radius_;
};

// Holds its element in place for `level` of the events that take a level; once spent it draws
// nothing and expires at the next update, and the element moves again.
class TBonusLock : public TBonus {
public:
    explicit TBonusLock(int level);
    bool OnEvent(int kind, int param) override;
    // The lock breaking a little: sound and flying pieces.
    void Break() const;
    int GetLevel() const { return level_; }

private:
    void LoseLevel();

    int level_;
};

// Raises the level's mana multiplier to its factor for the click.
class TBonusMultiplier : public TFiringBonus {
public:
    explicit TBonusMultiplier(int factor);
    int GetFactor() const { return factor_; }

protected:
    void Fire() override;

private:
    int factor_;
};

// Sends one gem to the gem counter.
class TBonusCoin : public TFiringBonus {
public:
    explicit TBonusCoin(int ignored);

protected:
    void Fire() override;
};

using BonusCreator = std::function<std::unique_ptr<TBonus>(int param)>;

// A creator that calls the class's constructor with its one int.
template <class T>
struct TCreator1 {
    std::unique_ptr<TBonus> operator()(int param) const { return std::make_unique<T>(param); }
};

namespace BonusFactory {
// Replaces an earlier creator of the kind.
void Register(int kind, BonusCreator creator);
}  // namespace BonusFactory

// None when no creator is registered for the kind.
std::unique_ptr<TBonus> CreateBonus(int kind, int param);

// The six kinds under their numbers.
void RegisterBonusCreators();
