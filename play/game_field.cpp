#include "play/game_field.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "play/bonus.h"
#include "play/element_factory.h"
#include "play/refill_source.h"
#include "shell/color.h"
#include "shell/fx_object.h"
#include "shell/lua_file.h"
#include "shell/picture.h"

namespace {

constexpr const char* kTag = "GAMEFIELD";
constexpr float kScreenToCell = 0.025f;  // 1 / kCellSize

// The four neighbours, in the order every search of the field looks at them.
constexpr CellPos kNeighbourSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

struct FieldState {
    int xSize = 0;
    int ySize = 0;
    std::vector<TCell> cells;
    float originX = 0;
    float originY = 0;
    TPicture background;
    float backgroundX = 0;
    float backgroundY = 0;
    int maxObstacles = 0;
    std::vector<FieldEvent> posted;
    std::vector<FieldEvent> dispatching;
    bool flushing = false;
    int lastLandingTime = 0;
    // Scratch of the searches, kept to spare their allocations.
    std::vector<char> marks;
    CellList frontier;
    CellList nextFrontier;
    // The fall's, likewise.
    CellList holes;
    CellList tops;
    std::vector<std::unique_ptr<TElement>> fresh;
    // The fall effect as read from the effect table, started from each height a fall has needed,
    // copied for each element that falls; read again for every level, after the tables may have
    // changed.
    std::vector<std::unique_ptr<TFxEffect>> fallEffects;
    // Ended fall effects, copied into by the next falls instead of allocating new ones. At most
    // one a cell.
    std::vector<std::unique_ptr<TFxEffect>> spareFalls;
};

// Never destroyed: elements and pictures hold engine sprites, which must not be let go after the
// engine's tables are gone at exit. GameField::Clear empties it. Made on first use by the one
// thread that plays; a plain pointer rather than a guarded static, so that every search's cell
// reads inline.
FieldState* g_fieldState = nullptr;

inline FieldState& State() {
    if (!g_fieldState) [[unlikely]]
        g_fieldState = new FieldState;
    return *g_fieldState;
}

int IndexOf(int x, int y) { return x + y * State().xSize; }

TCell& Cell(int x, int y) { return State().cells[static_cast<size_t>(IndexOf(x, y))]; }

void ResetMarks() { State().marks.assign(State().cells.size(), 0); }

// True when the cell was not marked yet; marks it.
bool Mark(int x, int y) {
    char& mark = State().marks[static_cast<size_t>(IndexOf(x, y))];
    if (mark) return false;
    mark = 1;
    return true;
}

void RebuildCells(int xSize, int ySize) {
    FieldState& s = State();
    s.cells.clear();
    s.xSize = xSize;
    s.ySize = ySize;
    s.cells.resize(static_cast<size_t>(xSize * ySize));
}

// Standard random shuffle over the C generator, so that the engine's seed decides the holes' order.
void Shuffle(CellList& list) {
    for (size_t i = 1; i < list.size(); ++i) std::swap(list[i], list[static_cast<size_t>(std::rand()) % (i + 1)]);
}

// n new elements from the refill source, with their bonuses, into `fresh`; the ones that can't move
// come first.
void CreateRefillElements(int n, int obstacles, std::vector<std::unique_ptr<TElement>>& fresh) {
    fresh.clear();
    TRefillSource* source = RefillSource_Get();
    if (!source) {
        if (n > 0) LOG_Print(LOG_WARNING, kTag, "CreateRefillElements", "no refill source, %i cells stay empty", n);
        return;
    }
    fresh.resize(static_cast<size_t>(n));
    source->DrawElements(fresh, obstacles, State().maxObstacles);
    // An item without a creator leaves its slot empty.
    std::erase_if(fresh, [](const std::unique_ptr<TElement>& e) { return !e; });
    for (auto& element : fresh)
        if (element->CanTakeBonus()) {
            std::unique_ptr<TBonus> bonus = source->RespawnBonus(true);
            if (bonus) element->SetBonus(std::move(bonus));
        }
    if (fresh.empty()) return;
    size_t front = 0;
    size_t back = fresh.size() - 1;
    for (;;) {
        while (front < back && !fresh[front]->IsMovable()) ++front;
        while (front < back && fresh[back]->IsMovable()) --back;
        if (front >= back) break;
        std::swap(fresh[front], fresh[back]);
    }
}

// The fall effect of an element `rows` rows above its cell.
std::unique_ptr<TFxEffect> CreateFallEffect(int rows) {
    const float fromY = static_cast<float>(-kCellSize * rows);
    FieldState& s = State();
    std::vector<std::unique_ptr<TFxEffect>>& made = s.fallEffects;
    if (made.size() <= static_cast<size_t>(rows)) made.resize(static_cast<size_t>(rows) + 1);
    std::unique_ptr<TFxEffect>& prototype = made[static_cast<size_t>(rows)];
    if (!prototype) {
        CFX fx;
        fx.StartByName("element_fall", 0, fromY, 0, 0);
        prototype = CreateFxEffectFromCfx(fx);
    }
    // A missing effect is over at once; the table's own start reports it, as for any effect.
    if (prototype->IsOver()) {
        std::unique_ptr<TFxEffect> fall = CreateFxEffect("element_fall");
        fall->StartAt(0, fromY, 0, 0);
        return fall;
    }
    if (s.spareFalls.empty()) return std::make_unique<TFxEffect>(*prototype);
    std::unique_ptr<TFxEffect> fall = std::move(s.spareFalls.back());
    s.spareFalls.pop_back();
    *fall = *prototype;
    return fall;
}

void Place(std::unique_ptr<TElement> element, const CellPos& at) {
    TCell& cell = Cell(at.x, at.y);
    cell.PutElement(std::move(element), at.x, at.y);
    cell.OnEvent(FieldEvent::Appeared, 0);
}

// Gravity in one column: every hole takes the nearest movable element above it; a fixed element
// above a hole keeps it empty. One walk up the column: the search for the next element goes on
// from where the last one stopped.
void SettleColumn(FieldState& s, int x) {
    TCell* column = s.cells.data() + x;
    auto at = [column, &s](int y) -> TCell& { return column[y * s.xSize]; };
    int k = s.ySize - 1;
    for (int j = s.ySize - 1; j >= 0; --j) {
        if (!at(j).IsEmpty()) continue;
        k = std::min(k, j - 1);
        while (k >= 0 && at(k).IsEmpty()) --k;
        if (k < 0) return;  // nothing above any hole left
        if (!at(k).IsMovable()) continue;
        TCell& target = at(j);
        target.PutElement(at(k).TakeElement(), x, j);
        // From the height of the fall (negative, 40 px a row) down into the cell.
        target.SetEffect(CreateFallEffect(j - k), true, true, true);
    }
}

}  // namespace

