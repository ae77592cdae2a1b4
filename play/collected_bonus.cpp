/*
 * Carries out the spells behind one interface: Apply starts a spell and Update then runs until it
 * returns true. A field spell queues events for the cells it affects, flushes them at once and
 * makes the field fall after a pause. A moving spell owns the elements it lifts and tracks them in
 * parallel vectors, where one index means one element, its cell and its flight. Between the
 * outward and the return flight, Arrange reorders either the elements or the cells, and that alone
 * decides who lands where.
 */
#include "play/collected_bonus.h"

#include <algorithm>
#include <cstdlib>

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "play/elements.h"
#include "play/game_field.h"
#include "shell/color.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kTable = "collected_bonus";
constexpr int kNoFade = 0;
// Both halves of a moving spell's flight.
constexpr const char* kLiftEffect = "shuffle_begin";
constexpr const char* kReturnEffect = "shuffle_end";

// Holds a lifted element's cell: fixed, so nothing falls through it or is refilled below it; no
// colour, so no group or spell sees it; deaf to every event, so nothing destroys it; invisible.
class TLiftedPlace : public TElement {
public:
    TLiftedPlace() : TElement(false, false, false, false) {}
    bool OnEvent(int, int) override { return false; }
    void Render(float, float, float, float, float) override {}
};

// Visits every cell of the field, x outer and y inner.
template <class Visit>
void ForEachCell(Visit visit) {
    auto [width, height] = GameField::GetSize();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) visit(x, y);
}

int ColourAt(int x, int y) { return GameField::CellAt(x, y).Colour(); }

std::pair<float, float> CellCentre(int x, int y) {
    auto [sx, sy] = GameField::CellToScreen(x, y);
    return {sx + kCellHalf, sy + kCellHalf};
}

// The field's colours, ascending, each once.
std::vector<int> PresentColours() {
    std::vector<int> colours;
    ForEachCell([&](int x, int y) {
        int c = ColourAt(x, y);
        if (c != kNoColour) colours.push_back(c);
    });
    // std::unique drops only adjacent repeats, so the sort has to come first: 3, 1, 3, 5 becomes
    // 1, 3, 3, 5 and then 1, 3, 5.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

// Steps through the sorted list and wraps at its end: with 1, 3, 5 present, 1 gives 3 and 5 gives
// 1. A lone colour gives itself.
int NextColour(const std::vector<int>& present, int colour) {
    auto at = std::find(present.begin(), present.end(), colour);
    if (at == present.end()) {
        LOG_Print(LOG_WARNING, "TCollectedBonusColorChanger", "getNextColor", "color %d not found in present colors",
                  colour);
        return 0;
    }
    ++at;
    return at == present.end() ? present.front() : *at;
}

}  // namespace

// --- TCollectedBonus ---

TCollectedBonus::TCollectedBonus(const char* key, const char* icon) : key_(key), icon_(CreateSpriteObject(icon)) {
    // Lua lists count from 1, so level 0 takes entry 1 and level 2 takes entry 3.
    LuaValue radius = g_gameLua.GetGlobal(kTable).Field(key).Field("radius");
    for (int i = 0; i < kSpellLevels; ++i) radius_[static_cast<size_t>(i)] = radius.Index(i + 1).ToInt();
}

TCollectedBonus::~TCollectedBonus() = default;

// A step past either end stops there: level 1 plus 5 gives 2, and a negative n can't go below 0.
void TCollectedBonus::AddLevel(int n) { level_ = std::clamp(level_ + n, 0, kSpellLevels - 1); }

void TCollectedBonus::RenderIcon(float x, float y, float angle, float hscale, float vscale) {
    if (icon_) icon_->Draw(x, y, angle, hscale, vscale);
}

// A diagonal step counts as one, so radius 0 is the target alone, radius 1 a 3 by 3 square and
// radius 2 a 5 by 5 one.
bool TCollectedBonus::InSquare(int tx, int ty, int cx, int cy) const {
    return std::max(std::abs(cx - tx), std::abs(cy - ty)) <= GetRadius();
}

// --- Field kinds ---

TFieldSpell::TFieldSpell(const char* key, const char* icon, const char* sound)
    : TCollectedBonus(key, icon), sound_(sound) {}

