/*
 * Keeps a set of draggable windows made of sprites, described by two global Lua tables. WIN_Init
 * copies both tables into fixed arrays, resources first, because the bounding box of a window
 * description is worked out from the hit shapes of its resource. Adding a window joins the two
 * records by name, loads the sprites if needed and fills a live slot, whose index is the handle
 * for the other calls. Each update then steps the effects and the mouse drag, and drawing places
 * every visible element relative to the window's start point. All of it shares g_win, and live
 * windows find their records again by name on each call.
 */
#include "engine/window.h"

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/geometry.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/video.h"

namespace {

constexpr const char* kTag = "K_WINDOW";
constexpr const char* kResTable = "windows_res";
constexpr const char* kSdTable = "windows_sd";

// Positions of a resource element's list (0-based, as the data describes them).
constexpr int kElemSprite = 0;
constexpr int kElemRectCount = 1;
constexpr int kElemCircleCount = 2;
// Shape values begin here, rectangles first and circles after them. An entry declaring 2
// rectangles has them at positions 3 to 10 and its first circle at 11.
constexpr int kElemShapes = 3;
constexpr int kRectValues = 4;
constexpr int kCircleValues = 3;
constexpr int kSdGroupValues = 4;  // name, x, y, visible

// Relative to the element's position, which is itself relative to the window's start point.
struct HitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct HitCircle {
    int x = 0, y = 0, r = 0;
};

// A handle of -1 means the sprite is not loaded. The two counts cover only the shapes stored, so
// they never pass kWinShapes even when the data declares more.
struct ResElement {
    std::string sprite;
    int handle = -1;
    int kind = kWinPartOther;
    int rectCount = 0;
    int circleCount = 0;
    HitRect rects[kWinShapes];
    HitCircle circles[kWinShapes];
};

// loaded turns true only when each element has its sprite. After a load that stopped half way it
// is still false while some elements already hold handles.
struct ResRecord {
    bool used = false;
    bool loaded = false;
    std::string name;
    int count = 0;
    ResElement elements[kWinResElements];
};

// The name is matched against the sprite name of a resource element, and x and y are offsets from
// the window's start point.
struct SdElement {
    std::string name;
    int x = 0, y = 0;
    bool visible = false;
};

// Holds names instead of pointers to its records, so every use looks them up again and can fail.
// The effects and resElements vectors run parallel to the description's elements, so one index
// serves all three.
struct LiveWindow {
    bool used = false;
    std::string sdName;
    std::string resName;
    int startX = 0, startY = 0;
    bool movable = false;
    bool checkBorders = false;
    // The area the window's box is kept inside when checkBorders is set; WIN_Add2 makes it the
    // whole screen.
    int rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    std::vector<CFX> effects;      // one per described element
    std::vector<int> resElements;  // each described element's resource element
    int dragAction = -1;
    // A drag has two stages: armed is set by the first update that finds the button down with the
    // pointer over the window, and dragging by the next one while it stays down.
    bool armed = false;
    bool dragging = false;
    int lastX = 0, lastY = 0;
};

}  // namespace

// Stands outside the unnamed namespace because WIN_Add2, which has external linkage, takes it as a
// parameter. The box is relative to the start point and covers the hit shapes, not the pictures; 1
// by 1 at the origin stands for a window without shapes.
struct WinSdRecord {
    bool used = false;
    std::string name;
    std::string resName;
    int startX = 0, startY = 0;
    bool movable = false;
    bool checkBorders = false;
    int boxX = 0, boxY = 0, boxW = 1, boxH = 1;
    int count = 0;
    SdElement elements[kWinSdElements];
};

