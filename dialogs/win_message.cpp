#include "dialogs/win_message.h"

WinMessage::WinMessage() : WinBase("WINDOW_MESSAGE", "window_open", "window_close"), ok_("win_message_ok") {
    AddControl(&ok_);
}

void WinMessage::SetText(const std::string& textName) { text_.Set(textName, *this); }

void WinMessage::Process() {
    text_.Follow(*this);
    // The result stays as OnShow left it: nothing was asked.
    if (ok_.IsClicked()) Close();
}

void WinMessage::RenderOverControls() { text_.Render(); }
