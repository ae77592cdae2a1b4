/*
 * Keeps one table from type number to creator and builds elements through it.
 * RegisterElementCreators must run before the first Create, which otherwise returns null.
 */
#include "play/element_factory.h"

#include <map>
#include <utility>

namespace {
std::map<int, ElementCreator>& Creators() {
    static std::map<int, ElementCreator> creators;
    return creators;
}
}  // namespace

void ElementFactory::Register(int type, ElementCreator creator) { Creators()[type] = std::move(creator); }

std::unique_ptr<TElement> ElementFactory::Create(int type, int a, int b) {
    auto found = Creators().find(type);
    // Calling an empty std::function would throw, so a type registered with one counts as having
    // no creator.
    if (found == Creators().end() || !found->second) return nullptr;
    return found->second(a, b);
}

void RegisterElementCreators() {
    ElementFactory::Register(kElementBasic, TCreator2<TElementBasic>());
    ElementFactory::Register(kElementBox, TCreator2<TElementBox>());
    ElementFactory::Register(kElementStone, TCreator2<TElementStone>());
    ElementFactory::Register(kElementBorder, TCreator2<TElementBorder>());
}
