// The pieces that lie in the field's cells: the coloured basic element the player collects, the
// box (broken by hits, maybe only by groups of one colour), the stone (broken only by spells and
// visitors) and the border (an inert filler outside the field's shape). An element answers each
// field event with whether it is to be destroyed; its cell then deletes it. An element may carry
// one bonus, which answers every event first.
#pragma once

#include <memory>
#include <string>

#include "engine/fx.h"
#include "play/bonus.h"
#include "shell/color.h"
#include "shell/fx_object.h"
#include "shell/sprite_object.h"

// Element types: the factory's keys.
enum ElementType : int { kElementBasic = 0, kElementBox = 1, kElementStone = 2, kElementBorder = 3 };

constexpr int kNoColour = -1;
constexpr int kElementColours = 6;  // colour indexes 0 to 5

class TElement {
public:
    TElement(bool movable, bool border, bool acceptsBonus, bool obstacle);
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    virtual void Render(float x, float y, float angle, float hscale, float vscale);
    virtual ~TElement();
    // The colour that groups match on; -1 for none.
    virtual int Colour() const;
    // True when the element is to be destroyed.
    virtual bool OnEvent(int kind, int param) = 0;
    // Ages the bonus; an expired bonus is deleted.
    virtual void Update(int ms);

    // Moves the element, and its bonus, to a cell.
    void SetPos(int x, int y);
    // Falls and may be moved: the flag, and no bonus that holds it (a lock).
    bool IsMovable() const;
    bool CanTakeBonus() const;
    bool IsBorder() const { return border_; }
    bool IsObstacle() const { return obstacle_; }
    // Replaces the bonus; the new one takes the element's cell.
    void SetBonus(std::unique_ptr<TBonus> bonus);
    void RenderBonus(float x, float y, float angle, float hscale, float vscale);

    TBonus* GetBonus() const { return bonus_.get(); }
    const TSprite* GetVisual() const { return visual_.get(); }
    int GetX() const { return x_; }
    int GetY() const { return y_; }

protected:
    // The centre of the element's cell on the screen.
    float CentreX() const;
    float CentreY() const;
    // A copy of the visual played by the effect, started at the centre, on the level's action queue.
    void PlayCloneEffect(std::unique_ptr<TFxEffect> effect) const;
    // A particle system of the level at the centre.
    void AddParticles(const std::string& name) const;
    // An effect by name on the element's own cell, which is busy while it runs.
    void SetCellEffect(const std::string& name) const;
    // Pieces flying off a breaking element: n explosion effects from the centre, each driving a
    // sprite made by `makeSprite`.
    template <class MakeSprite>
    void Shatter(int pieces, MakeSprite makeSprite) const;

    std::unique_ptr<TBonus> bonus_;
    bool movable_;
    bool border_;
    bool acceptsBonus_;
    bool obstacle_;
    int x_ = 0;
    int y_ = 0;
    std::unique_ptr<TSprite> visual_;
};

// A coloured piece: its kind is its colour for matching, names its sprite "element_<kind>" and
// gives its colour and shape indexes through the game's Lua functions.
class TElementBasic : public TElement {
public:
    TElementBasic(int kind, int ignored);
    ~TElementBasic() override;

    void Render(float x, float y, float angle, float hscale, float vscale) override;
    // -1 while a recolour runs.
    int Colour() const override;
    bool OnEvent(int kind, int param) override;

    int GetKind() const { return kind_; }
    bool IsFlashing() const { return flashing_; }
    int GetRecolourPhase() const { return recolourPhase_; }

private:
    void DrawRecolouring(float x, float y, float angle, float hscale);

    int kind_;
    bool flashing_ = false;
    std::unique_ptr<TFxSprite> flash_;  // none when the kind's shape has no flash picture
    CFX recolour_;                      // drives both halves of a recolour
    int recolourPhase_ = 0;             // 0 none, 1 first half, 2 second half
    int pendingKind_ = 0;
};

class TElementBox : public TElement {
public:
    // requiredColour: the element kind whose groups break it, -1 for any.
    TElementBox(int requiredColour, int hits);
    ~TElementBox() override;

    void Render(float x, float y, float angle, float hscale, float vscale) override;
    bool OnEvent(int kind, int param) override;

    int GetHits() const { return hits_; }
    int GetRequiredColour() const { return requiredColour_; }

private:
    // One blow; true when the box is broken.
    bool TakeHit();
    // The break effect, with the hits before the blow.
    void Hit(int hitsBefore) const;

    int hits_;
    int requiredColour_;
    std::unique_ptr<TSprite> colourSprite_;  // the required colour's element, none for any colour
};

class TElementStone : public TElement {
public:
    TElementStone(int, int);
    bool OnEvent(int kind, int param) override;

private:
    void Break() const;
};

// Fills a cell outside the field's shape; the refill takes the cell below it as a column top.
class TElementBorder : public TElement {
public:
    TElementBorder(int, int);
    void Render(float x, float y, float angle, float hscale, float vscale) override;
    bool OnEvent(int kind, int param) override;
};

// The colour index (0 to 5) of an element kind, from the game's Lua function getElementColor;
// -1, logged, when the function answers outside 0 to 5.
int Element_GetColor(int kind);
// The shape index (0 to 5), from getElementShape; -1, logged, outside 0 to 5.
int Element_GetShape(int kind);
// The drawing colour of the kind's colour index; opaque white for a kind without one.
TColor Element_GetARGB(int kind);
