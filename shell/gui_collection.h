// A panel of game controls described in the game data (a list of { type, name, id }, kept in
// "GuiCollections" by panel name or in a tip's "gui"): built in one go, moved as one, stepped and
// drawn in list order, single controls picked by id. The controls are shared, so one fetched with
// Get stays valid after the collection is reloaded or gone.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "shell/drawable.h"
#include "shell/gui_control.h"

class LuaValue;

// The kinds a description's "type" names.
enum GuiCollectionKind : int {
    kGuiKindButton = 0,
    kGuiKindText = 1,
    kGuiKindImage = 2,
    kGuiKindList = 3,
    kGuiKindSlider = 4,
    kGuiKindEdit = 5,
    kGuiKindCheck = 6,
};

// The id Get never finds: it stands for "no control" in the data.
constexpr int kGuiNoId = -10000;

class TGuiCollection {
public:
    TGuiCollection() = default;
    TGuiCollection(const TGuiCollection&) = delete;
    TGuiCollection& operator=(const TGuiCollection&) = delete;

    // Replaces every item by the controls of the list, placed at the collection's position. A
    // missing or mistyped key throws the Lua access error and leaves the items as they were; an
    // unknown type is logged and makes no item.
    void Load(const LuaValue& list);
    void Add(std::shared_ptr<TGuiControl> control, int id);
    // The first item with that id; empty when none has it, and always for kGuiNoId.
    std::shared_ptr<TGuiControl> Get(int id) const;
    // Every control at its local position plus (x, y).
    void SetPos(float x, float y);
    TPointF GetPos() const { return {x_, y_}; }
    void Update();
    // Each control at its own position.
    void Render();

    std::size_t Size() const { return items_.size(); }

private:
    struct Item {
        int id;
        std::shared_ptr<TGuiControl> control;
    };

    std::vector<Item> items_;
    float x_ = 0;
    float y_ = 0;
};