void TFieldSpell::Apply(int x, int y) {
    Post(x, y);
    // Post only queues, so its tests on every cell see the field as it was before the spell.
    // Flushing inside that loop would change colours that later cells are still compared with.
    GameField::FlushEvents();
    // Read at each firing, so the pause can be tuned while the game runs.
    timeToWork_ = g_gameLua.GetGlobal(kTable).Field(Key()).Field("time_to_work").ToInt();
    SND_Play(sound_, kNoFade);
}

// Counts the pause down by the frame time. From 300 ms with frames of 16 ms, the 19th call reaches
// -4, drops the field and reports the end; a pause of 0 ends on the first call.
bool TFieldSpell::Update() {
    timeToWork_ -= g_frameDelta;
    if (timeToWork_ > 0) return false;
    GameField::Fall();
    return true;
}

bool TFieldDestroyer::CanApply(int x, int y) const { return GameField::InRange(x, y); }

void TFieldDestroyer::Post(int x, int y) {
    ForEachCell([&](int i, int j) {
        if (Affects(x, y, i, j)) GameField::PostEvent(FieldEvent::Destroyed, 0, i, j);
    });
}

TCollectedBonusTotalDestroyer::TCollectedBonusTotalDestroyer()
    : TFieldDestroyer("total_destroyer", "collected_bonus_total_destroyer", "colbonus_destroyer") {}

bool TCollectedBonusTotalDestroyer::Affects(int tx, int ty, int cx, int cy) const {
    return GameField::InRange(tx, ty) && InSquare(tx, ty, cx, cy);
}

TCollectedBonusStoneDestroyer::TCollectedBonusStoneDestroyer()
    : TFieldDestroyer("stone_destroyer", "collected_bonus_stone_destroyer", "colbonus_destroyer_stones") {}

bool TCollectedBonusStoneDestroyer::Affects(int tx, int ty, int cx, int cy) const {
    return GameField::InRange(tx, ty) && InSquare(tx, ty, cx, cy) && ColourAt(cx, cy) == kNoColour;
}

TCollectedBonusColorDestroyer::TCollectedBonusColorDestroyer()
    : TFieldSpell("color_destroyer", "collected_bonus_color_destroyer", "colbonus_destroyer_color") {}

bool TCollectedBonusColorDestroyer::Affects(int tx, int ty, int cx, int cy) const {
    // The colour is read from the target cell itself on each call, so a target without colour
    // affects nothing.
    int colour = ColourAt(tx, ty);
    return colour != kNoColour && InSquare(tx, ty, cx, cy) && ColourAt(cx, cy) == colour;
}

bool TCollectedBonusColorDestroyer::CanApply(int x, int y) const { return ColourAt(x, y) != kNoColour; }

void TCollectedBonusColorDestroyer::Post(int x, int y) {
    int colour = ColourAt(x, y);
    // Cells beside a destroyed one that are not destroyed themselves, each listed once however
    // many destroyed cells it touches. If (2,2) and (3,3) go, (3,2) borders both but takes a
    // single hit. They may lie outside the square, so a cell of the same colour just past its edge
    // is hit as a neighbour.
    CellList neighbours;
    ForEachCell([&](int i, int j) {
        if (!Affects(x, y, i, j)) return;
        GameField::PostEvent(FieldEvent::ColourDestroyed, colour, i, j);
        for (CellPos n : {CellPos{i + 1, j}, CellPos{i - 1, j}, CellPos{i, j + 1}, CellPos{i, j - 1}}) {
            if (!GameField::InRange(n.x, n.y) || Affects(x, y, n.x, n.y)) continue;
            if (std::find(neighbours.begin(), neighbours.end(), n) == neighbours.end()) neighbours.push_back(n);
        }
    });
    // Boxes next to the destroyed elements take their hit, as beside a collected group.
    for (const CellPos& n : neighbours) GameField::PostEvent(FieldEvent::NeighbourHit, colour, n.x, n.y);
}

TCollectedBonusColorChanger::TCollectedBonusColorChanger()
    : TFieldSpell("recolor", "collected_bonus_recolor", "colbonus_changer") {}

