-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)
--   FX                    effects by name: curves, motion, frame counters (see the FX section)
--   sounds, sounds_lang   sounds by name (SOUNDS): { file, type, loop, volume }; type 0 effect,
--                         1 looped sample and 2 music module (both in the music volume group)
--   TEXTURES              texture name -> picture file, loaded with the first sprite that uses it
--   SPRITES               sprite name -> description list (below)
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
}

-- Effects are one-shots; the music loops are looped samples so that two can cross-fade.
-- Volumes are each sound's own share (0..100) of its group's volume.
sounds = {
  SOUNDS = {
    click         = { "media/click.wav",         0, false, 70 },
    collect       = { "media/collect.wav",       0, false, 80 },
    combo         = { "media/combo.wav",         0, false, 85 },
    bonus         = { "media/bonus.wav",         0, false, 90 },
    warning       = { "media/warning.wav",       0, false, 90 },
    screen_in     = { "media/screen_in.wav",     0, false, 60 },
    screen_out    = { "media/screen_out.wav",    0, false, 60 },
    fall          = { "media/fall.wav",          0, false, 50 },
    music_menu    = { "media/music_menu.wav",    1, true,  70 },
    music_level   = { "media/music_level.wav",   1, true,  60 },
    music_summary = { "media/music_summary.wav", 1, true,  70 },
  },
}

-- Spoken or otherwise language-bound sounds; none in this language.
sounds_lang = {
  SOUNDS = {},
}

-- TEXTURES["name"] = "file"  (any picture format the graphics service loads, relative to the game folder)
TEXTURES = {
  cursor_menu  = "media/cursor_menu.png",   -- 32x32
  cursor_bonus = "media/cursor_bonus.png",  -- four 32x32 frames in a row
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
