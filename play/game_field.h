// The game field: one grid of at most 15 x 12 cells of 40 px, each owning at most one element.
// Everything that happens to elements is a field event: posted to a cell and delivered by
// FlushEvents wave by wave, so a chain of bonuses finishes inside one flush. Every position outside
// the grid is the sentinel cell, always empty; nothing is ever put into it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "play/elements.h"
#include "play/field_event.h"

class LuaValue;

constexpr int kFieldMaxColumns = 15;
constexpr int kFieldMaxRows = 12;
constexpr int kCellSize = 40;
constexpr float kCellHalf = 20.0f;

using CellList = std::vector<CellPos>;

class TCell {
public:
    TCell() = default;
    ~TCell();
    // Cells move with the grid's storage and are never copied.
    TCell(const TCell&) = delete;
    TCell& operator=(const TCell&) = delete;
    TCell(TCell&& other) noexcept;
    TCell& operator=(TCell&& other) noexcept;

    bool IsEmpty() const { return !element_; }
    bool IsMovable() const { return element_ && element_->IsMovable(); }
    bool IsBorder() const { return element_ && element_->IsBorder(); }
    bool IsObstacle() const { return element_ && element_->IsObstacle(); }
    bool CanTakeBonus() const { return element_ && element_->CanTakeBonus(); }
    bool IsBusy() const { return busy_; }
    bool HasEffect() const { return effect_ != nullptr; }
    bool IsFalling() const { return falling_; }
    bool IsSentinel() const { return sentinel_; }
    // -1 when empty or busy, else the element's colour.
    int Colour() const;

    // Hands the event to the element unless the cell is empty or busy; deletes an element that
    // answers yes. Outside a flush, what the element's bonus posts in answer is flushed at once.
    void OnEvent(int kind, int param);
    void PutElement(std::unique_ptr<TElement> element, int x, int y);
    std::unique_ptr<TElement> TakeElement();
    // Callers make sure that the cell can take a bonus.
    void SetBonus(std::unique_ptr<TBonus> bonus, int x, int y);
    // `falling`: the effect is the field's fall (a plain TFxEffect), which goes back to the field's
    // spares when it ends or is replaced.
    void SetEffect(std::unique_ptr<TFxEffect> effect, bool movesBonusLayer, bool busy, bool falling);
    void SetTransform(float dx, float dy, float hscale, float vscale, float angle);
    // Adds the offsets and the angle, multiplies the scales.
    void AddTransform(float dx, float dy, float hscale, float vscale, float angle);

    void Update(int ms);
    void RenderElement(float x, float y, float angle, float hscale, float vscale);
    void RenderBonus(float x, float y, float angle, float hscale, float vscale);

    TElement* GetElement() const { return element_.get(); }
    TFxEffect* GetEffect() const { return effect_.get(); }
    float GetDx() const { return dx_; }
    float GetDy() const { return dy_; }
    float GetHScale() const { return hscale_; }
    float GetVScale() const { return vscale_; }
    float GetAngle() const { return angle_; }

    // The one cell of every position outside the grid.
    static TCell& Sentinel();

private:
    struct SentinelTag {};
    explicit TCell(SentinelTag) : sentinel_(true) {}
    void ReleaseEffect();

    bool falling_ = false;
    std::unique_ptr<TElement> element_;
    std::unique_ptr<TFxEffect> effect_;
    bool movesBonusLayer_ = false;
    bool busy_ = false;
    float dx_ = 0;
    float dy_ = 0;
    float hscale_ = 1;
    float vscale_ = 1;
    float angle_ = 0;
    bool sentinel_ = false;
};

namespace GameField {

// Sets the field up for a level (cells, predefined elements and bonuses) with nothing posted;
// false, logged, when the level's size lies outside 1..15 x 1..12, and the field is then left empty.
bool Init(const LuaValue& level);
void Clear();

std::pair<int, int> GetSize();
bool InRange(int x, int y);
TCell& CellAt(int x, int y);
// The top-left corner of the cell on the screen.
std::pair<float, float> CellToScreen(int x, int y);
// The cell under a screen point, truncated toward zero: may be out of range.
std::pair<int, int> ScreenToCell(float sx, float sy);

void PostEvent(int kind, int param, int x, int y);
// Delivers everything posted, wave after wave, until a wave posts nothing. A flush that ends in an
// error drops what it had left; the next one runs as usual.
void FlushEvents();

// The same-coloured group of the cell, breadth first from it.
void FindGroup(int x, int y, CellList& out);
// Every cell next to the group, once, in or out of the group's colour.
void FindNeighbours(const CellList& group, CellList& out);
// The empty cells that a refill reaches from the top of their column or from a border above.
void FindFillableCells(CellList& out);
int CountObstacles();

// Ends every cell effect, lets movable elements fall and refills from the refill source.
void Fall();
void UpdateCells();
void Render();

}  // namespace GameField
