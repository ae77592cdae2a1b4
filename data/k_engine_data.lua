-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)
--   TEXTURES              texture name -> picture file, loaded with the first sprite that uses it
--   SPRITES               sprite name -> description list (below)

version = {
  DATA = {
    version = "1.0.0 build 1.2026.12.19",
  },
}

-- The user's screen.lua assigns screen.SCREEN; the table must exist for it.
screen = {}

-- TEXTURES["name"] = "file"  (any picture format the graphics service loads, relative to the game folder)
TEXTURES = {
}

-- SPRITES["name"] = one of two forms.
-- With a texture:
--   { texture, x, y, w, h, frames, counter_fx, blend, draw_x, draw_y, line_fx, hot_x, hot_y }
--   frames are laid out from (x, y) left to right, wrapping at the texture's right edge;
--   counter_fx: a number n animates the frames by the inline counter "___SCNT_<n>_<frames>_",
--   a text names an FX entry, "" none; blend: 1 colour multiply + alpha add, 2 colour add +
--   alpha blend, 3 colour add + alpha add, anything else colour multiply + alpha blend;
--   line_fx: an FX entry that moves the sprite, "" none; hot_x, hot_y in pixels or a code:
--   -1000 or -1002 top left, -1001 centre, -1003 top right, -1004 bottom left, -1005 bottom right.
-- Without a texture:
--   { "", w, h, a, r, g, b (top left), a, r, g, b (top right), a, r, g, b (bottom right),
--     a, r, g, b (bottom left) }   -- -1000 stands for 255
SPRITES = {
}
