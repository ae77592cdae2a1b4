// A new name for the selected player; SetText puts the old one into the edit box.
#pragma once

#include "dialogs/win_input_name.h"

class WinRename : public WinInputName {
public:
    WinRename();
};