// --- TCell ---

TCell::~TCell() = default;
TCell::TCell(TCell&& other) noexcept = default;
TCell& TCell::operator=(TCell&& other) noexcept = default;

TCell& TCell::Sentinel() {
    static TCell* sentinel = new TCell(SentinelTag{});
    return *sentinel;
}

int TCell::Colour() const {
    if (!element_ || busy_) return kNoColour;
    return element_->Colour();
}

void TCell::OnEvent(int kind, int param) {
    if (!element_ || busy_) return;
    if (element_->OnEvent(kind, param)) element_.reset();
    // An event handed straight to a cell, outside a flush, may fire a bonus that posts its own
    // (the no-move clear's bomb): they belong to this delivery and are delivered with it, never
    // left for the next click, or the next day, to set off.
    if (!sentinel_ && !State().flushing && !State().posted.empty()) GameField::FlushEvents();
}

void TCell::PutElement(std::unique_ptr<TElement> element, int x, int y) {
    if (sentinel_) {
        if (element)
            LOG_Print(LOG_WARNING, kTag, "PutElement", "element for cell (%i, %i) outside the field deleted", x, y);
        return;
    }
    if (element.get() != element_.get()) element_ = std::move(element);
    if (element_) element_->SetPos(x, y);
}

std::unique_ptr<TElement> TCell::TakeElement() { return std::move(element_); }