// The target need not lie on the field: a square hanging over its edge still changes what it covers.
bool TCollectedBonusColorChanger::Affects(int tx, int ty, int cx, int cy) const {
    return InSquare(tx, ty, cx, cy) && ColourAt(cx, cy) != kNoColour;
}

bool TCollectedBonusColorChanger::CanApply(int x, int y) const { return GameField::InRange(x, y); }

void TCollectedBonusColorChanger::Post(int x, int y) {
    // Taken from the whole field, not just the square, so a cell can turn into a colour found only
    // elsewhere. As the events wait for the flush, each new colour follows from the old one: with
    // only 1 and 3 present, the square's 1s and 3s trade places.
    std::vector<int> present = PresentColours();
    ForEachCell([&](int i, int j) {
        if (Affects(x, y, i, j)) GameField::PostEvent(FieldEvent::Recolour, NextColour(present, ColourAt(i, j)), i, j);
    });
}

// --- Moving kinds ---

TMovingSpell::TMovingSpell(const char* key, const char* icon, const char* soundFormat)
    : TCollectedBonus(key, icon), soundFormat_(soundFormat) {}

TMovingSpell::~TMovingSpell() {
    // The shuffle may have reordered the cells, but they are still the cells taken.
    for (size_t i = 0; i < lifted_.size(); ++i) {
        TCell& cell = GameField::CellAt(cells_[i].x, cells_[i].y);
        if (std::find(standIns_.begin(), standIns_.end(), cell.GetElement()) != standIns_.end())
            cell.PutElement(std::move(lifted_[i]), cells_[i].x, cells_[i].y);
    }
}

bool TMovingSpell::Affects(int tx, int ty, int cx, int cy) const {
    return GameField::InRange(tx, ty) && InSquare(tx, ty, cx, cy) && ColourAt(cx, cy) != kNoColour &&
           GameField::CellAt(cx, cy).IsMovable();
}

bool TMovingSpell::CanApply(int x, int y) const { return GameField::InRange(x, y); }

void TMovingSpell::Apply(int x, int y) {
    // Plain locals: clang 14 can't capture structured bindings.
    const auto target = CellCentre(x, y);
    const float tx = target.first, ty = target.second;
    int radius = GetRadius();
    ForEachCell([&](int i, int j) {
        if (std::max(std::abs(i - x), std::abs(j - y)) > radius) return;
        TCell& cell = GameField::CellAt(i, j);
        if (!cell.IsMovable()) return;
        auto [cx, cy] = CellCentre(i, j);
        std::unique_ptr<TFxEffect> flight = CreateFxEffect(kLiftEffect);
        flight->StartAt(cx, cy, tx, ty);
        lifted_.push_back(cell.TakeElement());
        auto standIn = std::make_unique<TLiftedPlace>();
        standIns_.push_back(standIn.get());
        cell.PutElement(std::move(standIn), i, j);
        cells_.push_back({i, j});
        effects_.push_back(std::move(flight));
    });
    // Phase 0 is before firing, 1 the flight to the target and 2 the flight back. If nothing was
    // lifted, there are no effects to wait for and the first Update goes through both phases and
    // ends.
    phase_ = 1;
    // Levels 0 to 2 pick the sounds numbered 1 to 3, such as "colbonus_reshuffle_1" at level 0.
    std::string sound = soundFormat_ + std::to_string(GetLevel() + 1);
    SND_Play(sound.c_str(), kNoFade);
}

bool TMovingSpell::StepEffects() {
    bool allOver = true;
    // Leaving the loop at the first unfinished effect would freeze the ones after it, so all are
    // stepped before the answer is given.
    for (auto& effect : effects_) {
        effect->Update(-1);
        allOver = effect->IsOver() && allOver;
    }
    return allOver;
}

bool TMovingSpell::Update() {
    if (phase_ == 1) {
        if (!StepEffects()) return false;
        // Has to run before the return flights are made, because they take their destinations from
        // cells_ as it stands afterwards.
        Arrange();
        for (size_t i = 0; i < effects_.size(); ++i) {
            // Read before the outward effect is replaced, so the way back starts where that flight
            // ended. After a sort, index i may hold another element, but all outward flights were
            // sent to the same point.
            TPointF at = effects_[i]->GetPos();
            auto [cx, cy] = CellCentre(cells_[i].x, cells_[i].y);
            effects_[i] = CreateFxEffect(kReturnEffect);
            effects_[i]->StartAt(at.x, at.y, cx, cy);
        }
        phase_ = 2;
    }
    // The new flights take their first step in the same call that made them. A spell not yet fired
    // stops at the phase test and never reports itself done.
    if (phase_ != 2 || !StepEffects()) return false;
    PutBack();
    return true;
}

