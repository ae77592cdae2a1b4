// Flying objects: short-lived visuals that need no follow-up (a rising score text, a sprite
// crossing the screen, a field effect). They live in plain lists; each frame the owner calls
// UpdateFlyObjectList, which updates and draws every object and deletes the finished ones, so a
// finished object is drawn in its last frame and never stays in the list. An object may add to or
// destroy its own list while the list runs; nothing is deleted under the object that runs.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/fx.h"

class TGuiControl;
class TSprite;

class TFlyObject {
public:
    virtual ~TFlyObject() = default;
    // One frame: update and draw.
    virtual void UpdateAndDraw() = 0;
    // True when the object may be deleted.
    virtual bool IsFinished() = 0;
};

class TFlySprite : public TFlyObject {
public:
    TFlySprite(std::shared_ptr<TSprite> sprite, const CFX& fx) : sprite_(std::move(sprite)), fx_(fx) {}
    void UpdateAndDraw() override;
    bool IsFinished() override { return fx_.IsOver(); }

private:
    std::shared_ptr<TSprite> sprite_;
    CFX fx_;
};

class TFlyText : public TFlyObject {
public:
    TFlyText(std::shared_ptr<TGuiControl> text, const CFX& fx) : text_(std::move(text)), fx_(fx) {}
    void UpdateAndDraw() override;
    bool IsFinished() override { return fx_.IsOver(); }

private:
    std::shared_ptr<TGuiControl> text_;
    CFX fx_;
};

// A copy of the effect in the state it is in; the caller owns the object.
std::unique_ptr<TFlyObject> CreateFlySprite(std::shared_ptr<TSprite> sprite, const CFX& fx);
std::unique_ptr<TFlyObject> CreateFlyText(std::shared_ptr<TGuiControl> text, const CFX& fx);

// An ordered list of owned flying objects; no entry is ever empty between calls.
class TFlyObjectList {
public:
    TFlyObjectList() = default;
    TFlyObjectList(const TFlyObjectList&) = delete;
    TFlyObjectList& operator=(const TFlyObjectList&) = delete;
    ~TFlyObjectList() = default;

    // Appended at the end; an object added while the list runs gets its first frame at the next
    // call. An empty pointer adds nothing.
    void Add(std::unique_ptr<TFlyObject> object);
    std::size_t Size() const { return objects_.size(); }
    bool IsEmpty() const { return objects_.empty(); }

private:
    friend void UpdateFlyObjectList(TFlyObjectList& list);
    friend void DestroyFlyObjectList(TFlyObjectList& list);

    std::vector<std::unique_ptr<TFlyObject>> objects_;
    bool running_ = false;
    // What DestroyFlyObjectList took away while the list ran; deleted when the run ends.
    std::vector<std::unique_ptr<TFlyObject>> destroyed_;
    bool destroyedWhileRunning_ = false;
};

// One frame of every object in list order; finished ones are deleted, the rest keep their order.
void UpdateFlyObjectList(TFlyObjectList& list);
// Deletes every object and frees the list's storage.
void DestroyFlyObjectList(TFlyObjectList& list);
