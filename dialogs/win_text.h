// The text a message or question window shows: an entry of the engine data's "gui" TEXTS named by
// the owner, placed by its local position from the window's corner and kept there when the window
// is dragged. The window draws it over its controls.
#pragma once

#include <memory>
#include <string>

#include "shell/gui_controls.h"

class WinBase;

class TWinText {
public:
    // Replaces the text with the entry of that name, placed on the window.
    void Set(const std::string& textName, const WinBase& window);
    // Once a frame, before the window draws.
    void Follow(const WinBase& window);
    void Render();

    const TGuiText* Get() const { return text_.get(); }

private:
    std::unique_ptr<TGuiText> text_;
};
