/*
 * Holds a panel's controls, built from a Lua list or added one by one, and moves, updates and
 * draws them together. Load makes the controls and then places them through SetPos, which adds the
 * panel's offset to each local position. Updating and drawing follow list order, so later entries
 * draw over earlier ones.
 */
#include "shell/gui_collection.h"

#include "engine/log.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"

namespace {

constexpr const char* kTag = "GUI";
constexpr float kOwnPosition = -10000.0f;

std::shared_ptr<TGuiControl> MakeControl(int kind, const std::string& name) {
    switch (kind) {
        case kGuiKindButton: return std::make_shared<TGuiButton>(name);
        case kGuiKindText: return std::make_shared<TGuiText>(name);
        case kGuiKindImage: return std::make_shared<TGuiImage>(name);
        case kGuiKindList: return std::make_shared<TGuiList>(name);
        case kGuiKindSlider: return std::make_shared<TGuiSlider>(name);
        case kGuiKindEdit: return std::make_shared<TGuiEdit>(name);
        case kGuiKindCheck: return std::make_shared<TGuiCheck>(name);
        default: return nullptr;
    }
}

}  // namespace

void TGuiCollection::Load(const LuaValue& list) {
    // Built aside first: a description that fails to read leaves the panel as it was, not half made.
    std::vector<Item> loaded;
    // Lua lists count from 1, so the last entry is at count itself.
    const int count = list.Length();
    for (int i = 1; i <= count; ++i) {
        LuaValue entry = list.Index(i);
        int kind = entry.Field("type").ToInt();
        std::string name = entry.Field("name").ToString();
        int id = entry.Field("id").ToInt();
        std::shared_ptr<TGuiControl> control = MakeControl(kind, name);
        if (!control) {
            LOG_Print(LOG_WARNING, kTag, "TGuiCollection::Load", "unknown control type %d for \"%s\"", kind,
                      name.c_str());
            // A skipped entry doesn't disturb the others, since lookup goes by id and not by place
            // in the list.
            continue;
        }
        loaded.push_back({id, std::move(control)});
    }
    items_ = std::move(loaded);
    // The new controls take on the offset the panel already has.
    SetPos(x_, y_);
}

void TGuiCollection::Add(std::shared_ptr<TGuiControl> control, int id) {
    // No offset is applied here; the control gets it at the next SetPos.
    if (control) items_.push_back({id, std::move(control)});
}

std::shared_ptr<TGuiControl> TGuiCollection::Get(int id) const {
    if (id == kGuiNoId) return nullptr;
    for (const Item& item : items_) {
        // With duplicate ids the earliest entry wins.
        if (item.id == id) return item.control;
    }
    return nullptr;
}

void TGuiCollection::SetPos(float x, float y) {
    x_ = x;
    y_ = y;
    for (const Item& item : items_) item.control->SetPos(item.control->GetLocalX() + x, item.control->GetLocalY() + y);
}

void TGuiCollection::Update() {
    // A control's Update must not add to or reload this collection, as that would invalidate the
    // running loop.
    for (const Item& item : items_) item.control->Update();
}

void TGuiCollection::Render() {
    for (const Item& item : items_) item.control->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 0.0f);
}
