#include "dialogs/win_message.h"

namespace {

constexpr float kOwnPosition = -10000.0f;

}  // namespace

WinMessage::WinMessage() : WinBase("WINDOW_MESSAGE", "window_open", "window_close"), ok_("win_message_ok") {
    AddControl(&ok_);
}

void WinMessage::SetText(const std::string& textName) {
    text_ = std::make_shared<TGuiText>(textName);
    PlaceText();
}

void WinMessage::PlaceText() {
    TPointF at = GetPos();
    text_->SetPos(at.x + text_->GetLocalX(), at.y + text_->GetLocalY());
}

void WinMessage::Process() {
    if (text_) PlaceText();
    // The result stays as OnShow left it: nothing was asked.
    if (ok_.IsClicked()) Close();
}

void WinMessage::RenderOverControls() {
    if (text_) text_->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 1.0f);
}
