#include "shell/win_base.h"

#include "engine/input.h"
#include "engine/window.h"
#include "shell/color.h"
#include "shell/engine_errors.h"
#include "shell/gui_control.h"

namespace {

constexpr int kCancelRepeatMs = 100;
constexpr int kEscapeKey = 0;
constexpr float kNotGiven = -1000.0f;
constexpr float kOwnPosition = -10000.0f;

}  // namespace

WinBase::WinBase(const std::string& resName, const std::string& openFx, const std::string& closeFx)
    : cancel_(ORB_Act::kReleased, kCancelRepeatMs) {
    window_ = WIN_Add(resName.c_str(), kWinNotGiven, kWinNotGiven, true);
    if (window_ == -1) throw KWindowCreationError(resName);
    openFx_ = openFx;
    closeFx_ = closeFx;
    cancel_.AddKey(kDeviceKeyboard, kEscapeKey);
    dim_ = 0;
}

WinBase::~WinBase() { WIN_Delete(window_, true); }

void WinBase::OnShow() {
    if (!openFx_.empty()) fx_.StartByName(openFx_, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    closing_ = false;
    closed_ = false;
    delivered_ = false;
    result_ = DialogResult::None;
    for (TGuiControl* control : controls_) control->Reset();
}

void WinBase::Close() {
    if (closed_) return;
    if (!closeFx_.empty()) {
        fx_.StartByName(closeFx_, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        closing_ = true;
        // An effect that is over at once (one missing from the data) would never be stepped to
        // its end: the window would stay closing for good.
        if (!fx_.IsOver()) return;
        closing_ = false;
    }
    // Without a closing effect the result still has to reach the owner, who lets the window go
    // as soon as it reports closed.
    closed_ = true;
    DeliverResult();
}

void WinBase::DeliverResult() {
    if (delivered_) return;
    delivered_ = true;
    if (!callback_) return;
    // A copy: the callback may replace itself (SetCallback) while it runs.
    DialogCallback callback = callback_;
    callback(static_cast<DialogResult::type>(result_), GetResultData());
}

void WinBase::Update() {
    if (!fx_.IsOver()) {
        fx_.Update(-1.0f);
        if (fx_.IsOver() && closing_) {
            closed_ = true;
            closing_ = false;
            DeliverResult();
        }
        return;
    }
    // Closed stays closed, without input, until it is shown again.
    if (closed_) return;

    if (child_) {
        // The child's callback may replace the child (SetChild): this reference keeps the running
        // child alive until its Update returns, and only that child is let go.
        std::shared_ptr<WinBase> child = child_;
        child->Update();
        if (child->IsClosed() && child_ == child) child_.reset();
        return;
    }

    if (cancel_.IsTriggered() && MayCancel()) {
        result_ = DialogResult::Cancel;
        Close();
    }
    if (closing_ || closed_) return;

    bool overControl = false;
    for (TGuiControl* control : controls_)
        if (control->IsCovered()) overControl = true;
    WIN_SetMovable(window_, !overControl);
    ClaimPressOnControl(overControl);

    WIN_Update(window_);
    for (TGuiControl* control : controls_) control->Update();
    Process();
}

void WinBase::ClaimPressOnControl(bool overControl) {
    bool held = INP_IsKeyHeld(kDeviceMouse, kMouseLeft);
    if (held && !leftHeld_ && overControl) WIN_SetPressTaken(true);
    leftHeld_ = held;
}

void WinBase::Render(float, float, float, float, float) {
    PlaceControls();
    bool tinted = !fx_.IsOver();
    if (tinted) PushFxColor();
    RenderBeforeWindow();
    WIN_Draw(window_, dim_);
    RenderBeforeControls();
    RenderControls();
    psGroup_.Update();
    psGroup_.Draw();
    RenderOverControls();
    if (tinted) ColorStack_Pop();
    if (child_) child_->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 0.0f);
}

TPointF WinBase::GetPos() const {
    return {static_cast<float>(WIN_GetStartX(window_)), static_cast<float>(WIN_GetStartY(window_))};
}

void WinBase::SetPos(int x, int y) { WIN_SetStartXY(window_, x, y); }

void WinBase::SetMovable(bool movable) { WIN_SetMovable(window_, movable); }

void WinBase::AddControl(TGuiControl* control) {
    TPointF at = GetPos();
    control->SetPos(at.x + control->GetLocalX(), at.y + control->GetLocalY());
    controls_.push_back(control);
}

void WinBase::PlaceControls() {
    TPointF at = GetPos();
    for (TGuiControl* control : controls_) control->SetPos(at.x + control->GetLocalX(), at.y + control->GetLocalY());
}

void WinBase::RenderControls() {
    for (TGuiControl* control : controls_) control->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 0.0f);
}

void WinBase::SetChild(std::shared_ptr<WinBase> child) {
    child_ = std::move(child);
    if (child_) child_->OnShow();
}

void WinBase::PushFxColor() {
    if (fx_.IsOver()) return;
    ColorStack_Push(fx_.GetColorA(), fx_.GetColorR(), fx_.GetColorG(), fx_.GetColorB());
}

void WinBase::CloseWithYes(DialogResult::type result, void* /*data*/) {
    if (result != DialogResult::Yes) return;
    result_ = DialogResult::Yes;
    Close();
}