void TCell::SetBonus(std::unique_ptr<TBonus> bonus, int x, int y) {
    if (sentinel_ || !element_) {
        if (bonus) LOG_Print(LOG_WARNING, kTag, "SetBonus", "bonus for cell (%i, %i) without an element deleted", x, y);
        return;
    }
    element_->SetBonus(std::move(bonus));
    element_->SetPos(x, y);
}

void TCell::ReleaseEffect() {
    if (effect_ && falling_)
        State().spareFalls.push_back(std::move(effect_));
    else
        effect_.reset();
}

void TCell::SetEffect(std::unique_ptr<TFxEffect> effect, bool movesBonusLayer, bool busy, bool falling) {
    if (sentinel_) return;
    if (effect.get() != effect_.get()) {
        ReleaseEffect();
        effect_ = std::move(effect);
    }
    movesBonusLayer_ = movesBonusLayer;
    busy_ = busy;
    falling_ = falling;
}

void TCell::SetTransform(float dx, float dy, float hscale, float vscale, float angle) {
    dx_ = dx;
    dy_ = dy;
    hscale_ = hscale;
    vscale_ = vscale;
    angle_ = angle;
}

void TCell::AddTransform(float dx, float dy, float hscale, float vscale, float angle) {
    dx_ += dx;
    dy_ += dy;
    hscale_ *= hscale;
    vscale_ *= vscale;
    angle_ += angle;
}

void TCell::Update(int ms) {
    if (!element_) return;
    if (!busy_) element_->Update(ms);
    if (!effect_ || !effect_->Update(ms)) return;
    busy_ = false;
    ReleaseEffect();
    if (!falling_) return;
    // Landings close on the previous one sound; the first after a quiet spell is silent.
    FieldState& s = State();
    int minDelta = g_gameLua.GetGlobal("sound_fall_min_delta").ToInt();
    if (g_engineTime - s.lastLandingTime < minDelta) SND_Play("element_fall", 0);
    s.lastLandingTime = g_engineTime;
    falling_ = false;
}

void TCell::RenderElement(float x, float y, float angle, float hscale, float vscale) {
    if (!element_) return;
    if (!effect_) {
        element_->Render(x + dx_, y + dy_, angle + angle_, hscale * hscale_, vscale * vscale_);
        return;
    }
    TColor color = effect_->GetColor();
    ColorStack_Push(color.a, color.r, color.g, color.b);
    auto [ex, ey] = effect_->GetPos();
    element_->Render(x + dx_ + ex, y + dy_ + ey, effect_->GetAngle() + angle_, effect_->GetHScale() * hscale_,
                     effect_->GetVScale() * vscale_);
    ColorStack_Pop();
}

void TCell::RenderBonus(float x, float y, float angle, float hscale, float vscale) {
    if (!element_) return;
    if (!effect_ || !movesBonusLayer_) {
        element_->RenderBonus(x + dx_, y + dy_, angle + angle_, hscale * hscale_, vscale * vscale_);
        return;
    }
    TColor color = effect_->GetColor();
    ColorStack_Push(color.a, color.r, color.g, color.b);
    auto [ex, ey] = effect_->GetPos();
    element_->RenderBonus(x + dx_ + ex, y + dy_ + ey, effect_->GetAngle() + angle_, effect_->GetHScale() * hscale_,
                          effect_->GetVScale() * vscale_);
    ColorStack_Pop();
}

// --- GameField ---

