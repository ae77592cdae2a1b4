// A field bonus: it rides on a basic element and answers every field event before the element
// does; its answer tells the element whether it may go on to be destroyed. Each bonus ages by the
// element's updates and is removed at the first update that finds its lifetime used up. The kinds
// are made by number through BonusFactory.
#pragma once

#include <functional>
#include <memory>

class TSprite;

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

protected:
    bool movable_ = true;
    int livetime_ = 0;  // ms left
    int x_ = 0;
    int y_ = 0;
    std::unique_ptr<TSprite> visual_;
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
