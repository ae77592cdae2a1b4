/*
 * Decides how the pieces of the field draw themselves and answer events. A cell passes an event to
 * OnEvent and deletes the element on a true answer, so whatever must outlast the element goes to
 * the level host first, as cloned sprites, pieces or particles. These start at the centre of the
 * cell last given to SetPos, so an element has to be placed before it gets events. The base class
 * owns the bonus and the visual. A recolour begins in OnEvent but is carried through by Render.
 */
#include "play/elements.h"

#include <boost/format.hpp>

#include "engine/log.h"
#include "engine/sound.h"
#include "play/bonus.h"
#include "play/field_event.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "shell/color.h"
#include "shell/engine_errors.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kTag = "ELEMENT";
constexpr float kNotGiven = -1000.0f;

struct Argb {
    int a, r, g, b;
};
// Rows hold alpha, red, green and blue and are picked by the index from Element_GetColor. Raising
// kElementColours without adding rows would leave zeroed entries, which are fully transparent.
constexpr Argb kElementArgb[kElementColours] = {
    {255, 120, 255, 0}, {255, 255, 255, 50}, {255, 130, 255, 255},
    {255, 100, 190, 255}, {255, 255, 100, 255}, {255, 255, 140, 70},
};

// Asks Lua at each break and keeps no copy, so a changed table counts from the next break on.
int NumParticles(const char* element) {
    return g_gameLua.GetGlobal("element").Field(element).Field("num_particles").ToInt();
}

// An index the tables can't hold is refused here, before it names a sprite or a colour.
int CheckedIndex(const char* function, const char* luaFunction, int kind, int index) {
    if (index >= 0 && index < kElementColours) return index;
    LOG_Print(LOG_ERROR, kTag, function, "%s(%i) gave %i, not an index from 0 to %i", luaFunction, kind, index,
              kElementColours - 1);
    return kNoColour;
}

}  // namespace

// --- TElement ---

TElement::TElement(bool movable, bool border, bool acceptsBonus, bool obstacle)
    : movable_(movable), border_(border), acceptsBonus_(acceptsBonus), obstacle_(obstacle) {}

// Members go in reverse order: the visual, then the bonus.
TElement::~TElement() = default;

void TElement::Render(float x, float y, float angle, float hscale, float vscale) {
    if (visual_) visual_->Draw(x, y, angle, hscale, vscale);
}

int TElement::Colour() const { return kNoColour; }

// The bonus reports its end by returning true and is deleted after its Update has returned.
// TCell::Update skips this call while the cell is busy, so a bonus doesn't age during such an
// effect.
void TElement::Update(int ms) {
    if (bonus_ && bonus_->Update(ms)) bonus_.reset();
}

void TElement::SetPos(int x, int y) {
    x_ = x;
    y_ = y;
    if (bonus_) bonus_->SetPos(x, y);
}

bool TElement::IsMovable() const { return movable_ && (!bonus_ || bonus_->IsMovable()); }

bool TElement::CanTakeBonus() const { return acceptsBonus_ && !bonus_; }

// Null removes the current bonus. A new one is given the stored cell at once, since the element
// may have been placed long before.
void TElement::SetBonus(std::unique_ptr<TBonus> bonus) {
    if (bonus.get() == bonus_.get()) return;
    bonus_ = std::move(bonus);
    if (bonus_) bonus_->SetPos(x_, y_);
}

void TElement::RenderBonus(float x, float y, float angle, float hscale, float vscale) {
    if (bonus_) bonus_->Render(x, y, angle, hscale, vscale);
}

// CellToScreen gives the cell's corner: with an origin of 100 and 40-pixel cells, column 3 starts
// at 220, and the centre lies kCellHalf further.
float TElement::CentreX() const { return GameField::CellToScreen(x_, y_).first + kCellHalf; }

float TElement::CentreY() const { return GameField::CellToScreen(x_, y_).second + kCellHalf; }

// The host gets a clone because the cell may delete this element right after the event.
void TElement::PlayCloneEffect(std::unique_ptr<TFxEffect> effect) const {
    TLevelHost* host = LevelHost_Get();
    if (!host || !effect || !visual_) return;
    effect->StartAt(CentreX(), CentreY(), kNotGiven, kNotGiven);
    host->AddFxSpriteAction(std::move(effect), visual_->Clone());
}

void TElement::AddParticles(const std::string& name) const {
    if (TLevelHost* host = LevelHost_Get())
        host->AddParticles(name, static_cast<int>(CentreX()), static_cast<int>(CentreY()));
}

// The cell is marked busy, so it drops events and shows no colour until the effect ends. The last
// false says it isn't a fall, which keeps the landing sound out.
void TElement::SetCellEffect(const std::string& name) const {
    GameField::CellAt(x_, y_).SetEffect(CreateFxEffect(name), true, true, false);
}