bool GameField::Init(const LuaValue& level) {
    FieldState& s = State();
    // Events of the previous level have no place in this one.
    s.posted.clear();
    s.dispatching.clear();
    s.fallEffects.clear();
    {
        LuaValue screenPos = g_gameLua.GetGlobal("game").Field("gamefield_screen_pos");
        s.backgroundX = screenPos.Index(1).ToFloat();
        s.backgroundY = screenPos.Index(2).ToFloat();
    }
    {
        LuaValue origin = level.Field("gamefield_pos");
        s.originX = origin.Index(1).ToFloat();
        s.originY = origin.Index(2).ToFloat();
    }
    s.background.Load(level.Field("background"));
    int xSize = level.Field("x_size").ToInt();
    int ySize = level.Field("y_size").ToInt();
    s.maxObstacles = level.Field("max_obstacles").ToInt();

    // The level controller walks a fixed 15 x 12 area; a larger field would be partly unreachable.
    if (xSize < 1 || xSize > kFieldMaxColumns || ySize < 1 || ySize > kFieldMaxRows) {
        LOG_Print(LOG_ERROR, kTag, "Init", "level rejected: field size %i x %i is outside 1..%i x 1..%i", xSize, ySize,
                  kFieldMaxColumns, kFieldMaxRows);
        RebuildCells(0, 0);
        return false;
    }
    RebuildCells(xSize, ySize);

    LuaValue elements = level.Field("predefined_elements");
    for (int i = 1, n = elements.Length(); i <= n; ++i) {
        LuaValue entry = elements.Index(i);
        int x = entry.Field("x").ToInt();
        int y = entry.Field("y").ToInt();
        if (!InRange(x, y)) continue;
        int type = entry.Field("type").ToInt();
        int a = entry.Index(1).ToInt();
        int b = entry.Index(2).ToInt();
        std::unique_ptr<TElement> element = ElementFactory::Create(type, a, b);
        if (element) Cell(x, y).PutElement(std::move(element), x, y);
    }

    LuaValue bonuses = level.Field("predefined_bonuses");
    for (int i = 1, n = bonuses.Length(); i <= n; ++i) {
        LuaValue entry = bonuses.Index(i);
        int x = entry.Field("x").ToInt();
        int y = entry.Field("y").ToInt();
        if (!InRange(x, y) || !Cell(x, y).CanTakeBonus()) continue;
        int kind = entry.Field("type").ToInt();
        int param = entry.Index(1).ToInt();
        std::unique_ptr<TBonus> bonus = CreateBonus(kind, param);
        if (bonus) Cell(x, y).SetBonus(std::move(bonus), x, y);
    }
    return true;
}

void GameField::Clear() {
    FieldState& s = State();
    s.background.Clear();
    s.posted.clear();
    s.dispatching.clear();
    s.fallEffects.clear();
    RebuildCells(0, 0);
    s.spareFalls.clear();
}

std::pair<int, int> GameField::GetSize() { return {State().xSize, State().ySize}; }

bool GameField::InRange(int x, int y) { return x >= 0 && x < State().xSize && y >= 0 && y < State().ySize; }

TCell& GameField::CellAt(int x, int y) { return InRange(x, y) ? Cell(x, y) : TCell::Sentinel(); }

std::pair<float, float> GameField::CellToScreen(int x, int y) {
    return {State().originX + static_cast<float>(kCellSize * x), State().originY + static_cast<float>(kCellSize * y)};
}

std::pair<int, int> GameField::ScreenToCell(float sx, float sy) {
    return {static_cast<int>((sx - State().originX) * kScreenToCell),
            static_cast<int>((sy - State().originY) * kScreenToCell)};
}

void GameField::PostEvent(int kind, int param, int x, int y) { State().posted.push_back({kind, param, x, y}); }

void GameField::FlushEvents() {
    FieldState& s = State();
    // Only posters outside a flush call it; events posted inside belong to the running flush.
    if (s.flushing) return;
    // Lowered however the flush ends: an element that throws must not stop every later flush, nor
    // leave the rest of its chain to go off at the next one.
    struct FlushingMark {
        FieldState& s;
        explicit FlushingMark(FieldState& state) : s(state) { s.flushing = true; }
        ~FlushingMark() {
            s.flushing = false;
            s.posted.clear();
            s.dispatching.clear();
        }
    } mark(s);
    s.dispatching.clear();
    std::swap(s.posted, s.dispatching);
    while (!s.dispatching.empty()) {
        for (size_t i = 0; i < s.dispatching.size(); ++i) {
            FieldEvent event = s.dispatching[i];
            CellAt(event.x, event.y).OnEvent(event.kind, event.param);
        }
        s.dispatching.clear();
        std::swap(s.posted, s.dispatching);
    }
}

