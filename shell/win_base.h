// The base of every dialog window: a live engine window with the game's controls placed on it, an
// opening and a closing effect (no input while either runs), a particle group, Escape as cancel
// and at most one modal child, which gets the whole frame while it is open. The result reaches the
// owner's callback when the closing effect ends. The owner keeps the window in a shared pointer,
// runs its Update instead of its own input each frame while it is open and lets it go once
// IsClosed answers true; a window shown as a child is let go by its parent the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx.h"
#include "engine/ps_group.h"
#include "shell/drawable.h"
#include "shell/orb_act.h"
#include "shell/renderable.h"

class TGuiControl;

namespace DialogResult {
enum type : int {
    None = -1,  // no result yet; set when the window is shown
    Ok = 0,
    Cancel = 1,  // also Escape's result
    Yes = 2,
    No = 3,
};
}  // namespace DialogResult

// Told the result and the window's result data; owners bind one of their member functions.
using DialogCallback = std::function<void(DialogResult::type result, void* data)>;

class WinBase : public TRenderable {
public:
    // Opens the engine window at its described start point, centred on it. Throws
    // KWindowCreationError with the resource name when the engine can't open it. An empty
    // effect name means none.
    WinBase(const std::string& resName, const std::string& openFx, const std::string& closeFx);
    WinBase(const WinBase&) = delete;
    WinBase& operator=(const WinBase&) = delete;

    // One frame: the running effect, else the child, else cancel, the drag, the controls and
    // Process.
    virtual void Update();

protected:
    // Drawn before the engine window, after it (under the controls), and over the controls and
    // the particle group.
    virtual void RenderBeforeWindow() {}
    virtual void RenderBeforeControls() {}
    virtual void RenderOverControls() {}
    // The derived window's own logic; runs only while the window is open and has no child.
    virtual void Process() = 0;

public:
    ~WinBase() override;
    // Starts the opening effect, clears the result and the closed state, resets the controls.
    virtual void OnShow();
    // Whether Escape may close the window.
    virtual bool MayCancel() { return true; }
    // Starts the closing effect; without one the window is closed and its result told at once.
    virtual void Close();
    virtual void* GetResultData() { return nullptr; }

    // The five arguments are ignored: a window draws at its own place, a child over its parent.
    void Render(float x, float y, float angle, float hscale, float vscale) override;

    bool IsClosed() const { return closed_; }
    bool IsClosing() const { return closing_; }
    int GetResult() const { return result_; }
    TPointF GetPos() const;
    void SetPos(int x, int y);
    // Update sets this again every frame (not over a control), so a window that must never move
    // stops drags itself.
    void SetMovable(bool movable);
    void SetDim(int dim) { dim_ = dim; }
    // Places the control at the window's start point plus its local position. Not owned.
    void AddControl(TGuiControl* control);
    void RenderControls();
    // The window becomes the modal child (replacing any other) and is shown.
    void SetChild(std::shared_ptr<WinBase> child);
    const std::shared_ptr<WinBase>& GetChild() const { return child_; }
    void SetCallback(DialogCallback callback) { callback_ = std::move(callback); }
    // While an effect runs, its colour goes on the colour stack; the caller pops it.
    void PushFxColor();
    // A child's result handler: a yes closes this window with yes too; anything else leaves it open.
    void CloseWithYes(DialogResult::type result, void* data);

    int GetWindow() const { return window_; }

protected:
    TPsGroup& GetPsGroup() { return psGroup_; }
    void SetResult(DialogResult::type result) { result_ = result; }

private:
    // Calls the callback once per showing.
    void DeliverResult();
    // Every control at the window's start point plus its local position.
    void PlaceControls();
    // In the frame a left press begins over a control the press is the control's: the window
    // under it must not start a drag when the pointer leaves the control with the button held.
    void ClaimPressOnControl(bool overControl);

    int window_ = -1;
    int result_ = DialogResult::None;
    bool closed_ = false;
    bool closing_ = false;
    bool delivered_ = false;
    bool leftHeld_ = false;
    int dim_ = 0;
    std::vector<TGuiControl*> controls_;
    std::string openFx_;
    std::string closeFx_;
    CFX fx_;
    TPsGroup psGroup_;
    std::shared_ptr<WinBase> child_;
    ORB_Act cancel_;
    DialogCallback callback_;
};