// Each piece needs its own sprite, as the host takes ownership of it, so makeSprite runs once per
// piece. A count of zero or less plays nothing.
template <class MakeSprite>
void TElement::Shatter(int pieces, MakeSprite makeSprite) const {
    TLevelHost* host = LevelHost_Get();
    if (!host) return;
    for (int i = 0; i < pieces; ++i) {
        std::unique_ptr<TFxEffect> effect = MakeExplosionFx();
        effect->StartAt(CentreX(), CentreY(), kNotGiven, kNotGiven);
        host->AddFxSpriteAction(std::move(effect), makeSprite());
    }
}

// --- TElementBasic ---

TElementBasic::TElementBasic(int kind, int /*ignored*/) : TElement(true, false, true, false), kind_(kind) {
    visual_ = MakeElementSprite(kind);
    // Shape 2, for instance, selects "element_flash_2". A bad shape was already logged by
    // CheckedIndex, and flash_ then stays empty.
    int shape = Element_GetShape(kind);
    if (shape == kNoColour) return;
    std::string flashName = (boost::format("element_flash_%1%") % shape).str();
    try {
        flash_ = std::make_unique<TFxSprite>(flashName, false, &g_defaultTimeSource);
    } catch (const ORB_SpriteCreationError&) {
        // A missing overlay costs the flash, not the element.
        LOG_Print(LOG_ERROR, kTag, "TElementBasic", "no flash sprite %s", flashName.c_str());
    }
}

TElementBasic::~TElementBasic() = default;

// Having no colour keeps FindGroup from taking the element into a group under its old or its new
// kind.
int TElementBasic::Colour() const { return recolourPhase_ != 0 ? kNoColour : kind_; }

