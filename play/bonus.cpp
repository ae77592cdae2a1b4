#include "play/bonus.h"

#include <map>
#include <utility>

#include "play/field_event.h"
#include "shell/sprite_object.h"

namespace {
std::map<int, BonusCreator>& Creators() {
    static std::map<int, BonusCreator> creators;
    return creators;
}
}  // namespace

// Every kind's constructor sets its own picture.
TBonus::TBonus() = default;

TBonus::~TBonus() = default;

void TBonus::Render(float x, float y, float angle, float hscale, float vscale) {
    if (visual_) visual_->Draw(x, y, angle, hscale, vscale);
}

bool TBonus::Update(int ms) {
    if (livetime_ > 0) {
        livetime_ -= ms;
        return false;
    }
    OnEvent(FieldEvent::BonusExpired, 0);
    return true;
}

void BonusFactory::Register(int kind, BonusCreator creator) { Creators()[kind] = std::move(creator); }

std::unique_ptr<TBonus> CreateBonus(int kind, int param) {
    auto found = Creators().find(kind);
    if (found == Creators().end() || !found->second) return nullptr;
    return found->second(param);
}
