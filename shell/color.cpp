/*
 * Keeps the nested tints that share the engine's global colour, and converts packed ARGB to floats
 * and back. Each entry holds the tint in force at its depth, so a pop only has to reapply the new
 * top, or leave the colour reset when none remains.
 */
#include "shell/color.h"

#include <vector>

#include "engine/video.h"

namespace {

std::vector<TColor> g_colorStack;

void ApplyTop() {
    const TColor& top = g_colorStack.back();
    VID_SetGlobalColor(top.a, top.r, top.g, top.b);
}

std::uint32_t PackedChannel(float value, int shift) {
    std::uint32_t byte = 0;  // below 0, and NaN
    // Limits are checked before the cast, which is undefined for floats out of range; 0.5 gives
    // 127.
    if (value >= 1.0f)
        byte = 255;
    else if (value > 0.0f)
        byte = static_cast<std::uint32_t>(value * 255.0f);
    return byte << shift;
}

float UnpackedChannel(std::uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

}  // namespace

void ColorStack_Push(int a, int r, int g, int b) {
    TColor pushed(a, r, g, b);
    // Over a top with alpha 128, pushing alpha 200 stores that top again, while alpha 100 replaces
    // it.
    if (!g_colorStack.empty()) {
        VID_ResetGlobalColor();
        // The whole entry is kept or replaced; channels are never mixed.
        if (g_colorStack.back().a < a) pushed = g_colorStack.back();
    }
    g_colorStack.push_back(pushed);
    ApplyTop();
}

void ColorStack_Pop() {
    if (g_colorStack.empty()) return;
    g_colorStack.pop_back();
    VID_ResetGlobalColor();
    if (!g_colorStack.empty()) ApplyTop();
}

int ColorStack_Depth() { return static_cast<int>(g_colorStack.size()); }

hgeColorRGB::hgeColorRGB(std::uint32_t argb)
    : a(UnpackedChannel(argb, 24)), r(UnpackedChannel(argb, 16)), g(UnpackedChannel(argb, 8)),
      b(UnpackedChannel(argb, 0)) {}

std::uint32_t hgeColorRGB::ToArgb() const {
    return PackedChannel(a, 24) | PackedChannel(r, 16) | PackedChannel(g, 8) | PackedChannel(b, 0);
}
