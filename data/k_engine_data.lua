-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)
--   FX                    effects by name: curves, motion, frame counters (see the FX section)
--   sounds, sounds_lang   sounds by name (SOUNDS): { file, type, loop, volume }; type 0 effect,
--                         1 looped sample and 2 music module (both in the music volume group)
--   TEXTURES              texture name -> picture file, loaded with the first sprite that uses it
--   SPRITES               sprite name -> description list (below)
--   windows_res           resource windows: named sets of window pieces, each a sprite with hit shapes
--   windows_sd            described windows: pieces of one resource window placed at offsets, the
--                         start point and whether the player may drag the window (see the windows section)
--   FONTS                 bitmap fonts by name: glyph sprite, advances, kernings and the UTF-16
--                         character map; made by the media build and added at the end of this file
--   gui, gui_ld           control descriptions: the shared looks (gui) and the placed controls
--                         that name them (gui_ld), one subtable per kind (BUTTONS, TEXTS, ...)
--   texts                 the wording the player reads, by subject (DIALOGS, ...)
--   cursors               mouse pointers by name (cursors.CURSORS): { sprite, hot_x, hot_y, system }
--   ps                    particle systems: sprites (COMMON), sources (SOURCE_PS) made of the
--                         particle files in particles/, and the named originals (ORIGINAL_PS)

version = {
  DATA = {
    version = "1.0.0 build 1.2026.12.19",
  },
}

-- The user's screen.lua assigns screen.SCREEN; the table must exist for it.
screen = {}

-- Effects. Each entry is optional in every key:
--   stopflags  1: over when `lifetime` (ms) has passed; 2: over when the motion ends (both: either)
--   restarts   how many times it starts again when over; -1 for ever
--   motion     {type = 1 line p1,p2 -> p3,p4 | 2 heading curve | 3 path through start_path offsets
--              | 4 random arc (rmin, rmax, angle_dir, angle_spread), data = {...}}
--   pos        the start parameters used where a caller passes -1000
--   velocity (px/s), angle (deg), hscale, vscale (follows hscale when missing), color_a/r/g/b: curves
--   pause      a curve of the time rate; counter: a frame counter list
-- A curve: {type = 1 linear | 2 integral of it, param = 0 time in ms | 1 motion progress in %,
--           period = repeat length, data = {x, y, y2, ...}} (each value drawn between y and y2;
--           -10000 repeats the previous value). Times below are in ms unless a curve says param 1.
FX = {
  -- The name sprites and images carry when they have no effect: nothing moves or changes.
  no_fx = {},

  -- Dialog windows fade in with a slight grow, and out with a slight shrink.
  window_open = {
    stopflags = 1, lifetime = 250,
    color_a = {type = 1, param = 0, data = {0, 0, 0, 250, 255, 255}},
    hscale = {type = 1, param = 0, data = {0, 0.92, 0.92, 250, 1, 1}},
  },
  window_close = {
    stopflags = 1, lifetime = 200,
    color_a = {type = 1, param = 0, data = {0, 255, 255, 200, 0, 0}},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 200, 0.92, 0.92}},
  },

  -- Sparkles that run once round a window's frame from its corner (p1, p2) back to it (p3, p4).
  -- Three sizes of frame; the speed keeps each lap near two thirds of a second.
  win_ps_appear = {
    stopflags = 2,
    motion = {type = 3, data = {start_path = {420, 0, 420, 300, 0, 300}}},
    velocity = {type = 1, param = 0, data = {0, 2200, 2200}},
  },
  win_medium_ps_appear = {
    stopflags = 2,
    motion = {type = 3, data = {start_path = {540, 0, 540, 420, 0, 420}}},
    velocity = {type = 1, param = 0, data = {0, 2900, 2900}},
  },
  win_big_ps_appear = {
    stopflags = 2,
    motion = {type = 3, data = {start_path = {720, 0, 720, 540, 0, 540}}},
    velocity = {type = 1, param = 0, data = {0, 3800, 3800}},
  },

  -- Screen changes: the full-screen tile's alpha goes to dark, or back to light.
  SCRCONV_FADING_DARK = {
    stopflags = 1, lifetime = 400, pos = {0, 0, 0, 0},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 400, 255, 255}},
  },
  SCRCONV_FADING_LIGHT = {
    stopflags = 1, lifetime = 400, pos = {0, 0, 0, 0},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 400, 0, 0}},
  },
  -- The halos over those fades: the dark one gathers while the picture goes, the light one
  -- lets go as the picture comes back.
  SCRCONV_HALO_DARK = {
    stopflags = 1, lifetime = 400,
    color_a = {type = 1, param = 0, data = {0, 0, 0, 250, 255, 255}},
  },
  SCRCONV_HALO_LIGHT = {
    stopflags = 1, lifetime = 400,
    color_a = {type = 1, param = 0, data = {0, 255, 255, 400, 0, 0}},
  },

  -- General purpose, for anything that comes, goes or calls for attention.
  appear = {
    stopflags = 1, lifetime = 300,
    color_a = {type = 1, param = 0, data = {0, 0, 0, 300, 255, 255}},
  },
  disappear = {
    stopflags = 1, lifetime = 300,
    color_a = {type = 1, param = 0, data = {0, 255, 255, 300, 0, 0}},
  },
  -- A soft heartbeat that never ends by itself: its owner stops it.
  pulse = {
    hscale = {type = 1, param = 0, period = 900, data = {0, 1, 1, 450, 1.08, 1.08, 900, 1, 1}},
  },
  -- Grows from nothing past its size and settles back, fading in on the way.
  pop_in = {
    stopflags = 1, lifetime = 280,
    hscale = {type = 1, param = 0, data = {0, 0, 0, 180, 1.15, 1.15, 280, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 120, 255, 255}},
  },
  -- Straight flight from (p1, p2) to (p3, p4), speeding up; fades out over the last fifth.
  fly_to = {
    stopflags = 2,
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 300, 300, 500, 1200, 1200}},
    color_a = {type = 1, param = 1, data = {0, 255, 255, 80, 255, 255, 100, 0, 0}},
  },
  -- Flight on a bow to one side, a little different each time.
  fly_arc = {
    stopflags = 2,
    motion = {type = 4, data = {rmin = 0.2, rmax = 0.4, angle_dir = 90, angle_spread = 40}},
    velocity = {type = 1, param = 0, data = {0, 700, 700}},
  },
  -- Hops up before heading for (p3, p4), shrinking as it arrives.
  fly_path = {
    stopflags = 2,
    motion = {type = 3, data = {start_path = {0, -80}}},
    velocity = {type = 1, param = 0, data = {0, 500, 500, 400, 900, 900}},
    hscale = {type = 1, param = 1, data = {0, 1, 1, 70, 1, 1, 100, 0.6, 0.6}},
  },

  -- The field. Cell effects give offsets from the cell's centre, so those without a motion start
  -- at (0, 0); the cell is busy while one runs.
  -- A fall from (0, -40 * rows) into the cell, speeding up.
  element_fall = {
    stopflags = 2,
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 260, 260, 300, 900, 900}},
  },
  -- A new element pops into its hole.
  random_element_appear = {
    stopflags = 1, lifetime = 260, pos = {0, 0, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 0.2, 0.2, 180, 1.12, 1.12, 260, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 120, 255, 255}},
  },
  -- A new box or stone settles down into its cell from a little above and larger.
  box_appear = {
    stopflags = 1, lifetime = 360, pos = {0, 0, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 1.5, 1.5, 360, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 200, 255, 255}},
  },
  stone_appear = {
    stopflags = 1, lifetime = 420, pos = {0, 0, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 1.7, 1.7, 420, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 240, 255, 255}},
  },
  -- A recolour turns the element like a coin: narrowing to an edge, then widening with its new
  -- colour (the vertical scale stays).
  element_recolor_1 = {
    stopflags = 1, lifetime = 160,
    hscale = {type = 1, param = 0, data = {0, 1, 1, 160, 0.05, 0.05}},
    vscale = {type = 1, param = 0, data = {0, 1, 1}},
  },
  element_recolor_2 = {
    stopflags = 1, lifetime = 160,
    hscale = {type = 1, param = 0, data = {0, 0.05, 0.05, 160, 1, 1}},
    vscale = {type = 1, param = 0, data = {0, 1, 1}},
  },
  -- The idle flash over an element: a quick bright swell.
  element_flash = {
    stopflags = 1, lifetime = 450,
    color_a = {type = 1, param = 0, data = {0, 0, 0, 150, 210, 210, 450, 0, 0}},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 450, 1.15, 1.15}},
  },
  -- A copy of an element struck by a colour destroyer spins away to nothing.
  bonus_colordestroyer = {
    stopflags = 1, lifetime = 420,
    angle = {type = 1, param = 0, data = {0, 0, 0, 420, 300, 300}},
    hscale = {type = 1, param = 0, data = {0, 1.1, 1.1, 420, 0, 0}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 420, 0, 0}},
  },

  -- Field bonuses. Each plays over a copy of the bonus's picture, started at its cell's centre.
  -- Firing: the copy swells and fades; the colour bonuses spin as they go, the multiplier rises.
  bonus_bomb_delete = {
    stopflags = 1, lifetime = 300,
    hscale = {type = 1, param = 0, data = {0, 1, 1, 300, 2.2, 2.2}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 300, 0, 0}},
  },
  -- The bomb's shock ring (an additive 120 px ring) grows from the cell out over its neighbours.
  bomb_wave = {
    stopflags = 1, lifetime = 420,
    hscale = {type = 1, param = 0, data = {0, 0.25, 0.25, 420, 1.5, 1.5}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 200, 230, 230, 420, 0, 0}},
  },
  bonus_color_delete = {
    stopflags = 1, lifetime = 450,
    angle = {type = 1, param = 0, data = {0, 0, 0, 450, 360, 360}},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 450, 1.8, 1.8}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 450, 0, 0}},
  },
  bonus_color_destroyer_delete = {
    stopflags = 1, lifetime = 500,
    angle = {type = 1, param = 0, data = {0, 0, 0, 500, -540, -540}},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 150, 1.6, 1.6, 500, 2.4, 2.4}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 500, 0, 0}},
  },
  -- Drifts straight up (heading 270) while it grows a little and fades.
  bonus_mul_delete = {
    stopflags = 1, lifetime = 600,
    motion = {type = 2, data = {type = 1, param = 0, data = {0, 270, 270}}},
    velocity = {type = 1, param = 0, data = {0, 70, 70, 600, 30, 30}},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 600, 1.4, 1.4}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 350, 255, 255, 600, 0, 0}},
  },
}

-- A bonus that runs out of time shrinks away where it sat.
for _, name in ipairs({ "bonus_color_disappear", "bonus_color_destroyer_disappear", "bonus_bomb_disappear",
                        "bonus_mul_disappear", "bonus_coin_disappear" }) do
  FX[name] = {
    stopflags = 1, lifetime = 380,
    hscale = {type = 1, param = 0, data = {0, 1, 1, 380, 0.2, 0.2}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 380, 0, 0}},
  }
end

-- Pieces of breaking obstacles: thrown up and to one side, then falling, spinning and fading.
-- The heading (degrees, 90 is down the screen) is drawn anew at each start.
do
  local throws = { {200, 250, 160}, {290, 340, 380}, {230, 270, 150}, {270, 310, 390} }
  for k, t in ipairs(throws) do
    FX["explosion_" .. k] = {
      stopflags = 1, lifetime = 650,
      motion = {type = 2, data = {type = 1, param = 0, data = {0, t[1], t[2], 650, t[3], t[3]}}},
      velocity = {type = 1, param = 0, data = {0, 150, 220, 650, 60, 80}},
      angle = {type = 1, param = 0, data = {0, 0, 0, 650, -400, 400}},
      color_a = {type = 1, param = 0, data = {0, 255, 255, 450, 255, 255, 650, 0, 0}},
    }
  end
  -- An element's copy blown out of a bomb's square, one sixth of the circle each.
  for k = 1, 6 do
    local from = 60 * (k - 1)
    FX["bomb_" .. k] = {
      stopflags = 1, lifetime = 520,
      motion = {type = 2, data = {type = 1, param = 0, data = {0, from, from + 60}}},
      velocity = {type = 1, param = 0, data = {0, 320, 380, 520, 40, 40}},
      angle = {type = 1, param = 0, data = {0, 0, 0, 520, -360, 360}},
      hscale = {type = 1, param = 0, data = {0, 1, 1, 520, 0.4, 0.4}},
      color_a = {type = 1, param = 0, data = {0, 255, 255, 300, 255, 255, 520, 0, 0}},
    }
  end
end

-- Effects are one-shots; the music loops are looped samples so that two can cross-fade.
-- Volumes are each sound's own share (0..100) of its group's volume.
sounds = {
  SOUNDS = {
    click         = { "media/sounds/click.wav",         0, false, 70 },
    collect       = { "media/sounds/collect.wav",       0, false, 80 },
    combo         = { "media/sounds/combo.wav",         0, false, 85 },
    bonus         = { "media/sounds/bonus.wav",         0, false, 90 },
    warning       = { "media/sounds/warning.wav",       0, false, 90 },
    screen_in     = { "media/sounds/screen_in.wav",     0, false, 60 },
    screen_out    = { "media/sounds/screen_out.wav",    0, false, 60 },
    fall          = { "media/sounds/fall.wav",          0, false, 50 },
    element_fall  = { "media/sounds/fall.wav",          0, false, 45 },
    stone_del     = { "media/sounds/stone_del.wav",     0, false, 80 },
    monolith_del  = { "media/sounds/monolith_del.wav",  0, false, 85 },
    -- Field bonuses firing.
    bonus_bomb_del    = { "media/sounds/bonus_bomb_del.wav",    0, false, 90 },
    bonus_spread_del  = { "media/sounds/bonus_spread_del.wav",  0, false, 80 },
    bonus_color_del   = { "media/sounds/bonus_color_del.wav",   0, false, 80 },
    bonus_mult_del    = { "media/sounds/bonus_mult_del.wav",    0, false, 80 },
    bonus_emerald_del = { "media/sounds/bonus_emerald_del.wav", 0, false, 85 },
    lock_del          = { "media/sounds/lock_del.wav",          0, false, 75 },
    music_menu    = { "media/music/music_menu.wav",    1, true,  70 },
    music_level   = { "media/music/music_level.wav",   1, true,  60 },
    music_summary = { "media/music/music_summary.wav", 1, true,  70 },
  },
}

-- Spoken or otherwise language-bound sounds; none in this language.
sounds_lang = {
  SOUNDS = {},
}

