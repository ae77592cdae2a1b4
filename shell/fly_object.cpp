#include "shell/fly_object.h"

#include <algorithm>

#include "shell/action_queue.h"
#include "shell/gui_control.h"
#include "shell/sprite_object.h"

namespace {

constexpr float kFrameTime = -1.0f;

using ObjectVector = std::vector<std::unique_ptr<TFlyObject>>;

}  // namespace

void TFlySprite::UpdateAndDraw() {
    fx_.Update(kFrameTime);
    if (!sprite_) return;
    SetSpriteColorFromFx(*sprite_, fx_);
    DrawSpriteWithFx(*sprite_, fx_);
}

void TFlyText::UpdateAndDraw() {
    fx_.Update(kFrameTime);
    if (!text_) return;
    SetControlColorFromFx(*text_, fx_);
    DrawSpriteWithFx(*text_, fx_);
}

std::unique_ptr<TFlyObject> CreateFlySprite(std::shared_ptr<TSprite> sprite, const CFX& fx) {
    return std::make_unique<TFlySprite>(std::move(sprite), fx);
}

std::unique_ptr<TFlyObject> CreateFlyText(std::shared_ptr<TGuiControl> text, const CFX& fx) {
    return std::make_unique<TFlyText>(std::move(text), fx);
}

void TFlyObjectList::Add(std::unique_ptr<TFlyObject> object) {
    if (object) objects_.push_back(std::move(object));
}

void UpdateFlyObjectList(TFlyObjectList& list) {
    if (list.running_) return;  // stepped again from inside one of its objects
    // Ends the run however it ends, an object's error included.
    struct RunScope {
        TFlyObjectList& list;
        ~RunScope() {
            list.running_ = false;
            std::erase_if(list.objects_, [](const std::unique_ptr<TFlyObject>& o) { return !o; });
            ObjectVector doomed;
            doomed.swap(list.destroyed_);
        }
    } scope{list};
    list.running_ = true;
    list.destroyedWhileRunning_ = false;

    // Objects appended from inside the run lie beyond the count and wait for the next call.
    const std::size_t count = list.objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TFlyObject* object = list.objects_[i].get();
        object->UpdateAndDraw();
        bool finished = !list.destroyedWhileRunning_ && object->IsFinished();
        if (list.destroyedWhileRunning_) return;
        if (finished) {
            // Taken out of the entry first: the object's destructor may add to the list.
            std::unique_ptr<TFlyObject> finished = std::move(list.objects_[i]);
        }
    }
}

void DestroyFlyObjectList(TFlyObjectList& list) {
    if (list.running_) {
        // The object that runs is deleted when the run ends, with the others.
        for (std::unique_ptr<TFlyObject>& object : list.objects_) list.destroyed_.push_back(std::move(object));
        list.objects_.clear();
        list.destroyedWhileRunning_ = true;
        return;
    }
    ObjectVector doomed;
    doomed.swap(list.objects_);
}