void TMovingSpell::PutBack() {
    effects_.clear();
    bool held = false;
    for (size_t i = 0; i < lifted_.size(); ++i) {
        const CellPos& at = cells_[i];
        GameField::CellAt(at.x, at.y).PutElement(std::move(lifted_[i]), at.x, at.y);
        // Row y + 1 is the one below. An element returned above an empty cell would hang there, so
        // a single such case is enough to ask for a fall, which waits until all elements are back.
        held = held || (GameField::InRange(at.x, at.y + 1) && GameField::CellAt(at.x, at.y + 1).IsEmpty());
    }
    // The destructor loops over lifted_, so clearing it leaves nothing to restore, even though
    // cells_ keeps its entries.
    lifted_.clear();
    standIns_.clear();
    // A fall while the elements were away stopped at the stand-ins; the holes it left below them
    // fill now.
    if (held) GameField::Fall();
}

void TMovingSpell::Render() {
    for (size_t i = 0; i < lifted_.size() && i < effects_.size(); ++i) {
        if (!lifted_[i]) continue;
        const TFxEffect& fx = *effects_[i];
        ScopedColor tint(fx.GetColor());
        TPointF at = fx.GetPos();
        lifted_[i]->Render(at.x, at.y, fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
        // The bonus is drawn right after its own element, so where flights overlap, a later
        // element covers both together.
        lifted_[i]->RenderBonus(at.x, at.y, fx.GetAngle(), fx.GetHScale(), fx.GetVScale());
    }
}

TCollectedBonusShuffle::TCollectedBonusShuffle()
    : TMovingSpell("shuffle", "collected_bonus_shuffle", "colbonus_reshuffle_") {}

// The standard random shuffle over the C generator, as the refill's holes.
void TCollectedBonusShuffle::Arrange() {
    // Reorders the cells and leaves the elements alone. Cell i trades with a random one of 0 to i,
    // itself included: for three cells that is 2 times 3 choices, one for each of the 6 orders. A
    // single element simply flies back to its place.
    for (size_t i = 1; i < cells_.size(); ++i)
        std::swap(cells_[i], cells_[static_cast<size_t>(std::rand()) % (i + 1)]);
}

TCollectedBonusSorter::TCollectedBonusSorter()
    : TMovingSpell("sorter", "collected_bonus_sorter", "colbonus_sorter_") {}

void TCollectedBonusSorter::Arrange() {
    // Reorders the elements and leaves the cells in lifting order, column by column with y rising.
    // Colours 3, 1, 2 lifted from (0,0), (0,1), (1,0) come back as 1, 2, 3 in those cells. Being
    // stable, the sort keeps elements of equal colour in their former order.
    std::stable_sort(lifted_.begin(), lifted_.end(),
                     [](const std::unique_ptr<TElement>& a, const std::unique_ptr<TElement>& b) {
                         return a->Colour() < b->Colour();
                     });
}

// The caller owns the spell and should keep it until Update returns true; destroying a moving
// spell sooner ends its flights and triggers the put-back in its destructor.
std::unique_ptr<TCollectedBonus> getCollecteBonus(int kind) {
    switch (kind) {
        case kSpellShuffle: return std::make_unique<TCollectedBonusShuffle>();
        case kSpellTotalDestroyer: return std::make_unique<TCollectedBonusTotalDestroyer>();
        case kSpellSorter: return std::make_unique<TCollectedBonusSorter>();
        case kSpellColorDestroyer: return std::make_unique<TCollectedBonusColorDestroyer>();
        case kSpellStoneDestroyer: return std::make_unique<TCollectedBonusStoneDestroyer>();
        case kSpellColorChanger: return std::make_unique<TCollectedBonusColorChanger>();
        default:
            LOG_Print(LOG_ERROR, "getCollecteBonus", "", "wrong type %d", kind);
            return nullptr;
    }
}