void GameField::FindGroup(int x, int y, CellList& out) {
    out.clear();
    if (!InRange(x, y)) return;
    int colour = Cell(x, y).Colour();
    if (colour == kNoColour) return;
    FieldState& s = State();
    ResetMarks();
    Mark(x, y);
    s.frontier.assign(1, {x, y});
    while (!s.frontier.empty()) {
        out.insert(out.end(), s.frontier.begin(), s.frontier.end());
        s.nextFrontier.clear();
        for (const CellPos& p : s.frontier)
            for (const CellPos& step : kNeighbourSteps) {
                int nx = p.x + step.x;
                int ny = p.y + step.y;
                // Looked at once, whatever it holds.
                if (!InRange(nx, ny) || !Mark(nx, ny)) continue;
                if (Cell(nx, ny).Colour() == colour) s.nextFrontier.push_back({nx, ny});
            }
        std::swap(s.frontier, s.nextFrontier);
    }
}

void GameField::FindNeighbours(const CellList& group, CellList& out) {
    out.clear();
    ResetMarks();
    for (const CellPos& p : group)
        if (InRange(p.x, p.y)) Mark(p.x, p.y);
    for (const CellPos& p : group)
        for (const CellPos& step : kNeighbourSteps) {
            int nx = p.x + step.x;
            int ny = p.y + step.y;
            if (InRange(nx, ny) && Mark(nx, ny)) out.push_back({nx, ny});
        }
}

void GameField::FindFillableCells(CellList& out) {
    out.clear();
    FieldState& s = State();
    for (int x = 0; x < s.xSize; ++x) {
        bool open = true;
        const TCell* column = s.cells.data() + x;
        for (int y = 0; y < s.ySize; ++y) {
            const TCell& cell = column[y * s.xSize];
            if (cell.IsEmpty()) {
                if (open) out.push_back({x, y});
            } else if (cell.IsBorder()) {
                open = true;
            } else if (!cell.IsMovable()) {
                open = false;
            }
        }
    }
}

int GameField::CountObstacles() {
    int count = 0;
    for (const TCell& cell : State().cells)
        if (cell.IsObstacle() && !cell.IsBorder()) ++count;
    return count;
}

void GameField::Fall() {
    FieldState& s = State();
    int obstacles = 0;
    for (TCell& cell : s.cells) {
        cell.SetEffect(nullptr, true, false, false);
        if (cell.IsObstacle() && !cell.IsBorder()) ++obstacles;
    }

    CellList& holes = s.holes;
    FindFillableCells(holes);
    Shuffle(holes);
    std::vector<std::unique_ptr<TElement>>& fresh = s.fresh;
    CreateRefillElements(static_cast<int>(holes.size()), obstacles, fresh);

    // Fixed new elements stay in the random holes they get.
    size_t next = 0;
    while (next < fresh.size() && !fresh[next]->IsMovable()) {
        Place(std::move(fresh[next]), holes[next]);
        ++next;
    }

    for (int x = 0; x < s.xSize; ++x) SettleColumn(s, x);

    for (size_t i = next; i < holes.size() && next < fresh.size(); ++i)
        if (Cell(holes[i].x, holes[i].y).IsEmpty()) Place(std::move(fresh[next++]), holes[i]);

    CellList& tops = s.tops;
    FindFillableCells(tops);
    for (size_t i = 0; i < tops.size() && next < fresh.size(); ++i)
        if (Cell(tops[i].x, tops[i].y).IsEmpty()) Place(std::move(fresh[next++]), tops[i]);
    // The new elements that found no cell are let go.
    fresh.clear();
}

void GameField::UpdateCells() {
    for (TCell& cell : State().cells) cell.Update(g_frameDelta);
}

void GameField::Render() {
    FieldState& s = State();
    s.background.Render(s.backgroundX, s.backgroundY);
    for (int x = 0; x < s.xSize; ++x)
        for (int y = 0; y < s.ySize; ++y) {
            float cx = s.originX + static_cast<float>(kCellSize * x) + kCellHalf;
            float cy = s.originY + static_cast<float>(kCellSize * y) + kCellHalf;
            TCell& cell = Cell(x, y);
            // A vertical scale of 0 draws as the horizontal one.
            cell.RenderElement(cx, cy, 0, 1, 0);
            cell.RenderBonus(cx, cy, 0, 1, 0);
        }
}
