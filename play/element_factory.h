// Elements by type number: the level's predefined elements and the refill make them here. Filled
// once at start-up; a type without a creator makes nothing.
#pragma once

#include <functional>
#include <memory>

#include "play/elements.h"

using ElementCreator = std::function<std::unique_ptr<TElement>(int a, int b)>;

// A creator that calls the class's constructor with its two ints.
template <class T>
struct TCreator2 {
    std::unique_ptr<TElement> operator()(int a, int b) const { return std::make_unique<T>(a, b); }
};

namespace ElementFactory {
// Replaces an earlier creator of the type.
void Register(int type, ElementCreator creator);
// None when no creator is registered for the type.
std::unique_ptr<TElement> Create(int type, int a, int b);
}  // namespace ElementFactory

// Basic 0, box 1, stone 2, border 3.
void RegisterElementCreators();
