-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)
--   TEXTURES              picture files by texture name
--   SPRITES, FONTS        sprites and bitmap fonts; the generated fonts are added at the end

version = {
  DATA = {
    version = "1.0.0 build 1.2026.12.19",
  },
}

-- The user's screen.lua assigns screen.SCREEN; the table must exist for it.
screen = {}

-- Pictures by name (file paths from the data folder). Everything under media/ is made by the
-- build from media.lua; see its header for what each picture holds.
TEXTURES = {
  bg_shop = "media/bg_shop.png",          -- 800x600 main background
  elements = "media/elements.png",        -- 6 frames of 40x40: red, orange, yellow, green, blue, purple
  element_glow = "media/element_glow.png",
  sparkle = "media/sparkle.png",          -- 8 frames of 32x32
  button_main = "media/button_main.png",  -- 200x52 cells: row 1 idle + 3 hover, row 2 2 press + disabled
  button_small = "media/button_small.png",-- 120x36 cells, same layout
  button_round = "media/button_round.png",-- 48x48 cells, same layout
  win_frame = "media/win_frame.png",      -- 96x96 frame cut in 32x32 ninths
  win_dialog = "media/win_dialog.png",    -- 420x300 whole window
  panel_dark = "media/panel_dark.png",
  plate_counter = "media/plate_counter.png",
  cursor_menu = "media/cursor_menu.png",  -- 32x32, tip at (2, 2)
  cursor_bonus = "media/cursor_bonus.png",-- 4 frames of 32x32, points at (7, 7)
  potions = "media/potions.png",          -- 4 frames of 48x48
  spell_icons = "media/spell_icons.png",  -- 4 frames of 48x48
  device_orb = "media/device_orb.png",
  portraits = "media/portraits.png",      -- 4 frames of 72x72
}

SPRITES = {}
FONTS = {}

-- Keep this block last: it adds the generated fonts' atlases, glyph sprites and glyph data to
-- the tables above, leaving any entry written here by hand alone. Without the generated file
-- (media not built) the engine data still loads and the fonts are simply missing.
do
  local ok, generated = pcall(dofile, "media/fonts.lua")
  if ok and type(generated) == "table" then
    for _, name in ipairs({ "TEXTURES", "SPRITES", "FONTS" }) do
      local into = _G[name]
      for key, value in pairs(generated[name] or {}) do
        if into[key] == nil then into[key] = value end
      end
    end
  end
end