-- Pictures by name (file paths from the data folder). Everything under media/ is made by the
-- build from media.lua; see its header for what each picture holds.
TEXTURES = {
  bg_shop = "media/bg_shop.png",          -- 800x600 main background
  elements = "media/elements.png",        -- 6 frames of 40x40: heart, sun, star, leaf, drop, moon
  element_glow = "media/element_glow.png",
  sparkle = "media/sparkle.png",          -- 8 frames of 32x32
  button_main = "media/button_main.png",  -- 200x52 cells: row 1 idle + 3 hover, row 2 2 press + disabled
  button_small = "media/button_small.png",-- 120x36 cells, same layout
  button_round = "media/button_round.png",-- 48x48 cells, same layout
  check_box = "media/check_box.png",      -- 28x28 cells: a row per check state, idle + 2 hover, 2 press
  list_arrows = "media/list_arrows.png",  -- 24x24 cells: a row per arrow (left, right), idle + 2 hover, 2 press
  list_field = "media/list_field.png",    -- 120x24, behind the item text
  edit_field = "media/edit_field.png",    -- 3 frames of 200x32: idle, 2 hover
  edit_caret = "media/edit_caret.png",    -- 2 frames of 3x18: lit, clear
  slider_track = "media/slider_track.png",-- 2 frames of 140x16: the groove, then its filled twin
  slider_knob = "media/slider_knob.png",  -- 3 frames of 24x24: idle, 2 hover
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
  scrconv_halo_dark = "media/scrconv_halo_dark.png",   -- 800x600
  scrconv_halo_light = "media/scrconv_halo_light.png", -- 800x600
  win_tile = "media/win_tile.png",    -- 128x128 plain window face, tiles without seams
  element_flash = "media/element_flash.png", -- 6 frames of 40x40, by shape index
  boxes = "media/boxes.png",              -- 5 frames of 40x40: 1 to 5 hits left
  rock = "media/rock.png",                -- 40x40
  box_pieces = "media/box_pieces.png",    -- 5 frames of 16x16
  rock_pieces = "media/rock_pieces.png",  -- 4 frames of 16x16
  bonuses = "media/bonuses.png",          -- 8 frames of 40x40: changer, destroyer, bomb, coin, x2..x5
  locks = "media/locks.png",              -- 5 frames of 40x40: 1 to 5 hits held
  lock_pieces = "media/lock_pieces.png",  -- 16x16
  bomb_wave = "media/bomb_wave.png",      -- 120x120 ring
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
  -- Screen-fade halos, whole-screen pictures drawn over the fading tile.
  scrconv_halo_dark  = { "scrconv_halo_dark", 0, 0, 800, 600, 1, "", 0, 0, 0, "", -1000, -1000 },
  scrconv_halo_light = { "scrconv_halo_light", 0, 0, 800, 600, 1, "", 0, 0, 0, "", -1000, -1000 },
  -- Window pieces: the corners and edges of the frame, and the face.
  win_frame_leftup    = { "win_frame",  0,  0, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_up        = { "win_frame", 32,  0, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_rightup   = { "win_frame", 64,  0, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_left      = { "win_frame",  0, 32, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_right     = { "win_frame", 64, 32, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_leftdown  = { "win_frame",  0, 64, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_down      = { "win_frame", 32, 64, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_frame_rightdown = { "win_frame", 64, 64, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  win_face            = { "win_tile",   0,  0, 128, 128, 1, "", 0, 0, 0, "", -1000, -1000 },
  -- Button sheets: idle and 3 hover frames in the first row, 2 press frames in the second.
  button_main          = { "button_main", 0, 0, 200, 52, 4, "", 0, 0, 0, "", 0, 0 },
  button_main_pressed  = { "button_main", 0, 52, 200, 52, 2, "", 0, 0, 0, "", 0, 0 },
  button_small         = { "button_small", 0, 0, 120, 36, 4, "", 0, 0, 0, "", 0, 0 },
  button_small_pressed = { "button_small", 0, 36, 120, 36, 2, "", 0, 0, 0, "", 0, 0 },
  -- The check box sheet: per row (unchecked, checked) idle + 2 hover frames, then 2 press frames.
  check_off         = { "check_box", 0, 0, 28, 28, 3, "", 0, 0, 0, "", 0, 0 },
  check_off_pressed = { "check_box", 84, 0, 28, 28, 2, "", 0, 0, 0, "", 0, 0 },
  check_on          = { "check_box", 0, 28, 28, 28, 3, "", 0, 0, 0, "", 0, 0 },
  check_on_pressed  = { "check_box", 84, 28, 28, 28, 2, "", 0, 0, 0, "", 0, 0 },
  list_left          = { "list_arrows", 0, 0, 24, 24, 3, "", 0, 0, 0, "", 0, 0 },
  list_left_pressed  = { "list_arrows", 72, 0, 24, 24, 2, "", 0, 0, 0, "", 0, 0 },
  list_right         = { "list_arrows", 0, 24, 24, 24, 3, "", 0, 0, 0, "", 0, 0 },
  list_right_pressed = { "list_arrows", 72, 24, 24, 24, 2, "", 0, 0, 0, "", 0, 0 },
  list_field         = { "list_field", 0, 0, 120, 24, 1, "", 0, 0, 0, "", 0, 0 },
  edit_field         = { "edit_field", 0, 0, 200, 32, 3, "", 0, 0, 0, "", 0, 0 },
  edit_caret         = { "edit_caret", 0, 0, 3, 18, 2, 1000, 0, 0, 0, "", 0, 0 },  -- blinks once a second
  slider_track      = { "slider_track", 0, 0, 140, 16, 2, "", 0, 0, 0, "", 0, 0 },
  slider_knob       = { "slider_knob", 0, 0, 24, 24, 3, "", 0, 0, 0, "", 0, 0 },
  -- Pointers; the tip is given in `cursors`, so the hot spot stays at the top left.
  cursor_menu  = { "cursor_menu", 0, 0, 32, 32, 1, "", 0, 0, 0, "", 0, 0 },
  cursor_bonus = { "cursor_bonus", 0, 0, 32, 32, 4, 120, 0, 0, 0, "", 0, 0 },  -- the wand's star twinkles

  -- Particle sprites, "particle_0" and on (ps.COMMON.num_sprites of them; the engine centres them).
  -- Plain quads, so they never fail to load: the engine would not start without them. Particles
  -- spin and shrink, which makes small squares read as glints. Each particle's colour is
  -- multiplied into the sprite's, so one white particle file serves every element colour.
  particle_0 = { "", 6, 6,  -1000, 255, 242, 214,  -1000, 255, 242, 214,  -1000, 255, 242, 214,  -1000, 255, 242, 214 },
  -- The six element colours, kinds 0 to 5: red, orange, yellow, green, blue, purple.
  particle_1 = { "", 6, 6,  -1000, 224, 50, 74,    -1000, 224, 50, 74,    -1000, 224, 50, 74,    -1000, 224, 50, 74 },
  particle_2 = { "", 6, 6,  -1000, 245, 137, 42,   -1000, 245, 137, 42,   -1000, 245, 137, 42,   -1000, 245, 137, 42 },
  particle_3 = { "", 6, 6,  -1000, 247, 210, 58,   -1000, 247, 210, 58,   -1000, 247, 210, 58,   -1000, 247, 210, 58 },
  particle_4 = { "", 6, 6,  -1000, 92, 192, 74,    -1000, 92, 192, 74,    -1000, 92, 192, 74,    -1000, 92, 192, 74 },
  particle_5 = { "", 6, 6,  -1000, 58, 142, 240,   -1000, 58, 142, 240,   -1000, 58, 142, 240,   -1000, 58, 142, 240 },
  particle_6 = { "", 6, 6,  -1000, 154, 90, 224,   -1000, 154, 90, 224,   -1000, 154, 90, 224,   -1000, 154, 90, 224 },
  -- Gold, larger: the body of explosions.
  particle_7 = { "", 10, 10, -1000, 232, 184, 74,  -1000, 255, 230, 160,  -1000, 232, 184, 74,  -1000, 255, 230, 160 },
}

-- Field pieces, all drawn at their cell's centre: element_<kind> for the element kinds 0 to 5 are
-- the frames of the sheet, element_flash_<shape> the overlays by shape index (getElementShape).
do
  local function centred(texture, x, w, line_fx, blend)
    return { texture, x, 0, w, w, 1, "", blend or 0, 0, 0, line_fx or "", -1001, -1001 }
  end
  for kind = 0, 5 do SPRITES["element_" .. kind] = centred("elements", 40 * kind, 40) end
  -- The flash overlay of each shape index plays its fade as it is drawn, added to the element.
  for shape = 0, 5 do
    SPRITES["element_flash_" .. shape] = centred("element_flash", 40 * shape, 40, "element_flash", 1)
  end
  for hits = 1, 5 do
    SPRITES["bonus_box_" .. hits] = centred("boxes", 40 * (hits - 1), 40)
    for k = 1, 5 do SPRITES["particle_box_" .. hits .. "_" .. k] = centred("box_pieces", 16 * (k - 1), 16) end
  end
  SPRITES.bonus_rock = centred("rock", 0, 40)
  for k = 1, 4 do SPRITES["particle_rock_" .. k] = centred("rock_pieces", 16 * (k - 1), 16) end

  -- Field bonuses, overlays drawn over their element at the cell's centre: bonus_lock_<hits> for
  -- the lock, bonus_x<factor> for the multiplier (factors 2 to 5).
  SPRITES.bonus_colorchanger = centred("bonuses", 0, 40)
  SPRITES.bonus_colordestroyer = centred("bonuses", 40, 40)
  SPRITES.bonus_bomb = centred("bonuses", 80, 40)
  SPRITES.bonus_coin = centred("bonuses", 120, 40)
  for factor = 2, 5 do SPRITES["bonus_x" .. factor] = centred("bonuses", 160 + 40 * (factor - 2), 40) end
  for hits = 1, 5 do SPRITES["bonus_lock_" .. hits] = centred("locks", 40 * (hits - 1), 40) end
  SPRITES.particle_lock = centred("lock_pieces", 0, 16)
  SPRITES.bomb_wave = centred("bomb_wave", 0, 120, "", 1)
end

-- Screen fades (the tiles themselves are made at the screen's size, not described here).
-- scrconv.DATA.halo: up to 10 halos, each { dark sprite, light sprite, dark effect, light effect };
-- the list ends at the first entry that misses a field or whose sprites don't load.
scrconv = {
  DATA = {
    halo = {
      { "scrconv_halo_dark", "scrconv_halo_light", "SCRCONV_HALO_DARK", "SCRCONV_HALO_LIGHT" },
    },
  },
}

-- Windows. A resource window maps part keys ("tile", "left", "right", "up", "down", "leftup",
-- "rightup", "rightdown", "leftdown", anything else "other") to lists of elements:
--   { sprite, nRect, nCirc, x, y, w, h (nRect times), cx, cy, r (nCirc times) }
-- The hit shapes are where the player can grab a movable window, and together they make the
-- window's box (centring, the border check, the edges dialogs read).
windows_res = {
  -- One set of pieces for every dialog; the described windows below differ only in size. The
  -- frame's corners are rounded with a radius of 16, so they are hit as a circle and two bars.
  win_parchment = {
    tile = { { "win_face", 1, 0, 0, 0, 128, 128 } },
    left = { { "win_frame_left", 1, 0, 0, 0, 32, 32 } },
    right = { { "win_frame_right", 1, 0, 0, 0, 32, 32 } },
    up = { { "win_frame_up", 1, 0, 0, 0, 32, 32 } },
    down = { { "win_frame_down", 1, 0, 0, 0, 32, 32 } },
    leftup = { { "win_frame_leftup", 2, 1, 16, 0, 16, 32, 0, 16, 32, 16, 16, 16, 16 } },
    rightup = { { "win_frame_rightup", 2, 1, 0, 0, 16, 32, 0, 16, 32, 16, 16, 16, 16 } },
    rightdown = { { "win_frame_rightdown", 2, 1, 0, 0, 16, 32, 0, 0, 32, 16, 16, 16, 16 } },
    leftdown = { { "win_frame_leftdown", 2, 1, 16, 0, 16, 32, 0, 0, 32, 16, 16, 16, 16 } },
  },
}

-- A described window: { res_name, start_xy = {x, y}, is_movable, is_movable_check_borders,
-- element0, element1, ... }, each elementN a flat list of (element name, x, y, visible) drawn in
-- order. framed_window lays a w x h window out of win_parchment: the face tiled inside the
-- frame, then the edges, then the corners on top. The last tile of a row or column and the last
-- edge piece are pulled back to end flush with the frame, so nothing hangs out of the window;
-- the pieces are plain, so the overlap does not show.
local function framed_window(w, h)
  local frame, face = 32, 128
  assert(w >= 2 * frame + face and h >= 2 * frame + face, "window too small for its face tile")
  local function steps(from, to, size)
    local at = {}
    local x = from
    while x + size < to do
      at[#at + 1] = x
      x = x + size
    end
    at[#at + 1] = to - size
    return at
  end
  local tiles, edges, corners = {}, {}, {}
  local function put(list, name, x, y)
    list[#list + 1] = name
    list[#list + 1] = x
    list[#list + 1] = y
    list[#list + 1] = true
  end
  for _, y in ipairs(steps(frame, h - frame, face)) do
    for _, x in ipairs(steps(frame, w - frame, face)) do put(tiles, "win_face", x, y) end
  end
  for _, x in ipairs(steps(frame, w - frame, frame)) do
    put(edges, "win_frame_up", x, 0)
    put(edges, "win_frame_down", x, h - frame)
  end
  for _, y in ipairs(steps(frame, h - frame, frame)) do
    put(edges, "win_frame_left", 0, y)
    put(edges, "win_frame_right", w - frame, y)
  end
  put(corners, "win_frame_leftup", 0, 0)
  put(corners, "win_frame_rightup", w - frame, 0)
  put(corners, "win_frame_rightdown", w - frame, h - frame)
  put(corners, "win_frame_leftdown", 0, h - frame)
  return {
    res_name = "win_parchment",
    -- Dialogs open centred on the start point: the middle of the 800x600 screen.
    start_xy = { 400, 300 },
    is_movable = true,
    is_movable_check_borders = true,
    element0 = tiles,
    element1 = edges,
    element2 = corners,
  }
end

-- Three sizes. Their sparkle laps (win_ps_appear, win_medium_ps_appear, win_big_ps_appear in FX)
-- run round these frames, so a size and its lap change together.
local SMALL = { 420, 300 }
local MEDIUM = { 540, 420 }
local BIG = { 720, 540 }
local TIP = { 340, 240 }

windows_sd = {}
for name, size in pairs({
  WINDOW_INGAME = SMALL,
  WINDOW_QUESTION = SMALL,
  WINDOW_MESSAGE = SMALL,
  WINDOW_OPTIONS = SMALL,
  WINDOW_INPUT_STRING = SMALL,
  WINDOW_CREDITS = SMALL,
  WINDOW_SHOP_ASK_BUY = SMALL,
  WINDOW_SHOP_BOUGHT = SMALL,
  WINDOW_SHOP_CANNOT_BUY = SMALL,
  WINDOW_TROPHY_HAVE = SMALL,
  WINDOW_PROFILES = MEDIUM,
  WINDOW_CONTINUE = MEDIUM,
  WINDOW_HIGHSCORES = MEDIUM,
  WINDOW_BONUS_SUMMARY = MEDIUM,
  WINDOW_BIG = BIG,
  WINDOW_HELP = BIG,
  -- Context tips (WinTips.*.win_name in the game data).
  WINDOW_TIP = TIP,
}) do
  windows_sd[name] = framed_window(size[1], size[2])
end

-- Visitors: the customer at the counter, the patience gauge, the task slots and the device
-- shelf, all in the counter column on the right of the screen (see the game data's "tasks").
do
  -- Pictures.
  for name, file in pairs({
    customers = "customers",                 -- 12 frames of 96x96, 6 a row
    bonus_customers = "bonus_customers",     -- 7 frames of 96x96, by kind
    magic_sphere = "magic_sphere",
    magic_sphere_support = "magic_sphere_support",
    visitor_cloud = "visitor_cloud",         -- white, tinted by the visitor's mood
    bonus_visitor_sign = "bonus_visitor_sign",
    customer_sprite_effect = "customer_sprite_effect",
    timer_glass = "timer_glass",
    timer_liquids = "timer_liquids",         -- 5 frames of 140x20, by mood
    timer_flash = "timer_flash",
    timer_trees = "timer_trees",             -- 5 frames of 30x40, by mood
    task_indicator_black = "task_indicator_black",
    task_indicator_done = "task_indicator_done",
    task_fills = "task_fills",               -- 6 frames of 16x36, by colour index
    task_brights = "task_brights",
    task_collects = "task_collects",         -- 6 frames of 16x16
    collected_elements = "collected_elements", -- 6 frames of 18x18
    item_light_1 = "item_light_1",
    item_light_2 = "item_light_2",
    devices_small = "devices_small",         -- 15 frames of 64x64, 5 a row
    devices_big = "devices_big",             -- 15 frames of 128x128, 5 a row
  }) do
    TEXTURES[name] = "media/" .. file .. ".png"
  end

  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1  -- colour multiply, alpha added: lights and glows
  local function sprite(texture, x, y, w, h, hot, draw_x, draw_y, blend, frames, counter)
    return { texture, x, y, w, h, frames or 1, counter or "", blend or 0, draw_x or 0, draw_y or 0, "", hot, hot }
  end

  -- The customer in the sphere (all drawn at the sphere's middle, turning and scaling about it).
  for id = 1, 12 do
    SPRITES["customer_" .. id] = sprite("customers", 96 * ((id - 1) % 6), 96 * math.floor((id - 1) / 6), 96, 96, CENTRE, 720, 125)
  end
  for kind = 0, 6 do
    SPRITES["bonus_customer_" .. kind] = sprite("bonus_customers", 96 * kind, 0, 96, 96, CENTRE, 720, 125)
  end
  SPRITES.magic_sphere = sprite("magic_sphere", 0, 0, 140, 140, CENTRE, 720, 125)
  SPRITES.magic_sphere_support = sprite("magic_sphere_support", 0, 0, 160, 44, CENTRE, 720, 200)
  SPRITES.visitor_cloud = sprite("visitor_cloud", 0, 0, 84, 60, CENTRE, 655, 58)
  SPRITES.bonus_visitor_sign = sprite("bonus_visitor_sign", 0, 0, 36, 36, CENTRE)
  SPRITES.customer_sprite_effect = sprite("customer_sprite_effect", 0, 0, 128, 128, CENTRE, 0, 0, ADD)

  -- The patience gauge: drawn from its top-left corners at game.timer_screen_pos.
  SPRITES.timer_glass = sprite("timer_glass", 0, 0, 148, 30, TOP_LEFT)
  SPRITES.timer_flash = sprite("timer_flash", 0, 0, 6, 20, TOP_LEFT, 0, 0, ADD)
  for mood = 0, 4 do
    SPRITES["timer_liquid_" .. mood] = sprite("timer_liquids", 140 * mood, 0, 140, 20, TOP_LEFT)
    SPRITES["timer_tree_" .. mood] = sprite("timer_trees", 30 * mood, 0, 30, 40, TOP_LEFT)
  end

  -- Task slots: the gauges are cropped from the top, so they hang from their top-left corner.
  SPRITES.task_indicator_black = sprite("task_indicator_black", 0, 0, 16, 36, TOP_LEFT)
  SPRITES.task_indicator_done = sprite("task_indicator_done", 0, 0, 16, 36, TOP_LEFT)
  for c = 0, 5 do
    SPRITES["task_indicator_fill_" .. c] = sprite("task_fills", 16 * c, 0, 16, 36, TOP_LEFT)
    SPRITES["task_indicator_bright_" .. c] = sprite("task_brights", 16 * c, 0, 16, 36, TOP_LEFT, 0, 0, ADD)
    SPRITES["task_indicator_collect_" .. c] = sprite("task_collects", 16 * c, 0, 16, 16, CENTRE, 0, 0, ADD)
    SPRITES["collected_element_" .. c] = sprite("collected_elements", 18 * c, 0, 18, 18, CENTRE)
  end

  -- The device shelf, centred on the device.
  SPRITES.item_light_1 = sprite("item_light_1", 0, 0, 140, 110, CENTRE, 705, 515, ADD)
  SPRITES.item_light_2 = sprite("item_light_2", 0, 0, 120, 120, CENTRE, 705, 515, ADD)
  SPRITES.item_spark = sprite("sparkle", 0, 0, 32, 32, CENTRE, 0, 0, ADD, 8, 70)
  for id = 1, 15 do
    local col, row = (id - 1) % 5, math.floor((id - 1) / 5)
    SPRITES["device_" .. id .. "_small"] = sprite("devices_small", 64 * col, 64 * row, 64, 64, CENTRE, 705, 515)
    SPRITES["device_" .. id] = sprite("devices_big", 128 * col, 128 * row, 128, 128, CENTRE)
  end

  -- Effects.
  -- The slots come in one after another from the first, and go the same way, a little faster.
  for s = 0, 9 do
    FX["task_appear_" .. s] = {
      stopflags = 1, lifetime = 250 + 50 * s,
      color_a = {type = 1, param = 0, data = {0, 0, 0, 50 * s, 0, 0, 250 + 50 * s, 255, 255}},
    }
    FX["task_disappear_" .. s] = {
      stopflags = 1, lifetime = 200 + 40 * s,
      color_a = {type = 1, param = 0, data = {0, 255, 255, 40 * s, 255, 255, 200 + 40 * s, 0, 0}},
    }
  end
  -- An element reaching its slot: the gauge flashes bright and fades back.
  FX.subtask_element_added = {
    stopflags = 1, lifetime = 350,
    color_a = {type = 1, param = 0, data = {0, 255, 255, 350, 0, 0}},
  }
  -- Sparks from a filled slot (p1, p2) to the device on the shelf.
  FX.element_collected = {
    stopflags = 2, pos = {0, 0, 705, 515},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 250, 300, 600, 900, 900}},
    hscale = {type = 1, param = 1, data = {0, 1.2, 1.2, 100, 0.6, 0.6}},
    color_a = {type = 1, param = 1, data = {0, 255, 255, 80, 255, 255, 100, 0, 0}},
  }
  -- The customer grows into the sphere, leaves it glowing when served, and shrinks away turning
  -- when it gives up.
  FX.pers_appear = {
    stopflags = 1, lifetime = 500,
    hscale = {type = 1, param = 0, data = {0, 0.3, 0.3, 350, 1.08, 1.08, 500, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 300, 255, 255}},
  }
  FX.customer_served = {
    stopflags = 1, lifetime = 600,
    hscale = {type = 1, param = 0, data = {0, 1, 1, 600, 1.25, 1.25}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 600, 0, 0}},
  }
  FX.customer_leaving = {
    stopflags = 1, lifetime = 700,
    hscale = {type = 1, param = 0, data = {0, 1, 1, 700, 0.6, 0.6}},
    angle = {type = 1, param = 0, data = {0, 0, 0, 700, -25, -25}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 700, 0, 0}},
  }
  FX.customer_sprite_effect = {
    stopflags = 1, lifetime = 700, pos = {720, 125, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 0.4, 0.4, 700, 1.6, 1.6}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 700, 0, 0}},
  }
  -- The bonus customer's sign beats gently at the sphere's top right for as long as it waits.
  FX.bonus_visitor_sign = {
    pos = {782, 62, 0, 0},
    hscale = {type = 1, param = 0, period = 1200, data = {0, 1, 1, 600, 1.15, 1.15, 1200, 1, 1}},
  }
  -- "Task failed" rises a little over the slots, stays and fades.
  FX.text_game_task_failed = {
    stopflags = 1, lifetime = 1800, pos = {705, 340, 705, 300},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 30, 30}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 300, 255, 255, 1400, 255, 255, 1800, 0, 0}},
  }
  -- The device comes onto the shelf with a little bounce, and fades off it.
  FX.jewel_appear = {
    stopflags = 1, lifetime = 450, pos = {705, 515, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 0.4, 0.4, 300, 1.1, 1.1, 450, 1, 1}},
    color_a = {type = 1, param = 0, data = {0, 0, 0, 250, 255, 255}},
  }
  FX.jewel_disappear = {
    stopflags = 1, lifetime = 400, pos = {705, 515, 0, 0},
    hscale = {type = 1, param = 0, data = {0, 1, 1, 400, 0.5, 0.5}},
    color_a = {type = 1, param = 0, data = {0, 255, 255, 400, 0, 0}},
  }
  -- A made device and its price fly to the middle of the screen, growing; then the device on to
  -- the customer and the price up to the score, shrinking as they arrive.
  FX.jewel_fly_to_center = {
    stopflags = 2, pos = {705, 515, 400, 280},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 200, 200, 400, 900, 900}},
    hscale = {type = 1, param = 1, data = {0, 0.5, 0.5, 100, 1, 1}},
  }
  FX.price_fly_to_center = {
    stopflags = 2, pos = {705, 568, 400, 360},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 200, 200, 400, 900, 900}},
    hscale = {type = 1, param = 1, data = {0, 1, 1, 100, 1.6, 1.6}},
  }
  FX.jewel_fly_to_pers = {
    stopflags = 2, pos = {400, 280, 720, 125},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 300, 300, 500, 1100, 1100}},
    hscale = {type = 1, param = 1, data = {0, 1, 1, 100, 0.4, 0.4}},
    color_a = {type = 1, param = 1, data = {0, 255, 255, 85, 255, 255, 100, 0, 0}},
  }
  FX.price_fly_to_panel = {
    stopflags = 2, pos = {400, 360, 190, 37},
    motion = {type = 1},
    velocity = {type = 1, param = 0, data = {0, 300, 300, 500, 1100, 1100}},
    hscale = {type = 1, param = 1, data = {0, 1.6, 1.6, 100, 0.8, 0.8}},
  }

  -- Sounds.
  for name, volume in pairs({ task_filled = 75, visitor = 70, visitor_done = 75, visitor_leave = 70,
                              artifact_created = 85 }) do
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end

  -- Device names on the shelf (texts.DEVICE_DESC.name<id>).
  texts = texts or {}
  texts.DEVICE_DESC = {
    name1 = "Crystal of Far Sight",
    name2 = "Flask of Calm Waters",
    name3 = "Sky Sapphire",
    name4 = "Rose Scrying Ball",
    name5 = "Philtre of Dreams",
    name6 = "Emerald of Growing",
    name7 = "Sun Orb",
    name8 = "Jar of Ember Light",
    name9 = "Heart Ruby",
    name10 = "Moonwater Sphere",
    name11 = "Compass of Falling Stars",
    name12 = "Vial of Winter Frost",
    name13 = "Orb of the Quiet Storm",
    name14 = "Amethyst of the Moon",
    name15 = "Crown of the Archmage",
  }
end

-- Controls. Shared looks, gui.BUTTONS[name] = {
--   caption centre x, y idle; x, y hover; x, y pressed (from the top-left corner),
--   ms per frame: hover running back, hover, release, press; hover frames, press frames,
--   hit rectangle x, y, w, h; normal sprite (frame 0 idle, then the hover frames), pressed sprite,
--   cover effect, uncover effect ("" or missing: none), four effect drawing modes }
-- The sheets come from the media build: a row of idle + 3 hover frames over a row of 2 press frames.
-- The glow comes up quickly and fades back a little slower; the hit rectangle leaves out the
-- rounded corners; pressed captions sit one pixel lower and to the right.
gui = {
  BUTTONS = {
    button_main = { 100, 26, 100, 26, 101, 27, 60, 40, 40, 40, 4, 2, 4, 4, 192, 44,
                    "button_main", "button_main_pressed" },
    button_small = { 60, 18, 60, 18, 61, 19, 60, 40, 40, 40, 4, 2, 3, 3, 114, 30,
                     "button_small", "button_small_pressed" },
  },
  -- gui.CHECKS[name] = { caption top-left x, y idle; hover; pressed, the same four periods and
  --   two frame counts, hit rectangle, number of check states, then each state's normal and
  --   pressed sprite }. The caption sits right of the box; the box alone takes the click.
  CHECKS = {
    check_box = { 36, 6, 36, 6, 37, 7, 60, 40, 40, 40, 3, 2, 0, 0, 28, 28, 2,
                  "check_off", "check_off_pressed", "check_on", "check_on_pressed" },
  },
  -- gui.SLIDERS[name] = { ms per knob frame running back, hover; knob frames; knob hit rectangle
  --   (x from the knob's offset), knob offset x, y at the start; track length; track, knob }.
  -- The knob runs the track's whole width: 140 less its own 24.
  -- gui.EDITS[name] = { left-aligned (0: centred); text x, y idle; hover; editing; caret y; caret
  --   x after the text; ms per frame back, hover; background frames; hit rectangle; background,
  --   caret (its counter effect blinks it) }.
  EDITS = {
    edit_field = { 1, 10, 7, 10, 7, 10, 7, 7, 1, 60, 40, 3, 0, 0, 200, 32, "edit_field", "edit_caret" },
  },
  -- gui.LISTS[name] = { item text centre x, y; left arrow x, y; right arrow x, y; field x, y;
  --   left arrow ms per frame back, hover, release, press; the right arrow's four; left hover and
  --   press frames; the right's; left hit rectangle; right hit rectangle; left arrow, pressed,
  --   right arrow, pressed, field }. The field sits between the arrows, 2 pixels from each.
  LISTS = {
    list = { 86, 12, 0, 0, 148, 0, 26, 0, 60, 40, 40, 40, 60, 40, 40, 40, 3, 2, 3, 2,
             0, 0, 24, 24, 148, 0, 24, 24,
             "list_left", "list_left_pressed", "list_right", "list_right_pressed", "list_field" },
  },
  SLIDERS = {
    slider = { 60, 40, 3, 0, -4, 24, 24, 0, -4, 116, "slider_track", "slider_knob" },
  },
}

-- Placed controls, gui_ld.BUTTONS[name] = {
--   shared look, x, y, anchor (0: x, y is the centre, else the top-left corner), caption,
--   fonts idle, hover, pressed, visible, particle systems: always, while covered, at each press }
gui_ld = {
  BUTTONS = {
    -- The main menu's column, centred under the title; changing the player sits in the corner.
    mm_play          = { "button_main", 400, 250, 0, "Play",        "font_main", "font_main", "font_main", true },
    mm_trophies      = { "button_main", 400, 310, 0, "Trophies",    "font_main", "font_main", "font_main", true },
    mm_options       = { "button_main", 400, 370, 0, "Options",     "font_main", "font_main", "font_main", true },
    mm_high_scores   = { "button_main", 400, 430, 0, "High scores", "font_main", "font_main", "font_main", true },
    mm_help          = { "button_main", 400, 490, 0, "Help",        "font_main", "font_main", "font_main", true },
    mm_exit          = { "button_main", 400, 550, 0, "Exit",        "font_main", "font_main", "font_main", true },
    mm_change_player = { "button_small", 80, 570, 0, "Change player",
                         "font_small", "font_small", "font_small", true },
  },
}

-- Mouse pointers: CURSORS[name] = { sprite, hot_x, hot_y, system }; hot_x, hot_y is the tip
-- inside the sprite; system true shows the system arrow instead of the sprite.
cursors = {
  CURSORS = {
    cursor_menu  = { "cursor_menu", 2, 2, false },
    cursor_bonus = { "cursor_bonus", 7, 7, false },  -- the bonus in hand: a wand
  },
}

-- Particle systems.
--   COMMON.num_sprites   how many "particle_%i" sprites the sources draw with
--   SOURCE_PS[name]      = { particle file, particle sprite, update rate (steps per second, above
--                          0; one step per frame at the game's 60), blend (1 additive, else alpha) }
--   ORIGINAL_PS[name]    = { default x, default y (used for a position of -1000, -1000),
--                            lifetime min, max (ms; min below 1: endless, max below 1: = min),
--                            at the end stop emitting and let die out (true) or end at once,
--                            jitter mode (-1 none, 0 by [0, range), 1 by [-range/2, range/2)),
--                            jitter range x, y, jitter chance 1 in n per 100 ms, start delay (ms),
--                            then up to 20 of: source name, x offset, y offset }
-- Endless systems are ended by their owner or by the effect that moves them.
ps = {
  COMMON = { num_sprites = 8 },
  SOURCE_PS = {
    win_sparkle      = { "particles/win_sparkle.psi", "particle_0", 60, 1 },
    explosion_fire   = { "particles/explosion_fire.psi", "particle_7", 60, 1 },
    explosion_sparks = { "particles/explosion_sparks.psi", "particle_0", 60, 1 },
    glitter          = { "particles/glitter.psi", "particle_0", 60, 1 },
  },
  ORIGINAL_PS = {
    -- Runs round a window's frame as it opens, driven by win_ps_appear and its larger sizes.
    win_appear        = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0 },
    -- A bomb going off: a gold flash and sparks that fall.
    bonus_bomb_delete = { 0, 0, 1200, 0, true, -1, 0, 0, 0, 0, "explosion_fire", 0, 0, "explosion_sparks", 0, 0 },
    -- Magic glitter behind a flying device; the emitter wobbles a little.
    device_fly_train  = { 0, 0, 0, 0, true, 1, 6, 6, 2, 0, "glitter", 0, 0 },
  },
}

-- Per element kind: the burst where a collected element breaks and the trail of one flying to
-- the visitor's task, each in the element's colour (particle sprite kind + 1).
for kind = 0, 5 do
  local sprite = "particle_" .. (kind + 1)
  ps.SOURCE_PS["burst_" .. kind] = { "particles/burst.psi", sprite, 60, 1 }
  ps.SOURCE_PS["trail_" .. kind] = { "particles/trail.psi", sprite, 60, 1 }
  ps.ORIGINAL_PS["element_delete_" .. kind] = { 0, 0, 700, 0, true, -1, 0, 0, 0, 0, "burst_" .. kind, 0, 0 }
  ps.ORIGINAL_PS["element_train_" .. kind] = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, "trail_" .. kind, 0, 0 }
end

-- The field: a spell or a visitor strikes a cell, a colour destroyer takes an element, a new box
-- or stone arrives. The burst in cream, not in an element's colour.
ps.SOURCE_PS.burst_cream = { "particles/burst.psi", "particle_0", 60, 1 }
ps.ORIGINAL_PS.spell_destroyer = { 0, 0, 700, 0, true, -1, 0, 0, 0, 0, "burst_cream", 0, 0, "explosion_sparks", 0, 0 }
ps.ORIGINAL_PS.bonus_colordestroyer = { 0, 0, 600, 0, true, -1, 0, 0, 0, 0, "glitter", 0, 0, "burst_cream", 0, 0 }
ps.ORIGINAL_PS.box_added = { 0, 0, 350, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0 }
ps.ORIGINAL_PS.stone_added = { 0, 0, 400, 0, true, -1, 0, 0, 0, 0, "burst_cream", 0, 0 }

-- Texts the player reads, by subject. The wording lives here; the controls that show a text
-- (gui.TEXTS below) refer to it.
texts = texts or {}
texts.DIALOGS = {
  -- The questions and messages of the small dialog windows.
  question_exit_game = "Close the shop for today\nand leave the game?",
  game_confirm_exit = "Leave this level and go back\nto the main menu?",
  confirm_newgame = "Start a new game?\nYour saved game will be lost.",
  question_delete_player = "Delete this player\nand all of their progress?",
  message_options_restart = "This change takes effect the\nnext time you start the game.",
  win_all_bonus_visitors_open = "Every bonus visitor has come\nto your shop. Well done!",
}

-- Placed texts, gui.TEXTS[name] = { x, y, font, text, alignment (1 top left, 2 centre, 3 top
-- right, 4 right end centred), visible (0 hidden) }; a table under name .. "_color" holds the
-- font colour { a, r, g, b }. Texts on a window are placed from its top-left corner.
gui.TEXTS = gui.TEXTS or {}
-- Questions and messages sit in the upper part of the small window, over its buttons.
for name, text in pairs(texts.DIALOGS) do
  gui.TEXTS[name] = { 210, 120, "font_main", text, 2, 1 }
  gui.TEXTS[name .. "_color"] = { 255, 92, 58, 30 }
end

-- Their buttons along the bottom of the window (centred on x, y, from its top-left corner).
gui_ld.BUTTONS.win_question_yes = { "button_small", 140, 232, 0, "Yes", "font_main", "font_main", "font_main", true }
gui_ld.BUTTONS.win_question_no = { "button_small", 280, 232, 0, "No", "font_main", "font_main", "font_main", true }
gui_ld.BUTTONS.win_message_ok = { "button_small", 210, 232, 0, "OK", "font_main", "font_main", "font_main", true }

-- The in-game menu (WinIngame) on the small window: going back to the day is the big button on
-- top, the four others two by two under it, leaving bottom right, away from resume.
do
  local function button(name, look, x, y, caption)
    gui_ld.BUTTONS[name] = { look, x, y, 0, caption, "font_main", "font_main", "font_main", true,
                             sound_on_click = "click" }
  end
  button("win_ingame_resume", "button_main", 210, 84, "Resume")
  button("win_ingame_trophy", "button_small", 130, 152, "Trophies")
  button("win_ingame_options", "button_small", 290, 152, "Options")
  button("win_ingame_help", "button_small", 130, 212, "Help")
  button("win_ingame_exit", "button_small", 290, 212, "Main menu")
end

-- Context tips: a small parchment window (WINDOW_TIP) per tip with a title, the tip's words, an
-- optional picture of the thing it explains between them, and an OK button; tips that point at
-- something get the gold arrow (win_tip_arrow) at the window's corner nearest the point. The game
-- data's WinTips names these controls by the tip's key: tip_title_<key>, tip_text_<key>,
-- tip_image_<key> (no sprite when the tip has no picture) and the button tip_close.
-- texts.TIPS[key] = { title, words, picture sprite (optional) }. Lines stay within 36
-- characters: the window's face is 276 pixels wide.
texts.TIPS = {
  MECHANICS = { "How to play", "Click a group of three or more\nelements of one colour to collect\nthem. Try the group the arrow\npoints at!" },
  ARTIFACT_CREATION = { "Making a device", "Each visitor orders a device. Collect\nthe elements in the task slots to\nfill them: when every slot is full,\nthe device is made." },
  VISITOR_MOOD = { "Patience", "The gauge shows how long the\nvisitor will wait. Be quick: a\nhappy visitor pays the full price." },
  LEVEL_GOAL = { "The day's goal", "Collect mana to reach the day's\ngoal. Big groups and quick combos\nbring far more mana." },
  LEVEL_COMPLETE = { "End of the day", "The day ends when the last visitor\nhas gone. Reach the goal by then\nto open the next day." },
  SHOP = { "The shop", "Spend the gems you earn here on\npotions and on new goods for\nyour shop." },
  SHOP_2 = { "Welcome back", "New goods come to the shelves as\nyour shop grows. Look around each\ntime you visit." },
  SHOP_3 = { "Potions", "Keep a potion or two in stock:\nthey help on the busiest days." },
  SHOP_4 = { "New goods", "Every new device brings new orders\nand better prices to your counter." },
  SHOP_5 = { "Saving up", "Gems you don't spend stay with you.\nSave them for the bigger goods." },
  SHOP_6 = { "Come back often", "The shelves change as the weeks go\nby. Look in after every week." },
  SHOP_7 = { "A word of advice", "Not sure what to buy? Potions are\nalways welcome on a hard day." },
  SHOP_8 = { "Happy visitors", "Gems are the reward for happy\nvisitors: serve them well to earn\nmore of them." },
  POTIONS = { "Potions", "Patience running out? Click a\npotion to help the visitor wait.", "potion_1" },
  BOX = { "Boxes", "Collect a group next to a box to\nbreak it. A strong box takes\nseveral blows.", "bonus_box_2" },
  STONE = { "Stones", "A stone can't be collected. Only\nspells and some special visitors\ncan break it.", "bonus_rock" },
  LOCK = { "Locks", "A locked element stays in place.\nCollect it in groups to wear the\nlock down until it falls away.", "bonus_lock_2" },
  BONUS_EMERALD = { "Gems", "Collect the element that carries a\ngem to win it. Spend your gems\nin the shop.", "bonus_coin" },
  BONUS_BOMB = { "Bombs", "Collect the element with the bomb\nand it blasts the elements\naround it away.", "bonus_bomb" },
  BONUS_COLOR_DESTROYER = { "Colour destroyer", "Collect it to take every element\nof its colour off the field.", "bonus_colordestroyer" },
  BONUS_RECOLOR = { "Colour changer", "Collect it to paint the elements\naround it in its colour.", "bonus_colorchanger" },
  BONUS_MULT = { "Multiplier", "Collect it to multiply the mana\nof your whole move.", "bonus_x2" },
  CB_GENERAL = { "Spells", "Collecting fills your spell panel.\nWhen a spell is ready, click it,\nthen click the field to cast it." },
  CB_POWER = { "A stronger spell", "Keep collecting while you hold a\nspell and it grows stronger: it\nreaches further on the field." },
  CB_SHUFFLE = { "Shuffle", "Mixes up the elements of the\nwhole field: new groups for a\nfield that is stuck." },
  CB_DESTROYER = { "Destroyer", "Takes away every element in the\nsquare around the cell you click." },
  CB_SORTER = { "Sorter", "Sorts the elements in the square\naround the cell you click into\ngroups of one colour." },
  CB_COLOR_DESTROYER = { "Colour destroyer", "Takes away the elements of the\ncolour you click." },
  CB_OBSTACLE_DESTROYER = { "Stone breaker", "Breaks the boxes and stones in\nthe square around the cell you\nclick." },
  CB_CHANGER = { "Colour changer", "Changes the colours of the\nelements in the square around\nthe cell you click." },
  BONUS_GAME_GENERAL = { "Bonus round", "Turn the cards over two at a time\nand find the pairs." },
  BONUS_GAME_TASK = { "A crystal", "Find its twin: a crystal pair is\nworth far more than the others." },
  BONUS_VISITOR_1 = { "The merchant", "While this visitor is here, every\ndevice sells for more." },
  BONUS_VISITOR_2 = { "The enchanter", "This visitor makes the spell you\nhold stronger." },
  BONUS_VISITOR_3 = { "The patient one", "This visitor waits longer than\nanyone: take your time." },
  BONUS_VISITOR_4 = { "The bonus giver", "This visitor scatters bonuses\nover the field." },
  BONUS_VISITOR_5 = { "The herbalist", "Serve this visitor well and you\nget potions in return." },
  BONUS_VISITOR_6 = { "The gem trader", "Serve this visitor well and you\nget gems in return." },
  BONUS_VISITOR_7 = { "The stonemason", "This visitor breaks boxes and\nstones on the field." },
}

do
  -- Places on the 340x240 window, from its top-left corner. With a picture the words move down
  -- under it.
  local CENTRE_X, TITLE_Y, PICTURE_Y, WORDS_Y, PICTURE_WORDS_Y = 170, 48, 92, 78, 122
  local TITLE, WORDS = { 255, 92, 58, 30 }, { 255, 74, 42, 30 }
  gui.IMAGES = gui.IMAGES or {}
  for key, tip in pairs(texts.TIPS) do
    local title, words, picture = tip[1], tip[2], tip[3]
    gui.TEXTS["tip_title_" .. key] = { CENTRE_X, TITLE_Y, "font_main", title, 2, 1 }
    gui.TEXTS["tip_title_" .. key .. "_color"] = TITLE
    gui.TEXTS["tip_text_" .. key] = { CENTRE_X, picture and PICTURE_WORDS_Y or WORDS_Y, "font_small", words, 2, 1 }
    gui.TEXTS["tip_text_" .. key .. "_color"] = WORDS
    gui.IMAGES["tip_image_" .. key] = { x = CENTRE_X, y = PICTURE_Y, sprite = picture or "" }
  end
  gui_ld.BUTTONS.tip_close = { "button_small", CENTRE_X, 196, 0, "OK", "font_main", "font_main", "font_main", true }

  -- The arrow's point is its hot spot: it is drawn at the point the tip explains, turned by a
  -- quarter for each quarter of the screen (0: the window below and right of the point).
  TEXTURES.win_tip_arrow = "media/win_tip_arrow.png"
  SPRITES.win_tip_arrow = { "win_tip_arrow", 0, 0, 48, 48, 1, "", 0, 0, 0, "", 8, 8 }
end
-- Help and credits (WinHelp, WinCredits) ------------------------------------------------------
-- "WINDOW_HELP" (720x540) opens centred, its top-left corner at (40, 30); its panel is the game
-- data's GuiCollections.Help, placed from that corner. The window never moves, so the pointers'
-- and flights' effects and the bar's own draw position are screen points. Left: a small field
-- where a pointer clicks three hearts, then four drops, which fly to their task slots. Right: a
-- visitor's patience bar that runs down; a pointer clicks the potion under it, which flies up and
-- fills it. Along the bottom: the "don't show" box, the credits and close buttons.
do
  local CORNER_X, CORNER_Y = 40, 30
  local function screen(x, y) return CORNER_X + x, CORNER_Y + y end
  local CENTRE, TOP_LEFT = -1001, -1000
  local INK, WORDS = { 255, 92, 58, 30 }, { 255, 74, 42, 30 }

  for _, name in ipairs({ "help_field", "help_tasks", "help_bar_well", "help_click", "help_glow" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot, blend, draw_x, draw_y)
    return { texture, x, y, w, h, 1, "", blend or 0, draw_x or 0, draw_y or 0, "", hot, hot }
  end
  SPRITES.help_field = sprite("help_field", 0, 0, 240, 196, TOP_LEFT)
  -- Task slots, 64x64: a heart's slot empty and filled, then a drop's.
  SPRITES.help_task_1_empty = sprite("help_tasks", 0, 0, 64, 64, CENTRE)
  SPRITES.help_task_1 = sprite("help_tasks", 64, 0, 64, 64, CENTRE)
  SPRITES.help_task_2_empty = sprite("help_tasks", 128, 0, 64, 64, CENTRE)
  SPRITES.help_task_2 = sprite("help_tasks", 192, 0, 64, 64, CENTRE)
  SPRITES.help_bar_well = sprite("help_bar_well", 0, 0, 152, 30, TOP_LEFT)
  SPRITES.help_glow = sprite("help_glow", 0, 0, 88, 88, CENTRE, 1)
  -- Drawn by the window itself: the flying elements and potion where their effects put them, the
  -- click rings, and the bar from its own point, cut to the time left.
  SPRITES.wh_element_1 = sprite("elements", 0, 0, 40, 40, CENTRE)
  SPRITES.wh_element_2 = sprite("elements", 160, 0, 40, 40, CENTRE)
  SPRITES.wh_potion = sprite("potions", 0, 0, 48, 48, CENTRE)
  SPRITES.wh_click = sprite("help_click", 0, 0, 48, 48, CENTRE, 1)
  local BAR_X, BAR_Y = 470, 227
  SPRITES.wh_timer = sprite("timer_liquids", 0, 0, 140, 20, TOP_LEFT, 0, screen(BAR_X, BAR_Y))

  -- The field: 5 x 4 cells of 40 with 4 between them, from (12, 12) inside the picture.
  local FIELD_X, FIELD_Y = 56, 100
  local function cell(col, row) return FIELD_X + 32 + 44 * col, FIELD_Y + 32 + 44 * row end
  gui.IMAGES = gui.IMAGES or {}
  local function image(name, x, y, sprite_name, colour)
    gui.IMAGES[name] = { x = x, y = y, sprite = sprite_name, color = colour }
  end
  image("wh_field", FIELD_X, FIELD_Y, "help_field")
  -- The two groups: hearts in an L at the top left, drops in a T at the right.
  local HEARTS = { { 0, 0 }, { 1, 0 }, { 1, 1 } }
  local DROPS = { { 3, 1 }, { 3, 2 }, { 4, 2 }, { 3, 3 } }
  for i, at in ipairs(HEARTS) do
    local x, y = cell(at[1], at[2])
    image("wh_heart_" .. i, x, y, "element_0")
  end
  for i, at in ipairs(DROPS) do
    local x, y = cell(at[1], at[2])
    image("wh_drop_" .. i, x, y, "element_4")
  end
  -- The other cells, no two alike side by side, so only the two groups can be taken.
  local OTHERS = {
    { 2, 0, 1 }, { 3, 0, 3 }, { 4, 0, 5 },
    { 0, 1, 2 }, { 2, 1, 3 }, { 4, 1, 1 },
    { 0, 2, 5 }, { 1, 2, 1 }, { 2, 2, 2 },
    { 0, 3, 3 }, { 1, 3, 5 }, { 2, 3, 1 }, { 4, 3, 2 },
  }
  for i, o in ipairs(OTHERS) do
    local x, y = cell(o[1], o[2])
    image("wh_other_" .. i, x, y, "element_" .. o[3])
  end
  local TASK_X, TASK_1_Y, TASK_2_Y = 340, 150, 240
  image("wh_task_1_empty", TASK_X, TASK_1_Y, "help_task_1_empty")
  image("wh_task_1", TASK_X, TASK_1_Y, "help_task_1")
  image("wh_task_2_empty", TASK_X, TASK_2_Y, "help_task_2_empty")
  image("wh_task_2", TASK_X, TASK_2_Y, "help_task_2")
  -- The demonstration's pointers: the menu pointer's picture under a sprite of their own, so a
  -- help window that goes doesn't free the sprite the real pointer draws with.
  SPRITES.wh_pointer = { "cursor_menu", 0, 0, 32, 32, 1, "", 0, 0, 0, "", 0, 0 }
  local POINTER_A_REST = { 290, 290 }
  image("wh_pointer_1", POINTER_A_REST[1], POINTER_A_REST[2], "wh_pointer")

  local VISITOR_X, VISITOR_Y = 540, 160
  image("wh_visitor_calm", VISITOR_X, VISITOR_Y, "customer_3")
  image("wh_visitor_worried", VISITOR_X, VISITOR_Y, "customer_3", { 255, 255, 150, 130 })
  image("wh_bar_well", BAR_X - 6, BAR_Y - 5, "help_bar_well")
  local POTION_X, POTION_Y = 540, 330
  image("wh_potion_glow", POTION_X, POTION_Y, "help_glow")
  image("wh_potion", POTION_X, POTION_Y, "potion_1")
  local POINTER_B_REST = { 630, 420 }
  image("wh_pointer_2", POINTER_B_REST[1], POINTER_B_REST[2], "wh_pointer")

  -- Texts.
  local function text(name, x, y, font, words, align, colour)
    gui.TEXTS[name] = { x, y, font, words, align, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  text("wh_title", 360, 56, "font_title", "How to play", 2, INK)
  text("wh_text_collect", 196, 326, "font_small",
       "Click a group of three or more\nelements of one colour: they fly\nto the visitor's task.", 2, WORDS)
  text("wh_text_patience", VISITOR_X, 96, "font_main", "The visitor's patience", 2, INK)
  text("wh_bar_time", VISITOR_X, BAR_Y + 30, "font_small", "6000", 2, WORDS)
  text("wh_text_potion", VISITOR_X, 384, "font_small",
       "When patience runs low, click\na potion to fill it up again.", 2, WORDS)

  -- Controls along the bottom.
  gui_ld.CHECKS = gui_ld.CHECKS or {}
  gui_ld.CHECKS.wh_dont_show = { "check_box", 56, 452, 1, "Don't show this when the game starts",
                                 "font_small_ink", "font_small_ink", "font_small_ink", false, true, sound_on_click = "click" }
  local function button(name, x, caption)
    gui_ld.BUTTONS[name] = { "button_small", x, 466, 0, caption, "font_main", "font_main", "font_main", true,
                             sound_on_click = "click" }
  end
  button("wh_credits", 470, "Credits")
  button("wh_close", 610, "Close")

  -- Effects. The pointers' tips are 2 pixels into their pictures.
  local function line(from, to, speed)
    local x1, y1 = screen(from[1], from[2])
    local x2, y2 = screen(to[1], to[2])
    return {
      stopflags = 2, pos = { x1, y1, x2, y2 },
      motion = { type = 1 },
      -- Sets off slowly and slows again at the end, as a hand does.
      velocity = { type = 1, param = 1, data = { 0, speed / 3, speed / 3, 30, speed, speed, 85, speed, speed,
                                                 100, speed / 3, speed / 3 } },
    }
  end
  local hx, hy = cell(1, 1)
  local dx, dy = cell(3, 2)
  FX.cursor_1_1 = line(POINTER_A_REST, { hx - 2, hy - 2 }, 220)
  FX.cursor_1_2 = line({ hx - 2, hy - 2 }, { dx - 2, dy - 2 }, 220)
  FX.cursor_2_1 = line(POINTER_B_REST, { POTION_X - 2, POTION_Y - 2 }, 200)
  -- An element from its cell (p1, p2) to its task slot (p3, p4), quickening and shrinking a little.
  FX.element_task_fly_help = {
    stopflags = 2,
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 200, 200, 500, 700, 700 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 100, 0.7, 0.7 } },
  }
  -- The potion hops up off its place and into the bar.
  local px, py = screen(POTION_X, POTION_Y)
  local bx, by = screen(BAR_X + 70, BAR_Y + 10)
  FX.wh_potion_fly = {
    stopflags = 2, pos = { px, py, bx, by },
    motion = { type = 3, data = { start_path = { 30, -30 } } },
    velocity = { type = 1, param = 0, data = { 0, 120, 120, 600, 420, 420 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 100, 0.5, 0.5 } },
    color_a = { type = 1, param = 1, data = { 0, 255, 255, 80, 255, 255, 100, 0, 0 } },
  }
  -- A click: a ring widens from the pointer's tip and fades.
  FX.click = {
    stopflags = 1, lifetime = 400,
    hscale = { type = 1, param = 0, data = { 0, 0.3, 0.3, 400, 1.2, 1.2 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 400, 0, 0 } },
  }

  -- The credits: "WINDOW_CREDITS" (420x300). Each author line rises from (p1, p2) to (p3, p4) of
  -- the window (the game data's credits), fading in over the first sixth of the way and out over
  -- the last; the OK button sits under the lines.
  gui.TEXTS.win_credits_scroll_text = { 0, 0, "font_main", "", 2, 1 }
  gui.TEXTS.win_credits_scroll_text_color = INK
  FX.credits_scroll = {
    -- The game data's credits give the way; a way too long for the window is cut off at 8 s.
    stopflags = 3, lifetime = 8000, pos = { 210, 214, 210, 60 },
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 36, 36 } },
    color_a = { type = 1, param = 1, data = { 0, 0, 0, 16, 255, 255, 84, 255, 255, 100, 0, 0 } },
  }
  gui_ld.BUTTONS.win_credits_button_ok = { "button_small", 210, 256, 0, "OK", "font_main", "font_main", "font_main",
                                           true, sound_on_click = "click" }
end
-- Options (WinOptions) ---------------------------------------------------------------------
-- "WINDOW_OPTIONS" (420x300): six rows, each a caption on the left and its control on the right
-- (placed by their top-left corners from the window's), and the done button under them. The
-- window code gives every control the cover sound menu_move_normal and the click sound menu_in.
do
  local INK = { 255, 92, 58, 30 }
  local CAPTION_X, CONTROL_X, FIRST_Y, ROW_DY = 44, 206, 38, 32
  local function row(n) return FIRST_Y + (n - 1) * ROW_DY end
  local function caption(name, n, words)
    gui.TEXTS[name] = { CAPTION_X, row(n) + 4, "font_main", words, 1, 1 }
    gui.TEXTS[name .. "_color"] = INK
  end
  -- The knob sits 4 pixels above the 16-pixel track, so the track is lowered to the row's middle.
  local function slider(name, n)
    gui_ld.SLIDERS[name] = { "slider", CONTROL_X + 16, row(n) + 8, 1, 0, 101, 50, true }
  end
  -- gui_ld.LISTS[name] = { shared look, x, y, anchor, font, item count, selected, visible, items }
  local function list(name, n, first, second)
    gui_ld.LISTS[name] = { "list", CONTROL_X, row(n), 1, "font_small", 2, 0, true, first, second }
  end
  gui_ld.SLIDERS = gui_ld.SLIDERS or {}
  gui_ld.LISTS = gui_ld.LISTS or {}
  caption("win_options_text_music", 1, "Music")
  slider("win_options_slider_music_1", 1)
  caption("win_options_text_sound", 2, "Sound")
  slider("win_options_slider_sound_1", 2)
  caption("win_options_text_fullscreen", 3, "Display")
  list("win_options_list_fullscreen_1", 3, "Full screen", "Window")
  caption("win_options_text_quality", 4, "Colours")
  list("win_options_list_quality_1", 4, "32 bits", "16 bits")
  caption("win_options_text_cursors", 5, "Game cursors")
  list("win_options_list_cursors_1", 5, "On", "Off")
  caption("win_options_text_showtips", 6, "Tips")
  list("win_options_list_showtips_1", 6, "On", "Off")
  gui_ld.BUTTONS.win_options_button_done = { "button_small", 210, 248, 0, "Done", "font_main", "font_main",
                                             "font_main", true }
  -- The menus' moves and clicks: a softer click while the pointer moves over a control.
  sounds.SOUNDS.menu_move_normal = { "media/sounds/click.wav", 0, false, 25 }
  sounds.SOUNDS.menu_in = { "media/sounds/click.wav", 0, false, 70 }
end
-- The visitors' particle systems: glitter as a customer comes into the sphere and as a served
-- one leaves it, sparks as one gives up, a twinkle where a device's collected piece lands, and
-- the burst as a made device reaches the middle of the screen (then the trail of its last leg).
ps.ORIGINAL_PS.pers_appear = { 720, 125, 900, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0, "glitter", 0, 0 }
ps.ORIGINAL_PS.pers_disappear = { 720, 125, 900, 0, true, -1, 0, 0, 0, 0, "glitter", 0, 0 }
ps.ORIGINAL_PS.visitor_leave = { 720, 125, 700, 0, true, -1, 0, 0, 0, 0, "explosion_sparks", 0, 0 }
ps.ORIGINAL_PS.device_element_add = { 0, 0, 500, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0 }
ps.ORIGINAL_PS.device_fly_done = { 0, 0, 900, 0, true, -1, 0, 0, 0, 0, "explosion_sparks", 0, 0, "glitter", 0, 0 }

-- Bonus customers: the beam a customer aims from the sphere (drawn from its left end, stretched
-- to its target and turned toward it), the flare of each power's cast over the sphere, and the
-- merchant's coin that flies to the device on the shelf.
do
  TEXTURES.visitor_lightning = "media/visitor_lightning.png"     -- 6 frames of 128x32
  TEXTURES.bonus_customer_cast = "media/bonus_customer_cast.png" -- 96x96 flare
  TEXTURES.bc_price_enlarger_cast = "media/bc_price_enlarger_cast.png" -- 40x40 coin
  local CENTRE, ADD = -1001, 1
  SPRITES.visitor_lighning = { "visitor_lightning", 0, 0, 128, 32, 6, "visitor_lightning_flicker", ADD, 0, 0, "", 0, 16 }
  SPRITES.bonus_customer_cast_effect = { "bonus_customer_cast", 0, 0, 96, 96, 1, "", ADD, 0, 0, "", CENTRE, CENTRE }
  SPRITES.bc_price_enlarger_cast_effect = { "bc_price_enlarger_cast", 0, 0, 40, 40, 1, "", 0, 0, 0, "", CENTRE, CENTRE }

  -- The beam flickers through its six frames once and is gone (about a third of a second).
  FX.visitor_lightning_flicker = { counter = { 0, 0, 0, 5, 0, 5, 1, 1, false, 60 } }
  -- Each power's flare swells over the sphere and fades, tinted in the colour of its power.
  local CASTS = {
    price_enlarger_cast = { 255, 230, 160 }, cb_updater_cast = { 150, 215, 255 },
    long_waiter_cast = { 200, 240, 140 }, bonus_gifter_cast = { 255, 170, 215 },
    potion_gifter_cast = { 140, 235, 225 }, emerald_gifter_cast = { 140, 230, 130 },
    obstacle_destroyer_cast = { 255, 170, 100 },
  }
  for name, rgb in pairs(CASTS) do
    FX[name] = {
      stopflags = 1, lifetime = 700, pos = { 720, 125, 0, 0 },
      hscale = { type = 1, param = 0, data = { 0, 0.5, 0.5, 700, 1.6, 1.6 } },
      color_a = { type = 1, param = 0, data = { 0, 255, 255, 450, 200, 200, 700, 0, 0 } },
      color_r = { type = 1, param = 0, data = { 0, rgb[1], rgb[1] } },
      color_g = { type = 1, param = 0, data = { 0, rgb[2], rgb[2] } },
      color_b = { type = 1, param = 0, data = { 0, rgb[3], rgb[3] } },
    }
  end
  -- The merchant's coin: from the sphere down to the device on the shelf, then a little hop
  -- over the price as it rises.
  FX.bonusvisitor_cast_train = {
    stopflags = 2, pos = { 720, 125, 705, 515 },
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 250, 250, 600, 700, 700 } },
    hscale = { type = 1, param = 1, data = { 0, 0.6, 0.6, 100, 1, 1 } },
  }
  FX.bc_price_enlarger_cast_2 = {
    stopflags = 1, lifetime = 600, pos = { 705, 566, 0, 0 },
    hscale = { type = 1, param = 0, data = { 0, 1, 1, 300, 1.5, 1.5, 600, 0.8, 0.8 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 400, 255, 255, 600, 0, 0 } },
  }
  -- A gifted potion: from the sphere (p1, p2) over to its button (p3, p4).
  FX.potion_fly_2 = {
    stopflags = 2,
    motion = { type = 3, data = { start_path = { -120, -120 } } },
    velocity = { type = 1, param = 0, data = { 0, 300, 300, 700, 900, 900 } },
    hscale = { type = 1, param = 1, data = { 0, 0.6, 0.6, 60, 1.2, 1.2, 100, 1, 1 } },
  }

  -- Particles: the flash where a beam strikes, the coin's glittering train, the burst at the
  -- shelf as the price rises, and the sparkle over the patience gauge as time is added.
  ps.SOURCE_PS.glitter_gold = { "particles/glitter.psi", "particle_7", 60, 1 }
  ps.ORIGINAL_PS.a1_molniya_flash = { 0, 0, 450, 0, true, -1, 0, 0, 0, 0, "explosion_sparks", 0, 0, "win_sparkle", 0, 0 }
  ps.ORIGINAL_PS.bonusvisitor_cast_train = { 720, 125, 0, 0, true, 1, 4, 4, 2, 0, "glitter_gold", 0, 0 }
  ps.ORIGINAL_PS.bonusvisitor_cast = { 705, 540, 700, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0, "glitter_gold", 0, 0 }
  ps.ORIGINAL_PS.bonusvisitor_add_manometr = { 696, 251, 900, 0, true, -1, 0, 0, 0, 0, "glitter", 0, 0, "win_sparkle", 0, 0 }

  sounds.SOUNDS.bonusvisitor_cast = { "media/sounds/bonusvisitor_cast.wav", 0, false, 75 }
  sounds.SOUNDS.bonusvisitor_lightning = { "media/sounds/bonusvisitor_lightning.wav", 0, false, 70 }
end

-- The visitors' texts, gui.TEXTS[name] = { x, y, font, text, align (1 top-left, 2 centre), visible },
-- their colours under name_color: the price and the name under the device on the shelf, the
-- price flying to the score (moved by its effect), and the word that a failed visitor leaves.
gui.TEXTS = gui.TEXTS or {}
gui.TEXTS.item_price = { 705, 566, "font_hud", "", 2, 1 }
gui.TEXTS.item_price_color = { 255, 255, 230, 160 }
gui.TEXTS.item_name = { 705, 588, "font_small", "", 2, 1 }
gui.TEXTS.item_name_color = { 255, 244, 228, 193 }
gui.TEXTS.item_price_big = { 0, 0, "font_title", "", 2, 1 }
gui.TEXTS.game_task_failed = { 0, 0, "font_title", "The visitor left", 2, 1 }
gui.TEXTS.game_task_failed_color = { 255, 255, 140, 120 }

-- Field bonuses: a ring of glints where one arrives, a burst where one fires or runs out, each in
-- the bonus's own colours (the colour changer's in three element colours at once).
ps.SOURCE_PS.appear_ring_cream = { "particles/appear_ring.psi", "particle_0", 60, 1 }
ps.SOURCE_PS.appear_ring_gold = { "particles/appear_ring.psi", "particle_7", 60, 1 }
ps.SOURCE_PS.appear_ring_green = { "particles/appear_ring.psi", "particle_4", 60, 1 }
ps.SOURCE_PS.appear_ring_red = { "particles/appear_ring.psi", "particle_1", 60, 1 }
do
  local function once(ms, ...)
    local entry = { 0, 0, ms, 0, true, -1, 0, 0, 0, 0 }
    for _, source in ipairs({ ... }) do
      entry[#entry + 1] = source
      entry[#entry + 1] = 0
      entry[#entry + 1] = 0
    end
    return entry
  end
  local O = ps.ORIGINAL_PS
  O.bonus_color_appear = once(500, "appear_ring_cream", "glitter")
  O.bonus_color_destroyer_appear = once(450, "appear_ring_red")
  O.bonus_bomb_appear = once(400, "appear_ring_gold")
  O.lock_added = once(400, "appear_ring_cream", "win_sparkle")
  O.bonus_mul_appear = once(450, "appear_ring_gold", "win_sparkle")
  O.bonus_coin_appear = once(450, "appear_ring_green")
  O.bonus_color_delete = once(700, "burst_0", "burst_2", "burst_4")
  O.bonus_color_disappear = once(400, "glitter")
  O.bonus_color_destroyer_disappear = once(450, "burst_cream")
  O.bonus_bomb_disappear = once(350, "explosion_sparks")
  O.bonus_mul_disappear = once(400, "win_sparkle")
  O.bonus_coin_disappear = once(450, "burst_3")
end

-- Level play: the HUD, the field's board and the effects of collecting -------------------------
-- The HUD bar across the top (0..610 x 0..60), the potion bar along the bottom (0..610 x
-- 550..600) and the counter column on the right (610..800); the field's cells lie inside
-- 5..605 x 66..546. The game data's `game` table names the pictures and the points used here.
do
  for name in pairs({ hud_top = 1, hud_bottom = 1, hud_column = 1, hud_leaves = 1, cell_tiles = 1,
                      hud_gem = 1, emerald_sparks = 1, free_elements_ring = 1, button_hud = 1,
                      potion_button_1 = 1, potion_button_2 = 1, potion_button_3 = 1,
                      potion_button_1_off = 1, potion_button_2_off = 1, potion_button_3_off = 1 }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end

  local TOP_LEFT, CENTRE = -1000, -1001
  local GLOW = 1  -- colour multiply, alpha added
  local function sprite(texture, x, y, w, h, hot, opts)
    opts = opts or {}
    return { texture, x, y, w, h, opts.frames or 1, opts.counter or "", opts.blend or 0,
             opts.draw_x or 0, opts.draw_y or 0, "", hot, hot }
  end

  SPRITES.bg_shop = sprite("bg_shop", 0, 0, 800, 600, TOP_LEFT)
  SPRITES.hud_top = sprite("hud_top", 0, 0, 610, 60, TOP_LEFT)
  SPRITES.hud_bottom = sprite("hud_bottom", 0, 0, 610, 50, TOP_LEFT)
  SPRITES.hud_column = sprite("hud_column", 0, 0, 190, 600, TOP_LEFT)
  SPRITES.hud_leaves_left = sprite("hud_leaves", 0, 0, 48, 48, TOP_LEFT)
  SPRITES.hud_leaves_right = sprite("hud_leaves", 96, 0, 48, 48, TOP_LEFT)
  SPRITES.cell_tile_1 = sprite("cell_tiles", 0, 0, 40, 40, TOP_LEFT)
  SPRITES.cell_tile_2 = sprite("cell_tiles", 40, 0, 40, 40, TOP_LEFT)
  -- The gem counter on the HUD bar; its glint runs once when gems arrive (hud_gem_glint).
  SPRITES.game_interface_coin = sprite("hud_gem", 0, 0, 32, 32, CENTRE,
                                       { frames = 8, counter = "hud_gem_glint", draw_x = 456, draw_y = 30 })
  for k = 0, 2 do SPRITES["emerald_spark_" .. k] = sprite("emerald_sparks", 24 * k, 0, 24, 24, CENTRE, { blend = GLOW }) end
  SPRITES.free_elements_collected_effect = sprite("free_elements_ring", 0, 0, 64, 64, CENTRE, { blend = GLOW })
  -- The gem that flies to the counter (the coin bonus's own picture, where that is described,
  -- is kept).
  if not SPRITES.bonus_coin then SPRITES.bonus_coin = sprite("hud_gem", 0, 0, 32, 32, CENTRE) end
  -- Potions: the flying ones, the buttons' sheets and the empty sockets' pictures.
  local POTION_X = { 40, 100, 160 }
  for n = 1, 3 do
    SPRITES["potion_" .. n] = sprite("potions", 48 * (n - 1), 0, 48, 48, CENTRE)
    SPRITES["button_potion_" .. n] = sprite("potion_button_" .. n, 0, 0, 48, 48, 0, { frames = 4 })
    SPRITES["button_potion_" .. n .. "_pressed"] = sprite("potion_button_" .. n, 0, 48, 48, 48, 0, { frames = 2 })
    SPRITES["button_potion_" .. n .. "_disabled"] = sprite("potion_button_" .. n .. "_off", 0, 0, 48, 48, TOP_LEFT,
                                                           { draw_x = POTION_X[n] - 24, draw_y = 551 })
  end
  SPRITES.button_hud = sprite("button_hud", 0, 0, 84, 36, 0, { frames = 4 })
  SPRITES.button_hud_pressed = sprite("button_hud", 0, 36, 84, 36, 0, { frames = 2 })
  -- The spell panel's click area: nothing to see, the panel draws itself.
  SPRITES.button_bonus_panel = { "", 44, 44, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255 }

  -- Controls: the potion buttons, the menu button and the spell panel's click area.
  for n = 1, 3 do
    gui.BUTTONS["button_potion_" .. n] = { 24, 24, 24, 24, 24, 25, 60, 40, 40, 40, 4, 2, 4, 4, 40, 40,
                                           "button_potion_" .. n, "button_potion_" .. n .. "_pressed" }
    gui_ld.BUTTONS["button_bonus_" .. (n + 3)] = { "button_potion_" .. n, POTION_X[n], 575, 0, "",
                                                   "font_small", "font_small", "font_small", true,
                                                   sound_on_click = "click" }
  end
  gui.BUTTONS.button_hud = { 42, 18, 42, 18, 43, 19, 60, 40, 40, 40, 4, 2, 3, 3, 78, 30,
                             "button_hud", "button_hud_pressed" }
  gui_ld.BUTTONS.game_button_menu = { "button_hud", 562, 30, 0, "Menu", "font_small", "font_small", "font_small",
                                      true, sound_on_click = "click" }
  gui.BUTTONS.button_bonus_panel = { 22, 22, 22, 22, 22, 22, 60, 40, 40, 40, 1, 1, 0, 0, 44, 44,
                                     "button_bonus_panel", "button_bonus_panel" }
  gui_ld.BUTTONS.button_bonus_1 = { "button_bonus_panel", 278, 575, 0, "", "font_small", "font_small",
                                    "font_small", true }

  -- Texts: { x, y, font, text, align (1 left-top, 2 centre), visible }, the colour beside each
  -- under the name with "_color". The HUD's numbers sit in the insets of the bar.
  gui.TEXTS = gui.TEXTS or {}
  local CAPTION, NUMBER, INK = { 255, 255, 230, 160 }, { 255, 255, 242, 214 }, { 255, 255, 255, 255 }
  local function text(name, x, y, font, words, align, colour, extra)
    local entry = { x, y, font, words, align, 1 }
    for k, v in pairs(extra or {}) do entry[k] = v end
    gui.TEXTS[name] = entry
    gui.TEXTS[name .. "_color"] = colour
  end
  text("game_text_level", 30, 7, "font_hud", "", 1, NUMBER)
  text("game_text_customer", 31, 36, "font_small", "", 1, CAPTION)
  text("game_text_text_current_mana", 190, 16, "font_small", "Mana", 2, CAPTION)
  text("game_text_current_mana", 190, 37, "font_hud", "0", 2, NUMBER)
  text("game_text_text_target_mana", 299, 16, "font_small", "Goal", 2, CAPTION)
  text("game_text_target_mana", 299, 37, "font_hud", "0", 2, NUMBER)
  text("game_text_text_total_mana", 389, 16, "font_small", "Score", 2, CAPTION)
  text("game_text_total_mana", 389, 37, "font_hud", "0", 2, NUMBER)
  text("game_text_coins", 494, 31, "font_hud", "0", 2, NUMBER)
  for n = 1, 3 do
    text("game_text_potion_" .. n, POTION_X[n] + 17, 590, "font_small", "0", 2, INK,
         { mat_present = true, mat_color = { 200, 36, 20, 40 } })
  end
  -- Texts moved by effects: drawn at the effect's point.
  text("game_no_turn", 0, 0, "font_title", "No more moves!", 2, INK)
  text("text_mana_gained", 0, 0, "font_hud", "", 2, INK)
  text("text_combo", 0, 0, "font_title", "", 2, INK)
  text("goal_reached", 0, 0, "font_title", "Goal reached!", 2, { 255, 200, 255, 170 })
  text("coins_added", 0, 0, "font_hud", "", 2, { 255, 190, 255, 170 })

  -- Effects. Times in ms.
  -- The gem's glint: frames 1 to 7 once, then back to rest on frame 0.
  FX.hud_gem_glint = { counter = { 0, 0, 0, 7, 0, 0, 1, 1, false, 60 } }
  -- How often the patience warnings tick, and the idle flash wave and the sparks come.
  FX.time_warning_1 = { stopflags = 1, lifetime = 1000 }
  FX.time_warning_2 = { stopflags = 1, lifetime = 450 }
  FX.flash_wave = { stopflags = 1, lifetime = 7000 }
  FX.emerald_spark = { stopflags = 1, lifetime = 1300 }
  -- A spark twinkles where it is started: swells, turns a little and fades.
  FX.emerald_spark_line = {
    stopflags = 1, lifetime = 700,
    hscale = { type = 1, param = 0, data = { 0, 0.2, 0.2, 300, 1.0, 1.3, 700, 0.2, 0.2 } },
    angle = { type = 1, param = 0, data = { 0, 0, 0, 700, 60, 150 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 200, 255, 255, 700, 0, 0 } },
  }
  -- The wobble of the group under the cursor; each of the four draws its own swing.
  FX.area_hint = {
    pos = { 0, 0, 0, 0 },
    hscale = { type = 1, param = 0, period = 760, data = { 0, 1, 1, 380, 1.06, 1.1, 760, 1, 1 } },
    angle = { type = 1, param = 0, period = 900, data = { 0, 0, 0, 225, -6, -3, 675, 3, 6, 900, 0, 0 } },
  }
  -- "No more moves" pops up over the field, stays, and fades as the field clears.
  FX.game_no_turn = {
    stopflags = 1, lifetime = 2200, pos = { 305, 300, 0, 0 },
    hscale = { type = 1, param = 0, data = { 0, 0.5, 0.5, 250, 1.12, 1.12, 400, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 200, 255, 255, 1800, 255, 255, 2200, 0, 0 } },
  }
  -- An element flies from the field to the visitor's slot, shrinking to the slot's size.
  FX.element_task_fly = {
    stopflags = 2,
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 250, 300, 500, 1100, 1100 } },
    hscale = { type = 1, param = 1, data = { 0, 1.1, 1.1, 100, 0.8, 0.8 } },
  }
  -- An element nobody waits for swells and fades where it was.
  FX.element_delete = {
    stopflags = 1, lifetime = 320,
    hscale = { type = 1, param = 0, data = { 0, 1, 1, 320, 1.5, 1.5 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 320, 0, 0 } },
  }
  -- Variants 1 to 3 by the size of the collection (getManaFxNumber).
  local SIZE = { 0.9, 1.15, 1.45 }
  for v = 1, 3 do
    local s = SIZE[v]
    FX["free_elements_collected_effect_" .. v] = {
      stopflags = 1, lifetime = 420 + 80 * v,
      hscale = { type = 1, param = 0, data = { 0, 0.3, 0.3, 420 + 80 * v, 1.3 * s, 1.3 * s } },
      color_a = { type = 1, param = 0, data = { 0, 230, 230, 420 + 80 * v, 0, 0 } },
    }
    -- The mana gained: it pops up and rises a little where the group was...
    FX["mana_fx_1_" .. v] = {
      stopflags = 1, lifetime = 520,
      motion = { type = 2, data = { type = 1, param = 0, data = { 0, 270, 270 } } },
      velocity = { type = 1, param = 0, data = { 0, 70, 70, 520, 10, 10 } },
      hscale = { type = 1, param = 0, data = { 0, 0.4, 0.4, 200, 1.2 * s, 1.2 * s, 520, s, s } },
      color_a = { type = 1, param = 0, data = { 0, 0, 0, 150, 255, 255 } },
    }
    -- ...then flies up to the level's mana counter, where it is counted.
    FX["mana_fx_2_" .. v] = {
      stopflags = 2, pos = { 0, 0, 190, 37 },
      motion = { type = 1 },
      velocity = { type = 1, param = 0, data = { 0, 300, 300, 400, 1200, 1200 } },
      hscale = { type = 1, param = 1, data = { 0, s, s, 100, 0.6, 0.6 } },
      color_a = { type = 1, param = 1, data = { 0, 255, 255, 85, 255, 255, 100, 140, 140 } },
    }
  end
  -- The combo text rises from the group, larger for longer combos.
  for c = 2, 99 do
    local s = math.min(0.9 + 0.08 * (c - 2), 1.5)
    FX["combo_" .. c] = {
      stopflags = 1, lifetime = 1100,
      motion = { type = 2, data = { type = 1, param = 0, data = { 0, 270, 270 } } },
      velocity = { type = 1, param = 0, data = { 0, 80, 80, 1100, 20, 20 } },
      hscale = { type = 1, param = 0, data = { 0, 0.5, 0.5, 200, s + 0.25, s + 0.25, 400, s, s } },
      color_a = { type = 1, param = 0, data = { 0, 255, 255, 800, 255, 255, 1100, 0, 0 } },
    }
  end
  -- The goal reached: big over the field, with a bounce.
  FX.goal_reached = {
    stopflags = 1, lifetime = 2200, pos = { 305, 250, 0, 0 },
    hscale = { type = 1, param = 0, data = { 0, 0.3, 0.3, 300, 1.25, 1.25, 500, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 200, 255, 255, 1700, 255, 255, 2200, 0, 0 } },
  }
  -- "+n" under the gem counter, rising into it.
  FX.coins_added = {
    stopflags = 1, lifetime = 900, pos = { 480, 82, 0, 0 },
    motion = { type = 2, data = { type = 1, param = 0, data = { 0, 270, 270 } } },
    velocity = { type = 1, param = 0, data = { 0, 40, 40 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 150, 255, 255, 650, 255, 255, 900, 0, 0 } },
  }
  -- A gem hops up and flies to the counter, (p1, p2) to (p3, p4).
  FX.coin_fly = {
    stopflags = 2,
    motion = { type = 3, data = { start_path = { 0, -50 } } },
    velocity = { type = 1, param = 0, data = { 0, 300, 300, 600, 900, 900 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 100, 0.7, 0.7 } },
  }
  -- A potion swings up from its button and over to the visitor in the sphere.
  FX.potion_fly = {
    stopflags = 2,
    motion = { type = 3, data = { start_path = { 140, -240 } } },
    velocity = { type = 1, param = 0, data = { 0, 300, 300, 700, 950, 950 } },
    angle = { type = 1, param = 1, data = { 0, 0, 0, 100, 30, 30 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 40, 1.25, 1.25, 100, 0.6, 0.6 } },
  }

  -- Particle systems of level play.
  ps.SOURCE_PS.glitter_green = { "particles/glitter.psi", "particle_4", 60, 1 }
  local POTION_PARTICLE = { "particle_1", "particle_5", "particle_4" }  -- red, blue, green
  for n = 1, 3 do
    ps.SOURCE_PS["trail_potion_" .. n] = { "particles/trail.psi", POTION_PARTICLE[n], 60, 1 }
    ps.SOURCE_PS["burst_potion_" .. n] = { "particles/burst.psi", POTION_PARTICLE[n], 60, 1 }
    -- The train behind a flying potion (ended by its flight) and the splash at the visitor.
    ps.ORIGINAL_PS["potion_" .. n .. "_train"] = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, "trail_potion_" .. n, 0, 0 }
    ps.ORIGINAL_PS["potion_" .. n .. "_add"] = { 720, 125, 900, 0, true, -1, 0, 0, 0, 0,
                                                "burst_potion_" .. n, 0, 0, "glitter", 0, 0 }
  end
  -- The goal reached, at the mana counter; gems arriving, at the gem counter; a gem's train.
  ps.ORIGINAL_PS.target_reached = { 190, 37, 1300, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0, "glitter", 0, 0 }
  ps.ORIGINAL_PS.coin_added = { 456, 30, 800, 0, true, -1, 0, 0, 0, 0, "glitter_green", 0, 0 }
  ps.ORIGINAL_PS.bonus_coin_train = { 0, 0, 0, 0, true, 1, 4, 4, 2, 0, "glitter_green", 0, 0 }

  -- Sounds.
  local SOUND_VOLUME = { potion = 75, potion_add = 75, goal_reached = 85, bonus_emerald_add = 80,
                         time_warning_1 = 60, time_warning_2 = 70 }
  for c = 2, 8 do SOUND_VOLUME["combo_" .. c .. "x"] = 80 end
  for v = 1, 4 do
    SOUND_VOLUME["elements_fly_" .. v] = 60
    SOUND_VOLUME["elements_del_" .. v] = 60
  end
  for name, volume in pairs(SOUND_VOLUME) do
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end

  -- Texts of the HUD.
  texts = texts or {}
  texts.GAME = texts.GAME or {}
  texts.GAME.visitor = "Visitor "
  texts.GAME.visitor_sep = "/"
  texts.GAME.week = "Day "
  texts.GAME.combo = "Combo x"
  texts.GAME.start_text = "Day %d\nGoal: %d mana"
end

-- The day's start and end: the day's text over the field, the elements coming and going.
do
  gui.TEXTS.game_text_week = { 305, 250, "font_title", "", 2, 1 }
  gui.TEXTS.game_text_week_color = { 255, 255, 242, 214 }
  gui.TEXTS.game_day_completed = { 0, 0, "font_title", "Day complete!", 2, 1 }
  gui.TEXTS.game_day_completed_color = { 255, 255, 226, 150 }

  -- The day's text drops softly into the middle of the field, then rises away.
  FX.game_text_week_appear = {
    stopflags = 3, lifetime = 1200, pos = { 305, 200, 305, 250 },
    motion = { type = 1 },
    velocity = { type = 1, param = 1, data = { 0, 240, 240, 100, 40, 40 } },
    color_a = { type = 1, param = 1, data = { 0, 0, 0, 70, 255, 255 } },
  }
  FX.game_text_week_disappear = {
    stopflags = 3, lifetime = 1200, pos = { 305, 250, 305, 200 },
    motion = { type = 1 },
    velocity = { type = 1, param = 1, data = { 0, 40, 40, 100, 260, 260 } },
    color_a = { type = 1, param = 1, data = { 0, 255, 255, 100, 0, 0 } },
  }
  -- "Day complete!" swells over the field, stays while the elements go, and fades.
  FX.game_text_complete_appear = {
    stopflags = 1, lifetime = 2300, pos = { 305, 250, 0, 0 },
    hscale = { type = 1, param = 0, data = { 0, 0.3, 0.3, 300, 1.2, 1.2, 500, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 250, 255, 255, 1900, 255, 255, 2300, 0, 0 } },
  }

  -- Cell effects. Hidden until the day's text has gone; the hold never ends by itself.
  FX.invisibility = { color_a = { type = 1, param = 0, data = { 0, 0, 0 } } }
  -- Each element pops in with an overshoot of its own.
  FX.elements_start_appear = {
    stopflags = 1, lifetime = 450,
    hscale = { type = 1, param = 0, data = { 0, 0, 0, 260, 1.12, 1.3, 450, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 200, 255, 255 } },
  }
  -- ...and at the day's end swells a little and shrinks away, staying gone.
  FX.elements_end_disappear = {
    hscale = { type = 1, param = 0, data = { 0, 1, 1, 150, 1.1, 1.25, 500, 0, 0 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 150, 255, 255, 500, 0, 0 } },
  }

  -- The day's goal glitters as the day begins.
  ps.ORIGINAL_PS.target_manna_appear = { 299, 37, 1300, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0, "glitter", 0, 0 }

  sounds.SOUNDS.level = { "media/sounds/level.wav", 0, false, 80 }
  sounds.SOUNDS.level_end = { "media/sounds/level_end.wav", 0, false, 85 }
end

-- Collected bonuses (spells) and their panel ---------------------------------------------------
-- The panel sits in the potion bar, centred on the spell button's click area (button_bonus_1 at
-- 278, 575); its icon, lights and grant burst are drawn where the cb_* effects put them, its name
-- and power texts to its right. Kinds 0 to 5: shuffle, total destroyer, sorter, colour destroyer,
-- stone destroyer, colour changer.
do
  local PANEL_X, PANEL_Y = 278, 575
  TEXTURES.collected_bonuses = "media/collected_bonuses.png"       -- 6 frames of 40x40, by kind
  TEXTURES.collected_bonus_lights = "media/collected_bonus_lights.png" -- 2 frames of 64x64
  TEXTURES.collected_bonus_appear = "media/collected_bonus_appear.png" -- 96x96 burst

  local CENTRE = -1001
  local ADD = 1  -- colour multiply, alpha added: lights glow over what lies below
  local function sprite(texture, x, w, blend)
    return { texture, x, 0, w, w, 1, "", blend or 0, 0, 0, "", CENTRE, CENTRE }
  end
  local KEYS = { "shuffle", "total_destroyer", "sorter", "color_destroyer", "stone_destroyer", "recolor" }
  for kind, key in ipairs(KEYS) do
    SPRITES["collected_bonus_" .. key] = sprite("collected_bonuses", 40 * (kind - 1), 40)
  end
  SPRITES.collected_bonus_light_1 = sprite("collected_bonus_lights", 0, 64, ADD)
  SPRITES.collected_bonus_light_2 = sprite("collected_bonus_lights", 64, 64, ADD)
  SPRITES.collected_bonus_appear_effect = sprite("collected_bonus_appear", 0, 96, ADD)

  local at = { PANEL_X, PANEL_Y, 0, 0 }
  -- The icon at rest breathes; the higher its level, the livelier.
  for level, swing in pairs({ [0] = 1.03, [1] = 1.06, [2] = 1.1 }) do
    FX["cb_icon_" .. level] = {
      pos = at,
      hscale = { type = 1, param = 0, period = 1200, data = { 0, 1, 1, 600, swing, swing, 1200, 1, 1 } },
    }
  end
  -- Armed: the icon pulses quickly and tilts to and fro, waiting to be fired.
  FX.cb_icon_active = {
    pos = at,
    hscale = { type = 1, param = 0, period = 500, data = { 0, 1.05, 1.05, 250, 1.2, 1.2, 500, 1.05, 1.05 } },
    angle = { type = 1, param = 0, period = 1000, data = { 0, -8, -8, 500, 8, 8, 1000, -8, -8 } },
  }
  -- A grant: the icon pops in, the burst swells and fades behind it.
  FX.cb_icon_appear = {
    stopflags = 1, lifetime = 600, pos = at,
    hscale = { type = 1, param = 0, data = { 0, 0.2, 0.2, 350, 1.3, 1.3, 600, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 200, 255, 255 } },
  }
  for level, size in pairs({ [0] = 0.9, [1] = 1.1, [2] = 1.35 }) do
    FX["cb_effect_" .. level] = {
      stopflags = 1, lifetime = 800, pos = at,
      hscale = { type = 1, param = 0, data = { 0, 0.3, 0.3, 800, size, size } },
      angle = { type = 1, param = 0, data = { 0, 0, 0, 800, 90, 90 } },
      color_a = { type = 1, param = 0, data = { 0, 255, 255, 500, 200, 200, 800, 0, 0 } },
    }
  end
  -- The two lights turn behind the icon, one each way: none at level 0, the first at level 1,
  -- both at level 2.
  local LIGHT_ALPHA = { [1] = { [0] = 0, 170, 230 }, [2] = { [0] = 0, 0, 190 } }
  for light = 1, 2 do
    for level = 0, 2 do
      local a = LIGHT_ALPHA[light][level]
      FX["cb_light_" .. light .. "_" .. level] = {
        pos = at,
        angle = { type = 1, param = 0, period = 6000, data = { 0, 0, 0, 6000, light == 1 and 360 or -360,
                                                                 light == 1 and 360 or -360 } },
        color_a = { type = 1, param = 0, period = 1600, data = { 0, a, a, 800, a * 0.7, a * 0.7, 1600, a, a } },
      }
    end
  end
  -- A moving spell's elements fly from their cells (p1, p2) to the target's centre (p3, p4),
  -- turning, and back from where they are to their new cells.
  FX.shuffle_begin = {
    stopflags = 2,
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 150, 150, 400, 600, 600 } },
    angle = { type = 1, param = 1, data = { 0, 0, 0, 100, 180, 180 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 100, 0.7, 0.7 } },
  }
  FX.shuffle_end = {
    stopflags = 2,
    motion = { type = 4, data = { rmin = 0.1, rmax = 0.3, angle_dir = 90, angle_spread = 60 } },
    velocity = { type = 1, param = 0, data = { 0, 200, 200, 300, 500, 500 } },
    angle = { type = 1, param = 1, data = { 0, 180, 180, 100, 360, 360 } },
    hscale = { type = 1, param = 1, data = { 0, 0.7, 0.7, 100, 1, 1 } },
  }

  -- Glints round the panel as a spell comes or grows.
  ps.ORIGINAL_PS.colbonus_add = { PANEL_X, PANEL_Y, 700, 0, true, -1, 0, 0, 0, 0, "win_sparkle", 0, 0,
                                  "glitter", 0, 0 }

  gui.TEXTS = gui.TEXTS or {}
  gui.TEXTS.collected_bonus_name = { 310, 556, "font_small", "", 1, 1 }
  gui.TEXTS.collected_bonus_name_color = { 255, 255, 230, 160 }
  gui.TEXTS.collected_bonus_power = { 310, 576, "font_small", "", 1, 1 }
  gui.TEXTS.collected_bonus_power_color = { 255, 255, 242, 214 }

  texts.COLLECTED_BONUS = {
    name_0 = "Shuffle", name_1 = "Blast", name_2 = "Sorter",
    name_3 = "Colour purge", name_4 = "Stonebreaker", name_5 = "Colour swap",
    power_0 = "Power: small", power_1 = "Power: great", power_2 = "Power: mighty",
  }

  local function sound(name, volume)
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end
  sound("colbonus_add", 80)
  sound("colbonus_use", 70)
  sound("colbonus_destroyer", 90)
  sound("colbonus_destroyer_stones", 90)
  sound("colbonus_destroyer_color", 85)
  sound("colbonus_changer", 80)
  for level = 1, 3 do
    sound("colbonus_reshuffle_" .. level, 80)
    sound("colbonus_sorter_" .. level, 80)
  end