namespace {

struct WindowState {
    ResRecord res[kWinResWindows];
    WinSdRecord sd[kWinSdWindows];
    LiveWindow live[kWinLiveWindows];
    // How many loaded resource windows hold each sprite: VID shares sprites by name without a
    // count, so only the last holder may delete one.
    std::map<std::string, int> spriteUses;
    // While true, a window that is not already being dragged cannot start. Nothing in WIN_Input
    // sets it; it comes from WIN_SetPressTaken and is cleared by the first WIN_Input that finds
    // the left button up.
    bool pressTaken = false;
    // Asked for a sprite id at each dimmed draw. Unset, or returning a negative id, it means no
    // dimming. WIN_Init leaves it in place.
    std::function<int()> dimTileSource;
} g_win;

const struct {
    const char* key;
    int kind;
} kPartKinds[] = {
    {"tile", kWinPartTile},       {"left", kWinPartLeft},         {"right", kWinPartRight},
    {"up", kWinPartUp},           {"down", kWinPartDown},         {"leftup", kWinPartLeftUp},
    {"rightup", kWinPartRightUp}, {"rightdown", kWinPartRightDown}, {"leftdown", kWinPartLeftDown},
};

// The match is exact and case-sensitive; a key outside the table is still read, as kWinPartOther.
int PartKind(const std::string& key) {
    for (const auto& p : kPartKinds)
        if (key == p.key) return p.kind;
    return kWinPartOther;
}

// Each name is cut this way when stored, on both sides of every join, so long names still match
// each other. Names that differ only after kWinNameLength characters become equal, and the
// searches then return the first one.
std::string Clip(const std::string& text) { return text.substr(0, kWinNameLength); }

// Raw reads from the table at the top of the stack: no metamethods run, so nothing can raise a
// Lua error outside a protected call. Each leaves the stack as it was.
bool ItemString(lua_State* L, int position, std::string& out) {
    lua_rawgeti(L, -1, position + 1);
    // The exact type is tested because lua_isstring would accept numbers too, and lua_tostring
    // would then turn the table's reader copy into a string.
    bool ok = lua_type(L, -1) == LUA_TSTRING;
    if (ok) out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return ok;
}

// Position is 0-based, Lua lists are 1-based, hence the + 1. On a missing value or another type,
// numeric strings included, out keeps what it had.
bool ItemInt(lua_State* L, int position, int& out) {
    lua_rawgeti(L, -1, position + 1);
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) out = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return ok;
}

// A boolean as it stands, a number true when not 0; nil (or any other type) counts as missing.
bool ToBool(lua_State* L, bool& out) {
    if (lua_isboolean(L, -1)) {
        out = lua_toboolean(L, -1) != 0;
        return true;
    }
    if (lua_type(L, -1) == LUA_TNUMBER) {
        out = lua_tointeger(L, -1) != 0;
        return true;
    }
    return false;
}

bool ItemBool(lua_State* L, int position, bool& out) {
    lua_rawgeti(L, -1, position + 1);
    bool ok = ToBool(L, out);
    lua_pop(L, 1);
    return ok;
}

// Leaves the value, or nil, above the table, so the caller has to pop one item whether or not the
// field exists.
void PushField(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, -2);
}

void PushGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Calls visit(key) for each string key of the table at the top, with the key's value on top.
template <class Visit>
void ForEachStringKey(lua_State* L, Visit visit) {
    // The nil key starts the traversal. lua_next gives no fixed order, so nothing may depend on
    // the order in which windows or parts arrive.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Checked before lua_tostring, which would convert a numeric key in place and make the
        // following lua_next fail.
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string key = lua_tostring(L, -2);
            if (!visit(key)) {
                // Stopping early has to remove both the value and the key; going on removes only
                // the value, since lua_next needs the key. For the same reason visit must leave
                // the stack at the height it found.
                lua_pop(L, 2);
                return;
            }
        }
        lua_pop(L, 1);
    }
}

