// The field's searches and its event and fall passes on a full 15 x 12 field: the group search over
// every cell (what the level controller's move check does), and a collection's flush followed by
// the fall and refill. Elements are plain test pieces without pictures, so only the field's own
// work and its effect starts are measured.
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "engine/ini.h"
#include "engine/log.h"
#include "play/elements.h"
#include "play/field_event.h"
#include "play/game_field.h"
#include "play/refill_source.h"
#include "shell/lua_file.h"

namespace {

class Piece : public TElement {
public:
    explicit Piece(int colour) : TElement(true, false, false, false), colour_(colour) {}
    int Colour() const override { return colour_; }
    bool OnEvent(int kind, int) override {
        return kind == FieldEvent::Collected || kind == FieldEvent::BombBlast || kind == FieldEvent::Destroyed;
    }

private:
    int colour_;
};

class RandomPieces : public TRefillSource {
public:
    std::unique_ptr<TElement> Respawn(bool) override {
        return std::make_unique<Piece>(1 + static_cast<int>(rng() % 6));
    }
    void Tick(int) override {}
    std::unique_ptr<TBonus> RespawnBonus(bool) override { return nullptr; }
    std::mt19937 rng{7};
};

void Quiet(const char*) {}

RandomPieces g_pieces;

// The engine data for the fall's effect, the game data for the landing sound, a full field.
bool SetUp() {
    static bool ready = false;
    if (ready) return true;
    LOG_SetSink(Quiet);
    if (::chdir(GLIMMER_DATA_DIR) != 0) return false;
    INI_Init();
    if (INI_IsError()) return false;
    g_gameLua.DoFile("k_gamedata.lua");
    lua_State* L = g_gameLua.GetState();
    if (luaL_dostring(L, "bench_level = { x_size = 15, y_size = 12, max_obstacles = 0, "
                         "gamefield_pos = { 100, 60 }, background = {} }") != 0)
        return false;
    if (!GameField::Init(g_gameLua.GetGlobal("bench_level"))) return false;
    RefillSource_Set(&g_pieces);
    ready = true;
    return true;
}

// Ends the falls at once and refills every hole.
void Refill() {
    GameField::Fall();
    GameField::Fall();
}

void BM_FindGroupOverEveryCell(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no engine data");
    std::srand(1);
    Refill();
    CellList group;
    for (auto _ : state) {
        size_t cells = 0;
        for (int x = 0; x < kFieldMaxColumns; ++x)
            for (int y = 0; y < kFieldMaxRows; ++y) {
                GameField::FindGroup(x, y, group);
                cells += group.size();
            }
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * kFieldMaxColumns * kFieldMaxRows);
}
BENCHMARK(BM_FindGroupOverEveryCell);

// The click's road: the group under a cell collected, its neighbours hit, one flush, one fall.
void BM_CollectFlushAndFall(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no engine data");
    std::srand(2);
    CellList group, neighbours;
    int click = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Refill();
        state.ResumeTiming();
        int x = click % kFieldMaxColumns, y = (click / kFieldMaxColumns) % kFieldMaxRows;
        ++click;
        GameField::FindGroup(x, y, group);
        GameField::FindNeighbours(group, neighbours);
        int colour = GameField::CellAt(x, y).Colour();
        for (const CellPos& p : group) GameField::PostEvent(FieldEvent::Collected, colour, p.x, p.y);
        for (const CellPos& p : neighbours) GameField::PostEvent(FieldEvent::NeighbourHit, colour, p.x, p.y);
        GameField::FlushEvents();
        GameField::Fall();
    }
}
BENCHMARK(BM_CollectFlushAndFall);

// The worst fall: every other row emptied, so most elements move and half the field is new.
void BM_FallHalfEmptyField(benchmark::State& state) {
    if (!SetUp()) return state.SkipWithError("no engine data");
    std::srand(3);
    for (auto _ : state) {
        state.PauseTiming();
        Refill();
        for (int x = 0; x < kFieldMaxColumns; ++x)
            for (int y = 1; y < kFieldMaxRows; y += 2) GameField::PostEvent(FieldEvent::Destroyed, 0, x, y);
        GameField::FlushEvents();
        state.ResumeTiming();
        GameField::Fall();
    }
}
BENCHMARK(BM_FallHalfEmptyField);

}  // namespace

BENCHMARK_MAIN();
