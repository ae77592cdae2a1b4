/*
 * Supplies the shared name-entry window with the rename window's own control names.
 */
#include "dialogs/win_rename.h"

WinRename::WinRename()
    : WinInputName("win_rename_text", "win_rename_button_ok", "win_rename_button_cancel", "win_rename_edit_input") {}