// One element list entry at the top of the stack; false when the part ends here.
bool ReadResElement(lua_State* L, int kind, ResElement& e) {
    if (!lua_istable(L, -1)) return false;
    std::string sprite;
    int rects = 0, circles = 0;
    if (!ItemString(L, kElemSprite, sprite) || !ItemInt(L, kElemRectCount, rects) ||
        !ItemInt(L, kElemCircleCount, circles))
        return false;
    e = ResElement{};
    e.sprite = Clip(sprite);
    e.kind = kind;
    // A negative count would place the circles before the rectangles, inside the entry's header,
    // so it is taken as 0.
    rects = std::max(rects, 0);
    circles = std::max(circles, 0);
    // An incomplete rectangle ends this list but keeps the ones already read, and the entry itself
    // stays valid.
    for (int i = 0; i < rects && i < kWinShapes; ++i) {
        int at = kElemShapes + i * kRectValues;
        HitRect r;
        if (!ItemInt(L, at, r.x) || !ItemInt(L, at + 1, r.y) || !ItemInt(L, at + 2, r.w) || !ItemInt(L, at + 3, r.h))
            break;
        e.rects[e.rectCount++] = r;
    }
    // The circles follow all the rectangles the entry declares, stored or not.
    int circlesAt = kElemShapes + rects * kRectValues;
    // Counting from the declared number keeps the position right when rectangles were dropped:
    // with 2 declared, circle 0 starts at 3 + 2 * 4 = 11 and circle 1 at 14, even if only one
    // rectangle was stored.
    for (int i = 0; i < circles && i < kWinShapes; ++i) {
        int at = circlesAt + i * kCircleValues;
        HitCircle c;
        if (!ItemInt(L, at, c.x) || !ItemInt(L, at + 1, c.y) || !ItemInt(L, at + 2, c.r)) break;
        e.circles[e.circleCount++] = c;
    }
    return true;
}

// The resource window at the top of the stack.
void ReadResWindow(lua_State* L, const std::string& name, ResRecord& rec) {
    rec = ResRecord{};
    if (lua_istable(L, -1)) {
        ForEachStringKey(L, [&](const std::string& partKey) {
            // The callback has the part's value on top of the stack; values that are not tables
            // are passed over without ending the traversal.
            if (!lua_istable(L, -1)) return true;
            int kind = PartKind(partKey);
            // The list has no stored length: reading past its end yields nil, which ReadResElement
            // refuses, and so does a malformed entry, which therefore hides the entries after it.
            for (int i = 0;; ++i) {
                lua_rawgeti(L, -1, i + 1);
                ResElement e;
                bool ok = ReadResElement(L, kind, e);
                lua_pop(L, 1);
                if (!ok) break;
                // Elements beyond the capacity are read and dropped.
                if (rec.count < kWinResElements) rec.elements[rec.count++] = std::move(e);
            }
            return true;
        });
    }
    // Set even when the value was not a table, so such a window can be found but has no elements.
    rec.used = true;
    rec.loaded = false;
    rec.name = Clip(name);
}

// Returns a pointer into g_win, or nullptr. The comparison is with the stored, cut name, so the
// argument has to be in that form too.
ResRecord* FindRes(const std::string& name) {
    for (auto& r : g_win.res)
        if (r.used && r.name == name) return &r;
    return nullptr;
}

WinSdRecord* FindSd(const std::string& name) {
    for (auto& s : g_win.sd)
        if (s.used && s.name == name) return &s;
    return nullptr;
}

// The first match wins when several parts use the same sprite; the index stays good until WIN_Init
// fills the records again.
int FindResElement(const ResRecord& res, const std::string& sprite) {
    for (int i = 0; i < res.count; ++i)
        if (res.elements[i].sprite == sprite) return i;
    return -1;
}