end

-- Level summary: the window shown at every level end (WinLevelSummary) -------------------------
-- "WINDOW_BIG" (720x540) opens centred on the screen, its top-left corner at (40, 30); the
-- controls below are placed from that corner, the particle systems and effects in screen
-- coordinates. From the top: the day's title; the avatar in its ring beside the rank panel (rank
-- name, rank points); a divider; the satisfaction band with its five marks; the result panel
-- (goal, collected, profit, then gems won or the life lost); the choice buttons along the bottom.
do
  local CORNER_X, CORNER_Y = 40, 30
  local function screen(x, y) return CORNER_X + x, CORNER_Y + y end
  -- The same as one point, for lists of arguments.
  local function point(x, y) return { CORNER_X + x, CORNER_Y + y } end
  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1  -- colour multiply, alpha added: glows

  for _, name in ipairs({ "ls_avatars", "ls_avatars_f", "ls_rank_panel", "ls_result_panel", "ls_score_well",
                          "ls_band", "ls_avatar_ring", "ls_divider", "ls_mark_empty", "ls_mark_halves", "ls_new_rank_rays",
                          "ls_new_rank_ribbon", "ls_shop_glow" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot, blend)
    return { texture, x, y, w, h, 1, "", blend or 0, 0, 0, "", hot, hot }
  end

  -- Avatars by rank, six a row on their sheets: avatar_<rank>, and avatar_<rank>f for a female
  -- player.
  for rank = 0, 10 do
    local x, y = 128 * (rank % 6), 128 * math.floor(rank / 6)
    SPRITES["avatar_" .. rank] = sprite("ls_avatars", x, y, 128, 128, CENTRE)
    SPRITES["avatar_" .. rank .. "f"] = sprite("ls_avatars_f", x, y, 128, 128, CENTRE)
  end
  SPRITES.ls_rank_panel = sprite("ls_rank_panel", 0, 0, 458, 136, TOP_LEFT)
  SPRITES.ls_result_panel = sprite("ls_result_panel", 0, 0, 640, 112, TOP_LEFT)
  SPRITES.ls_score_well = sprite("ls_score_well", 0, 0, 240, 40, TOP_LEFT)
  SPRITES.ls_band = sprite("ls_band", 0, 0, 640, 56, TOP_LEFT)
  SPRITES.ls_avatar_ring = sprite("ls_avatar_ring", 0, 0, 152, 152, CENTRE)
  SPRITES.ls_divider = sprite("ls_divider", 0, 0, 620, 16, CENTRE)
  SPRITES.ls_mark_empty = sprite("ls_mark_empty", 0, 0, 40, 40, CENTRE)
  -- The halves meet on the mark's centre line.
  SPRITES.ls_mark_left = { "ls_mark_halves", 0, 0, 20, 40, 1, "", 0, 0, 0, "", 20, 20 }
  SPRITES.ls_mark_right = { "ls_mark_halves", 20, 0, 20, 40, 1, "", 0, 0, 0, "", 0, 20 }
  SPRITES.ls_new_rank_rays = sprite("ls_new_rank_rays", 0, 0, 200, 200, CENTRE, ADD)
  SPRITES.ls_new_rank_ribbon = sprite("ls_new_rank_ribbon", 0, 0, 150, 32, CENTRE)
  SPRITES.ls_shop_glow = sprite("ls_shop_glow", 0, 0, 220, 72, CENTRE, ADD)
  SPRITES.ls_emerald = sprite("hud_gem", 0, 0, 32, 32, CENTRE)

  -- Images: gui.IMAGES[name] = { x =, y =, sprite = } from the window's corner.
  gui.IMAGES = gui.IMAGES or {}
  local function image(name, x, y, sprite_name)
    gui.IMAGES[name] = { x = x, y = y, sprite = sprite_name }
  end
  local AVATAR_X, AVATAR_Y = 128, 168
  image("win_level_summary_avatar", AVATAR_X, AVATAR_Y, "avatar_0")
  image("win_level_summary_frame_1", AVATAR_X, AVATAR_Y, "ls_avatar_ring")
  image("win_level_summary_frame_2", 360, 254, "ls_divider")
  image("win_level_summary_back_1", 222, 100, "ls_rank_panel")
  image("win_level_summary_back_2", 40, 332, "ls_result_panel")
  image("win_level_summary_back_3", 420, 180, "ls_score_well")
  image("win_level_summary_band", 40, 266, "ls_band")
  image("win_level_summary_emerald", 628, 424, "ls_emerald")
  image("win_level_summary_effect_new_rank", AVATAR_X, AVATAR_Y, "ls_new_rank_rays")
  image("win_level_summary_effect_new_rank_2", AVATAR_X, 250, "ls_new_rank_ribbon")
  image("win_level_summary_button_shop", 240, 480, "ls_shop_glow")
  -- Five marks on the band, each an empty socket under its left and right half.
  local MARK_X0, MARK_DX, MARK_Y = 424, 48, 294
  for k = 1, 5 do
    local x = MARK_X0 + MARK_DX * (k - 1)
    image("win_level_summary_indicator_empty_" .. k, x, MARK_Y, "ls_mark_empty")
    image("win_level_summary_indicator_" .. (2 * k - 1), x, MARK_Y, "ls_mark_left")
    image("win_level_summary_indicator_" .. (2 * k), x, MARK_Y, "ls_mark_right")
  end

  -- Texts: { x, y, font, text, align (1 top left, 2 centre, 3 top right), visible }.
  local TITLE, CAPTION, VALUE, GOLD = { 255, 118, 62, 34 }, { 255, 230, 200, 140 }, { 255, 255, 242, 214 },
                                      { 255, 255, 214, 110 }
  local function text(name, x, y, font, words, align, colour)
    gui.TEXTS[name] = { x, y, font, words, align, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  text("win_level_summary_week", 360, 58, "font_title", "", 2, TITLE)
  text("win_level_summary_current_rank", 244, 112, "font_small", "Your rank", 1, CAPTION)
  text("win_level_summary_rank_name", 244, 132, "font_title", "", 1, VALUE)
  text("win_level_summary_rank_score", 244, 192, "font_main", "Rank points", 1, CAPTION)
  text("win_level_summary_rank_score_nuber", 540, 200, "font_hud", "", 2, VALUE)
  text("win_level_summary_rank_next_maximum", 540, 200, "font_main", "The highest rank!", 2, GOLD)
  -- Its colour comes from the rank's effects as it appears.
  text("win_level_summary_satisfaction", 64, 285, "font_main", "Visitors' satisfaction", 1, VALUE)
  local LINE_Y = { 342, 366, 390, 414 }
  local NUMBER_X = 600
  for i, line in ipairs({ { "goal", "Today's goal" }, { "collected", "Mana collected" }, { "profit", "Above the goal" } }) do
    text("win_level_summary_" .. line[1], 64, LINE_Y[i], "font_main", line[2], 1, CAPTION)
    text("win_level_summary_" .. line[1] .. "_number", NUMBER_X, LINE_Y[i], "font_main", "0", 3, VALUE)
  end
  text("win_level_summary_gems", 64, LINE_Y[4], "font_main", "Gems earned", 1, CAPTION)
  text("win_level_summary_gems_number", NUMBER_X, LINE_Y[4], "font_main", "0", 3, GOLD)
  text("win_level_summary_lives", 64, LINE_Y[4], "font_main", "Lives left", 1, CAPTION)
  text("win_level_summary_lives_number", NUMBER_X, LINE_Y[4], "font_main", "0", 3, VALUE)
  -- Drawn by the window at their flights' points (screen coordinates).
  text("win_level_summary_flying_score", 0, 0, "font_hud", "", 2, { 255, 255, 255, 255 })
  text("win_level_summary_flying_life", 0, 0, "font_hud", "-1", 2, { 255, 255, 128, 112 })

  -- Buttons, centred on their points: the shop on the left, the next day or the replay on the
  -- right, the game's end or its win alone in the middle.
  local BUTTON_Y = 480
  local function button(name, x, caption)
    gui_ld.BUTTONS[name] = { "button_main", x, BUTTON_Y, 0, caption, "font_main", "font_main", "font_main", true,
                             sound_on_click = "click" }
  end
  button("win_level_summary_shop", 240, "Visit the shop")
  button("win_level_summary_next", 480, "Next day")
  button("win_level_summary_replay", 480, "Try again")
  button("win_level_summary_end", 360, "End the game")
  button("win_level_summary_win", 360, "Celebrate!")

  -- Texts the window fills in: the title with the day, the ranks by number.
  texts.LEVEL_SUMMARY = { week = "The end of day %1%" }
  texts.RANKS = {
    rank0 = "Shop Apprentice", rank1 = "Shop Hand", rank2 = "Potion Mixer", rank3 = "Herb Keeper",
    rank4 = "Charm Seller", rank5 = "Spell Merchant", rank6 = "Master Alchemist", rank7 = "Guild Merchant",
    rank8 = "Court Enchanter", rank9 = "Archmage Trader", rank10 = "Grand Magister",
  }
  texts.RANKS_FEMALE = {
    rank0 = "Shop Apprentice", rank1 = "Shop Hand", rank2 = "Potion Mixer", rank3 = "Herb Keeper",
    rank4 = "Charm Seller", rank5 = "Spell Merchant", rank6 = "Master Alchemist", rank7 = "Guild Merchant",
    rank8 = "Court Enchantress", rank9 = "Archmage Trader", rank10 = "Grand Magistra",
  }

  -- Effects.
  local SCORE_X, SCORE_Y = screen(540, 200)
  local LIFE_X, LIFE_Y = screen(580, 424)
  -- The level's mana leaves the middle of the window with a hop and lands on the rank points,
  -- shrinking; the flight is copied from the particle system's, so the two stay together. It
  -- must end opaque white: the satisfaction caption takes its colour when no new rank follows.
  FX.ls_score_fly = {
    stopflags = 2, pos = { 400, 300, SCORE_X, SCORE_Y },
    motion = { type = 3, data = { start_path = { 60, -90 } } },
    velocity = { type = 1, param = 0, data = { 0, 260, 260, 700, 900, 900 } },
    hscale = { type = 1, param = 1, data = { 0, 1.6, 1.6, 100, 1, 1 } },
  }
  -- A breath before the new rank, then the new avatar glows in over the old one.
  FX.new_rank_pause = { stopflags = 1, lifetime = 450 }
  FX.new_rank = {
    stopflags = 1, lifetime = 900,
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 600, 255, 255 } },
  }
  -- A satisfaction mark lights up.
  FX.win_ls_indicator_appear = {
    stopflags = 1, lifetime = 350,
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 350, 255, 255 } },
  }
  -- The life lost rises from the lives number, swelling and fading.
  FX.ls_life_fly = {
    stopflags = 2, pos = { LIFE_X, LIFE_Y, LIFE_X, LIFE_Y - 90 },
    motion = { type = 1 },
    velocity = { type = 1, param = 0, data = { 0, 70, 70, 900, 130, 130 } },
    hscale = { type = 1, param = 1, data = { 0, 1, 1, 100, 1.8, 1.8 } },
    color_a = { type = 1, param = 1, data = { 0, 255, 255, 40, 255, 255, 100, 0, 0 } },
  }
  -- Sparkles run four laps round the shop button (one a second) while the choice waits.
  local SHOP_X, SHOP_Y = screen(240 - 100, BUTTON_Y - 26)
  FX.ls_button_shop = {
    stopflags = 2, restarts = 3, pos = { SHOP_X, SHOP_Y, SHOP_X, SHOP_Y },
    motion = { type = 3, data = { start_path = { 200, 0, 200, 52, 0, 52 } } },
    velocity = { type = 1, param = 0, data = { 0, 500, 500 } },
  }

  -- Particle systems, each at its own place (see the ORIGINAL_PS layout above). None has a start
  -- delay: "ls_score_fly" in particular must start at once for its flight to be copied.
  local O = ps.ORIGINAL_PS
  local function at(where, ms, ...)
    local entry = { where[1], where[2], ms, 0, true, -1, 0, 0, 0, 0 }
    for _, source in ipairs({ ... }) do
      entry[#entry + 1] = source
      entry[#entry + 1] = 0
      entry[#entry + 1] = 0
    end
    return entry
  end
  O.ls_score_fly = at({ 400, 300 }, 0, "win_sparkle", "glitter")  -- ended by its flight
  O.ls_score_fly_done = at({ SCORE_X, SCORE_Y }, 700, "appear_ring_gold", "glitter")
  O.ls_new_rank = at(point(AVATAR_X, AVATAR_Y), 1500, "appear_ring_gold", "win_sparkle", "glitter")
  O.ls_line_1_appear = at(point(200, MARK_Y), 500, "glitter")
  for line = 2, 5 do
    local where = point(NUMBER_X - 30, LINE_Y[line - 1] + 9)
    O["ls_line_" .. line .. "_appear"] = at(where, 500, "glitter")
    if line >= 3 then O["ls_line_" .. line .. "_appear_failed"] = at(where, 500, "burst_0") end
  end
  for n = 1, 5 do
    O["ls_satisfaction_" .. n] = at(point(MARK_X0 + MARK_DX * (n - 1), MARK_Y), 600, "appear_ring_gold", "win_sparkle")
  end
  O.ls_button_1_appear = at(point(240, BUTTON_Y), 600, "appear_ring_cream", "win_sparkle")
  O.ls_button_2_appear = at(point(480, BUTTON_Y), 600, "appear_ring_cream", "win_sparkle")
  O.ls_button_3_appear = at(point(360, BUTTON_Y), 600, "appear_ring_cream", "win_sparkle")
  O.ls_button_shop = at(point(140, BUTTON_Y - 26), 0, "win_sparkle")  -- moved round the button, ended with its laps

  -- Sounds, and the summary's music (a looped sample, cross-faded with the level's).
  for name, volume in pairs({ ls_rank_add = 80, ls_rank_new = 90, ls_result = 70, ls_lose_life = 80 }) do
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end
  sounds.SOUNDS.music_endlevel = { "media/music/music_summary.wav", 1, true, 70 }
end

-- Main menu sky and landscape (TMenuSky) -----------------------------------------------------
-- The sky itself is a plain gradient quad made in code; these are the pieces drawn over it and
-- the layers the game data's "mainmenu" table lists. The sun, moon, glow and stars are centred
-- where the code puts them; the moonlight and the lit window sit at their own draw positions.
do
  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1  -- colour multiply, added to the screen: light, never shadow
  for _, name in ipairs({ "mm_sun", "mm_moon", "mm_glow", "mm_star", "mm_moonlight", "mm_window",
                          "mm_back_1", "mm_back_2", "mm_clouds", "mm_wisps" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, w, h, hot, blend, draw_x, draw_y)
    return { texture, 0, 0, w, h, 1, "", blend or 0, draw_x or 0, draw_y or 0, "", hot, hot }
  end
  SPRITES.mm_sun = sprite("mm_sun", 96, 96, CENTRE)
  SPRITES.mm_moon = sprite("mm_moon", 64, 64, CENTRE)
  -- Tinted black outside the day, so it must add to the sky rather than cover it.
  SPRITES.mm_glow = sprite("mm_glow", 128, 128, CENTRE, ADD)
  SPRITES.mm_star = sprite("mm_star", 24, 24, CENTRE, ADD)
  -- A silvery sheen over the land from the top of the far hills down.
  SPRITES.mm_moonlight = sprite("mm_moonlight", 800, 300, TOP_LEFT, ADD, 0, 300)
  -- Over the cottage's window pane (its top-left corner at 640, 470 on the screen).
  SPRITES.mm_window = sprite("mm_window", 48, 48, CENTRE, 0, 651, 481)
  SPRITES.mm_back_1 = sprite("mm_back_1", 800, 400, TOP_LEFT)
  SPRITES.mm_back_2 = sprite("mm_back_2", 800, 260, TOP_LEFT)
  SPRITES.mm_clouds = sprite("mm_clouds", 800, 120, TOP_LEFT)
  SPRITES.mm_wisps = sprite("mm_wisps", 800, 220, TOP_LEFT, ADD)

  -- The clouds' drift: its velocity is their speed in pixels per second (to the left).
  FX.mm_clouds_move = { velocity = {type = 1, param = 0, data = {0, -9, -9}} }

  -- Smoke from the cottage's chimney (its top at 688, 392), from 9:00 to 18:00 of the menu's day.
  ps.SOURCE_PS.chimney_smoke = { "particles/chimney_smoke.psi", "particle_0", 60, 0 }
  ps.ORIGINAL_PS.mm_smoke = { 688, 392, 0, 0, true, -1, 0, 0, 0, 0, "chimney_smoke", 0, 0 }
end

-- The players' windows. "WINDOW_PROFILES" (540x420): the names one row each from the first
-- row's text (centred on it) down by win_profiles.dh of the game data, the selected one over a gold
-- band; new, rename and delete above OK and cancel. "WINDOW_INPUT_STRING" (420x300), shared by the
-- new-profile and the rename window: the caption, the two avatars to choose from (new profile
-- only), the name's edit box, OK and cancel. "WINDOW_CONTINUE" (540x420): the question and its two
-- answers. Everything placed from the window's top-left corner.
do
  local INK = { 255, 92, 58, 30 }
  local function text(name, x, y, font, words)
    gui.TEXTS[name] = { x, y, font, words, 2, 1 }
    gui.TEXTS[name .. "_color"] = INK
  end
  local function button(name, x, y, caption)
    gui_ld.BUTTONS[name] = { "button_small", x, y, 0, caption, "font_main", "font_main", "font_main", true }
  end
  local function edit(name, x, y)
    gui_ld.EDITS = gui_ld.EDITS or {}
    gui_ld.EDITS[name] = { "edit_field", x, y, 1, "", "font_main", "font_main", "font_main", 184, 0, true }
  end

  texts.WINDOW_PROFILES = { new_profile_name = "New player" }

  text("win_profiles_text_player_name", 270, 64, "font_main", "")
  SPRITES.win_profiles_highlight = { "", 360, 28, 110, 214, 170, 70, 110, 214, 170, 70, 110, 214, 170, 70,
                                     110, 214, 170, 70 }
  button("win_profiles_button_new", 130, 316, "New")
  button("win_profiles_button_rename", 270, 316, "Rename")
  button("win_profiles_button_delete", 410, 316, "Delete")
  button("win_profiles_button_ok", 190, 366, "OK")
  button("win_profiles_button_cancel", 350, 366, "Cancel")

  text("win_input_text", 210, 44, "font_main", "Who is minding the shop?")
  text("win_rename_text", 210, 90, "font_main", "The player's new name:")
  -- The avatars by their top-left corners: the click and the frames go by that rectangle.
  SPRITES.avatar_np_male = { "ls_avatars", 0, 0, 128, 128, 1, "", 0, 62, 62, "", -1000, -1000 }
  SPRITES.avatar_np_female = { "ls_avatars_f", 0, 0, 128, 128, 1, "", 0, 230, 62, "", -1000, -1000 }
  -- Drawn over the avatar: the chosen one's gold wash, a paler one under the pointer.
  SPRITES.avatar_np_ramka = { "", 128, 128, 70, 214, 170, 70, 70, 214, 170, 70, 70, 214, 170, 70, 70, 214, 170, 70 }
  SPRITES.avatar_np_highlight = { "", 128, 128, 40, 255, 240, 200, 40, 255, 240, 200, 40, 255, 240, 200,
                                  40, 255, 240, 200 }
  edit("win_input_edit_input", 110, 194)
  edit("win_rename_edit_input", 110, 124)
  button("win_input_button_ok", 140, 252, "OK")
  button("win_input_button_cancel", 280, 252, "Cancel")
  button("win_rename_button_ok", 140, 232, "OK")
  button("win_rename_button_cancel", 280, 232, "Cancel")

  text("win_continue_text", 270, 150, "font_main", "A game is waiting for you.\nContinue it, or start anew?")
  button("win_continue_new", 170, 320, "New game")
  button("win_continue_continue", 370, 320, "Continue")
end

-- The shop between two days (T_Shop) and its three small windows -----------------------------
-- The screen: on the left a plum panel with the player (avatar, name), the gems and the potions
-- with their prices and the way back to the counter; on the right the bare wall shelves with the
-- fifteen devices, five to a shelf, each with its name and, while not owned, its price in gems.
-- Device positions (jewel_shop_position) are in the game data's jewels; the texts and buttons
-- here follow the same layout (SHOP_SLOT_X, SHOP_SHELF_Y).
do
  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1  -- colour multiply, alpha added: lights and glows
  for _, name in ipairs({ "shop_back", "shop_markers", "shop_emerald", "shop_item_slot", "shop_leaves" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot, blend, frames)
    return { texture, x, y, w, h, frames or 1, "", blend or 0, 0, 0, "", hot, hot }
  end

  SPRITES.shop_back = sprite("shop_back", 0, 0, 800, 600, TOP_LEFT)
  -- Behind a device not owned yet a dark socket; behind an owned one a gold plate with a tick.
  SPRITES.shop_win_can_buy = sprite("shop_markers", 0, 0, 96, 96, CENTRE)
  SPRITES.shop_win_have = sprite("shop_markers", 96, 0, 96, 96, CENTRE)
  -- The lights on a device the player can afford: the shelf's own glow and rays, smaller.
  SPRITES.shop_device_light_1 = sprite("item_light_1", 0, 0, 140, 110, CENTRE, ADD)
  SPRITES.shop_device_light_2 = sprite("item_light_2", 0, 0, 120, 120, CENTRE, ADD)
  local SHOP_SLOT_X = { 360, 450, 540, 630, 720 }
  local SHOP_SHELF_Y = { 168, 288, 408 }
  SPRITES.shop_emerald = { "shop_emerald", 0, 0, 80, 60, 1, "", 0, 104, 214, "", CENTRE, CENTRE }
  for id = 1, 15 do
    local col, row = (id - 1) % 5, math.floor((id - 1) / 5)
    SPRITES["shop_item_" .. id] = sprite("devices_small", 64 * col, 64 * row, 64, 64, CENTRE)
    SPRITES["jewel_" .. id] = sprite("devices_big", 128 * col, 128 * row, 128, 128, CENTRE)
  end
  -- A device's click area: nothing until the pointer covers it, then a soft gold ring.
  SPRITES.shop_item_slot = sprite("shop_item_slot", 0, 0, 88, 88, TOP_LEFT, 0, 4)
  SPRITES.shop_item_slot_pressed = sprite("shop_item_slot", 0, 88, 88, 88, TOP_LEFT, 0, 2)
  gui.BUTTONS.shop_item_slot = { 44, 44, 44, 44, 44, 44, 60, 40, 40, 40, 4, 2, 8, 8, 72, 72,
                                 "shop_item_slot", "shop_item_slot_pressed" }
  -- Hanging ivy at the two top corners, over everything but the sparkles and the windows.
  SPRITES.shop_leaves_left = sprite("shop_leaves", 0, 0, 200, 140, TOP_LEFT)
  SPRITES.shop_leaves_right = sprite("shop_leaves", 200, 0, 200, 140, TOP_LEFT)

  -- Texts: { x, y, font, text, align (1 top left, 2 centre, 3 top right), visible }.
  local CREAM, GOLD, PALE, INK = { 255, 255, 242, 214 }, { 255, 255, 214, 110 }, { 255, 230, 200, 160 },
                                 { 255, 92, 58, 30 }
  local function text(name, x, y, font, words, align, colour)
    gui.TEXTS[name] = { x, y, font, words, align, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  text("shop_title", 540, 28, "font_title", "The Shop", 2, GOLD)
  text("shop_items_description", 520, 62, "font_small", "Every new device brings new orders.", 2, PALE)
  text("shop_player_name", 150, 160, "font_main", "", 2, CREAM)
  text("shop_jewels", 196, 190, "font_small", "Your gems", 2, PALE)
  text("shop_num_jewels", 196, 206, "font_hud", "0", 2, GOLD)
  text("shop_bonus_description_1", 150, 250, "font_main", "Potions", 2, GOLD)
  text("shop_bonus_description_2", 150, 372, "font_small", "A click buys one, for the gems\nshown under it (99 at most).", 2, PALE)
  local POTION_X = { 78, 150, 222 }
  local POTION_NAMES = { "Tonic", "Draught", "Elixir" }
  for n = 1, 3 do
    text("shop_name_potion_" .. n, POTION_X[n], 330, "font_small", POTION_NAMES[n], 2, CREAM)
    text("shop_price_potion_" .. n, POTION_X[n], 346, "font_small", "0", 2, GOLD)
    text("shop_num_potion_" .. n, POTION_X[n] + 24, 282, "font_hud", "0", 2, CREAM)
    gui_ld.BUTTONS["shop_potion_button_" .. n] = { "button_potion_" .. n, POTION_X[n], 304, 0, "",
                                                   "font_small", "font_small", "font_small", true }
  end
  gui_ld.BUTTONS.shop_continue = { "button_main", 150, 436, 0, "To the counter", "font_main", "font_main",
                                   "font_main", true }

  -- The shelf labels: short names that fit a slot (the windows give the full ones).
  local LABELS = { "Far Sight", "Calm Waters", "Sky Sapphire", "Rose Scryer", "Dream Philtre",
                   "Grove Emerald", "Sun Orb", "Ember Jar", "Heart Ruby", "Moon Sphere",
                   "Star Compass", "Frost Vial", "Storm Orb", "Moonstone", "Crown Stone" }
  for id = 1, 15 do
    local x = SHOP_SLOT_X[(id - 1) % 5 + 1]
    local shelf = SHOP_SHELF_Y[math.floor((id - 1) / 5) + 1]
    text("shop_item_name_" .. id, x, shelf + 19, "font_small", LABELS[id], 2, CREAM)
    -- Under it the price in gems (gold) and the mana it sells for (pale), as one short line.
    text("shop_item_price_" .. id, x - 14, shelf + 30, "font_small", "0", 3, GOLD)
    text("shop_item_mana_" .. id, x - 8, shelf + 30, "font_small", "", 1, PALE)
    gui_ld.BUTTONS["shop_item_button_" .. id] = { "shop_item_slot", x, shelf - 34, 0, "", "font_small", "font_small",
                                                  "font_small", true }
  end
  texts.GAME = texts.GAME or {}
  texts.GAME.mana = "mana "

  -- Effects. The lights breathe and turn slowly for as long as the shop is open.
  FX.shop_device_light_1 = {
    hscale = { type = 1, param = 0, period = 1800, data = { 0, 0.7, 0.7, 900, 0.85, 0.85, 1800, 0.7, 0.7 } },
  }
  FX.shop_device_light_2 = {
    hscale = { type = 1, param = 0, data = { 0, 0.85, 0.85 } },
    angle = { type = 1, param = 0, period = 9000, data = { 0, 0, 0, 9000, 360, 360 } },
  }
  -- A bought device: a gold ring and sparkles where it stands.
  ps.ORIGINAL_PS.shop_device_bought = { 0, 0, 1200, 0, true, -1, 0, 0, 0, 0, "appear_ring_gold", 0, 0,
                                        "win_sparkle", 0, 0, "glitter", 0, 0 }

  -- Sounds (the shop plays the menu's tune, music_1).
  sounds.SOUNDS.shop_potion = { "media/sounds/shop_potion.wav", 0, false, 80 }
  sounds.SOUNDS.shop_no_money = { "media/sounds/shop_no_money.wav", 0, false, 75 }
  sounds.SOUNDS.shop_artifact = { "media/sounds/artifact_created.wav", 0, false, 85 }

  -- The windows (WINDOW_SHOP_* are small: 420 x 300, placed from the top-left corner).
  gui.IMAGES = gui.IMAGES or {}
  gui.IMAGES.shop_win_buy_device_image = { x = 210, y = 92, sprite = "jewel_1" }
  gui.IMAGES.shop_win_bought_device_image = { x = 210, y = 92, sprite = "jewel_1" }
  text("shop_win_buy_device_name", 210, 160, "font_main", "", 2, INK)
  text("shop_win_buy_question", 210, 186, "font_main", "Put it on your shelves?", 2, INK)
  text("shop_win_bought_device_name", 210, 160, "font_main", "", 2, INK)
  text("shop_win_bought_question", 210, 186, "font_main", "It is on your shelves already.", 2, INK)
  text("shop_win_cantbuy_cantbuy", 210, 96, "font_main", "You haven't got enough gems\nfor this device yet.\n\nServe more visitors and\ncollect the gems on the field.", 2, INK)
  local function button(name, x, caption)
    gui_ld.BUTTONS[name] = { "button_small", x, 250, 0, caption, "font_main", "font_main", "font_main", true }
  end
  button("shop_win_buy_yes", 130, "Buy")
  button("shop_win_buy_no", 290, "Not now")
  button("shop_win_bought_ok", 210, "OK")
  button("shop_win_cantbuy_ok", 210, "OK")

  -- The windows' device names (texts.DEVICE.name<id>): the shelf's names.
  texts.DEVICE = {}
  for id = 1, 15 do texts.DEVICE["name" .. id] = texts.DEVICE_DESC["name" .. id] end
end

-- The main menu's greeting. The welcome stands over the button column in the title font (its
-- own shadow keeps it readable over a day or a night sky); the player's name below it on a dark
-- plate, "%1%!" with the name filled in by the menu. Its music is the intro's "music_1".
do
  gui.TEXTS.mm_welcome = { 400, 150, "font_title", "Welcome to Glimmerhold", 2, 1 }
  gui.TEXTS.mm_welcome_color = { 255, 255, 255, 255 }
  gui.TEXTS.mm_player = { 400, 196, "font_main", "", 2, 1, mat_present = true, mat_color = { 170, 36, 20, 40 } }
  gui.TEXTS.mm_player_color = { 255, 250, 236, 200 }
end

-- The high-score window, "WINDOW_HIGHSCORES" (540x420): two captions over the ten rows, each row
-- win_highscores.dh of the game data below the one before: its place and score right-aligned in
-- their columns, the name between them; the new row's name is an edit box there, its text where
-- the names are printed (a name's top-left corner 10 and 7 pixels into the box), 11 pixels over
-- the centre of the numbers beside it so that a line shares one height. OK at the foot.
do
  local INK = { 255, 92, 58, 30 }
  local CAPTION = { 255, 140, 84, 30 }
  local LEFT_TOP, RIGHT_CENTRE = 1, 4
  local ROW = 84  -- the first row's middle
  local function text(name, x, y, align, words, color)
    gui.TEXTS[name] = { x, y, "font_main", words, align, 1 }
    gui.TEXTS[name .. "_color"] = color or INK
  end
  text("win_hs_names", 160, 37, LEFT_TOP, "Name", CAPTION)
  text("win_hs_scores", 420, 48, RIGHT_CENTRE, "Score", CAPTION)
  text("win_hs_number", 126, ROW, RIGHT_CENTRE, "")
  text("win_hs_name", 160, ROW - 11, LEFT_TOP, "")
  text("win_hs_score", 420, ROW, RIGHT_CENTRE, "")
  gui_ld.EDITS = gui_ld.EDITS or {}
  gui_ld.EDITS.win_hs_edit = { "edit_field", 150, ROW - 18, 1, "", "font_main", "font_main", "font_main", 184, 0, true }
  gui_ld.BUTTONS.win_hs_ok = { "button_small", 270, 366, 0, "OK", "font_main", "font_main", "font_main", true }
end

-- The intro (T_Intro): the studio's and the game's logos over black, one after another from
-- logo_1 up to the first number not described here, then the loading picture with its bar. The
-- bar's sprite is cut to the loading percentage from its left; its empty well is painted into
-- the picture under it. Texts sit under the bar, the any-key line where the loading one was.
do
  local CENTRE, TOP_LEFT = -1001, -1000
  for _, name in ipairs({ "logo_1", "logo_2", "intro_back", "intro_progress_bar" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  SPRITES.logo_1 = { "logo_1", 0, 0, 560, 320, 1, "", 0, 400, 300, "", CENTRE, CENTRE }
  SPRITES.logo_2 = { "logo_2", 0, 0, 640, 360, 1, "", 0, 400, 300, "", CENTRE, CENTRE }
  SPRITES.intro_back = { "intro_back", 0, 0, 800, 600, 1, "", 0, 0, 0, "", TOP_LEFT, TOP_LEFT }
  SPRITES.intro_progress_bar = { "intro_progress_bar", 0, 0, 440, 22, 1, "", 0, 180, 522, "", TOP_LEFT, TOP_LEFT }

  local CREAM = { 255, 255, 242, 214 }
  gui.TEXTS.intro_loading = { 400, 566, "font_main", "Loading...", 2, 1 }
  gui.TEXTS.intro_loading_color = CREAM
  gui.TEXTS.intro_anykey = { 400, 566, "font_main", "Click or press any key", 2, 1 }
  gui.TEXTS.intro_anykey_color = CREAM

  -- Logos and the loading picture come out of the dark and go back into it.
  FX.intro_appear = {
    stopflags = 1, lifetime = 700,
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 700, 255, 255 } },
  }
  FX.intro_disappear = {
    stopflags = 1, lifetime = 500,
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 500, 0, 0 } },
  }

  -- The menu's tune: it starts with the first logo and plays on into the main menu.
  sounds.SOUNDS.music_1 = { "media/music/music_menu.wav", 1, true, 70 }
end

-- GUI static tables: named constants the engine loads and counts at start (its log tells how
-- many); nothing in the game reads them. A text is { x, y, a third integer, font, text }, or a
-- list of plain texts; the numbers are the first list under each key. Entries are named
-- <key>_<n> from 0.
gui_static_text = { DATA = {
  shop_sign = { { 400, 40, 0, "font_main", "Glimmerhold" } },
  shop_hours = { { "Open at dusk", "Closed at dawn" } },
} }
gui_static_long = { STATIC = { screen = { { 800, 600, 16 } } } }
gui_static_double = { STATIC = { fades = { { 0.4, 0.4 } } } }

-- Comics (ComicsScreen). Every page is a whole-screen picture drawn from its top-left corner; the
-- page buttons sit at the ends of the pages' wood strip. A turn fades the old page out while the
-- new one comes in: the effect's alpha is the old page's, the new page takes the rest.
do
  for c, pages in ipairs({ 3, 1 }) do
    for n = 1, pages do
      for _, suffix in ipairs({ "", "_f" }) do
        local name = "comics_" .. c .. "_" .. n .. suffix
        TEXTURES[name] = "media/" .. name .. ".png"
        SPRITES[name] = { name, 0, 0, 800, 600, 1, "", 0, 0, 0, "", -1000, -1000 }
      end
    end
  end
  FX.comics_change_page = {
    stopflags = 1, lifetime = 600,
    color_a = {type = 1, param = 0, data = {0, 255, 255, 600, 0, 0}},
  }
  gui_ld.BUTTONS.comics_prev = { "button_small", 80, 574, 0, "Back", "font_main", "font_main", "font_main", true }
  gui_ld.BUTTONS.comics_next = { "button_small", 720, 574, 0, "Next", "font_main", "font_main", "font_main", true }
end

-- Trophies screen (TTropiesScreen) and the owned trophy's window (WinTrophyHave) ------------------
-- The screen's panel is the game data's GuiCollections.Trophies; everything here is placed in
-- screen coordinates: the record on the left (name, avatar, rank, rank points, statistics and the
-- ten satisfaction marks, the back button at its foot), the trophies on three shelves on the right
-- with the hints on the plate under them. The trophy places must match trophies_back in the media
-- manifest and the game data's spark areas.
do
  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1  -- colour multiply, alpha added: light
  for _, name in ipairs({ "trophies_back", "trophies", "trophies_mark", "trophy_sparks", "trophy_light_rays",
                          "trophy_light_glow", "trophy_dim" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot, blend)
    return { texture, x, y, w, h, 1, "", blend or 0, 0, 0, "", hot, hot }
  end
  SPRITES.trophies_back = sprite("trophies_back", 0, 0, 800, 600, TOP_LEFT)
  -- trophy_<m>: trophy m - 1, seven a row.
  for m = 1, 14 do
    SPRITES["trophy_" .. m] = sprite("trophies", 80 * ((m - 1) % 7), 80 * math.floor((m - 1) / 7), 80, 80, CENTRE)
  end
  SPRITES.trophies_mark = sprite("trophies_mark", 0, 0, 24, 24, CENTRE)
  for k = 0, 2 do SPRITES["trophy_spark_" .. k] = sprite("trophy_sparks", 24 * k, 0, 24, 24, CENTRE, ADD) end
  -- The presentation's two lights: the veil over the screen, then the rays over it.
  SPRITES.trophy_new_trophy_light = sprite("trophy_dim", 0, 0, 800, 600, CENTRE)
  SPRITES.trophy_new_trophy_light_2 = sprite("trophy_light_rays", 0, 0, 256, 256, CENTRE, ADD)
  SPRITES.trophy_win_have_glow = sprite("trophy_light_glow", 0, 0, 256, 256, CENTRE, ADD)

  local TITLE, CAPTION, VALUE, GOLD = { 255, 255, 214, 110 }, { 255, 230, 200, 140 }, { 255, 255, 242, 214 },
                                      { 255, 255, 214, 110 }
  local function text(name, x, y, font, words, align, colour)
    gui.TEXTS[name] = { x, y, font, words, align, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  gui.IMAGES = gui.IMAGES or {}
  local function image(name, x, y, sprite_name)
    gui.IMAGES[name] = { x = x, y = y, sprite = sprite_name }
  end

  -- The record.
  local MID, LEFT, RIGHT = 166, 36, 296
  text("trophies_name", MID, 40, "font_title", "", 2, TITLE)
  image("trophies_avatar", MID, 130, "avatar_0")
  image("trophies_avatar_ring", MID, 130, "ls_avatar_ring")
  text("trophies_rank", MID, 212, "font_main", "", 2, GOLD)
  text("trophies_rank_score_caption", LEFT, 240, "font_main", "Rank points", 1, CAPTION)
  text("trophies_rank_score", RIGHT, 240, "font_main", "0", 3, VALUE)
  text("trophies_next_rank_caption", LEFT, 262, "font_main", "Next rank at", 1, CAPTION)
  text("trophies_next_rank_score", RIGHT, 262, "font_main", "0", 3, VALUE)
  text("trophies_top_rank", MID, 262, "font_main", "The highest rank!", 2, GOLD)
  local STATISTICS = { "Elements collected", "Devices sold", "Days completed", "Potions used", "Best combo",
                       "Gems earned" }
  for i, caption in ipairs(STATISTICS) do
    local y = 300 + 24 * (i - 1)
    text("trophies_statistic_caption_" .. i, LEFT, y, "font_main", caption, 1, CAPTION)
    text("trophies_statistic_" .. i, RIGHT, y, "font_main", "0", 3, VALUE)
  end
  text("trophies_satisfaction", MID, 456, "font_main", "Visitors' satisfaction", 2, CAPTION)
  for i = 1, 10 do image("trophies_mark_" .. i, MID + (i - 5.5) * 27, 490, "trophies_mark") end
  gui_ld.BUTTONS.trophies_back = { "button_main", MID, 548, 0, "Back", "font_main", "font_main", "font_main", true,
                                   sound_on_click = "click" }

  -- The shelves: trophy m's place and its hint, which names it and says how it is won.
  text("trophies_title", 558, 40, "font_title", "Trophies", 2, TITLE)
  local PLACES = {
    { 378, 140 }, { 468, 140 }, { 558, 140 }, { 648, 140 }, { 738, 140 },
    { 378, 270 }, { 468, 270 }, { 558, 270 }, { 648, 270 }, { 738, 270 },
    { 423, 400 }, { 513, 400 }, { 603, 400 }, { 693, 400 },
  }
  local HINTS = {
    "Combo Master\nReach a combo of 10.",
    "Steady Hand\nCollect 40 times in a row in one day.",
    "Spark Chain\nSet off 3 field bonuses with one click.",
    "Bonus Storm\nSet off 6 field bonuses with one click.",
    "Busy Counter\nSell 25 devices.",
    "Merchant Prince\nSell 120 devices.",
    "Friendly Shop\nDelight 15 visitors.",
    "Beloved Shop\nDelight 60 visitors.",
    "Clear Head\nWin 3 days in a row without a potion.",
    "Steady Nerves\nWin 8 days in a row without a potion.",
    "Plain Craft\nWin 3 days in a row without a spell.",
    "Pure Skill\nWin 8 days in a row without a spell.",
    "Host of Wonders\nWelcome every bonus visitor.",
    "Full Shelves\nOwn every device of the shop.",
  }
  for m = 1, 14 do
    image("trophies_trophy_" .. m, PLACES[m][1], PLACES[m][2], "trophy_" .. m)
    text("trophies_hint_" .. m, 558, 490, "font_main", HINTS[m], 2, VALUE)
  end

  -- The new trophy's presentation, over the whole screen.
  local SHOW_X, SHOW_Y = 400, 270
  text("trophy_new_trophy", SHOW_X, 100, "font_title", "A new trophy!", 2, TITLE)
  text("trophy_new_trophy_desription", SHOW_X, 440, "font_main", "", 2, VALUE)
  -- The veil covers the screen (centred on it) while the trophy is shown; the rays grow and turn
  -- for as long, and both fade when it leaves.
  FX.new_trophy_light_appear = {
    pos = { 400, 300, 0, 0 },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 500, 255, 255 } },
  }
  FX.new_trophy_light_appear_2 = {
    pos = { SHOW_X, SHOW_Y, 0, 0 },
    angle = { type = 1, param = 0, period = 16000, data = { 0, 0, 0, 16000, 360, 360 } },
    hscale = { type = 1, param = 0, data = { 0, 0.2, 0.2, 700, 1.6, 1.6 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 500, 255, 255 } },
  }
  FX.new_trophy_light_disappear = {
    stopflags = 1, lifetime = 500, pos = { 400, 300, 0, 0 },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 500, 0, 0 } },
  }
  FX.new_trophy_light_disappear_2 = {
    stopflags = 1, lifetime = 500, pos = { SHOW_X, SHOW_Y, 0, 0 },
    angle = { type = 1, param = 0, data = { 0, 0, 0, 500, 20, 20 } },
    hscale = { type = 1, param = 0, data = { 0, 1.6, 1.6, 500, 2.2, 2.2 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 500, 0, 0 } },
  }
  -- The trophy swells in past its size with a little swing and settles at twice its size.
  FX.new_trophy_appear = {
    stopflags = 1, lifetime = 900, pos = { SHOW_X, SHOW_Y, 0, 0 },
    hscale = { type = 1, param = 0, data = { 0, 0.1, 0.1, 600, 2.4, 2.4, 900, 2, 2 } },
    angle = { type = 1, param = 0, data = { 0, -25, -25, 600, 6, 6, 900, 0, 0 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 300, 255, 255 } },
  }
  -- Then it flies to its place on the shelf, shrinking to its own size as it lands.
  for m = 1, 14 do
    FX["new_trophy_disappear_" .. m] = {
      stopflags = 2, pos = { SHOW_X, SHOW_Y, PLACES[m][1], PLACES[m][2] },
      motion = { type = 3, data = { start_path = { 0, -60 } } },
      velocity = { type = 1, param = 0, data = { 0, 300, 300, 600, 1100, 1100 } },
      hscale = { type = 1, param = 1, data = { 0, 2, 2, 100, 1, 1 } },
    }
  end
  ps.ORIGINAL_PS.trophy_awarded = { 0, 0, 1200, 0, true, -1, 0, 0, 0, 0, "appear_ring_gold", 0, 0, "glitter", 0, 0,
                                    "win_sparkle", 0, 0 }

  -- "WINDOW_TROPHY_HAVE" (420x300), placed from its top-left corner: the trophy between its
  -- lights, the words under it, OK at the foot.
  image("trophy_win_have_light_1", 210, 104, "trophy_win_have_glow")
  gui.IMAGES.trophy_win_have_light_1.hscale = 0.7
  gui.IMAGES.trophy_win_have_light_1.vscale = 0.7
  image("trophy_win_have_light_2", 210, 104, "trophy_new_trophy_light_2")
  gui.IMAGES.trophy_win_have_light_2.hscale = 0.6
  gui.IMAGES.trophy_win_have_light_2.vscale = 0.6
  image("trophy_win_have_device_image", 210, 104, "trophy_1")
  text("trophy_win_have_text", 210, 196, "font_main", "", 2, { 255, 92, 58, 30 })
  gui_ld.BUTTONS.trophy_win_have_ok = { "button_small", 210, 256, 0, "OK", "font_main", "font_main", "font_main", true,
                                        sound_on_click = "click" }

  -- What the presentation and the window say, by trophy number m.
  texts.NEW_TROPHIES = {}
  texts.TROPHIES = {}
  local FEATS = {
    "a combo of 10", "40 collections in a row", "3 field bonuses with one click", "6 field bonuses with one click",
    "25 devices sold", "120 devices sold", "15 delighted visitors", "60 delighted visitors",
    "3 days in a row without a potion", "8 days in a row without a potion", "3 days in a row without a spell",
    "8 days in a row without a spell", "welcoming every bonus visitor", "owning every device of the shop",
  }
  for m = 1, 14 do
    local name = HINTS[m]:match("^[^\n]+")
    texts.NEW_TROPHIES["trophy" .. m] = name .. "\nfor " .. FEATS[m] .. "!"
    texts.TROPHIES["trophy" .. m] = name .. ": won for\n" .. FEATS[m] .. "."
  end

  sounds.SOUNDS.trophies_new = { "media/sounds/trophies_new.wav", 0, false, 90 }
end

-- Bonus level: the memory game between weeks (TBonusGame) -------------------------------------
-- The cards lie on the wooden board left of the panel (the game data's bonus_levels place each
-- grid on it); the panel on the right holds the title, the score, the bar of openings or time
-- left, the crystal and seven sockets for the bonus visitors already met, the menu button under
-- them. Every card is a 76 x 76 cell drawn at its centre; the back's size is the cell size.
do
  local CENTRE, TOP_LEFT = -1001, -1000
  local ADD = 1
  for _, name in ipairs({ "bg_back", "bg_frame", "bg_leaves", "bg_cards", "bg_timer", "bg_timer_cover", "bg_crystal",
                          "bl_customers" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot, blend, draw_x, draw_y)
    return { texture, x, y, w, h, 1, "", blend or 0, draw_x or 0, draw_y or 0, "", hot, hot }
  end
  SPRITES.bg_back = sprite("bg_back", 0, 0, 800, 600, TOP_LEFT)
  SPRITES.bg_frame = sprite("bg_frame", 0, 0, 800, 600, TOP_LEFT)
  SPRITES.bg_leaves = sprite("bg_leaves", 0, 0, 800, 600, TOP_LEFT)
  local CARD = 76
  SPRITES.bg_element_closed = sprite("bg_cards", 0, 0, CARD, CARD, CENTRE)
  for kind = 0, 6 do SPRITES["bg_element_" .. kind] = sprite("bg_cards", CARD * (kind + 1), 0, CARD, CARD, CENTRE) end
  -- The bar is cut from the right, so it hangs from its top-left corner.
  local BAR_X, BAR_Y = 600, 186
  SPRITES.bg_timer = sprite("bg_timer", 0, 0, 180, 18, TOP_LEFT, 0, BAR_X, BAR_Y)
  SPRITES.bg_timer_cover = sprite("bg_timer_cover", 0, 0, 188, 26, TOP_LEFT, 0, BAR_X - 4, BAR_Y - 4)
  SPRITES.bg_crystal = sprite("bg_crystal", 0, 0, 64, 64, CENTRE, 0, 690, 250)
  -- The visitors' sockets: three, three and one under them, each portrait at its own place.
  local SOCKETS = { { 628, 330 }, { 690, 330 }, { 752, 330 }, { 628, 396 }, { 690, 396 }, { 752, 396 }, { 690, 462 } }
  for n = 1, 7 do
    SPRITES["bl_customer_" .. n] = sprite("bl_customers", 60 * (n - 1), 0, 60, 60, CENTRE, 0, SOCKETS[n][1], SOCKETS[n][2])
  end

  gui_ld.BUTTONS.bg_button_menu = { "button_small", 690, 548, 0, "Menu", "font_main", "font_main", "font_main", true,
                                    sound_on_click = "click" }
  local CREAM, GOLD = { 255, 255, 242, 214 }, { 255, 255, 214, 110 }
  local function text(name, x, y, font, words, colour)
    gui.TEXTS[name] = { x, y, font, words, 2, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  text("bg_bonus_level", 690, 30, "font_main", "Bonus round", GOLD)
  text("bg_text_score", 690, 100, "font_hud", "000000", CREAM)
  text("bg_text_turns", 690, 160, "font_small", "", CREAM)
  text("bg_text_start", 290, 290, "font_title", "Find the pairs!", GOLD)
  text("bg_text_end", 290, 290, "font_title", "Well played!", GOLD)
  -- Drawn by their flights (screen points).
  text("bl_score_fly", 0, 0, "font_hud", "", GOLD)
  text("bl_crystall_fly", 0, 0, "font_title", "Crystal pair!", { 255, 190, 240, 255 })
  texts.BONUS_GAME = { turns = "Cards to turn", time = "Time left" }

  -- A card turns over in two halves, squeezed to its edge and opened out again; vscale stays 1
  -- (it would follow hscale).
  local TURN = 130
  FX.bl_element_open_1 = { stopflags = 1, lifetime = TURN, hscale = { type = 1, param = 0, data = { 0, 1, 1, TURN, 0, 0 } },
                           vscale = { type = 1, param = 0, data = { 0, 1, 1 } } }
  FX.bl_element_open_2 = { stopflags = 1, lifetime = TURN, hscale = { type = 1, param = 0, data = { 0, 0, 0, TURN, 1, 1 } },
                           vscale = { type = 1, param = 0, data = { 0, 1, 1 } } }
  -- A pair swells, turns a little and fades; a crystal pair spins away brighter and longer.
  FX.bl_element_disappear = {
    stopflags = 1, lifetime = 420,
    hscale = { type = 1, param = 0, data = { 0, 1, 1, 420, 1.35, 1.35 } },
    angle = { type = 1, param = 0, data = { 0, 0, 0, 420, 12, 12 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 120, 255, 255, 420, 0, 0 } },
  }
  FX.bl_crystall_disappear = {
    stopflags = 1, lifetime = 700,
    hscale = { type = 1, param = 0, data = { 0, 1, 1, 250, 1.25, 1.25, 700, 0.2, 0.2 } },
    angle = { type = 1, param = 0, data = { 0, 0, 0, 700, 360, 360 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 400, 255, 255, 700, 0, 0 } },
  }
  -- A new card grows into the empty cell.
  FX.bl_element_appear = {
    stopflags = 1, lifetime = 300,
    hscale = { type = 1, param = 0, data = { 0, 0.2, 0.2, 300, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 300, 255, 255 } },
  }
  -- The title fades in, stays and fades; then the field comes up out of the dark.
  FX.bl_text_bonus_appear = { stopflags = 1, lifetime = 400, color_a = { type = 1, param = 0, data = { 0, 0, 0, 400, 255, 255 } } }
  FX.bl_text_bonus_stay = { stopflags = 1, lifetime = 1400 }
  FX.bl_text_bonus_disappear = { stopflags = 1, lifetime = 400, color_a = { type = 1, param = 0, data = { 0, 255, 255, 400, 0, 0 } } }
  FX.bl_field_appear = { stopflags = 1, lifetime = 500, color_a = { type = 1, param = 0, data = { 0, 0, 0, 500, 255, 255 } } }
  FX.bl_field_disappear = { stopflags = 1, lifetime = 900, color_a = { type = 1, param = 0, data = { 0, 255, 255, 300, 255, 255, 900, 0, 0 } } }
  FX.bl_text_complete = {
    stopflags = 1, lifetime = 1600,
    color_a = { type = 1, param = 0, data = { 0, 0, 0, 300, 255, 255, 1200, 255, 255, 1600, 0, 0 } },
  }
  -- The crystal's word rises from the second crystal and fades.
  local UP = { type = 1, param = 0, data = { 0, 270, 270 } }
  FX.bl_crystall_fly = {
    stopflags = 1, lifetime = 1000, motion = { type = 2, data = UP },
    velocity = { type = 1, param = 0, data = { 0, 90, 90, 1000, 40, 40 } },
    hscale = { type = 1, param = 0, data = { 0, 0.8, 0.8, 300, 1.1, 1.1, 1000, 1, 1 } },
    color_a = { type = 1, param = 0, data = { 0, 255, 255, 600, 255, 255, 1000, 0, 0 } },
  }
  -- A pair's value hops up from its card, then flies to the score (each kind a little differently
  -- high, so two values of one pair don't sit on each other).
  local SCORE_X, SCORE_Y = 690, 110
  for kind = 0, 6 do
    FX["bg_score_fly_1_" .. kind] = {
      stopflags = 1, lifetime = 300 + 10 * kind, motion = { type = 2, data = UP },
      velocity = { type = 1, param = 0, data = { 0, 140, 140, 300, 40, 40 } },
      hscale = { type = 1, param = 0, data = { 0, 0.6, 0.6, 200, 1.1, 1.1 } },
      color_a = { type = 1, param = 0, data = { 0, 0, 0, 120, 255, 255 } },
    }
    FX["bg_score_fly_2_" .. kind] = {
      stopflags = 2, pos = { -1000, -1000, SCORE_X, SCORE_Y }, motion = { type = 1 },
      velocity = { type = 1, param = 0, data = { 0, 200, 200, 600, 900, 900 } },
      hscale = { type = 1, param = 1, data = { 0, 1.1, 1.1, 100, 0.7, 0.7 } },
      color_a = { type = 1, param = 1, data = { 0, 255, 255, 85, 255, 255, 100, 120, 120 } },
    }
  end

  for name, volume in pairs({ bonuslevel_start = 80, bl_open = 60, bl_close = 55, bl_delete = 70,
                              bl_delete_crystal = 80 }) do
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end
end

-- Bonus summary: the window that ends a bonus level (WinBonusSummary) ---------------------------
-- "WINDOW_BONUS_SUMMARY" (540x420) opens centred, its top-left corner at (130, 90); the controls
-- are placed from that corner. Left: the bonus points and what the next visitor needs; right: the
-- visitor, a shadow until opened, with its name and the hint that turns into its description;
-- the open and the continue button share the bottom.
do
  local CORNER_X, CORNER_Y = 130, 90
  local CENTRE, TOP_LEFT = -1001, -1000
  for _, name in ipairs({ "bs_header", "bs_panel", "bs_visitor_ring", "bs_visitor_shadows" }) do
    TEXTURES[name] = "media/" .. name .. ".png"
  end
  local function sprite(texture, x, y, w, h, hot)
    return { texture, x, y, w, h, 1, "", 0, 0, 0, "", hot, hot }
  end
  SPRITES.bs_header = sprite("bs_header", 0, 0, 320, 48, CENTRE)
  SPRITES.bs_panel = sprite("bs_panel", 0, 0, 230, 250, TOP_LEFT)
  SPRITES.bs_visitor_ring = sprite("bs_visitor_ring", 0, 0, 116, 116, CENTRE)
  -- The visitor before it is opened (a shadow) and after (the bonus customer's own portrait).
  for n = 1, 7 do
    SPRITES["win_br_br_pers_" .. n .. "s"] = sprite("bs_visitor_shadows", 96 * (n - 1), 0, 96, 96, CENTRE)
    SPRITES["win_br_br_pers_" .. n] = sprite("bonus_customers", 96 * (n - 1), 0, 96, 96, CENTRE)
  end

  local PORTRAIT_X, PORTRAIT_Y = 395, 168
  local function image(name, x, y, sprite_name) gui.IMAGES[name] = { x = x, y = y, sprite = sprite_name } end
  image("win_bonus_summary_back_1", 30, 70, "bs_panel")
  image("win_bonus_summary_back_2", 280, 70, "bs_panel")
  image("win_bonus_summary_frame", PORTRAIT_X, PORTRAIT_Y, "bs_visitor_ring")
  image("win_bonus_header", 270, 40, "bs_header")
  image("win_bonus_summary_visitor_1", PORTRAIT_X, PORTRAIT_Y, "win_br_br_pers_1s")
  image("win_bonus_summary_visitor_2", PORTRAIT_X, PORTRAIT_Y, "win_br_br_pers_1")

  local CREAM, CAPTION, GOLD = { 255, 255, 242, 214 }, { 255, 230, 200, 140 }, { 255, 255, 214, 110 }
  local function text(name, x, y, font, words, colour)
    gui.TEXTS[name] = { x, y, font, words, 2, 1 }
    gui.TEXTS[name .. "_color"] = colour
  end
  text("win_bs_desc_score_needed", 145, 92, "font_small", "Your bonus points", CAPTION)
  text("win_bs_score", 145, 122, "font_hud", "0", CREAM)
  text("win_bs_desc_score_needed_2", 145, 200, "font_small", "The next visitor\ncomes at", CAPTION)
  text("win_bs_score_needed", 145, 250, "font_hud", "0", GOLD)
  text("win_bs_hint", PORTRAIT_X, 256, "font_small", "Gather bonus points\nto invite a new visitor\nto your shop.", CAPTION)
  text("win_bs_description", PORTRAIT_X, 256, "font_small", "", CREAM)
  for n = 1, 7 do text("win_bs_visitor_name_" .. n, PORTRAIT_X, 228, "font_main", "", GOLD) end

  local function button(name, caption)
    gui_ld.BUTTONS[name] = { "button_main", 270, 370, 0, caption, "font_main", "font_main", "font_main", true,
                             sound_on_click = "click" }
  end
  button("win_bs_open_visitor", "Invite the visitor")
  button("win_bs_continue", "Continue")

  -- The bonus visitors by their place in the game data's open sequence.
  texts.BONUS_VISITORS_NAMES_2 = {
    visitor1 = "The merchant", visitor2 = "The enchanter", visitor3 = "The patient one", visitor4 = "The bonus giver",
    visitor5 = "The herbalist", visitor6 = "The gem trader", visitor7 = "The stonemason",
  }
  texts.BONUS_VISITORS_DESCRIPTION = {
    visitor1 = "While here, every device\nsells for more.",
    visitor2 = "Makes the spell you hold\nstronger.",
    visitor3 = "Waits longer than anyone:\ntake your time.",
    visitor4 = "Scatters bonuses over\nthe field.",
    visitor5 = "Pays for good service\nwith potions.",
    visitor6 = "Pays for good service\nwith gems.",
    visitor7 = "Breaks boxes and stones\non the field.",
  }
  texts.GENERAL = texts.GENERAL or {}
  texts.GENERAL.maximum = "Everyone is here!"

  -- Sparkles burst round the visitor as it is opened.
  ps.ORIGINAL_PS.bonussummary_openvisitor = { CORNER_X + PORTRAIT_X, CORNER_Y + PORTRAIT_Y, 1500, 0, true, -1, 0, 0, 0, 0,
                                              "appear_ring_gold", 0, 0, "win_sparkle", 0, 0, "glitter", 0, 0 }
  for name, volume in pairs({ bs_score_add = 45, bs_score_new = 85, bs_open = 85 }) do
    sounds.SOUNDS[name] = { "media/sounds/" .. name .. ".wav", 0, false, volume }
  end
end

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