bool TElementBasic::OnEvent(int kind, int param) {
    // The bonus is asked about every event, also those the element then ignores.
    bool go = bonus_ ? bonus_->OnEvent(kind, param) : true;
    switch (kind) {
    case FieldEvent::Collected:
        // An element that its bonus holds back stays in the field, so it must not be counted as
        // collected.
        if (go)
            if (TLevelHost* host = LevelHost_Get()) host->AddToCollected(CentreX(), CentreY(), kind_);
        return go;
    case FieldEvent::Recolour:
        // Only the target is stored here; Render changes kind_ and the sprite when the first half
        // ends. Another Recolour in the meantime replaces the target and starts over from the
        // first half.
        pendingKind_ = param;
        recolour_.StartByName("element_recolor_1", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        recolourPhase_ = 1;
        return false;
    case FieldEvent::ColourDestroyed:
        // While it changes colour the element has none, whichever colour is destroyed.
        if (recolourPhase_ != 0 || param != kind_) return false;
        // The effects play even when the bonus then keeps the element alive.
        PlayCloneEffect(CreateFxEffect("bonus_colordestroyer"));
        AddParticles("bonus_colordestroyer");
        return go;
    case FieldEvent::BombBlast:
        PlayCloneEffect(MakeBombFx());
        return go;
    case FieldEvent::Destroyed:
    case FieldEvent::ObstacleHit:
        AddParticles("spell_destroyer");
        return go;
    case FieldEvent::Appeared:
        SetCellEffect("random_element_appear");
        return false;
    case FieldEvent::Flash:
        flashing_ = true;
        if (flash_) flash_->Restart();
        return false;
    // NeighbourHit ends here, so a group removed next door leaves the element alone, though its
    // bonus has heard of it.
    default:
        return false;
    }
}

void TElementBasic::DrawRecolouring(float x, float y, float angle, float hscale) {
    // Drawing is what moves the recolour on, not Update.
    recolour_.Update(-1);
    // Both scales follow the horizontal argument: the field passes 0 as the vertical one.
    if (visual_)
        visual_->Draw(x, y, angle + recolour_.GetAngle(), hscale * recolour_.GetHScale(),
                      hscale * recolour_.GetVScale());
}

// Phase 0 draws the sprite with any flash on top, phase 1 the old kind, phase 2 the new one.
// During a recolour a flash is neither drawn nor ended.
void TElementBasic::Render(float x, float y, float angle, float hscale, float vscale) {
    if (recolourPhase_ == 0) {
        if (visual_) visual_->Draw(x, y, angle, hscale, vscale);
        if (!flashing_) return;
        // Without a flash sprite nothing would ever report the end, so the flag is dropped here.
        if (!flash_) {
            flashing_ = false;
            return;
        }
        flash_->Draw(x, y, angle, hscale, vscale);
        if (flash_->IsOver()) flashing_ = false;
        return;
    }
    if (recolourPhase_ == 1) {
        DrawRecolouring(x, y, angle, hscale);
        if (!recolour_.IsOver()) return;
        // Half way the element takes its new kind and shows it for the second half.
        recolour_.StartByName("element_recolor_2", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        kind_ = pendingKind_;
        visual_ = MakeElementSprite(kind_);
        recolourPhase_ = 2;
    }
    // Also reached in the call that ends the first half, so that frame draws the old sprite and
    // then the new one.
    DrawRecolouring(x, y, angle, hscale);
    if (recolour_.IsOver()) recolourPhase_ = 0;
}

// --- TElementBox ---

TElementBox::TElementBox(int requiredColour, int hits)
    : TElement(false, false, false, true), hits_(hits), requiredColour_(requiredColour) {
    visual_ = MakeBonusBoxSprite(hits);
    if (requiredColour != kNoColour) colourSprite_ = MakeElementSprite(requiredColour);
}

TElementBox::~TElementBox() = default;

void TElementBox::Render(float x, float y, float angle, float hscale, float vscale) {
    if (visual_) visual_->Draw(x, y, angle, hscale, vscale);
    if (!colourSprite_) return;
    // The field passes 0 as the vertical scale, and 0 times be_scale is still 0, so the picture
    // keeps following the horizontal one.
    float scale = g_gameLua.GetGlobal("elements").Field("Box").Field("be_scale").ToFloat();
    colourSprite_->Draw(x, y, angle, hscale * scale, vscale * scale);
}

bool TElementBox::OnEvent(int kind, int param) {
    switch (kind) {
    case FieldEvent::NeighbourHit:
        // A box that requires 2 ignores a group of colour 4 and loses no hit. Blasts and spells
        // below don't look at the colour.
        if (requiredColour_ != kNoColour && requiredColour_ != param) return false;
        return TakeHit();
    case FieldEvent::BombBlast:
        return TakeHit();
    case FieldEvent::Destroyed:
        AddParticles("spell_destroyer");
        return TakeHit();
    case FieldEvent::ObstacleHit:
        // A visitor's strike breaks the box whatever its hits.
        AddParticles("spell_destroyer");
        // Called for its sound and pieces; the answer is dropped.
        TakeHit();
        return true;
    case FieldEvent::Appeared:
        LevelHost_MarkTipAnchor(kTipAnchorBox, x_, y_);
        SetCellEffect("box_appear");
        AddParticles("box_added");
        return false;
    default:
        return false;
    }
}

// The effect comes first because it needs the count before the blow. With 2 hits, the first blow
// leaves 1, swaps the sprite and answers false; the second leaves 0 and answers true.
bool TElementBox::TakeHit() {
    Hit(hits_);
    --hits_;
    if (hits_ <= 0) return true;
    visual_ = MakeBonusBoxSprite(hits_);
    return false;
}

void TElementBox::Hit(int hitsBefore) const {
    SND_Play("stone_del", 0);
    Shatter(NumParticles("Box"), [hitsBefore] { return MakeParticleBoxSprite(hitsBefore); });
}

// --- TElementStone ---

TElementStone::TElementStone(int, int) : TElement(false, false, false, true) {
    visual_ = CreateSpriteObject("bonus_rock");
}

// A stone counts no hits: the first event that can break it does. BombBlast and NeighbourHit fall
// to the default and leave it whole.
bool TElementStone::OnEvent(int kind, int /*param*/) {
    switch (kind) {
    case FieldEvent::Destroyed:
    case FieldEvent::ObstacleHit:
        Break();
        AddParticles("spell_destroyer");
        return true;
    case FieldEvent::Appeared:
        LevelHost_MarkTipAnchor(kTipAnchorStone, x_, y_);
        SetCellEffect("stone_appear");
        AddParticles("stone_added");
        return false;
    default:
        return false;
    }
}

void TElementStone::Break() const {
    SND_Play("monolith_del", 0);
    Shatter(NumParticles("Stone"), [] { return MakeParticleRockSprite(); });
}

// --- TElementBorder ---

TElementBorder::TElementBorder(int, int) : TElement(false, true, false, false) {}

void TElementBorder::Render(float, float, float, float, float) {}

// No event removes a border, so it keeps marking where FindFillableCells reopens a column for the
// refill.
bool TElementBorder::OnEvent(int, int) { return false; }

// --- Kind lookups ---

int Element_GetColor(int kind) {
    return CheckedIndex("Element_GetColor", "getElementColor", kind, g_gameLua.CallFunction("getElementColor", kind));
}

int Element_GetShape(int kind) {
    return CheckedIndex("Element_GetShape", "getElementShape", kind, g_gameLua.CallFunction("getElementShape", kind));
}

// Index 3, for example, gives alpha 255, red 100, green 190, blue 255. Once kNoColour is ruled
// out, CheckedIndex guarantees an index within the table.
TColor Element_GetARGB(int kind) {
    int index = Element_GetColor(kind);
    if (index == kNoColour) return TColor(255, 255, 255, 255);
    const Argb& c = kElementArgb[index];
    return TColor(c.a, c.r, c.g, c.b);
}
