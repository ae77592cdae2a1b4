/*
 * Load turns a Lua list into items, and Render draws them in list order, each offset from one
 * point.
 */
#include "shell/picture.h"

#include "shell/lua_file.h"
#include "shell/sprite_object.h"

void TPicture::Load(const LuaValue& list) {
    int n = list.Length();
    items_.clear();
    // Sized before the reads: after a throw the entries not reached remain as empty items.
    items_.resize(n > 0 ? static_cast<size_t>(n) : 0);
    for (int i = 1; i <= n; ++i) {
        LuaValue entry = list.Index(i);
        Item& item = items_[static_cast<size_t>(i - 1)];
        item.x = entry.Field("x").ToFloat();
        item.y = entry.Field("y").ToFloat();
        item.angle = entry.Field("angle").ToFloat();
        item.hscale = entry.Field("hscale").ToFloat();
        item.vscale = entry.Field("vscale").ToFloat();
        // Set last, so an entry whose read throws has no sprite and Render skips it.
        item.sprite = CreateSpriteObject(entry.Field("image").ToString());
    }
}

void TPicture::Render(float x, float y) {
    ScopedColor tint(color_);
    for (const Item& item : items_)
        if (item.sprite) item.sprite->Draw(x + item.x, y + item.y, item.angle, item.hscale, item.vscale);
}