// Takes the union of all hit shapes, those of invisible elements included. An element at (10, 20)
// with rectangle (0, 0, 50, 30) and circle (0, 0, 5) spans (10, 20)-(60, 50) and (5, 15)-(15, 25),
// giving box 5, 15 with size 55 by 35.
void ComputeBox(WinSdRecord& sd) {
    const ResRecord* res = FindRes(sd.resName);
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    auto add = [&](int x0, int y0, int x1, int y1) {
        // The first shape sets the box outright; starting from the zeros would drag the origin
        // into every box.
        if (!any) {
            left = x0, top = y0, right = x1, bottom = y1;
            any = true;
            return;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    for (int j = 0; res && j < sd.count; ++j) {
        const SdElement& el = sd.elements[j];
        int index = FindResElement(*res, el.name);
        if (index < 0) continue;
        const ResElement& e = res->elements[index];
        for (int i = 0; i < e.rectCount; ++i) {
            const HitRect& r = e.rects[i];
            add(el.x + r.x, el.y + r.y, el.x + r.x + r.w, el.y + r.y + r.h);
        }
        for (int i = 0; i < e.circleCount; ++i) {
            const HitCircle& c = e.circles[i];
            add(el.x + c.x - c.r, el.y + c.y - c.r, el.x + c.x + c.r, el.y + c.y + c.r);
        }
    }
    if (any) {
        sd.boxX = left;
        sd.boxY = top;
        sd.boxW = right - left;
        sd.boxH = bottom - top;
    } else {
        sd.boxX = 0;
        sd.boxY = 0;
        sd.boxW = 1;
        sd.boxH = 1;
    }
}

// The described window at the top of the stack; false leaves the record out of use.
bool ReadSdWindow(lua_State* L, const std::string& name, WinSdRecord& rec) {
    rec = WinSdRecord{};
    if (!lua_istable(L, -1)) return false;
    std::string resName;
    PushField(L, "res_name");
    bool ok = lua_type(L, -1) == LUA_TSTRING;
    if (ok) resName = lua_tostring(L, -1);
    lua_pop(L, 1);
    PushField(L, "start_xy");
    // The && chain skips the reads after a failure, but each field is still pushed and popped, so
    // the stack stays level on every path.
    ok = ok && lua_istable(L, -1) && ItemInt(L, 0, rec.startX) && ItemInt(L, 1, rec.startY);
    lua_pop(L, 1);
    PushField(L, "is_movable");
    ok = ok && ToBool(L, rec.movable);
    lua_pop(L, 1);
    PushField(L, "is_movable_check_borders");
    ok = ok && ToBool(L, rec.checkBorders);
    lua_pop(L, 1);
    if (!ok) return false;

    for (int list = 0;; ++list) {
        // Lists are element0, element1 and so on; the first number without a table ends the
        // search, so a gap hides the later ones.
        std::string key = "element" + std::to_string(list);
        PushField(L, key.c_str());
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        for (int g = 0;; ++g) {
            int at = g * kSdGroupValues;
            SdElement el;
            // A missing name is the end of the list, while a group with a name but a bad x, y or
            // visible is skipped and reading goes on with the next four values.
            if (!ItemString(L, at, el.name)) break;
            if (!ItemInt(L, at + 1, el.x) || !ItemInt(L, at + 2, el.y) || !ItemBool(L, at + 3, el.visible)) continue;
            if (rec.count < kWinSdElements) {
                el.name = Clip(el.name);
                rec.elements[rec.count++] = std::move(el);
            }
        }
        lua_pop(L, 1);
    }
    rec.name = Clip(name);
    rec.resName = Clip(resName);
    rec.used = true;
    // Has to come last, since it needs the cut resource name and the complete element list.
    ComputeBox(rec);
    return true;
}

// The shared check of a window number: out of range or unused is logged under the caller's name
// and gives nullptr.
LiveWindow* Live(int num, const char* func) {
    if (num < 0 || num >= kWinLiveWindows || !g_win.live[num].used) {
        LOG_Print(LOG_ERROR, kTag, func, "wrong num [%i]", num);
        return nullptr;
    }
    return &g_win.live[num];
}

const WinSdRecord* SdOf(const LiveWindow& w, const char* func) {
    const WinSdRecord* sd = FindSd(w.sdName);
    if (!sd) LOG_Print(LOG_ERROR, kTag, func, "sd window \"%s\" has not been found", w.sdName.c_str());
    return sd;
}

const ResRecord* ResOf(const LiveWindow& w, const char* func) {
    const ResRecord* res = FindRes(w.resName);
    if (!res) LOG_Print(LOG_ERROR, kTag, func, "res window \"%s\" has not been found", w.resName.c_str());
    return res;
}

// Drops one hold on the sprite. With two holders the first call only lowers the count to 1 and the
// second deletes the sprite; a sprite without a count is deleted at once. Expects a loaded handle,
// and clears only this element's.
void ReleaseSprite(ResElement& e) {
    auto it = g_win.spriteUses.find(e.sprite);
    if (it == g_win.spriteUses.end() || --it->second <= 0) {
        VID_DeleteSprite(e.handle);
        if (it != g_win.spriteUses.end()) g_win.spriteUses.erase(it);
    }
    e.handle = -1;
}

// Tests every element, visible or not, so an invisible one can serve as a grip. Needs px and py in
// the same coordinates as the window's start point.
bool PointerOver(const LiveWindow& w, const WinSdRecord& sd, const ResRecord& res, int px, int py) {
    for (int j = 0; j < sd.count && j < static_cast<int>(w.resElements.size()); ++j) {
        const SdElement& el = sd.elements[j];
        const ResElement& e = res.elements[w.resElements[j]];
        int ox = w.startX + el.x, oy = w.startY + el.y;
        for (int i = 0; i < e.rectCount; ++i) {
            const HitRect& r = e.rects[i];
            if (CAL_IsPointInRect(px, py, ox + r.x, oy + r.y, r.w, r.h)) return true;
        }
        for (int i = 0; i < e.circleCount; ++i) {
            const HitCircle& c = e.circles[i];
            if (CAL_IsPointInCircle(px, py, ox + c.x, oy + c.y, c.r)) return true;
        }
    }
    return false;
}

}  // namespace

// Resets the records without deleting sprites or drag actions, so before running it again the
// caller has to delete its windows together with their graphics. Without a Lua state everything
// simply stays empty.
void WIN_Init() {
    for (auto& r : g_win.res) r = ResRecord{};
    for (auto& s : g_win.sd) s = WinSdRecord{};
    for (auto& w : g_win.live) w = LiveWindow{};
    g_win.spriteUses.clear();
    g_win.pressTaken = false;

    lua_State* L = INI_GetState();
    if (!L) return;
    // The height to return to: lua_settop removes the table below, or the nil found in its place.
    int top = lua_gettop(L);

    int resCount = 0;
    PushGlobal(L, kResTable);
    if (lua_istable(L, -1)) {
        ForEachStringKey(L, [&](const std::string& name) {
            if (resCount >= kWinResWindows) return false;
            ReadResWindow(L, name, g_win.res[resCount++]);
            return true;
        });
    }
    lua_settop(L, top);
    LOG_Print(LOG_INFO, kTag, "WIN_Init", "%i res windows has been loaded", resCount);

    int keysRead = 0;
    // Read after the resources because ReadSdWindow computes each box from them; in the other
    // order every box would be the 1 by 1 default.
    PushGlobal(L, kSdTable);
    if (lua_istable(L, -1)) {
        ForEachStringKey(L, [&](const std::string& name) {
            // Searching for an unused slot each time lets a slot whose description was refused be
            // taken by the next one.
            WinSdRecord* free = nullptr;
            for (auto& s : g_win.sd)
                if (!s.used) {
                    free = &s;
                    break;
                }
            if (!free) return false;
            ++keysRead;
            ReadSdWindow(L, name, *free);
            return true;
        });
    }
    lua_settop(L, top);
    LOG_Print(LOG_INFO, kTag, "WIN_Init", "%i sd windows has been loaded", keysRead);
}

int WIN_Add(const char* name, int x, int y, bool centre) {
    const WinSdRecord* sd = FindSd(name ? name : "");
    if (!sd) {
        LOG_Print(LOG_ERROR, kTag, "WIN_Add", "sd window \"%s\" has not been found", name ? name : "");
        return -1;
    }
    return WIN_Add2(*sd, x, y, centre);
}

// Returns the live slot, or -1. The window keeps only the description's name, so a record with
// that name has to be findable in g_win for updating and drawing to work.
int WIN_Add2(const WinSdRecord& desc, int x, int y, bool centre) {
    ResRecord* res = FindRes(desc.resName);
    if (!res) {
        LOG_Print(LOG_ERROR, kTag, "WIN_Add2", "res window \"%s\" has not been found", desc.resName.c_str());
        return -1;
    }
    if (!res->loaded && WIN_LoadGraphics(res->name.c_str()) != 1) return -1;

    int num = -1;
    for (int i = 0; i < kWinLiveWindows; ++i)
        if (!g_win.live[i].used) {
            num = i;
            break;
        }
    if (num < 0) {
        LOG_Print(LOG_ERROR, kTag, "WIN_Add2", "array is overfilled");
        return -1;
    }

    // Built in a local and moved into its slot at the very end, so a failure below leaves the slot
    // free.
    LiveWindow w;
    w.sdName = desc.name;
    w.resName = desc.resName;
    // The description's start applies only when both values are kWinNotGiven; one real coordinate
    // makes both arguments count.
    bool given = x != kWinNotGiven || y != kWinNotGiven;
    w.startX = given ? x : desc.startX;
    w.startY = given ? y : desc.startY;
    w.movable = desc.movable;
    w.checkBorders = desc.checkBorders;
    w.effects.resize(desc.count);
    w.resElements.resize(desc.count);
    for (int j = 0; j < desc.count; ++j) {
        const SdElement& el = desc.elements[j];
        int index = FindResElement(*res, el.name);
        if (index < 0) {
            LOG_Print(LOG_ERROR, kTag, "WIN_Add2", "incorrent element name [%i] \"%s\" of sd window \"%s\"", j,
                      el.name.c_str(), desc.name.c_str());
            // Leaves before the drag action is created, so there is none to delete.
            return -1;
        }
        w.resElements[j] = index;
        w.effects[j].StartSpriteFx(res->elements[index].handle, kVidNotGiven);
    }

    // Each window has its own action on the left mouse button. If none can be created the window
    // still works but ignores dragging.
    w.dragAction = ACT_Create(0);
    if (w.dragAction >= 0) ACT_Add(w.dragAction, kDeviceMouse, kMouseLeft);
    w.rectX = 0;
    w.rectY = 0;
    w.rectW = g_screenW;
    w.rectH = g_screenH;
    w.used = true;
    w.armed = false;
    w.dragging = false;
    // Shifts the start so that the middle of the box lands on the given point. With x 400, boxX
    // -10 and boxW 100 the start becomes 400 - (-10 + 50) = 360, and the box runs from 350 to 450.
    if (centre) {
        w.startX -= desc.boxX + desc.boxW / 2;
        w.startY -= desc.boxY + desc.boxH / 2;
    }
    g_win.live[num] = std::move(w);
    return num;
}

void WIN_Delete(int num, bool releaseGraphics) {
    LiveWindow* w = Live(num, "WIN_Delete");
    if (!w) return;
    if (w->dragAction >= 0) ACT_Delete(w->dragAction);
    // Copied first, because the reset that follows wipes the window's own name.
    std::string resName = w->resName;
    *w = LiveWindow{};
    if (!releaseGraphics) return;
    // The slot is already cleared, so this finds only other windows; one that shares the resource
    // keeps the graphics loaded.
    for (const auto& other : g_win.live)
        if (other.used && other.resName == resName) return;
    WIN_DeleteGraphics(resName.c_str());
}

// Ends with the drag handling, so WIN_Input alone is for callers that want input without stepping
// the effects.
void WIN_Update(int num) {
    LiveWindow* w = Live(num, "WIN_Update");
    if (!w) return;
    if (!SdOf(*w, "WIN_Update")) return;
    for (CFX& fx : w->effects)
        if (fx.Update(-1.0f)) fx.Replay();
    WIN_Input(num);
}

void WIN_Input(int num) {
    LiveWindow* w = Live(num, "WIN_Input");
    if (!w) return;
    const WinSdRecord* sd = SdOf(*w, "WIN_Input");
    const ResRecord* res = sd ? ResOf(*w, "WIN_Input") : nullptr;
    if (!res) return;
    if (!INP_IsKeyHeld(kDeviceMouse, kMouseLeft)) g_win.pressTaken = false;

    int px = INP_GetMouseX(), py = INP_GetMouseY();
    bool over = PointerOver(*w, *sd, *res, px, py);
    if (w->dragAction < 0) return;

    if (ACT_IsDown(w->dragAction)) {
        if (!w->movable) return;
        // A press claimed elsewhere blocks a window that has only been armed, but does not
        // interrupt a drag already under way.
        if (g_win.pressTaken && !w->dragging) {
            w->armed = false;
            return;
        }
        // Moves by the pointer's change since the last update: from 100 to 107 adds 7 to the
        // start. Once armed, the pointer no longer has to be over the window, so a fast movement
        // does not lose it.
        if (w->armed) {
            w->dragging = true;
            w->startX += px - w->lastX;
            w->startY += py - w->lastY;
        } else if (over) {
            w->armed = true;
        } else {
            return;
        }
        // Updated both on arming and on every move; without it the same distance would be added
        // again each time.
        w->lastX = px;
        w->lastY = py;
    } else if (w->movable && w->armed) {
        // The borders are applied on release only, so a window may pass them during the drag and
        // jumps back when dropped.
        w->armed = false;
        w->dragging = false;
        WIN_CheckMovableBorders(num);
    }
}

// Returns 1 when drawn and 0 when the window or one of its records is not found. The dim tile is
// drawn first so that the elements lie over it.
int WIN_Draw(int num, int dim) {
    LiveWindow* w = Live(num, "WIN_Draw");
    if (!w) return 0;
    const WinSdRecord* sd = SdOf(*w, "WIN_Draw");
    const ResRecord* res = sd ? ResOf(*w, "WIN_Draw") : nullptr;
    if (!res) return 0;

    if (dim != 0) {
        int tile = g_win.dimTileSource ? g_win.dimTileSource() : -1;
        if (tile >= 0) {
            VID_SetSpriteColor(tile, K_ConfigInt(K_CFG_DIM_A), K_ConfigInt(K_CFG_DIM_R), K_ConfigInt(K_CFG_DIM_G),
                               K_ConfigInt(K_CFG_DIM_B));
            VID_Draw(tile, 0, 0, 0);
            // With dim 1 the tile gets its normal colour back; any other non-zero value leaves the
            // dim colour on that shared sprite.
            if (dim == 1) VID_ResetSpriteColor(tile);
        }
    }

    for (int j = 0; j < sd->count && j < static_cast<int>(w->resElements.size()); ++j) {
        const SdElement& el = sd->elements[j];
        if (!el.visible) continue;
        int index = w->resElements[j];
        if (index < 0 || index >= res->count) return 0;
        // The handle is taken from the resource record at each draw, so graphics that were
        // released and loaded again are picked up with their new ids.
        int sprite = res->elements[index].handle;
        if (sprite < 0) continue;  // the graphics were released under a live window
        VID_DrawFX(sprite, static_cast<float>(w->startX + el.x), static_cast<float>(w->startY + el.y),
                   w->effects[j]);
    }
    return 1;
}

int WIN_GetStartX(int num) {
    LiveWindow* w = Live(num, "WIN_GetStartX");
    return w ? w->startX : 0;
}

int WIN_GetStartY(int num) {
    LiveWindow* w = Live(num, "WIN_GetStartY");
    return w ? w->startY : 0;
}

// The position asked for is not always the one kept: with checkBorders set it is pushed back
// inside the allowed area.
void WIN_SetStartXY(int num, int x, int y) {
    LiveWindow* w = Live(num, "WIN_SetStartXY");
    if (!w) return;
    w->startX = x;
    w->startY = y;
    WIN_CheckMovableBorders(num);
}

// The left edge of the hit-shape box on screen, which differs from the start point whenever boxX
// is not 0. A failed lookup gives 0, which is also a possible position.
int WIN_GetDescX(int num) {
    LiveWindow* w = Live(num, "WIN_GetDescX");
    const WinSdRecord* sd = w ? SdOf(*w, "WIN_GetDescX") : nullptr;
    return sd ? w->startX + sd->boxX : 0;
}

int WIN_GetDescY(int num) {
    LiveWindow* w = Live(num, "WIN_GetDescY");
    const WinSdRecord* sd = w ? SdOf(*w, "WIN_GetDescY") : nullptr;
    return sd ? w->startY + sd->boxY : 0;
}

// Left edge plus width, so the first column past the box: start 100, boxX 5 and boxW 55 give 160.
int WIN_GetDescX2(int num) {
    LiveWindow* w = Live(num, "WIN_GetDescX2");
    const WinSdRecord* sd = w ? SdOf(*w, "WIN_GetDescX2") : nullptr;
    return sd ? w->startX + sd->boxX + sd->boxW : 0;
}

int WIN_GetDescY2(int num) {
    LiveWindow* w = Live(num, "WIN_GetDescY2");
    const WinSdRecord* sd = w ? SdOf(*w, "WIN_GetDescY2") : nullptr;
    return sd ? w->startY + sd->boxY + sd->boxH : 0;
}

void WIN_SetMovable(int num, bool movable) {
    LiveWindow* w = Live(num, "WIN_SetMovable");
    if (w) w->movable = movable;
}

// Breaks off the current drag where it stands, without the border check. The movable flag is
// untouched, so the window can be dragged again later.
void WIN_ForbidMovable(int num) {
    LiveWindow* w = Live(num, "WIN_ForbidMovable");
    if (!w) return;
    w->dragging = false;
    w->armed = false;
}

// Still false on the update that only arms the window; it turns true from the next one with the
// button down.
bool WIN_IsMovableWork(int num) {
    LiveWindow* w = Live(num, "WIN_IsMovableWork");
    return w && w->dragging;
}

// Works on the box, not the start point: with boxX -10 and area left 0, a start of 5 puts the box
// at -5 and is corrected to 10. Right and bottom come last, so a box larger than the area lines up
// with those edges: width 1000 in 800 ends at start -200 for boxX 0.
void WIN_CheckMovableBorders(int num) {
    LiveWindow* w = Live(num, "WIN_CheckMovableBorders");
    if (!w || !w->checkBorders) return;
    const WinSdRecord* sd = SdOf(*w, "WIN_CheckMovableBorders");
    if (!sd) return;
    if (w->startX + sd->boxX < w->rectX) w->startX = w->rectX - sd->boxX;
    if (w->startY + sd->boxY < w->rectY) w->startY = w->rectY - sd->boxY;
    if (w->startX + sd->boxX + sd->boxW > w->rectX + w->rectW) w->startX = w->rectX + w->rectW - sd->boxW - sd->boxX;
    if (w->startY + sd->boxY + sd->boxH > w->rectY + w->rectH) w->startY = w->rectY + w->rectH - sd->boxH - sd->boxY;
}

int WIN_LoadGraphics(const char* resName) {
    ResRecord* res = FindRes(resName ? resName : "");
    if (!res) {
        LOG_Print(LOG_ERROR, kTag, "WIN_LoadGraphics", "res window \"%s\" has not been found", resName ? resName : "");
        return 0;
    }
    // A repeated call adds no further holds, so one WIN_DeleteGraphics undoes any number of loads.
    if (res->loaded) return 1;
    for (int i = 0; i < res->count; ++i) {
        ResElement& e = res->elements[i];
        if (e.handle >= 0) continue;  // kept from an earlier attempt that failed further on
        int id = VID_LoadSprite(e.sprite.c_str());
        if (id < 0) {
            LOG_Print(LOG_ERROR, kTag, "WIN_LoadGraphics", "sprite \"%s\" has not been loaded", e.sprite.c_str());
            // Sprites loaded before the failure keep their handles and holds; a new attempt goes
            // on from there, and WIN_DeleteGraphics releases them.
            return 0;
        }
        e.handle = id;
        // One hold per element, so a sprite used twice in the same window counts twice, matching
        // the release of each element.
        g_win.spriteUses[e.sprite] += 1;
    }
    res->loaded = true;
    return 1;
}

// Does not check for live windows that use the resource; they stay in place and WIN_Draw skips
// their elements until the graphics are loaded again.
int WIN_DeleteGraphics(const char* resName) {
    ResRecord* res = FindRes(resName ? resName : "");
    if (!res) {
        LOG_Print(LOG_ERROR, kTag, "WIN_DeleteGraphics", "res window \"%s\" has not been found",
                  resName ? resName : "");
        return 0;
    }
    // Also the sprites of a load that failed half way, which would otherwise stay for the run.
    for (int i = 0; i < res->count; ++i)
        if (res->elements[i].handle >= 0) ReleaseSprite(res->elements[i]);
    res->loaded = false;
    return 1;
}

void WIN_SetPressTaken(bool taken) { g_win.pressTaken = taken; }

bool WIN_IsPressTaken() { return g_win.pressTaken; }

void WIN_SetDimTileSource(std::function<int()> source) { g_win.dimTileSource = std::move(source); }
