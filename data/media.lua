-- The media manifest: every picture, font, sound and music loop of the game, made at build time
-- by tools/media (glimmer_media) into build/data/media/. Nothing generated is committed.
--
-- ART DIRECTION
--   A warm magic shop at night. One palette (P below) for everything: deep plum and warm wood
--   for rooms and frames, gold for trims and highlights, parchment for panels that hold text,
--   teal for things the player presses.
--   The six elements each have their own colour AND their own shape, so the field reads without
--   colour:  red heart (a ruby),  orange sun,  yellow star,  green leaf,  blue drop,  purple moon.
--   Light always comes from the top left: highlights and glints up-left, bevels lit top-left,
--   shadows falling down-right. Outlines are darker shades of the object's own colour, never
--   black, except the ink outline of text and pointers.
--   Sizes read at 800x600: field cells 40x40, body text 16 px, small text 12 px, buttons 200x52.
--
-- ENTRIES
--   picture "name" { w, h, layers = {...} }             one picture, media/name.png
--   picture "name" { w, h, cols?, frames = {{...}, ...} } a sheet: frames laid out left to right,
--                                                       cols per row (default: all in one row)
--   font "name" { face, size, outline?, ... }           media/fonts/name.png + its glyph data
--   sound "name" { voices = {...}, echo?, reverb? }     media/sounds/name.wav
--   music "name" { bpm, bars, tracks = {...} }          media/music/name.wav, a seamless loop
--   Fields nobody reads are reported as errors, so a typo fails the build.
--
-- LAYERS (a picture's layers are drawn in order; each is { "recipe", fields... }; every layer
-- also takes x, y, w, h (its box in the cell), alpha, rotate (degrees), blend)
--   fill      color, shape?                       gradient  from, to | stops, dir, shape?
--   radial    inner, outer | stops, cx, cy, r     glow      color, size, cx, cy
--   shape     shape, fill, fill2?, outline?, outline_width, shadow, glint, inset
--   group     layers                              vignette  color, strength
--   text      text, face?, size, fill, fill2?, outline?, outline_width, cx, cy, shadow
--   stars     count, seed, color, size            rays      color, count, spread, angle, length, cx, cy
--   gem       shape, color, inset, detail, shadow, glow?      (field elements, gems)
--   potion    shape (flask|vial|bottle|jar), liquid, level, glass, cork, outline, glow, shadow, bubbles
--   icon      symbol (a shape), color, fg, rim, badge (circle|rounded|none)   (spell icons)
--   sparkle   color, phase (0..1), size           orb       color, stand     (a device)
--   portrait  skin, hair, clothes, hat (none|wizard|hood|cap), hat_color, bg, frame, silhouette
--   cursor    fill, fill2, outline                wand      wood, tip, phase
--   book      cover, band, lean
--   panel     fill, fill2, border, border_width, radius, trim, trim_inset, corners, grain, shadow, margin
--   button    color, rim, state (idle|hover|press|disabled), glow (0..1), radius, margin
--   shop      wall_top, wall_bottom, wood, gold, sky_top, sky_bottom, liquids, covers, seed
--   hills     fill, fill2?, rim?, rim_width, base, amplitude, waves, seed   (a ridge of land)
-- SHAPES: circle ellipse rect rounded pill heart star sun leaf drop moon diamond hexagon octagon
--   triangle cut_gem shield lightning plus hourglass snowflake crown arrow flask vial bottle jar
--   gable (a triangle filling its whole box)
--   (star and sun take points and inner; rounded takes radius; any takes turn in degrees)
--
-- Particle files are not made here yet: their format is still being settled.

P = {
  ink = "#2a1a24",
  plum_dark = "#241428", plum = "#4a2a4e", plum_light = "#7a4a7e",
  wood_dark = "#4a2a18", wood = "#7a4a2a", wood_light = "#a8703e",
  gold = "#e8b84a", gold_dark = "#a0661c", gold_light = "#ffe6a0",
  parchment = "#f4e4c1", parchment_dark = "#dcc394",
  teal = "#2f8a8c", teal_light = "#5fc0b8",
  cream = "#fff2d6",
  sky_top = "#141a42", sky_bottom = "#3a4a8a",
  -- the elements
  red = "#e0324a", orange = "#f5892a", yellow = "#f7d23a",
  green = "#5cc04a", blue = "#3a8ef0", purple = "#9a5ae0",
}

-- Helpers ---------------------------------------------------------------------------------------

local entries = {}
local function kind(k)
  return function(name)
    return function(t)
      t.kind, t.name = k, name
      entries[#entries + 1] = t
    end
  end
end
local picture, font, sound, music = kind("picture"), kind("font"), kind("sound"), kind("music")

-- The engine's buttons read a normal sprite (frame 0 idle, then the hover animation) and a
-- pressed sprite. Sheet rows: idle + 3 hover frames; 2 press frames + disabled.
local function button_frames(color)
  local frames = {}
  for _, g in ipairs({ 0, 0.35, 0.7, 1 }) do
    frames[#frames + 1] = { { "button", color = color, state = g == 0 and "idle" or "hover", glow = g } }
  end
  frames[#frames + 1] = { { "button", color = color, state = "press" } }
  frames[#frames + 1] = { { "button", color = color, state = "press", glow = 0.5 } }
  frames[#frames + 1] = { { "button", color = color, state = "disabled" } }
  return frames
end

local function phases(n, layer_of)
  local frames = {}
  for i = 0, n - 1 do frames[#frames + 1] = { layer_of(i / n) } end
  return frames
end

-- Step strings for the music: each argument is one bar's steps.
local function bars(...) return table.concat({ ... }, " | ") end

-- Scenery ---------------------------------------------------------------------------------------

picture "bg_shop" {
  w = 800, h = 600,
  layers = {
    { "shop", wall_top = "#1e1224", wall_bottom = "#6a3c2c", wood = P.wood, gold = P.gold,
      sky_top = P.sky_top, sky_bottom = P.sky_bottom,
      liquids = { P.red, P.orange, P.yellow, P.green, P.blue, P.purple, P.teal_light },
      covers = { "#7a2430", "#2c4470", "#3e5a2a", "#5a3470", "#8a5a22" }, seed = 1 },
  },
}

-- The main menu's countryside, drawn in daylight colours: the game tints the land towards night
-- and lays the sky's gradient behind it. The far hills reach above the sky's lower edge (y 318
-- on the screen) everywhere, and hide the sun and the moon below the horizon.
picture "mm_back_1" {
  w = 800, h = 400,
  layers = {
    { "hills", fill = "#8a9cc0", fill2 = "#6f83aa", rim = "#c8d4ec60", base = 0.19, amplitude = 0.07,
      waves = 1.4, seed = 3 },
    { "hills", fill = "#6e9a62", fill2 = "#4f7a4a", rim = "#b4d89a50", base = 0.33, amplitude = 0.08,
      waves = 2.3, seed = 5 },
    { "hills", fill = "#86b45e", fill2 = "#5f8e44", base = 0.5, amplitude = 0.05, waves = 1.1, seed = 9 },
  },
}

-- A strip of fair-weather clouds that wraps: no cloud touches the strip's ends.
do
  local layers = {}
  local function puff(x, y, w, h)
    layers[#layers + 1] = { "shape", shape = "ellipse", fill = "#ffffffe6", fill2 = "#dfe6f2e6",
                            x = x, y = y, w = w, h = h }
  end
  for _, c in ipairs({ { 40, 40, 1 }, { 330, 20, 0.8 }, { 560, 34, 1.15 } }) do
    local x, y, k = c[1], c[2], c[3]
    puff(x, y + 22 * k, 150 * k, 40 * k)
    puff(x + 28 * k, y + 4 * k, 64 * k, 48 * k)
    puff(x + 70 * k, y, 58 * k, 56 * k)
  end
  picture "mm_clouds" { w = 800, h = 120, layers = layers }
end

-- The near hill with a cottage on the right (its window pane at 640..662, 130..152 of the picture,
-- its chimney top at 688, 50) and a few trees on the left, away from the menu's buttons.
do
  local layers = {
    { "hills", fill = "#5d8c44", fill2 = "#3f6a30", rim = "#c4e48a70", base = 0.42, amplitude = 0.12,
      waves = 0.8, seed = 11 },
    -- The cottage: chimney, walls, roof, door and the dark pane the lit window covers at night.
    { "shape", shape = "rect", fill = "#8a7a70", outline = "#4a3e38", x = 680, y = 50, w = 16, h = 40 },
    { "shape", shape = "rect", fill = "#e4d4b0", fill2 = "#c4ae88", outline = "#6a5238", x = 612, y = 108, w = 98, h = 74 },
    { "shape", shape = "triangle", fill = "#a24a32", fill2 = "#7a3222", outline = "#4a1e16", x = 598, y = 58, w = 126, h = 60 },
    { "shape", shape = "rect", fill = P.wood, outline = P.wood_dark, x = 672, y = 140, w = 22, h = 42 },
    { "shape", shape = "rect", fill = "#3a3448", outline = "#5a4630", outline_width = 2, x = 640, y = 130, w = 22, h = 22 },
  }
  -- Pines and a round tree.
  for _, t in ipairs({ { 36, 92, 1 }, { 84, 70, 1.25 }, { 138, 100, 0.9 } }) do
    local x, y, k = t[1], t[2], t[3]
    layers[#layers + 1] = { "shape", shape = "rect", fill = P.wood_dark, x = x + 18 * k, y = y + 70 * k, w = 8 * k, h = 22 * k }
    layers[#layers + 1] = { "shape", shape = "triangle", fill = "#3e7a44", fill2 = "#24502c", outline = "#1c3e22",
                            x = x, y = y, w = 44 * k, h = 80 * k }
  end
  layers[#layers + 1] = { "shape", shape = "rect", fill = P.wood_dark, x = 226, y = 150, w = 10, h = 34 }
  layers[#layers + 1] = { "shape", shape = "ellipse", fill = "#5e9a46", fill2 = "#36682c", outline = "#2a5222",
                          x = 196, y = 96, w = 70, h = 64 }
  -- The meadow in front, over the feet of the cottage and the trees.
  layers[#layers + 1] = { "hills", fill = "#6a9c48", fill2 = "#4a7a34", base = 0.8, amplitude = 0.04, waves = 1.6, seed = 13 }
  picture "mm_back_2" { w = 800, h = 260, layers = layers }
end

picture "mm_sun" {
  w = 96, h = 96,
  layers = {
    { "glow", color = "#fff0b0", size = 1 },
    { "shape", shape = "circle", fill = "#fffbe6", fill2 = "#ffd872", inset = 0.25 },
  },
}

picture "mm_moon" {
  w = 64, h = 64,
  layers = {
    { "shape", shape = "circle", fill = "#fbf8ea", fill2 = "#c8ccdc", inset = 0.12 },
    { "shape", shape = "circle", fill = "#b4b8cc80", x = 22, y = 18, w = 10, h = 10 },
    { "shape", shape = "circle", fill = "#b4b8cc70", x = 36, y = 32, w = 12, h = 12 },
    { "shape", shape = "circle", fill = "#b4b8cc60", x = 20, y = 38, w = 7, h = 7 },
  },
}

-- White: the game colours the glow per frame (gold by day round the sun, pale round the moon).
picture "mm_glow" {
  w = 128, h = 128,
  layers = {
    { "radial", stops = { { 0, "#ffffffff" }, { 0.3, "#ffffff90" }, { 0.65, "#ffffff28" }, { 1, "#ffffff00" } }, r = 0.5 },
  },
}

picture "mm_star" {
  w = 24, h = 24,
  layers = {
    { "glow", color = "#fff8e0", size = 0.7 },
    { "shape", shape = "star", points = 4, inner = 0.22, fill = "#ffffff", inset = 0.08 },
  },
}

picture "mm_moonlight" {
  w = 800, h = 300,
  layers = {
    { "gradient", stops = { { 0, "#8ea8ff00" }, { 0.12, "#8ea8ff48" }, { 0.5, "#8ea8ff20" }, { 1, "#8ea8ff00" } } },
  },
}

-- Lamplight through the cottage's pane, with a warm halo round it.
picture "mm_window" {
  w = 48, h = 48,
  layers = {
    { "glow", color = "#ffc86090", size = 1 },
    { "gradient", from = "#ffe6a0", to = "#ffb850", x = 13, y = 13, w = 22, h = 22 },
  },
}

picture "mm_wisps" {
  w = 800, h = 220,
  layers = {
    { "stars", count = 26, seed = 21, color = "#d8ff9a", size = 2 },
  },
}

-- Screen fades: drawn over the fading tile. Going dark, gold closes in from the edges with a
-- few glints; coming back to light, a warm glow opens from the middle.
picture "scrconv_halo_dark" {
  w = 800, h = 600,
  layers = {
    { "radial", stops = { { 0, "#e8b84a00" }, { 0.55, "#e8b84a00" }, { 1, "#e8b84ab0" } }, r = 0.65 },
    { "stars", count = 36, seed = 7, color = P.gold_light, size = 2 },
  },
}

picture "scrconv_halo_light" {
  w = 800, h = 600,
  layers = {
    { "radial", stops = { { 0, "#fff2d6c0" }, { 0.5, "#fff2d650" }, { 1, "#fff2d600" } }, r = 0.6 },
  },
}

-- Field -----------------------------------------------------------------------------------------

-- Frame order is the element colours' order: red, orange, yellow, green, blue, purple.
picture "elements" {
  w = 40, h = 40,
  frames = {
    { { "gem", shape = "heart", color = P.red, inset = 0.1 } },
    { { "gem", shape = "sun", color = P.orange, inset = 0.03 } },
    { { "gem", shape = "star", color = P.yellow, inset = 0.05 } },
    { { "gem", shape = "leaf", color = P.green } },
    { { "gem", shape = "drop", color = P.blue } },
    { { "gem", shape = "moon", color = P.purple } },
  },
}

-- Drawn under an element the pointer is over.
picture "element_glow" {
  w = 40, h = 40,
  layers = { { "glow", color = "#fff2c0d0", size = 1.0 } },
}

-- Flash overlays, one per shape index (getElementShape): the elements' shapes in their order.
-- White, drawn additively over the element.
local function flash(shape, inset)
  return {
    { "glow", color = "#ffffff70", size = 1.0 },
    { "shape", shape = shape, fill = "#ffffff", inset = inset },
  }
end
picture "element_flash" {
  w = 40, h = 40,
  frames = {
    flash("heart", 0.14), flash("sun", 0.07), flash("star", 0.1),
    flash("leaf", 0.08), flash("drop", 0.08), flash("moon", 0.08),
  },
}

-- Boxes by the hits they have left: a plank crate with one iron band per hit still to take.
local function crate(bands)
  local layers = {
    { "panel", fill = P.wood_light, fill2 = P.wood, border = P.wood_dark, border_width = 4,
      radius = 4, shadow = false, margin = 2 },
    { "fill", color = "#4a2a1860", x = 6, y = 19, w = 28, h = 1 },
  }
  for i = 1, bands do
    local y = 4 + i * 32 / (bands + 1)
    layers[#layers + 1] = { "fill", color = "#5a5a66", x = 3, y = y - 1.5, w = 34, h = 3 }
    layers[#layers + 1] = { "fill", color = "#9a9aa8", x = 3, y = y - 1.5, w = 34, h = 1 }
  end
  return layers
end
picture "boxes" {
  w = 40, h = 40,
  frames = { crate(1), crate(2), crate(3), crate(4), crate(5) },
}

-- The stone: a grey boulder, lit top-left.
picture "rock" {
  w = 40, h = 40,
  layers = {
    { "shape", shape = "octagon", fill = "#b4b0a8", fill2 = "#5e5a56", outline = "#3e3a38",
      outline_width = 1.5, shadow = true, glint = true, inset = 0.08, turn = 12 },
  },
}

-- Pieces flying off a breaking box (splinters) and stone (chips).
picture "box_pieces" {
  w = 16, h = 16,
  frames = {
    { { "shape", shape = "rect", fill = P.wood_light, outline = P.wood_dark, x = 2, y = 6, w = 12, h = 4, rotate = 20 } },
    { { "shape", shape = "rect", fill = P.wood, outline = P.wood_dark, x = 4, y = 2, w = 5, h = 12, rotate = -15 } },
    { { "shape", shape = "triangle", fill = P.wood_light, outline = P.wood_dark, inset = 0.15 } },
    { { "shape", shape = "rect", fill = "#7a7a86", outline = "#3a3a44", x = 2, y = 7, w = 12, h = 2, rotate = 35 } },
    { { "shape", shape = "diamond", fill = P.wood, outline = P.wood_dark, inset = 0.2 } },
  },
}
picture "rock_pieces" {
  w = 16, h = 16,
  frames = {
    { { "shape", shape = "triangle", fill = "#a8a49c", outline = "#4a4644", inset = 0.15 } },
    { { "shape", shape = "diamond", fill = "#8a867e", outline = "#3e3a38", inset = 0.18 } },
    { { "shape", shape = "hexagon", fill = "#b4b0a8", outline = "#4a4644", inset = 0.25 } },
    { { "shape", shape = "triangle", fill = "#74706a", outline = "#3e3a38", inset = 0.2, turn = 160 } },
  },
}

picture "sparkle" {
  w = 32, h = 32,
  frames = phases(8, function(t) return { "sparkle", color = P.gold_light, phase = t } end),
}

-- Field bonuses ---------------------------------------------------------------------------------
-- Overlays drawn over the element that carries them, so the element's colour and shape must still
-- show: the firing kinds wear a badge in the cell's bottom-right corner, the lock sits over the
-- middle with its chains. Badges are rimmed so they read on every element colour.

local BADGE = { x = 21, y = 21, w = 18, h = 18 }
local function badge(layer)
  layer.x, layer.y, layer.w, layer.h = BADGE.x, BADGE.y, BADGE.w, BADGE.h
  return layer
end
-- The rim behind a badge: a dark ring that parts the badge from the element under it.
local function badge_rim(color)
  return badge({ "shape", shape = "circle", fill = color, outline = P.ink, outline_width = 1.2, shadow = true })
end

local function multiplier(factor)
  return {
    { "shape", shape = "pill", fill = P.plum, fill2 = P.plum_dark, outline = P.gold, outline_width = 1.2,
      shadow = true, x = 16, y = 24, w = 23, h = 15 },
    { "text", text = "x" .. factor, size = 12, fill = P.gold_light, fill2 = P.gold, outline = P.ink,
      outline_width = 1, x = 16, y = 24, w = 23, h = 15 },
  }
end

-- Frame order: colour changer, colour destroyer, bomb, coin, then x2 to x5.
picture "bonuses" {
  w = 40, h = 40,
  frames = {
    -- Colour changer: a rainbow badge with a twinkle.
    {
      badge_rim(P.cream),
      { "gradient", dir = "diagonal", shape = "circle", x = 22.5, y = 22.5, w = 15, h = 15,
        stops = { { 0, P.red }, { 0.25, P.yellow }, { 0.5, P.green }, { 0.75, P.blue }, { 1, P.purple } } },
      { "sparkle", color = "#ffffff", phase = 0.5, size = 0.9, x = 23, y = 23, w = 14, h = 14 },
    },
    -- Colour destroyer: a white bolt on a dark red badge.
    { badge({ "icon", symbol = "lightning", color = "#5a1428", fg = "#fff2d6", rim = "#e0324a" }) },
    -- Bomb: round and black, its fuse burning.
    {
      { "shape", shape = "circle", fill = "#5a5a66", fill2 = "#141418", outline = P.ink, outline_width = 1,
        shadow = true, glint = true, x = 20, y = 22, w = 17, h = 17 },
      { "fill", color = "#3a3a44", x = 30, y = 20, w = 4, h = 4, rotate = 30 },
      { "fill", color = P.wood_light, x = 33, y = 16, w = 1.5, h = 6, rotate = 35 },
      { "glow", color = "#ffd070", size = 1, x = 31, y = 11, w = 9, h = 9 },
      { "shape", shape = "star", points = 6, inner = 0.4, fill = "#fff2a0", x = 33, y = 13, w = 5, h = 5 },
    },
    -- Coin: an emerald for the gem counter.
    {
      badge_rim("#1e5a3a"),
      { "gem", shape = "diamond", color = "#2ec27a", x = 22.5, y = 22.5, w = 15, h = 15 },
    },
    multiplier(2), multiplier(3), multiplier(4), multiplier(5),
  },
}

-- Locks by the hits they still hold (1 to 5): chains across the element and a padlock over its
-- middle; the metal gets richer and the number on the body counts the hits.
local LOCK_METALS = {
  { "#c08a5a", "#6a3a1a" },  -- bronze
  { "#d8d8e0", "#707080" },  -- silver
  { "#ffe6a0", "#a0661c" },  -- gold
  { "#b8f0ff", "#3a7a9a" },  -- enchanted steel
  { "#f0c0ff", "#6a2a8a" },  -- arcane
}
local function lock(level)
  local light, dark = LOCK_METALS[level][1], LOCK_METALS[level][2]
  local layers = {
    { "fill", color = "#3a3a44d0", x = -4, y = 18, w = 48, h = 4, rotate = 45 },
    { "fill", color = "#9a9aa8d0", x = -4, y = 18, w = 48, h = 1.5, rotate = 45 },
    { "fill", color = "#3a3a44d0", x = -4, y = 18, w = 48, h = 4, rotate = -45 },
    { "fill", color = "#9a9aa8d0", x = -4, y = 18, w = 48, h = 1.5, rotate = -45 },
    -- The shackle: only its outline shows.
    { "shape", shape = "ellipse", fill = "#00000000", outline = dark, outline_width = 2.2, x = 14, y = 8, w = 12, h = 14 },
    { "shape", shape = "rounded", radius = 3, fill = light, fill2 = dark, outline = P.ink, outline_width = 1,
      shadow = true, glint = true, x = 11, y = 15, w = 18, h = 15 },
  }
  if level > 1 then
    layers[#layers + 1] = { "text", text = tostring(level), size = 11, fill = P.cream, outline = P.ink,
                            outline_width = 1, x = 11, y = 15, w = 18, h = 15 }
  else
    layers[#layers + 1] = { "shape", shape = "circle", fill = P.ink, x = 18, y = 19.5, w = 4, h = 4 }
    layers[#layers + 1] = { "fill", color = P.ink, x = 19.3, y = 22, w = 1.4, h = 4.5 }
  end
  return layers
end
picture "locks" {
  w = 40, h = 40,
  frames = { lock(1), lock(2), lock(3), lock(4), lock(5) },
}

-- Pieces flying off a lock as it breaks a little.
picture "lock_pieces" {
  w = 16, h = 16,
  layers = {
    { "shape", shape = "triangle", fill = "#d8d8e0", fill2 = "#707080", outline = "#3a3a44", inset = 0.15, turn = 20 },
  },
}

-- The shock ring of a bomb, drawn additively and grown by its effect.
picture "bomb_wave" {
  w = 120, h = 120,
  layers = {
    { "radial", r = 0.5, stops = { { 0, "#ffd07000" }, { 0.62, "#ffd07000" }, { 0.8, "#fff2c0e0" },
                                   { 0.9, "#ff8a3a80" }, { 1, "#ff8a3a00" } } },
  },
}

-- Interface -------------------------------------------------------------------------------------

picture "button_main" { w = 200, h = 52, cols = 4, frames = button_frames(P.teal) }
picture "button_small" { w = 120, h = 36, cols = 4, frames = button_frames(P.teal) }
picture "button_round" { w = 48, h = 48, cols = 4, frames = button_frames(P.plum_light) }

-- The check box: a row per check state (empty, then a gold gem in it), each idle + 2 hover
-- frames and 2 press frames.
local function check_frames()
  local frames = {}
  for _, checked in ipairs({ false, true }) do
    local function box(state, glow)
      local layers = { { "button", color = P.parchment_dark, rim = P.wood, state = state, glow = glow, radius = 6,
                         margin = 2 } }
      if checked then
        layers[2] = { "gem", shape = "diamond", color = P.gold, inset = 0.22, shadow = false }
      end
      return layers
    end
    frames[#frames + 1] = box("idle", 0)
    frames[#frames + 1] = box("hover", 0.5)
    frames[#frames + 1] = box("hover", 1)
    frames[#frames + 1] = box("press", 0)
    frames[#frames + 1] = box("press", 0.5)
  end
  return frames
end
picture "check_box" { w = 28, h = 28, cols = 5, frames = check_frames() }

-- The slider: a track groove with its filled twin beside it (the part left of the knob is cut
-- from the second frame), and a gold knob that glows as the pointer comes.
-- The list: a row per arrow (left, then right), each idle + 2 hover frames and 2 press frames,
-- and the parchment field between them that holds the item's text.
local function list_arrow_frames()
  local frames = {}
  for _, turn in ipairs({ -90, 90 }) do
    local function arrow(state, glow)
      return { { "button", color = P.teal, state = state, glow = glow, radius = 6, margin = 1 },
               { "shape", shape = "triangle", fill = P.cream, inset = 0.3, turn = turn } }
    end
    frames[#frames + 1] = arrow("idle", 0)
    frames[#frames + 1] = arrow("hover", 0.5)
    frames[#frames + 1] = arrow("hover", 1)
    frames[#frames + 1] = arrow("press", 0)
    frames[#frames + 1] = arrow("press", 0.5)
  end
  return frames
end
picture "list_arrows" { w = 24, h = 24, cols = 5, frames = list_arrow_frames() }
picture "list_field" {
  w = 120, h = 24,
  -- Dark, like the HUD's wells: the lists and edits write in the light menu font.
  layers = { { "panel", fill = P.plum_dark, fill2 = P.plum, border = P.gold_dark, border_width = 2, radius = 5,
               shadow = false, margin = 1 } },
}

-- The text edit: a dark field (the typed name is in the light menu font) whose rim warms to gold
-- as the pointer comes (idle + 2 hover frames), and a caret that blinks (lit, then clear).
local function edit_field(border)
  return { { "panel", fill = P.plum_dark, fill2 = P.plum, border = border, border_width = 2, radius = 5,
             shadow = false, margin = 1 } }
end
picture "edit_field" {
  w = 200, h = 32,
  frames = { edit_field(P.wood), edit_field(P.gold_dark), edit_field(P.gold) },
}
picture "edit_caret" {
  w = 3, h = 18,
  frames = { { { "fill", color = P.cream } }, { { "fill", color = P.cream, alpha = 0 } } },
}

picture "slider_track" {
  w = 140, h = 16,
  frames = {
    { { "shape", shape = "pill", fill = P.wood_dark, fill2 = P.plum_dark, outline = P.wood, inset = 0.15 } },
    { { "shape", shape = "pill", fill = P.teal_light, fill2 = P.teal, outline = P.wood, inset = 0.15 } },
  },
}
picture "slider_knob" {
  w = 24, h = 24,
  frames = {
    { { "gem", shape = "circle", color = P.gold, inset = 0.12 } },
    { { "glow", color = P.gold_light, size = 0.9 }, { "gem", shape = "circle", color = P.gold, inset = 0.12 } },
    { { "glow", color = P.gold_light, size = 1.1 }, { "gem", shape = "circle", color = P.gold_light, inset = 0.12 } },
  },
}

-- Window pieces: a 96x96 frame cut in 32x32 ninths (corners, edges, tile); the flat face tiles.
picture "win_frame" {
  w = 96, h = 96,
  layers = {
    { "panel", fill = P.parchment, border = P.wood, border_width = 9, radius = 16, trim = P.gold,
      corners = P.teal_light, shadow = false, flat = true },
  },
}

-- The plain window face the frame pieces surround: the frame's inner colour, no pattern, so
-- overlapping tiles never show a seam.
picture "win_tile" {
  w = 128, h = 128,
  layers = { { "fill", color = P.parchment } },
}

-- A whole dialog window, for windows of this size.
picture "win_dialog" {
  w = 420, h = 300,
  layers = {
    { "panel", fill = P.parchment, fill2 = P.parchment_dark, border = P.wood, border_width = 12,
      radius = 20, trim = P.gold, trim_inset = 6, corners = P.teal_light, grain = 1 },
  },
}

-- Dark plate for tips and the HUD.
picture "panel_dark" {
  w = 300, h = 200,
  layers = {
    { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 5,
      radius = 14, trim = "#e8b84a80", trim_inset = 4 },
  },
}

-- A counter on the HUD: room for an icon at the left and a number.
picture "plate_counter" {
  w = 150, h = 44,
  layers = {
    { "panel", fill = P.plum_dark, fill2 = P.plum, border = P.gold, border_width = 3,
      radius = 16, margin = 4 },
  },
}

-- Pointers --------------------------------------------------------------------------------------

-- The tip is at (2, 2).
picture "cursor_menu" {
  w = 32, h = 32,
  layers = { { "cursor", fill = P.cream, fill2 = P.gold, outline = P.ink } },
}

-- The wand's star, around (7, 7), is where it points; four twinkle frames.
picture "cursor_bonus" {
  w = 32, h = 32,
  frames = phases(4, function(t) return { "wand", wood = "#5a3420", tip = P.yellow, phase = t } end),
}

-- Shop goods and visitors ---------------------------------------------------------------------

picture "potions" {
  w = 48, h = 48,
  frames = {
    { { "potion", shape = "flask", liquid = P.red, glow = true } },
    { { "potion", shape = "vial", liquid = P.blue, level = 0.7 } },
    { { "potion", shape = "bottle", liquid = P.green, level = 0.55 } },
    { { "potion", shape = "jar", liquid = P.purple, level = 0.8 } },
  },
}

picture "spell_icons" {
  w = 48, h = 48,
  frames = {
    { { "icon", symbol = "lightning", color = "#3a3a8a", fg = P.yellow } },
    { { "icon", symbol = "snowflake", color = "#2a5a8a", fg = "#dff4ff" } },
    { { "icon", symbol = "hourglass", color = P.plum, fg = P.gold_light } },
    { { "icon", symbol = "star", color = "#6a2a5a", fg = P.gold_light } },
  },
}

-- Collected bonuses (spells): each kind's badge has its own colour and symbol, so the panel
-- reads at a glance. Kinds 0 to 5: shuffle (two crossing arrows on teal), blast (a sun burst on
-- ember red), sorter (an hourglass on plum), colour purge (a drop on deep blue), stonebreaker (a
-- lightning bolt on wood brown), colour swap (a star on green).
picture "collected_bonuses" {
  w = 40, h = 40,
  frames = {
    { { "icon", symbol = "arrow", color = P.teal, fg = P.cream },
      { "shape", shape = "arrow", fill = P.gold_light, outline = P.ink, outline_width = 1,
        x = 12, y = 16, w = 18, h = 14, rotate = 180, alpha = 0.9 } },
    { { "icon", symbol = "sun", color = "#a8302a", fg = P.orange },
      { "glow", color = "#ffd07080", size = 0.5 } },
    { { "icon", symbol = "hourglass", color = P.plum_light, fg = P.gold_light } },
    { { "icon", symbol = "drop", color = "#1e3f8a", fg = P.blue },
      { "shape", shape = "drop", fill = P.red, outline = P.ink, outline_width = 1, x = 25, y = 6, w = 9, h = 11 } },
    { { "icon", symbol = "lightning", color = P.wood, fg = "#d8d2cc" } },
    { { "icon", symbol = "star", color = "#2f7a3a", fg = P.yellow },
      { "shape", shape = "circle", fill = P.purple, outline = P.ink, outline_width = 1, x = 26, y = 26, w = 8, h = 8 } },
  },
}

-- The panel's two lights behind the icon: a warm gold halo and a cooler teal one with beams.
picture "collected_bonus_lights" {
  w = 64, h = 64,
  frames = {
    { { "glow", color = "#ffd070c0", size = 1.0 },
      { "rays", color = "#fff2c060", count = 8, spread = 360, cx = 0.5, cy = 0.5, length = 0.45, seed = 5 } },
    { { "glow", color = "#5fc0b8a0", size = 0.9 },
      { "rays", color = "#c0fff460", count = 5, spread = 360, cx = 0.5, cy = 0.5, length = 0.5, seed = 9 } },
  },
}

-- A grant's burst: a ring of gold beams and glints round a bright core.
picture "collected_bonus_appear" {
  w = 96, h = 96,
  layers = {
    { "glow", color = "#ffe6a0b0", size = 0.7 },
    { "rays", color = "#ffe6a080", count = 14, spread = 360, cx = 0.5, cy = 0.5, length = 0.5, seed = 21 },
    { "stars", count = 10, seed = 4, color = P.cream, size = 2.5 },
  },
}

picture "device_orb" {
  w = 64, h = 64,
  layers = { { "orb", color = "#7a6af0", stand = P.gold } },
}

picture "portraits" {
  w = 72, h = 72,
  frames = {
    { { "portrait", skin = "#f2c8a0", hair = "#c8c8d8", clothes = "#5a3a9a", hat = "wizard",
        hat_color = "#3a2a7a", bg = "#f4e4c1" } },
    { { "portrait", skin = "#e8b890", hair = "#6a3a1a", clothes = "#3a7a4a", hat = "hood",
        hat_color = "#2a5a3a", bg = "#e8d8b0" } },
    { { "portrait", skin = "#f0c8a8", hair = "#a04a1a", clothes = "#a03a3a", hat = "none",
        bg = "#f0dcc0" } },
    { { "portrait", silhouette = true, hat = "wizard", bg = "#c8b8d8" } },
  },
}

-- Visitors, tasks and devices ------------------------------------------------------------------
-- The counter column on the right of the screen: the customer in the magic sphere with the
-- thought cloud, the patience gauge, the task slots and the device shelf.

-- The element colours by colour index (getElementColor): leaf, star, drop, moon, heart, sun.
local TASK_COLOURS = { P.green, P.yellow, P.blue, P.purple, P.red, P.orange }
local TASK_SHAPES = { "leaf", "star", "drop", "moon", "heart", "sun" }
local function per_colour(layers_of)
  local frames = {}
  for c = 1, 6 do frames[c] = layers_of(TASK_COLOURS[c], TASK_SHAPES[c]) end
  return frames
end

-- Ordinary customers: twelve faces of the town, each its own colours and headwear.
picture "customers" {
  w = 96, h = 96, cols = 6,
  frames = {
    { { "portrait", skin = "#f2c8a0", hair = "#6a3a1a", clothes = "#3a6a9a", hat = "cap", hat_color = "#2a4a7a", bg = "#e8d8b0" } },
    { { "portrait", skin = "#e8b890", hair = "#c8a040", clothes = "#9a3a3a", hat = "none", bg = "#f0dcc0" } },
    { { "portrait", skin = "#c88a60", hair = "#2a1a14", clothes = "#4a7a3a", hat = "hood", hat_color = "#3a5a2a", bg = "#dce8c0" } },
    { { "portrait", skin = "#f4d0b0", hair = "#e0e0e8", clothes = "#6a4a8a", hat = "none", bg = "#e4d4f0" } },
    { { "portrait", skin = "#a86a48", hair = "#1a1010", clothes = "#c87a2a", hat = "cap", hat_color = "#8a4a1a", bg = "#f4e0b8" } },
    { { "portrait", skin = "#f0c8a8", hair = "#a04a1a", clothes = "#2a8a7a", hat = "none", bg = "#d0ece4" } },
    { { "portrait", skin = "#e0a880", hair = "#5a3a2a", clothes = "#7a2a5a", hat = "hood", hat_color = "#5a1a3a", bg = "#f0d0dc" } },
    { { "portrait", skin = "#f8dcc0", hair = "#f0d070", clothes = "#3a4a8a", hat = "none", bg = "#d8e0f4" } },
    { { "portrait", skin = "#b87a58", hair = "#4a2a1a", clothes = "#8a8a3a", hat = "cap", hat_color = "#5a5a20", bg = "#ecebc8" } },
    { { "portrait", skin = "#f0c090", hair = "#8a8a8a", clothes = "#5a3a2a", hat = "hood", hat_color = "#4a2a1a", bg = "#e8d4c0" } },
    { { "portrait", skin = "#e8b890", hair = "#3a2a4a", clothes = "#2a6a4a", hat = "none", bg = "#c8e8d8" } },
    { { "portrait", skin = "#f4c8a8", hair = "#b0502a", clothes = "#a05a9a", hat = "cap", hat_color = "#7a3a7a", bg = "#f0d8ec" } },
  },
}

-- Bonus customers 0 to 6 (price enlarger, bonus updater, long waiter, bonus gifter, potion
-- gifter, gem gifter, obstacle destroyer): wizards and hooded mages, each in the colour of its
-- power and with a glow behind.
local function mage(glow, skin, hair, clothes, hat, hat_color, bg)
  return {
    { "portrait", skin = skin, hair = hair, clothes = clothes, hat = hat, hat_color = hat_color, bg = bg },
    { "glow", color = glow, size = 0.35, cx = 0.82, cy = 0.18 },
    { "sparkle", color = glow, phase = 0.5, size = 0.28, x = 66, y = 4, w = 26, h = 26 },
  }
end
picture "bonus_customers" {
  w = 96, h = 96, cols = 7,
  frames = {
    mage(P.gold, "#f2c8a0", "#c8c8d8", "#8a6a1a", "wizard", "#6a4a10", "#f4e4c1"),
    mage("#7ad0ff", "#e8b890", "#3a2a1a", "#2a5a9a", "wizard", "#1a3a7a", "#d8e8f8"),
    mage("#c0e070", "#f0c8a8", "#e0e0e8", "#4a6a2a", "hood", "#2a4a1a", "#e4f0d0"),
    mage("#ff9ad0", "#e0a880", "#5a2a1a", "#9a2a6a", "wizard", "#6a1a4a", "#f4d8e8"),
    mage(P.teal_light, "#f4d0b0", "#a04a1a", "#2a7a7a", "hood", "#1a5a5a", "#d0f0ec"),
    mage(P.green, "#c88a60", "#1a1010", "#2a6a3a", "wizard", "#1a4a2a", "#d8f0d0"),
    mage(P.orange, "#b87a58", "#8a8a8a", "#6a3a2a", "hood", "#4a2418", "#f0dcc8"),
  },
}

-- A bonus customer's beam: a forked bolt of pale blue light, bright at its core, that runs from
-- its left end to its right; six frames of its flicker, the last fading out.
local function lightning_frames(n)
  local frames = {}
  for i = 0, n - 1 do
    local t = i / n
    frames[#frames + 1] = {
      { "shape", shape = "pill", fill = "#9ad0ff", fill2 = "#5a8aff", alpha = 0.5 * (1 - 0.7 * t),
        x = 0, y = 8 + 3 * t, w = 128, h = 16 - 6 * t },
      { "shape", shape = "pill", fill = "#ffffff", fill2 = "#cfe8ff", alpha = 1 - 0.7 * t,
        x = 2, y = 14 + t, w = 124, h = 4 - 2 * t },
      { "shape", shape = "lightning", turn = 90, fill = "#ffffff", fill2 = "#9ad8ff", outline = "#5a8aff",
        outline_width = 1, alpha = 1 - 0.7 * t, x = 48 + 8 * i, y = 4, w = 24, h = 24 },
    }
  end
  return frames
end
picture "visitor_lightning" { w = 128, h = 32, frames = lightning_frames(6) }

-- The flare of a bonus customer's power: a soft white burst with rays, tinted by its effect.
picture "bonus_customer_cast" {
  w = 96, h = 96,
  layers = {
    { "glow", color = "#ffffffd0", size = 1.0 },
    { "rays", color = "#ffffff70", count = 10, spread = 360, angle = 18, length = 0.48, cx = 0.5, cy = 0.5 },
    { "sparkle", color = "#ffffff", phase = 0.3, size = 0.4, x = 28, y = 28, w = 40, h = 40 },
  },
}

-- The merchant's coin that flies to the device: a gold coin with a star.
picture "bc_price_enlarger_cast" {
  w = 40, h = 40,
  layers = {
    { "glow", color = "#ffe6a090", size = 1.0 },
    { "shape", shape = "circle", fill = P.gold_light, fill2 = P.gold_dark, outline = P.wood_dark, outline_width = 1.5,
      glint = true, inset = 0.18 },
    { "shape", shape = "star", points = 5, inner = 0.45, fill = P.gold, outline = P.gold_dark, outline_width = 1, inset = 0.34 },
  },
}

-- The magic sphere behind the customer: deep blue glass with a glint, and its brass support
-- drawn in front of the picture's lower edge.
picture "magic_sphere" {
  w = 140, h = 140,
  layers = {
    { "glow", color = "#7a8aff80", size = 1.0 },
    { "shape", shape = "circle", fill = "#3a4aa0", fill2 = "#141a42", outline = "#a0b0ff", outline_width = 2, inset = 0.06 },
    { "radial", stops = { { 0, "#c8d8ff60" }, { 0.5, "#6a7ae020" }, { 1, "#00000000" } }, cx = 0.4, cy = 0.35, r = 0.45 },
    { "stars", count = 14, seed = 3, color = "#dfe8ff", size = 1.5, x = 20, y = 20, w = 100, h = 100 },
  },
}
picture "magic_sphere_support" {
  w = 160, h = 44,
  layers = {
    { "shape", shape = "rounded", radius = 10, fill = P.gold_light, fill2 = P.gold_dark, outline = P.wood_dark, outline_width = 2,
      shadow = true, x = 8, y = 4, w = 144, h = 22 },
    { "shape", shape = "rounded", radius = 8, fill = P.gold, fill2 = P.wood, outline = P.wood_dark, outline_width = 2,
      x = 30, y = 22, w = 100, h = 18 },
  },
}

-- The thought cloud: white, so the mood's colour tints it.
picture "visitor_cloud" {
  w = 84, h = 60,
  layers = {
    { "shape", shape = "ellipse", fill = "#ffffff", fill2 = "#e0e0e8", outline = "#8a8a9a", outline_width = 1.5, x = 4, y = 6, w = 76, h = 38 },
    { "shape", shape = "circle", fill = "#ffffff", outline = "#8a8a9a", outline_width = 1.5, x = 16, y = 0, w = 30, h = 30 },
    { "shape", shape = "circle", fill = "#ffffff", outline = "#8a8a9a", outline_width = 1.5, x = 38, y = 2, w = 28, h = 28 },
    { "shape", shape = "ellipse", fill = "#ffffff", x = 10, y = 12, w = 64, h = 28 },
    { "shape", shape = "circle", fill = "#ffffff", fill2 = "#e0e0e8", outline = "#8a8a9a", outline_width = 1.2, x = 58, y = 44, w = 12, h = 12 },
    { "shape", shape = "circle", fill = "#ffffff", outline = "#8a8a9a", outline_width = 1, x = 70, y = 52, w = 7, h = 7 },
  },
}

-- A bonus customer's sign: a gold star badge.
picture "bonus_visitor_sign" {
  w = 36, h = 36,
  layers = {
    { "glow", color = "#ffe6a0a0", size = 1.0 },
    { "shape", shape = "star", points = 5, inner = 0.45, fill = P.gold_light, fill2 = P.gold_dark, outline = P.wood_dark,
      outline_width = 1.5, glint = true, inset = 0.08 },
  },
}

-- The burst of light as a customer arrives (drawn by its effect).
picture "customer_sprite_effect" {
  w = 128, h = 128,
  layers = {
    { "glow", color = "#fff2c0e0", size = 1.0 },
    { "rays", color = "#ffe6a060", count = 12, spread = 360, angle = 0, length = 0.5, cx = 0.5, cy = 0.5 },
  },
}

-- The patience gauge: the glass tube, the liquid of each mood (green, delighted, to red), the
-- bright edge at the liquid's front, and the mood tree (in leaf to bare).
picture "timer_glass" {
  w = 148, h = 30,
  layers = {
    { "shape", shape = "pill", fill = "#ffffff18", outline = "#e8e0ff", outline_width = 2, x = 1, y = 1, w = 146, h = 28 },
    { "shape", shape = "pill", fill = "#ffffff50", x = 10, y = 6, w = 110, h = 5 },
  },
}
local MOOD_LIQUIDS = { "#4ad04a", "#a8d83a", "#f0d03a", "#f0902a", "#e0322a" }
local liquid_frames = {}
for m = 1, 5 do
  liquid_frames[m] = { { "gradient", from = MOOD_LIQUIDS[m] .. "ff", to = "#2a1a24ff", dir = "down", shape = "rect" },
                       { "fill", color = "#ffffff40", x = 0, y = 2, w = 140, h = 4 } }
end
picture "timer_liquids" { w = 140, h = 20, frames = liquid_frames }
picture "timer_flash" {
  w = 6, h = 20,
  layers = { { "gradient", stops = { { 0, "#ffffff00" }, { 0.5, "#ffffffe0" }, { 1, "#ffffff00" } }, dir = "right" } },
}
local function tree(leaves, crown, fruit)
  local layers = { { "shape", shape = "rect", fill = "#8a5a2a", fill2 = P.wood_dark, x = 13, y = 20, w = 5, h = 18 } }
  if leaves > 0 then
    layers[#layers + 1] = { "shape", shape = "circle", fill = crown, fill2 = "#2a4a1a", outline = "#1a3a10", outline_width = 1,
                            x = 15 - 13 * leaves, y = 17 - 13 * leaves, w = 26 * leaves, h = 26 * leaves }
  else
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#8a5a2a", x = 9, y = 8, w = 3, h = 16, rotate = -30 }
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#8a5a2a", x = 18, y = 6, w = 3, h = 16, rotate = 30 }
  end
  if fruit then layers[#layers + 1] = { "gem", shape = "heart", color = P.red, x = 17, y = 6, w = 9, h = 9, shadow = false } end
  return layers
end
picture "timer_trees" {
  w = 30, h = 40,
  frames = { tree(1.1, "#5cc04a", true), tree(1.0, "#7ab83a", false), tree(0.85, "#a8a83a", false),
             tree(0.65, "#b0782a", false), tree(0, "", false) },
}

-- A task slot: the empty gauge, its liquid in the element's colour (the code crops it from the
-- bottom up), the bright overlay of an arriving element, the done mark, the sparks that fly to
-- the device when a slot fills, and the device's collected piece in the element's shape.
picture "task_indicator_black" {
  w = 16, h = 36,
  layers = { { "shape", shape = "rounded", radius = 5, fill = "#1a1024", fill2 = "#3a2a44", outline = P.gold_dark, outline_width = 1.5 } },
}
picture "task_indicator_done" {
  w = 16, h = 36,
  layers = {
    { "shape", shape = "rounded", radius = 5, fill = P.gold_light, fill2 = P.gold_dark, outline = P.wood_dark, outline_width = 1.5 },
    { "shape", shape = "star", points = 5, inner = 0.45, fill = "#ffffff", x = 2, y = 11, w = 12, h = 12 },
  },
}
picture "task_fills" {
  w = 16, h = 36,
  frames = per_colour(function(c)
    return { { "fill", color = c, x = 2, y = 0, w = 12, h = 36 },
             { "gradient", from = "#ffffff60", to = "#2a1a2460", dir = "right", x = 2, y = 0, w = 12, h = 36 } }
  end),
}
picture "task_brights" {
  w = 16, h = 36,
  frames = per_colour(function(c) return { { "gradient", from = "#ffffff", to = c, dir = "right", x = 2, y = 0, w = 12, h = 36 } } end),
}
picture "task_collects" {
  w = 16, h = 16,
  frames = per_colour(function(c) return { { "sparkle", color = c, phase = 0.5 } } end),
}
picture "collected_elements" {
  w = 18, h = 18,
  frames = per_colour(function(c, shape) return { { "gem", shape = shape, color = c, detail = false, inset = 0.06 } } end),
}

-- The device shelf: a warm light behind the device and soft rays over it.
picture "item_light_1" {
  w = 140, h = 110,
  layers = { { "radial", stops = { { 0, "#ffe6a0c0" }, { 0.6, "#e8b84a40" }, { 1, "#e8b84a00" } }, r = 0.5 } },
}
picture "item_light_2" {
  w = 120, h = 120,
  layers = { { "rays", color = "#fff2d650", count = 9, spread = 360, angle = 10, length = 0.5, cx = 0.5, cy = 0.5 } },
}

-- Devices 1 to 15, on the shelf and in flight: crystal balls, charmed flasks and set gems.
local DEVICE_LOOKS = {
  { "orb", color = "#7a6af0" },
  { "potion", shape = "flask", liquid = P.teal_light, glow = true },
  { "gem", shape = "diamond", color = P.blue, glow = "#3a8ef060" },
  { "orb", color = "#e05a8a", stand = "#c0c0d0" },
  { "potion", shape = "bottle", liquid = P.purple, glow = true },
  { "gem", shape = "hexagon", color = P.green, glow = "#5cc04a60" },
  { "orb", color = "#f0b040" },
  { "potion", shape = "jar", liquid = P.orange, glow = true },
  { "gem", shape = "cut_gem", color = P.red, glow = "#e0324a60" },
  { "orb", color = "#5ad0c0", stand = "#e8e8f0" },
  { "gem", shape = "star", color = P.yellow, glow = "#f7d23a60" },
  { "potion", shape = "vial", liquid = "#bfe8ff", glow = true },
  { "orb", color = "#4a5ad0", stand = P.gold },
  { "gem", shape = "moon", color = P.purple, glow = "#9a5ae060" },
  { "gem", shape = "crown", color = P.gold, glow = "#e8b84a60" },
}
local function device_frames()
  local frames = {}
  for i, look in ipairs(DEVICE_LOOKS) do frames[i] = { { "glow", color = "#fff2c060", size = 1.0 }, look } end
  return frames
end
picture "devices_small" { w = 64, h = 64, cols = 5, frames = device_frames() }
picture "devices_big" { w = 128, h = 128, cols = 5, frames = device_frames() }

-- The shop between two days -------------------------------------------------------------------
-- The same room with its wall shelves bare (the shop stands its devices on them) and a plum
-- panel over the window side that holds the player, the gems and the potions.
picture "shop_back" {
  w = 800, h = 600,
  layers = {
    { "shop", wall_top = "#1e1224", wall_bottom = "#6a3c2c", wood = P.wood, gold = P.gold,
      sky_top = P.sky_top, sky_bottom = P.sky_bottom,
      liquids = { P.red, P.orange, P.yellow, P.green, P.blue, P.purple, P.teal_light },
      covers = { "#7a2430", "#2c4470", "#3e5a2a", "#5a3470", "#8a5a22" }, seed = 1, stock = false },
    { "panel", x = 14, y = 14, w = 272, h = 462, fill = "#2e1a34ec", fill2 = "#1c1020f4", border = P.wood,
      border_width = 7, radius = 14, trim = "#e8b84a90", trim_inset = 4, corners = P.teal_light, shadow = true },
    -- A gold rule under the player and one over the potions.
    { "fill", x = 44, y = 176, w = 212, h = 2, color = "#e8b84a80" },
    { "fill", x = 44, y = 240, w = 212, h = 2, color = "#e8b84a80" },
    -- The ring round the avatar.
    { "shape", shape = "circle", x = 96, y = 38, w = 108, h = 108, fill = "#00000000", outline = P.gold,
      outline_width = 4, shadow = true },
  },
}

-- Behind a device not owned: a dark socket. Behind an owned one: a gold plate and a tick.
picture "shop_markers" {
  w = 96, h = 96,
  frames = {
    { { "radial", r = 0.46, stops = { { 0, "#1a0c1ea0" }, { 0.75, "#1a0c1e70" }, { 1, "#1a0c1e00" } } } },
    { { "radial", r = 0.48, stops = { { 0, "#ffe6a090" }, { 0.7, "#e8b84a50" }, { 1, "#e8b84a00" } } },
      { "shape", shape = "circle", x = 66, y = 66, w = 26, h = 26, fill = P.teal_light, fill2 = P.teal,
        outline = P.ink, outline_width = 1.5, shadow = true },
      { "text", text = "✓", size = 16, fill = P.cream, outline = P.ink, outline_width = 1.5, x = 66, y = 66,
        w = 26, h = 26 } },
  },
}

-- A heap of gems on a little cushion.
picture "shop_emerald" {
  w = 80, h = 60,
  layers = {
    { "shape", shape = "ellipse", x = 4, y = 36, w = 72, h = 22, fill = P.plum_light, fill2 = P.plum,
      outline = P.plum_dark, outline_width = 1.5, shadow = true },
    { "gem", shape = "cut_gem", color = P.green, x = 10, y = 22, w = 26, h = 26 },
    { "gem", shape = "cut_gem", color = P.green, x = 44, y = 22, w = 26, h = 26 },
    { "gem", shape = "diamond", color = "#3ad07a", x = 27, y = 14, w = 26, h = 30 },
    { "gem", shape = "cut_gem", color = "#2fa05a", x = 30, y = 0, w = 22, h = 22 },
  },
}

-- A device's click area: empty at rest, a soft gold ring under the pointer and when pressed.
do
  local function ring(alpha)
    return { { "radial", r = 0.5, stops = { { 0, "#ffe6a000" }, { 0.62, "#ffe6a000" },
                                            { 0.8, string.format("#ffe6a0%02x", alpha) }, { 1, "#ffe6a000" } } } }
  end
  picture "shop_item_slot" {
    w = 88, h = 88, cols = 4,
    frames = { { { "fill", color = "#00000000" } }, ring(60), ring(120), ring(170), ring(210), ring(240) },
  }
end

-- Ivy hanging into the two top corners.
do
  local function ivy(mirror)
    local layers = {}
    local function at(x) return mirror and 200 - x or x end
    local leaves = { { 8, 6, 0 }, { 30, 12, 30 }, { 54, 10, -20 }, { 78, 20, 40 }, { 104, 16, -10 },
                     { 130, 24, 35 }, { 156, 18, -25 }, { 14, 32, 80 }, { 20, 58, 110 }, { 10, 84, 70 },
                     { 24, 106, 120 }, { 44, 40, 60 } }
    for i, l in ipairs(leaves) do
      local turn = mirror and 180 - l[3] or l[3]
      local w, h = 30 - (i % 3) * 3, 18 - (i % 3) * 2
      layers[#layers + 1] = { "shape", shape = "leaf", x = at(l[1] + w / 2) - w / 2, y = l[2], w = w, h = h,
                              rotate = turn, fill = i % 2 == 0 and "#6ac05a" or "#5cb04c", fill2 = "#2a5e26",
                              outline = "#1e4a1c", outline_width = 1, shadow = true }
    end
    layers[#layers + 1] = { "shape", shape = "star", points = 5, inner = 0.45, x = at(62) - 9, y = 28, w = 18, h = 18,
                            fill = P.gold_light, fill2 = P.gold, outline = P.gold_dark, outline_width = 1,
                            shadow = true, glint = true }
    return layers
  end
  picture "shop_leaves" { w = 200, h = 140, frames = { ivy(false), ivy(true) } }
end

-- A potion is bought: a glass clink and a coin's ring.
sound "shop_potion" {
  voices = {
    { "sine", freq = "A6", dur = 0.02, release = 0.25, vol = 0.4, fm_ratio = 3.5, fm_index = 1.4, fm_decay = 0.06 },
    { "sine", freq = "E7", start = 0.07, dur = 0.02, release = 0.3, vol = 0.3, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.1 },
  },
  reverb = { size = 0.3, mix = 0.2 },
}
-- Not enough gems: a dull double knock.
sound "shop_no_money" {
  voices = {
    { "triangle", freq = "E3", to = "C3", dur = 0.06, release = 0.1, vol = 0.5 },
    { "triangle", freq = "C3", to = "A2", start = 0.13, dur = 0.08, release = 0.14, vol = 0.5 },
  },
}

-- Fonts -----------------------------------------------------------------------------------------

font "font_small" { face = "DejaVuSans.ttf", size = 12 }
-- The small print on the light parchment of the windows: dark ink, where the white font fades.
font "font_small_ink" { face = "DejaVuSans.ttf", size = 12, fill = "#5c3a1e" }
font "font_main" { face = "DejaVuSans.ttf", size = 16 }
font "font_title" {
  face = "DejaVuSerif-Bold.ttf", size = 28,
  fill = P.cream, fill2 = P.gold, shadow = 2, shadow_color = "#1a0a14a0",
}
-- HUD numbers: bold, outlined, readable over any part of the shop.
font "font_hud" {
  face = "DejaVuSans-Bold.ttf", size = 22,
  fill = "#ffffff", fill2 = P.gold_light, outline = 2, outline_color = P.ink, shadow = 1,
}

-- Sounds ----------------------------------------------------------------------------------------

-- A wooden tick.
sound "click" {
  voices = {
    { "triangle", freq = 1500, to = 700, dur = 0.012, attack = 0.001, release = 0.035, vol = 0.7 },
    { "noise", dur = 0.004, attack = 0.0005, release = 0.02, vol = 0.35,
      filter = "bandpass", cutoff = 3200, q = 1.2 },
  },
}

-- Two glass notes, a fifth apart.
sound "collect" {
  voices = {
    { "sine", freq = "E6", dur = 0.03, release = 0.3, vol = 0.45, fm_ratio = 3, fm_index = 1.2, fm_decay = 0.08 },
    { "sine", freq = "B6", start = 0.06, dur = 0.03, release = 0.35, vol = 0.4, fm_ratio = 3, fm_index = 1.0, fm_decay = 0.08 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}

-- A quick rising arpeggio.
sound "combo" {
  voices = {
    { "triangle", freq = "C6", dur = 0.05, release = 0.18, vol = 0.45 },
    { "triangle", freq = "E6", start = 0.055, dur = 0.05, release = 0.18, vol = 0.45 },
    { "triangle", freq = "G6", start = 0.11, dur = 0.05, release = 0.2, vol = 0.45 },
    { "triangle", freq = "C7", start = 0.165, dur = 0.08, release = 0.3, vol = 0.5 },
    { "sine", freq = "C5", start = 0.165, dur = 0.08, release = 0.3, vol = 0.3 },
  },
  echo = { delay = 0.09, feedback = 0.3, mix = 0.3 },
}

-- A magic shimmer: a glide up with twinkles on top.
sound "bonus" {
  voices = {
    { "sine", freq = 520, to = 1560, dur = 0.4, attack = 0.02, release = 0.35, vol = 0.35, vibrato = 0.15, vibrato_rate = 9 },
    { "triangle", freq = 260, to = 780, dur = 0.4, attack = 0.02, release = 0.3, vol = 0.2 },
    { "sine", freq = "E7", start = 0.08, dur = 0.02, release = 0.15, vol = 0.2 },
    { "sine", freq = "G7", start = 0.16, dur = 0.02, release = 0.15, vol = 0.2, pan = 0.4 },
    { "sine", freq = "C7", start = 0.24, dur = 0.02, release = 0.18, vol = 0.2, pan = -0.4 },
    { "sine", freq = "E7", start = 0.32, dur = 0.02, release = 0.2, vol = 0.2, pan = 0.3 },
    { "sine", freq = "C8", start = 0.42, dur = 0.02, release = 0.3, vol = 0.15 },
  },
  reverb = { size = 0.6, mix = 0.35 },
}

-- Two soft low beeps: time is running out.
sound "warning" {
  voices = {
    { "square", freq = "A4", dur = 0.12, attack = 0.005, release = 0.06, vol = 0.4, filter = "lowpass", cutoff = 1400 },
    { "square", freq = "A3", dur = 0.12, attack = 0.005, release = 0.06, vol = 0.3, filter = "lowpass", cutoff = 900 },
    { "square", freq = "A4", start = 0.22, dur = 0.12, attack = 0.005, release = 0.08, vol = 0.4, filter = "lowpass", cutoff = 1400 },
    { "square", freq = "A3", start = 0.22, dur = 0.12, attack = 0.005, release = 0.08, vol = 0.3, filter = "lowpass", cutoff = 900 },
  },
}

-- A screen fades in: a rising whoosh with a soft tone.
sound "screen_in" {
  voices = {
    { "noise", dur = 0.3, attack = 0.22, release = 0.2, vol = 0.6, filter = "bandpass", cutoff = 400, cutoff_to = 3200, q = 1.4 },
    { "sine", freq = 330, to = 660, dur = 0.3, attack = 0.15, release = 0.25, vol = 0.18 },
  },
  reverb = { size = 0.5, mix = 0.2 },
}

-- A screen fades out: the same whoosh falling.
sound "screen_out" {
  voices = {
    { "noise", dur = 0.3, attack = 0.05, release = 0.25, vol = 0.6, filter = "bandpass", cutoff = 3200, cutoff_to = 350, q = 1.4 },
    { "sine", freq = 660, to = 330, dur = 0.3, attack = 0.05, release = 0.25, vol = 0.18 },
  },
  reverb = { size = 0.5, mix = 0.2 },
}

-- Elements dropping into place: a soft falling plop.
sound "fall" {
  voices = {
    { "sine", freq = 520, to = 170, dur = 0.09, attack = 0.002, release = 0.08, vol = 0.6 },
    { "noise", dur = 0.02, attack = 0.001, release = 0.05, vol = 0.25, filter = "lowpass", cutoff = 600 },
  },
}

-- A task slot fills: a bright chime with a sparkle on top.
sound "task_filled" {
  voices = {
    { "sine", freq = "G6", dur = 0.04, release = 0.35, vol = 0.45, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.1 },
    { "sine", freq = "D7", start = 0.05, dur = 0.03, release = 0.4, vol = 0.35 },
    { "triangle", freq = "G7", start = 0.1, dur = 0.02, release = 0.25, vol = 0.2 },
  },
  reverb = { size = 0.5, mix = 0.3 },
}

-- A visitor comes to the counter: the shop's door bell.
sound "visitor" {
  voices = {
    { "sine", freq = "E6", dur = 0.02, release = 0.6, vol = 0.4, fm_ratio = 3.5, fm_index = 1.5, fm_decay = 0.2 },
    { "sine", freq = "C6", start = 0.16, dur = 0.02, release = 0.7, vol = 0.35, fm_ratio = 3.5, fm_index = 1.5, fm_decay = 0.2 },
  },
  reverb = { size = 0.6, mix = 0.3 },
}

-- A served visitor leaves content: a warm rising third.
sound "visitor_done" {
  voices = {
    { "triangle", freq = "C5", dur = 0.08, release = 0.3, vol = 0.4 },
    { "triangle", freq = "E5", start = 0.09, dur = 0.08, release = 0.3, vol = 0.4 },
    { "sine", freq = "G5", start = 0.18, dur = 0.12, release = 0.45, vol = 0.35 },
  },
  reverb = { size = 0.5, mix = 0.25 },
}

-- A visitor gives up: a falling sigh.
sound "visitor_leave" {
  voices = {
    { "triangle", freq = "E4", to = "A3", dur = 0.35, attack = 0.02, release = 0.25, vol = 0.45, vibrato = 0.3, vibrato_rate = 5 },
    { "noise", dur = 0.3, attack = 0.1, release = 0.2, vol = 0.15, filter = "lowpass", cutoff = 900 },
  },
}

-- A bonus customer casts its power: a shimmering chord that rises.
sound "bonusvisitor_cast" {
  voices = {
    { "sine", freq = "G5", to = "D6", dur = 0.3, attack = 0.04, release = 0.35, vol = 0.3, vibrato = 0.2, vibrato_rate = 7 },
    { "triangle", freq = "B5", start = 0.08, dur = 0.2, release = 0.4, vol = 0.25 },
    { "sine", freq = "D7", start = 0.2, dur = 0.05, release = 0.5, vol = 0.15 },
  },
  reverb = { size = 0.6, mix = 0.35 },
}

-- A beam leaves the sphere: a short bright crackle, softened.
sound "bonusvisitor_lightning" {
  voices = {
    { "noise", dur = 0.18, attack = 0.005, release = 0.15, vol = 0.25, filter = "highpass", cutoff = 2500 },
    { "sine", freq = 1400, to = 500, dur = 0.15, release = 0.1, vol = 0.2 },
  },
}

-- A device is made: a magic swell that lifts into a bright arpeggio.
sound "artifact_created" {
  voices = {
    { "sine", freq = 300, to = 900, dur = 0.35, attack = 0.05, release = 0.2, vol = 0.3, vibrato = 0.1, vibrato_rate = 8 },
    { "triangle", freq = "C6", start = 0.3, dur = 0.05, release = 0.2, vol = 0.35 },
    { "triangle", freq = "E6", start = 0.36, dur = 0.05, release = 0.2, vol = 0.35 },
    { "triangle", freq = "G6", start = 0.42, dur = 0.05, release = 0.25, vol = 0.35 },
    { "sine", freq = "C7", start = 0.48, dur = 0.1, release = 0.5, vol = 0.3 },
  },
  reverb = { size = 0.7, mix = 0.35 },
}

-- A box takes a blow: a dry wooden crack.
sound "stone_del" {
  voices = {
    { "noise", dur = 0.03, attack = 0.001, release = 0.09, vol = 0.7, filter = "bandpass", cutoff = 1800, q = 2 },
    { "triangle", freq = 240, to = 140, dur = 0.04, attack = 0.001, release = 0.07, vol = 0.45 },
  },
}

-- A stone breaks: a heavy crunch and falling grit.
sound "monolith_del" {
  voices = {
    { "noise", dur = 0.08, attack = 0.002, release = 0.25, vol = 0.75, filter = "lowpass", cutoff = 900, cutoff_to = 300 },
    { "sine", freq = 110, to = 55, dur = 0.1, attack = 0.002, release = 0.2, vol = 0.5 },
    { "noise", start = 0.08, dur = 0.2, attack = 0.02, release = 0.2, vol = 0.25, filter = "bandpass", cutoff = 3000, q = 1.5 },
  },
}

-- A bomb goes off: a deep thump under a burst of noise that dies away.
sound "bonus_bomb_del" {
  voices = {
    { "sine", freq = 120, to = 38, dur = 0.12, attack = 0.002, release = 0.35, vol = 0.8 },
    { "noise", dur = 0.1, attack = 0.002, release = 0.45, vol = 0.7, filter = "lowpass", cutoff = 2400, cutoff_to = 250 },
    { "noise", start = 0.05, dur = 0.25, attack = 0.03, release = 0.3, vol = 0.2, filter = "bandpass", cutoff = 3500, q = 1.2 },
  },
  reverb = { size = 0.5, mix = 0.2 },
}

-- A colour changer spreads its colour: a shimmering glide that swirls up and back.
sound "bonus_spread_del" {
  voices = {
    { "sine", freq = 660, to = 1320, dur = 0.18, attack = 0.01, release = 0.2, vol = 0.35, vibrato = 0.3, vibrato_rate = 14 },
    { "sine", freq = 1320, to = 880, start = 0.16, dur = 0.14, release = 0.25, vol = 0.3, vibrato = 0.3, vibrato_rate = 14 },
    { "triangle", freq = "E6", start = 0.05, dur = 0.02, release = 0.2, vol = 0.2, pan = -0.4 },
    { "triangle", freq = "B6", start = 0.15, dur = 0.02, release = 0.2, vol = 0.2, pan = 0.4 },
  },
  reverb = { size = 0.5, mix = 0.3 },
}

-- A colour destroyer: an electric zap falling through the field, with crackle.
sound "bonus_color_del" {
  voices = {
    { "saw", freq = 1800, to = 120, dur = 0.3, attack = 0.003, release = 0.15, vol = 0.3, filter = "lowpass", cutoff = 5000, cutoff_to = 600 },
    { "square", freq = 900, to = 60, dur = 0.3, attack = 0.003, release = 0.1, vol = 0.15, duty = 0.2 },
    { "noise", dur = 0.35, attack = 0.01, release = 0.2, vol = 0.3, filter = "bandpass", cutoff = 4000, cutoff_to = 1200, q = 2 },
  },
  echo = { delay = 0.07, feedback = 0.3, mix = 0.25 },
}

-- A multiplier: two bright chimes a fifth apart, the second higher.
sound "bonus_mult_del" {
  voices = {
    { "sine", freq = "G5", dur = 0.04, release = 0.3, vol = 0.45, fm_ratio = 2, fm_index = 1.5, fm_decay = 0.1 },
    { "sine", freq = "D6", start = 0.09, dur = 0.04, release = 0.4, vol = 0.45, fm_ratio = 2, fm_index = 1.5, fm_decay = 0.1 },
    { "sine", freq = "G6", start = 0.18, dur = 0.05, release = 0.5, vol = 0.35, fm_ratio = 2, fm_index = 1.2, fm_decay = 0.1 },
  },
  reverb = { size = 0.5, mix = 0.3 },
}

-- A gem comes loose: a glassy ting that rises.
sound "bonus_emerald_del" {
  voices = {
    { "sine", freq = "A6", to = "E7", dur = 0.03, release = 0.35, vol = 0.45, fm_ratio = 3.5, fm_index = 1.4, fm_decay = 0.06 },
    { "sine", freq = "E7", start = 0.05, dur = 0.02, release = 0.3, vol = 0.3, fm_ratio = 3.5, fm_index = 1.0, fm_decay = 0.05 },
  },
  reverb = { size = 0.4, mix = 0.3 },
}

-- A lock gives: a short metallic clank.
sound "lock_del" {
  voices = {
    { "square", freq = 620, to = 560, dur = 0.02, attack = 0.001, release = 0.12, vol = 0.3, duty = 0.3,
      filter = "bandpass", cutoff = 2200, q = 3 },
    { "triangle", freq = 1480, dur = 0.01, attack = 0.001, release = 0.18, vol = 0.3, fm_ratio = 2.76, fm_index = 2, fm_decay = 0.05 },
    { "noise", dur = 0.01, attack = 0.001, release = 0.04, vol = 0.35, filter = "highpass", cutoff = 3000 },
  },
}

-- Collected bonuses. A spell comes or grows: a bright rising chime; armed: a soft whoosh up.
sound "colbonus_add" {
  voices = {
    { "sine", freq = "C6", dur = 0.04, release = 0.25, vol = 0.4, fm_ratio = 2, fm_index = 1.2, fm_decay = 0.08 },
    { "sine", freq = "G6", start = 0.07, dur = 0.04, release = 0.3, vol = 0.4, fm_ratio = 2, fm_index = 1.2, fm_decay = 0.08 },
    { "sine", freq = "E7", start = 0.14, dur = 0.05, release = 0.45, vol = 0.35, fm_ratio = 3, fm_index = 1.0, fm_decay = 0.1 },
  },
  reverb = { size = 0.5, mix = 0.3 },
}

sound "colbonus_use" {
  voices = {
    { "noise", dur = 0.22, attack = 0.08, release = 0.12, vol = 0.3, filter = "bandpass", cutoff = 900, cutoff_to = 3200, q = 1.5 },
    { "sine", freq = 440, to = 880, dur = 0.2, attack = 0.05, release = 0.1, vol = 0.2 },
  },
}

-- The blast: a deep boom with a bright crack on top.
sound "colbonus_destroyer" {
  voices = {
    { "sine", freq = 90, to = 30, dur = 0.2, attack = 0.002, release = 0.45, vol = 0.85 },
    { "noise", dur = 0.15, attack = 0.002, release = 0.5, vol = 0.7, filter = "lowpass", cutoff = 3000, cutoff_to = 200 },
    { "saw", freq = 2400, to = 300, dur = 0.08, attack = 0.001, release = 0.1, vol = 0.2 },
  },
  reverb = { size = 0.7, mix = 0.3 },
}

-- The stonebreaker: rocks cracking, a gritty rumble and clacks.
sound "colbonus_destroyer_stones" {
  voices = {
    { "noise", dur = 0.3, attack = 0.005, release = 0.35, vol = 0.6, filter = "lowpass", cutoff = 900, cutoff_to = 150 },
    { "square", freq = 180, to = 70, dur = 0.05, attack = 0.001, release = 0.1, vol = 0.3, duty = 0.3 },
    { "noise", start = 0.08, dur = 0.02, release = 0.06, vol = 0.4, filter = "bandpass", cutoff = 2500, q = 3 },
    { "noise", start = 0.16, dur = 0.02, release = 0.06, vol = 0.35, filter = "bandpass", cutoff = 2000, q = 3 },
  },
  reverb = { size = 0.5, mix = 0.2 },
}

-- The colour purge: a falling electric sweep with sparkles.
sound "colbonus_destroyer_color" {
  voices = {
    { "saw", freq = 2200, to = 160, dur = 0.4, attack = 0.003, release = 0.2, vol = 0.3, filter = "lowpass", cutoff = 6000, cutoff_to = 700 },
    { "sine", freq = "E7", start = 0.1, dur = 0.02, release = 0.2, vol = 0.2, pan = -0.4 },
    { "sine", freq = "B7", start = 0.2, dur = 0.02, release = 0.2, vol = 0.2, pan = 0.4 },
  },
  echo = { delay = 0.08, feedback = 0.3, mix = 0.25 },
}

-- The colour swap: a warbling glide up and down.
sound "colbonus_changer" {
  voices = {
    { "sine", freq = 500, to = 1400, dur = 0.25, attack = 0.02, release = 0.2, vol = 0.35, vibrato = 0.35, vibrato_rate = 12 },
    { "sine", freq = 1400, to = 700, start = 0.24, dur = 0.2, release = 0.3, vol = 0.3, vibrato = 0.35, vibrato_rate = 12 },
  },
  reverb = { size = 0.6, mix = 0.3 },
}

-- Shuffle, level 1: a tumble of notes thrown left and right.
sound "colbonus_reshuffle_1" {
  voices = {
    { "noise", dur = 0.25, attack = 0.05, release = 0.15, vol = 0.2, filter = "bandpass", cutoff = 1500, cutoff_to = 3500, q = 1.2 },
    { "triangle", freq = "G5", start = 0.00, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
    { "triangle", freq = "E5", start = 0.06, dur = 0.03, release = 0.12, vol = 0.35, pan = -0.5 },
    { "triangle", freq = "C5", start = 0.12, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
  },
}

-- Sorter, level 1: the notes climb in order.
sound "colbonus_sorter_1" {
  voices = {
    { "sine", freq = "C5", start = 0.00, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "E5", start = 0.07, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "G5", start = 0.14, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}

-- Shuffle, level 2: a tumble of notes thrown left and right.
sound "colbonus_reshuffle_2" {
  voices = {
    { "noise", dur = 0.25, attack = 0.05, release = 0.15, vol = 0.2, filter = "bandpass", cutoff = 1500, cutoff_to = 3500, q = 1.2 },
    { "triangle", freq = "D6", start = 0.00, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
    { "triangle", freq = "A5", start = 0.06, dur = 0.03, release = 0.12, vol = 0.35, pan = -0.5 },
    { "triangle", freq = "F#5", start = 0.12, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
    { "triangle", freq = "D5", start = 0.18, dur = 0.03, release = 0.12, vol = 0.35, pan = -0.5 },
  },
}

-- Sorter, level 2: the notes climb in order.
sound "colbonus_sorter_2" {
  voices = {
    { "sine", freq = "D5", start = 0.00, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "F#5", start = 0.07, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "A5", start = 0.14, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "D6", start = 0.21, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}

-- Shuffle, level 3: a tumble of notes thrown left and right.
sound "colbonus_reshuffle_3" {
  voices = {
    { "noise", dur = 0.25, attack = 0.05, release = 0.15, vol = 0.2, filter = "bandpass", cutoff = 1500, cutoff_to = 3500, q = 1.2 },
    { "triangle", freq = "G#6", start = 0.00, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
    { "triangle", freq = "E6", start = 0.06, dur = 0.03, release = 0.12, vol = 0.35, pan = -0.5 },
    { "triangle", freq = "B5", start = 0.12, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
    { "triangle", freq = "G#5", start = 0.18, dur = 0.03, release = 0.12, vol = 0.35, pan = -0.5 },
    { "triangle", freq = "E5", start = 0.24, dur = 0.03, release = 0.12, vol = 0.35, pan = 0.5 },
  },
}

-- Sorter, level 3: the notes climb in order.
sound "colbonus_sorter_3" {
  voices = {
    { "sine", freq = "E5", start = 0.00, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "G#5", start = 0.07, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "B5", start = 0.14, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "E6", start = 0.21, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
    { "sine", freq = "G#6", start = 0.28, dur = 0.04, release = 0.18, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.06 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}

-- Music -----------------------------------------------------------------------------------------

-- The main menu: a slow harp over a pad in D minor, a music box singing above.
-- Dm | Bb | F | C | Dm | Gm | Bb | A
music "music_menu" {
  bpm = 72, bars = 8, beats = 4, steps = 2,
  tracks = {
    { "pad", vol = 0.22, tone = 0.35, notes = bars(
        "D3+F3+A3 - - - - - - -", "Bb2+D3+F3 - - - - - - -", "C3+F3+A3 - - - - - - -", "C3+E3+G3 - - - - - - -",
        "D3+F3+A3 - - - - - - -", "D3+G3+Bb3 - - - - - - -", "D3+F3+Bb3 - - - - - - -", "C#3+E3+A3 - - - - - - -") },
    { "pluck", vol = 0.42, pan = -0.2, tone = 0.4, notes = bars(
        "D4 A4 D5 F5 A5 F5 D5 A4", "Bb3 F4 Bb4 D5 F5 D5 Bb4 F4", "F3 C4 F4 A4 C5 A4 F4 C4", "C4 G4 C5 E5 G5 E5 C5 G4",
        "D4 A4 D5 F5 A5 F5 D5 A4", "G3 D4 G4 Bb4 D5 Bb4 G4 D4", "Bb3 F4 Bb4 D5 F5 D5 Bb4 F4", "A3 E4 A4 C#5 E5 C#5 A4 E4") },
    { "bell", vol = 0.3, pan = 0.25, tone = 0.3, notes = bars(
        "F5 - - - A5 - - -", "D6 - - - - - C6 -", "A5 - - - - - - -", "G5 - - - E5 - - -",
        "F5 - - - A5 - D6 -", "Bb5 - - - A5 - G5 -", "F5 - - - D5 - F5 -", "E5 - - - C#5 - - -") },
    { "bass", vol = 0.45, tone = 0.2, notes = bars(
        "D2 - - - A2 - - -", "Bb1 - - - F2 - - -", "F2 - - - C2 - - -", "C2 - - - G2 - - -",
        "D2 - - - A2 - - -", "G2 - - - D2 - - -", "Bb1 - - - F2 - - -", "A1 - - - E2 - - -") },
  },
  reverb = { size = 0.75, damp = 0.45, mix = 0.35 },
}

-- Level play: a bouncy marimba tune in F major with a flute on top and light drums.
-- F | Dm | Bb | C | F | Am | Bb | C
music "music_level" {
  bpm = 104, bars = 8, beats = 4, steps = 2, swing = 0.12,
  tracks = {
    { "marimba", vol = 0.4, pan = -0.15, tone = 0.5, notes = bars(
        "F4 A4 C5 A4 F5 C5 A4 C5", "D4 F4 A4 F4 D5 A4 F4 A4", "Bb3 D4 F4 D4 Bb4 F4 D4 F4", "C4 E4 G4 E4 C5 G4 E4 G4",
        "F4 A4 C5 A4 F5 C5 A4 C5", "A3 C4 E4 C4 A4 E4 C4 E4", "Bb3 D4 F4 D4 Bb4 F4 D4 F4", "C4 E4 G4 E4 C5 G4 E4 G4") },
    { "flute", vol = 0.32, pan = 0.2, tone = 0.4, notes = bars(
        "A4 - C5 - F5 - E5 F5", "D5 - - - A4 - - -", "Bb4 - D5 - F5 - E5 D5", "C5 - - - G4 - - -",
        "A4 - C5 - F5 - G5 A5", "G5 - E5 - C5 - - -", "D5 - F5 - Bb5 - A5 G5", "E5 - - - C5 - - -") },
    { "pad", vol = 0.14, tone = 0.3, notes = bars(
        "F3+A3+C4 - - - - - - -", "D3+F3+A3 - - - - - - -", "D3+F3+Bb3 - - - - - - -", "C3+E3+G3 - - - - - - -",
        "F3+A3+C4 - - - - - - -", "C3+E3+A3 - - - - - - -", "D3+F3+Bb3 - - - - - - -", "C3+E3+G3 - - - - - - -") },
    { "bass", vol = 0.5, tone = 0.3, notes = bars(
        "F2 - F3 . C3 - F2 .", "D2 - D3 . A2 - D2 .", "Bb1 - Bb2 . F2 - Bb1 .", "C2 - C3 . G2 - C2 .",
        "F2 - F3 . C3 - F2 .", "A1 - A2 . E2 - A1 .", "Bb1 - Bb2 . F2 - Bb1 .", "C2 - C3 . G2 - E2 .") },
    { "kick", vol = 0.45, notes = "x . . . x . . ." },
    { "hat", vol = 0.16, notes = ". x . x . x . x" },
    { "snare", vol = 0.16, notes = ". . x . . . x ." },
  },
  reverb = { size = 0.5, damp = 0.5, mix = 0.22 },
}

-- The level summary: warm and content, G major, harp and music box.
-- G | Em | C | D | G | Bm | C | D
music "music_summary" {
  bpm = 84, bars = 8, beats = 4, steps = 2,
  tracks = {
    { "pluck", vol = 0.42, pan = -0.2, tone = 0.45, notes = bars(
        "G3 D4 G4 B4 D5 B4 G4 D4", "E3 B3 E4 G4 B4 G4 E4 B3", "C3 G3 C4 E4 G4 E4 C4 G3", "D3 A3 D4 F#4 A4 F#4 D4 A3",
        "G3 D4 G4 B4 D5 B4 G4 D4", "B2 F#3 B3 D4 F#4 D4 B3 F#3", "C3 G3 C4 E4 G4 E4 C4 G3", "D3 A3 D4 F#4 A4 F#4 D4 A3") },
    { "bell", vol = 0.3, pan = 0.2, tone = 0.35, notes = bars(
        "D5 - B4 - G4 - B4 -", "E5 - - - B4 - - -", "C5 - E5 - G5 - E5 -", "F#5 - - - A5 - - -",
        "G5 - - - D5 - B4 -", "D5 - - - F#5 - - -", "E5 - G5 - E5 - C5 -", "D5 - - - - - - -") },
    { "pad", vol = 0.2, tone = 0.35, notes = bars(
        "D3+G3+B3 - - - - - - -", "E3+G3+B3 - - - - - - -", "E3+G3+C4 - - - - - - -", "D3+F#3+A3 - - - - - - -",
        "D3+G3+B3 - - - - - - -", "D3+F#3+B3 - - - - - - -", "E3+G3+C4 - - - - - - -", "D3+F#3+A3 - - - - - - -") },
    { "bass", vol = 0.45, tone = 0.2, notes = bars(
        "G2 - - - D2 - - -", "E2 - - - B1 - - -", "C2 - - - G2 - - -", "D2 - - - A1 - - -",
        "G2 - - - D2 - - -", "B1 - - - F#2 - - -", "C2 - - - G2 - - -", "D2 - - - A1 - - -") },
    { "shaker", vol = 0.1, notes = ". x . x~ . x . x~" },
  },
  reverb = { size = 0.7, damp = 0.4, mix = 0.3 },
}

-- Level play: the HUD ---------------------------------------------------------------------------
-- The HUD frames the field and leaves the shop visible behind it: a bar of counters across the
-- top, the potion bar at the bottom, the counter column on the right. Dark plum plates with a gold
-- trim, the numbers sitting in darker insets.

-- An inset for a number: a darker rounded well with a soft lit lower edge.
local function inset(x, y, w, h)
  return { "group", x = x, y = y, w = w, h = h, layers = {
    { "shape", shape = "rounded", radius = 9, fill = "#140a18e0", fill2 = "#2a1830e0",
      outline = "#e8b84a70", outline_width = 1, shadow = false, glint = false },
  } }
end

-- Across the top of the left part: the day and visitor, mana, goal, score, gems, the menu button.
picture "hud_top" {
  w = 610, h = 60,
  layers = {
    { "panel", fill = "#3a2040f0", fill2 = "#241428f0", border = P.wood, border_width = 5,
      radius = 12, trim = "#e8b84a90", trim_inset = 3, shadow = false, margin = 1 },
    inset(128, 7, 124, 46), inset(258, 7, 82, 46), inset(346, 7, 86, 46), inset(438, 7, 76, 46),
  },
}

-- Along the bottom: three sockets for the potions and one for the spell.
local function socket(cx)
  return { "shape", shape = "circle", x = cx - 23, y = 2, w = 46, h = 46, fill = "#140a18d0",
           fill2 = "#33203ad0", outline = "#e8b84a80", outline_width = 1.5, shadow = false }
end
picture "hud_bottom" {
  w = 610, h = 50,
  layers = {
    { "panel", fill = "#3a2040f0", fill2 = "#241428f0", border = P.wood, border_width = 5,
      radius = 12, trim = "#e8b84a90", trim_inset = 3, shadow = false, margin = 1 },
    socket(40), socket(100), socket(160),
    { "shape", shape = "hexagon", x = 256, y = 3, w = 44, h = 44, fill = "#140a18d0", fill2 = "#2a1830d0",
      outline = "#e8b84a90", outline_width = 1.5, shadow = false },
    { "stars", x = 330, y = 8, w = 270, h = 34, count = 14, seed = 11, color = "#ffe6a060", size = 1.5 },
  },
}

-- The counter column: a tall wooden frame that the visitor, the patience gauge, the task slots
-- and the shelf stand in.
picture "hud_column" {
  w = 190, h = 600,
  layers = {
    { "panel", fill = "#2e1a34d8", fill2 = "#1c1020e8", border = P.wood, border_width = 7,
      radius = 14, trim = "#e8b84a90", trim_inset = 4, corners = P.teal_light, shadow = false, margin = 1 },
  },
}

-- Sprigs over the HUD's corners: two leaves and a gold star bud.
local function sprig(turn)
  return {
    { "shape", shape = "leaf", x = 6, y = 10, w = 26, h = 16, rotate = turn + 20, fill = "#6ac05a",
      fill2 = "#2e6a2a", outline = "#1e4a1c", outline_width = 1, shadow = true },
    { "shape", shape = "leaf", x = 16, y = 22, w = 24, h = 15, rotate = turn + 70, fill = "#5cb04c",
      fill2 = "#2a5e26", outline = "#1e4a1c", outline_width = 1, shadow = true },
    { "shape", shape = "star", points = 5, inner = 0.45, x = 4, y = 2, w = 18, h = 18, fill = P.gold_light,
      fill2 = P.gold, outline = P.gold_dark, outline_width = 1, shadow = true, glint = true },
  }
end
picture "hud_leaves" {
  w = 48, h = 48,
  frames = { sprig(0), sprig(180), sprig(90) },
}

-- The field's board: one translucent tile per cell, two shades in a checker.
local function tile(fill, fill2)
  return { { "shape", shape = "rounded", radius = 6, x = 1, y = 1, w = 38, h = 38, fill = fill, fill2 = fill2,
             outline = "#ffe6a030", outline_width = 1, shadow = false } }
end
picture "cell_tiles" {
  w = 40, h = 40,
  frames = { tile("#1e1024b0", "#2a1830b8"), tile("#2c1a34a8", "#382240b0") },
}

-- The gem counter: a green cut gem, a glint crossing it once when gems arrive (frame 0 at rest).
do
  local frames = { { { "gem", shape = "cut_gem", color = P.green, inset = 0.08 } } }
  for i = 1, 7 do
    frames[#frames + 1] = {
      { "gem", shape = "cut_gem", color = P.green, inset = 0.08 },
      { "sparkle", color = "#ffffff", phase = i / 8, size = 0.8, x = 2 + 3 * i, y = 14 - i, w = 14, h = 14 },
    }
  end
  picture "hud_gem" { w = 32, h = 32, frames = frames }
end

-- Sparks round the gem counter, and the gem that flies to it.
picture "emerald_sparks" {
  w = 24, h = 24,
  frames = {
    { { "sparkle", color = "#c8ffb0", phase = 0.5 } },
    { { "sparkle", color = P.gold_light, phase = 0.3 } },
    { { "sparkle", color = "#ffffff", phase = 0.7 } },
  },
}

-- The burst where free elements go: a white ring, tinted with the element's colour.
picture "free_elements_ring" {
  w = 64, h = 64,
  layers = {
    { "radial", stops = { { 0, "#ffffff00" }, { 0.55, "#ffffff10" }, { 0.78, "#ffffffd0" }, { 1, "#ffffff00" } }, r = 0.5 },
  },
}

-- Potion buttons: each potion on a round plum button, lit as the pointer covers it; greyed when
-- the player has none.
local POTION_LOOKS = {
  { shape = "flask", liquid = P.red, level = 0.75 },
  { shape = "vial", liquid = P.blue, level = 0.7 },
  { shape = "bottle", liquid = P.green, level = 0.6 },
}
for n, look in ipairs(POTION_LOOKS) do
  local function potion(extra)
    local layer = { "potion", shape = look.shape, liquid = look.liquid, level = look.level, x = 7, y = 6, w = 34, h = 34 }
    for k, v in pairs(extra or {}) do layer[k] = v end
    return layer
  end
  local frames = {}
  for _, g in ipairs({ 0, 0.35, 0.7, 1 }) do
    frames[#frames + 1] = { { "button", color = P.plum_light, state = g == 0 and "idle" or "hover", glow = g, margin = 2 },
                            potion({ glow = g > 0 }) }
  end
  frames[#frames + 1] = { { "button", color = P.plum_light, state = "press", margin = 2 }, potion({ y = 7 }) }
  frames[#frames + 1] = { { "button", color = P.plum_light, state = "press", glow = 0.5, margin = 2 }, potion({ y = 7 }) }
  picture("potion_button_" .. n) { w = 48, h = 48, cols = 4, frames = frames }
  picture("potion_button_" .. n .. "_off") {
    w = 48, h = 48,
    layers = { { "button", color = P.plum_light, state = "disabled", margin = 2 },
               potion({ liquid = "#8a8090", level = 0.15, alpha = 0.55 }) },
  }
end

-- The menu button of the HUD bar.
picture "button_hud" { w = 84, h = 36, cols = 4, frames = button_frames(P.teal) }

-- Level play: sounds -----------------------------------------------------------------------------

-- Combos climb: each step of the combo one note higher on a pentatonic ladder, the 8x a chord.
do
  local LADDER = { "C6", "D6", "E6", "G6", "A6", "C7", "D7" }
  for c = 2, 8 do
    local top = LADDER[c - 1]
    local voices = {
      { "triangle", freq = top, dur = 0.06, release = 0.25, vol = 0.45 },
      { "sine", freq = top, start = 0.07, dur = 0.05, release = 0.3, vol = 0.3, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.1 },
    }
    if c == 8 then
      voices[#voices + 1] = { "triangle", freq = "E7", start = 0.12, dur = 0.1, release = 0.45, vol = 0.35 }
      voices[#voices + 1] = { "triangle", freq = "G7", start = 0.16, dur = 0.1, release = 0.5, vol = 0.3 }
    end
    sound("combo_" .. c .. "x") { voices = voices, echo = { delay = 0.08, feedback = 0.25, mix = 0.25 } }
  end
end

-- Elements flying to the visitor: a soft airy swish with a glass note; four variants.
do
  local NOTES = { "E6", "G6", "A6", "B6" }
  for v = 1, 4 do
    sound("elements_fly_" .. v) {
      voices = {
        { "noise", dur = 0.16, attack = 0.06, release = 0.14, vol = 0.28, filter = "bandpass",
          cutoff = 1400 + 300 * v, cutoff_to = 4200, q = 1.3 },
        { "sine", freq = NOTES[v], start = 0.05, dur = 0.03, release = 0.28, vol = 0.3, fm_ratio = 3, fm_index = 0.9, fm_decay = 0.08 },
      },
      reverb = { size = 0.35, mix = 0.2 },
    }
    -- Elements bursting on the field: a bubbly pop.
    sound("elements_del_" .. v) {
      voices = {
        { "sine", freq = 380 + 60 * v, to = 900 + 80 * v, dur = 0.05, attack = 0.002, release = 0.09, vol = 0.5 },
        { "noise", dur = 0.02, attack = 0.001, release = 0.06, vol = 0.22, filter = "bandpass", cutoff = 2400, q = 1.5 },
      },
    }
  end
end

-- A potion is uncorked and thrown: a pop and a glug.
sound "potion" {
  voices = {
    { "noise", dur = 0.015, attack = 0.001, release = 0.04, vol = 0.6, filter = "bandpass", cutoff = 1800, q = 2.5 },
    { "sine", freq = 300, to = 700, start = 0.04, dur = 0.12, attack = 0.01, release = 0.1, vol = 0.35, vibrato = 0.2, vibrato_rate = 18 },
  },
}

-- The potion reaches the visitor: a shimmer rising.
sound "potion_add" {
  voices = {
    { "sine", freq = 660, to = 1320, dur = 0.3, attack = 0.03, release = 0.3, vol = 0.3, vibrato = 0.1, vibrato_rate = 10 },
    { "sine", freq = "E7", start = 0.1, dur = 0.02, release = 0.2, vol = 0.18, pan = 0.3 },
    { "sine", freq = "B7", start = 0.2, dur = 0.02, release = 0.25, vol = 0.15, pan = -0.3 },
  },
  reverb = { size = 0.55, mix = 0.3 },
}

-- The day's goal is reached: a bright little fanfare.
sound "goal_reached" {
  voices = {
    { "triangle", freq = "C6", dur = 0.1, release = 0.2, vol = 0.4 },
    { "triangle", freq = "E6", start = 0.1, dur = 0.1, release = 0.2, vol = 0.4 },
    { "triangle", freq = "G6", start = 0.2, dur = 0.1, release = 0.2, vol = 0.4 },
    { "triangle", freq = "C7", start = 0.3, dur = 0.25, release = 0.6, vol = 0.45 },
    { "sine", freq = "E6", start = 0.3, dur = 0.25, release = 0.6, vol = 0.25 },
    { "sine", freq = "G5", start = 0.3, dur = 0.25, release = 0.6, vol = 0.25 },
  },
  reverb = { size = 0.6, mix = 0.3 },
}

-- A gem lands in the purse: a clear glassy ding.
sound "bonus_emerald_add" {
  voices = {
    { "sine", freq = "A6", dur = 0.02, release = 0.45, vol = 0.45, fm_ratio = 3.5, fm_index = 1.5, fm_decay = 0.1 },
    { "sine", freq = "E7", start = 0.04, dur = 0.02, release = 0.4, vol = 0.25 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}

-- Patience running low: a soft clock tick, and a sharper, higher one when it is almost gone.
sound "time_warning_1" {
  voices = {
    { "triangle", freq = 900, to = 600, dur = 0.015, attack = 0.001, release = 0.05, vol = 0.45 },
    { "noise", dur = 0.006, attack = 0.0005, release = 0.02, vol = 0.2, filter = "bandpass", cutoff = 2500, q = 1.5 },
  },
}
sound "time_warning_2" {
  voices = {
    { "square", freq = "E5", dur = 0.05, attack = 0.003, release = 0.05, vol = 0.3, filter = "lowpass", cutoff = 2000 },
    { "triangle", freq = 1400, to = 900, dur = 0.015, attack = 0.001, release = 0.04, vol = 0.4 },
  },
}

-- The day's start and end ----------------------------------------------------------------------

-- A day begins: the shop bell over a soft rising chord.
sound "level" {
  voices = {
    { "sine", freq = "G5", dur = 0.08, release = 0.7, vol = 0.35 },
    { "sine", freq = "D6", start = 0.09, dur = 0.08, release = 0.8, vol = 0.3 },
    { "triangle", freq = "G4", start = 0.0, dur = 0.6, attack = 0.2, release = 0.5, vol = 0.15 },
    { "triangle", freq = "B4", start = 0.1, dur = 0.5, attack = 0.2, release = 0.5, vol = 0.12 },
  },
  reverb = { size = 0.6, mix = 0.3 },
}

-- A day is done: a warm falling-then-rising cadence that settles home.
sound "level_end" {
  voices = {
    { "triangle", freq = "E5", dur = 0.14, release = 0.2, vol = 0.35 },
    { "triangle", freq = "D5", start = 0.15, dur = 0.14, release = 0.2, vol = 0.35 },
    { "triangle", freq = "G5", start = 0.3, dur = 0.14, release = 0.2, vol = 0.35 },
    { "triangle", freq = "C6", start = 0.45, dur = 0.35, release = 0.8, vol = 0.4 },
    { "sine", freq = "E5", start = 0.45, dur = 0.35, release = 0.8, vol = 0.22 },
    { "sine", freq = "C4", start = 0.45, dur = 0.35, release = 0.8, vol = 0.22 },
  },
  reverb = { size = 0.5, mix = 0.25 },
}

-- Level summary ---------------------------------------------------------------------------------
-- The window at a level's end: the player's avatar by rank, the rank and result panels (dark plum
-- on the parchment window, so the light texts read), the satisfaction band and its marks, and the
-- new rank's glory.

-- The player grows grander with every rank: from an apprentice's plain apron in a wooden frame,
-- through caps and hoods, to a starred wizard's hat and at last a crown in a gold frame; one more
-- star for each two ranks. The female avatars wear their hair long.
local AVATAR_RANKS = {
  [0] = { clothes = "#8a6a4a", hat = "none", frame = P.wood_light, bg = "#e8dcc4", stars = 0 },
  { clothes = "#6a7a3a", hat = "cap", hat_color = "#4a5a2a", frame = P.wood_light, bg = "#e4e4c4", stars = 0 },
  { clothes = "#3a6a8a", hat = "cap", hat_color = "#24486a", frame = "#b8b8c8", bg = "#d8e4ec", stars = 1 },
  { clothes = "#2a7a6a", hat = "hood", hat_color = "#1a5a4a", frame = "#b8b8c8", bg = "#d4ece4", stars = 1 },
  { clothes = "#5a3a8a", hat = "hood", hat_color = "#3a2a6a", frame = "#c8c8d8", bg = "#e0d8f0", stars = 2 },
  { clothes = "#7a2a5a", hat = "wizard", hat_color = "#5a1a4a", frame = "#c8c8d8", bg = "#f0d8e4", stars = 2 },
  { clothes = "#2a3a8a", hat = "wizard", hat_color = "#1a2a6a", frame = P.gold, bg = "#d8dcf4", stars = 3 },
  { clothes = "#8a2a2a", hat = "wizard", hat_color = "#6a1a1a", frame = P.gold, bg = "#f4d8d0", stars = 3 },
  { clothes = "#4a2a7a", hat = "wizard", hat_color = "#2a1a5a", frame = P.gold, bg = "#e4d4f4", stars = 4 },
  { clothes = "#1a4a6a", hat = "none", crown = true, frame = P.gold_light, bg = "#d0e4f4", stars = 4 },
  { clothes = "#6a1a6a", hat = "none", crown = true, frame = P.gold_light, bg = "#f8e8b0", stars = 5 },
}
-- Where the stars sit round the top of the frame, in the order they are earned.
local AVATAR_STARS = { { 8, 8 }, { 92, 8 }, { 0, 44 }, { 100, 44 }, { 50, -4 } }
local function avatar(rank, female)
  local look = AVATAR_RANKS[rank]
  local layers = {
    { "portrait", skin = female and "#f4d0b0" or "#f0c8a8", hair = female and "#a04a1a" or "#5a3a1a",
      clothes = look.clothes, hat = look.hat, hat_color = look.hat_color, bg = look.bg, frame = look.frame,
      long_hair = female },
  }
  if look.crown then
    layers[#layers + 1] = { "shape", shape = "crown", fill = P.gold_light, fill2 = P.gold_dark, outline = "#7a4a10",
                            outline_width = 1.5, glint = true, x = 44, y = 22, w = 40, h = 26 }
  end
  for s = 1, look.stars do
    local at = AVATAR_STARS[s]
    layers[#layers + 1] = { "sparkle", color = "#fffbe8", phase = 0.5, size = 1.0, x = at[1], y = at[2] + 4, w = 30, h = 30 }
  end
  return layers
end
local function avatar_frames(female)
  local frames = {}
  for rank = 0, 10 do frames[#frames + 1] = avatar(rank, female) end
  return frames
end
picture "ls_avatars" { w = 128, h = 128, cols = 6, frames = avatar_frames(false) }
picture "ls_avatars_f" { w = 128, h = 128, cols = 6, frames = avatar_frames(true) }

-- The ring round the avatar: a gold band, open in the middle.
picture "ls_avatar_ring" {
  w = 152, h = 152,
  layers = {
    { "shape", shape = "circle", fill = "#00000000", outline = P.gold, outline_width = 5, shadow = false, inset = 0.06 },
    { "shape", shape = "circle", fill = "#00000000", outline = P.gold_light, outline_width = 1.5, inset = 0.04 },
  },
}

local function dark_panel(w, h, radius)
  return { w = w, h = h, layers = {
    { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = radius,
      trim = "#e8b84a70", trim_inset = 4, margin = 1 },
  } }
end
picture "ls_rank_panel" (dark_panel(458, 136, 14))
picture "ls_result_panel" (dark_panel(640, 112, 14))
-- The well behind the rank points, darker than its panel.
picture "ls_score_well" {
  w = 240, h = 40,
  layers = { { "panel", fill = P.plum_dark, fill2 = "#180c1c", border = "#e8b84a90", border_width = 2, radius = 12,
               shadow = false, margin = 1 } },
}
-- The satisfaction band: a plum ribbon with gold edges.
picture "ls_band" {
  w = 640, h = 56,
  layers = {
    { "gradient", stops = { { 0, P.plum_light }, { 0.5, P.plum }, { 1, P.plum_dark } }, dir = "down", shape = "rounded" },
    { "fill", color = P.gold, h = 3 },
    { "fill", color = P.gold_dark, y = 53, h = 3 },
  },
}
-- The divider under the header: a gold line with a diamond in the middle.
picture "ls_divider" {
  w = 620, h = 16,
  layers = {
    { "gradient", stops = { { 0, "#a0661c00" }, { 0.2, P.gold_dark }, { 0.5, P.gold }, { 0.8, P.gold_dark }, { 1, "#a0661c00" } },
      dir = "right", y = 7, h = 2 },
    { "shape", shape = "diamond", fill = P.gold_light, fill2 = P.gold_dark, x = 302, y = 0, w = 16, h = 16 },
  },
}
-- A satisfaction mark: the empty socket, and the left and the right half of a gold star (each
-- half its own 20-pixel cell, cut from the whole star by the cell's edge).
local MARK_STAR = { points = 5, inner = 0.45 }
picture "ls_mark_empty" {
  w = 40, h = 40,
  layers = { { "shape", shape = "star", points = MARK_STAR.points, inner = MARK_STAR.inner, fill = "#1a0c1e",
               fill2 = "#2e1a34", outline = "#e8b84a80", outline_width = 1.2 } },
}
local function half_star(x)
  return { { "shape", shape = "star", points = MARK_STAR.points, inner = MARK_STAR.inner, fill = P.gold_light,
             fill2 = P.gold, outline = P.gold_dark, outline_width = 1.2, glint = true, x = x, w = 40 } }
end
picture "ls_mark_halves" { w = 20, h = 40, frames = { half_star(0), half_star(-20) } }
-- The new rank: soft gold rays round the avatar, and a ribbon under it.
picture "ls_new_rank_rays" {
  w = 200, h = 200,
  layers = {
    { "rays", color = "#ffe6a070", count = 16, spread = 360, angle = 0, length = 0.5, cx = 0.5, cy = 0.5 },
    { "radial", stops = { { 0, "#ffe6a000" }, { 0.6, "#ffe6a000" }, { 0.75, "#ffe6a060" }, { 1, "#ffe6a000" } }, r = 0.5 },
  },
}
picture "ls_new_rank_ribbon" {
  w = 150, h = 32,
  layers = {
    { "shape", shape = "rounded", radius = 10, fill = P.teal, fill2 = "#1e6466", outline = P.gold, outline_width = 2 },
    { "text", text = "New rank!", size = 16, fill = P.cream, outline = P.ink, outline_width = 2 },
  },
}
-- Behind the shop button.
picture "ls_shop_glow" {
  w = 220, h = 72,
  layers = { { "glow", color = "#5fc0b8a0", size = 1.0 } },
}

-- The score lands on the rank points: a warm rising chime.
sound "ls_rank_add" {
  voices = {
    { "sine", freq = "G5", dur = 0.06, release = 0.3, vol = 0.4, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.15 },
    { "sine", freq = "D6", start = 0.07, dur = 0.06, release = 0.35, vol = 0.35 },
    { "noise", dur = 0.15, attack = 0.01, release = 0.15, vol = 0.12, filter = "highpass", cutoff = 6000 },
  },
  reverb = { size = 0.5, mix = 0.25 },
}
-- A new rank: a proud fanfare over a held chord.
sound "ls_rank_new" {
  voices = {
    { "triangle", freq = "G5", dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "C6", start = 0.12, dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "E6", start = 0.24, dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "G6", start = 0.36, dur = 0.4, release = 0.8, vol = 0.45, vibrato = 0.1, vibrato_rate = 6 },
    { "sine", freq = "C5", start = 0.36, dur = 0.4, attack = 0.05, release = 0.8, vol = 0.25 },
    { "sine", freq = "E5", start = 0.36, dur = 0.4, attack = 0.05, release = 0.8, vol = 0.2 },
    { "sine", freq = "C8", start = 0.5, dur = 0.02, release = 0.3, vol = 0.12, pan = 0.4 },
  },
  reverb = { size = 0.7, mix = 0.35 },
}
-- A result line or a satisfaction mark appears: a small soft bell.
sound "ls_result" {
  voices = {
    { "sine", freq = "E6", dur = 0.02, release = 0.3, vol = 0.35, fm_ratio = 3, fm_index = 1, fm_decay = 0.08 },
    { "sine", freq = "B6", start = 0.02, dur = 0.02, release = 0.2, vol = 0.15 },
  },
  reverb = { size = 0.4, mix = 0.2 },
}
-- A life is lost: a falling minor sigh.
sound "ls_lose_life" {
  voices = {
    { "triangle", freq = "E5", to = "B4", dur = 0.25, release = 0.2, vol = 0.35 },
    { "triangle", freq = "C5", to = "G4", start = 0.22, dur = 0.35, release = 0.4, vol = 0.35 },
    { "sine", freq = "A3", start = 0.22, dur = 0.35, attack = 0.05, release = 0.4, vol = 0.2 },
  },
  reverb = { size = 0.5, mix = 0.25 },
}


-- Context tips ----------------------------------------------------------------------------------
-- The arrow from a tip's window to the thing it explains: a gold pointer with a dark wood rim,
-- so it reads on the field, the HUD and the parchment alike. Drawn at angle 0 it points up and
-- to the left with its point at (8, 8) (the sprite's hot spot); its tail runs under the
-- window's corner 24 pixels down and right of the point. The game turns it for the other
-- quarters of the screen.
picture "win_tip_arrow" {
  w = 48, h = 48,
  layers = {
    { "group", rotate = -45, layers = {
      { "shape", shape = "rounded", radius = 3, x = 19, y = 16, w = 10, h = 28,
        fill = P.gold, fill2 = P.gold_dark, outline = P.wood_dark, outline_width = 2 },
      { "shape", shape = "triangle", x = 11, y = 0, w = 26, h = 26,
        fill = P.gold_light, fill2 = P.gold, outline = P.wood_dark, outline_width = 2, glint = true },
    } },
  },
}

-- Help ---------------------------------------------------------------------------------------------
-- The help window's demonstration. A small dark field with 5 x 4 sockets for its elements (40
-- px, 4 apart, from 12 in), like the play field's.
do
  local layers = {
    { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = 12,
      trim = "#e8b84a60", trim_inset = 4, margin = 1 },
  }
  for row = 0, 3 do
    for col = 0, 4 do
      layers[#layers + 1] = { "shape", shape = "rounded", radius = 6, x = 12 + 44 * col, y = 12 + 44 * row,
                              w = 40, h = 40, fill = "#1a0c1e", fill2 = "#2e1a34", shadow = false }
    end
  end
  picture "help_field" { w = 240, h = 196, layers = layers }
end
-- Task slots, 64x64: a heart's slot waiting (its element dim, "x3" in grey) and filled (gold rim,
-- the element bright, "x3" in cream), then the same for four drops.
local function task_slot(shape, colour, count, filled)
  return {
    { "panel", fill = filled and P.plum or P.plum_dark, fill2 = P.plum_dark, border = filled and P.gold or P.wood,
      border_width = filled and 3 or 2, radius = 10, shadow = false, margin = 2 },
    { "gem", shape = shape, color = colour, x = 14, y = 8, w = 36, h = 36, alpha = filled and 1 or 0.35 },
    { "text", text = "x" .. count, size = 12, fill = filled and P.cream or "#a89aa8", outline = P.ink,
      outline_width = 2, cy = 0.83 },
  }
end
picture "help_tasks" {
  w = 64, h = 64,
  frames = {
    task_slot("heart", P.red, 3, false), task_slot("heart", P.red, 3, true),
    task_slot("drop", P.blue, 4, false), task_slot("drop", P.blue, 4, true),
  },
}
-- The dark well the demonstration's patience bar lies in.
picture "help_bar_well" {
  w = 152, h = 30,
  layers = { { "shape", shape = "pill", fill = P.plum_dark, fill2 = "#180c1c", outline = P.gold_dark,
               outline_width = 2, shadow = false } },
}
-- A click: a bright gold ring (added to what is under it).
picture "help_click" {
  w = 48, h = 48,
  layers = {
    { "shape", shape = "circle", fill = "#00000000", outline = P.gold_light, outline_width = 4, shadow = false,
      inset = 0.1 },
  },
}
-- The glow round the potion the pointer is about to click.
picture "help_glow" {
  w = 88, h = 88,
  layers = { { "glow", color = "#ffe6a0c0", size = 1.0 } },
}

-- The intro ---------------------------------------------------------------------------------------

-- The studio's logo, drawn over black: a brass lantern with its flame lit, the name under it.
picture "logo_1" {
  w = 560, h = 320,
  layers = {
    { "glow", color = "#ffc86060", size = 1.0, x = 160, y = 0, w = 240, h = 220 },
    -- The ring it hangs by, its cap, the glass with the flame, the foot.
    { "shape", shape = "circle", fill = "#00000000", outline = P.gold_dark, outline_width = 5, x = 262, y = 6, w = 36, h = 36 },
    { "shape", shape = "triangle", fill = P.gold, fill2 = P.gold_dark, outline = "#5a3a12", outline_width = 2,
      x = 232, y = 34, w = 96, h = 40 },
    { "shape", shape = "rounded", radius = 10, fill = "#e8902a", fill2 = "#9a4a18", outline = P.gold_dark,
      outline_width = 4, x = 240, y = 72, w = 80, h = 102 },
    -- The bars of the frame, seen through the glass behind the flame.
    { "shape", shape = "rect", fill = "#8a5218", x = 278, y = 72, w = 4, h = 102 },
    { "shape", shape = "rect", fill = "#8a5218", x = 240, y = 146, w = 80, h = 4 },
    { "glow", color = "#fff4c0", size = 1.0, x = 240, y = 74, w = 80, h = 96 },
    { "shape", shape = "drop", fill = "#ffffff", fill2 = "#ffc030", outline = "#ff8a1a", outline_width = 2,
      x = 256, y = 84, w = 48, h = 56 },
    { "shape", shape = "rounded", radius = 4, fill = P.gold, fill2 = P.gold_dark, outline = "#5a3a12", outline_width = 2,
      x = 226, y = 172, w = 108, h = 18 },
    { "text", text = "Lanternlight", face = "DejaVuSerif-Bold.ttf", size = 50, fill = P.gold_light, fill2 = P.gold,
      outline = "#3a2010", outline_width = 2, cy = 0.75, shadow = true },
    { "text", text = "G  A  M  E  S", face = "DejaVuSans-Bold.ttf", size = 20, fill = P.cream, cy = 0.92 },
  },
}

-- The game's logo: its name in gold over a burst of light, a gem at its heart and sparkles round.
picture "logo_2" {
  w = 640, h = 360,
  layers = {
    { "radial", stops = { { 0, "#7a4a7ea0" }, { 0.6, "#4a2a4e40" }, { 1, "#00000000" } }, r = 0.5 },
    { "rays", color = "#ffe6a02a", count = 14, spread = 334, angle = 0, length = 0.55, cx = 0.5, cy = 0.36 },
    { "gem", shape = "diamond", color = P.teal_light, glow = "#5fc0b880", x = 284, y = 40, w = 72, h = 72 },
    { "text", text = "Glimmerhold", face = "DejaVuSerif-Bold.ttf", size = 72, fill = P.gold_light, fill2 = P.gold,
      outline = P.plum_dark, outline_width = 3, cy = 0.56, shadow = true },
    { "text", text = "a shop of small wonders", face = "DejaVuSerif-Italic.ttf", size = 24, fill = P.cream, cy = 0.8 },
    { "sparkle", color = P.gold_light, phase = 0.2, x = 72, y = 150, w = 40, h = 40 },
    { "sparkle", color = P.cream, phase = 0.6, x = 540, y = 128, w = 32, h = 32 },
    { "sparkle", color = P.gold_light, phase = 0.4, x = 500, y = 250, w = 26, h = 26 },
    { "sparkle", color = P.cream, phase = 0.8, x = 118, y = 246, w = 24, h = 24 },
  },
}

-- The loading picture: the game's name over the shop town on its hill at dusk, and the empty well
-- the loading bar fills (the bar is drawn at 180, 522 over the well's inside).
do
  local layers = {
    { "gradient", stops = { { 0, "#141032" }, { 0.55, "#3a3470" }, { 1, "#8a5a7a" } } },
    { "stars", count = 120, seed = 7, color = "#fff8e0", size = 1.6, h = 340 },
    -- The moon with its halo, up on the right.
    { "glow", color = "#e8ecff50", size = 1.0, x = 590, y = 110, w = 160, h = 160 },
    { "shape", shape = "circle", fill = "#fbf8ea", fill2 = "#c8ccdc", x = 642, y = 162, w = 56, h = 56 },
    -- Far and near hills.
    { "hills", fill = "#3e3a6e", fill2 = "#2c2850", rim = "#9a8ad050", base = 0.55, amplitude = 0.05, waves = 1.3, seed = 4 },
    { "hills", fill = "#2c3a5a", fill2 = "#1c2440", base = 0.68, amplitude = 0.06, waves = 0.9, seed = 8 },
  }
  -- The town: houses along the near ridge, their windows lit.
  local houses = { { 110, 356, 70, 54 }, { 200, 338, 84, 70 }, { 520, 344, 80, 62 }, { 616, 362, 64, 48 } }
  for _, h in ipairs(houses) do
    local x, y, w, hh = h[1], h[2], h[3], h[4]
    layers[#layers + 1] = { "shape", shape = "triangle", fill = "#4a2a3e", fill2 = "#2a1624", x = x - 8, y = y - hh * 0.6,
                            w = w + 16, h = hh * 0.62 }
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#3a2a44", fill2 = "#241a30", x = x, y = y, w = w, h = hh }
    layers[#layers + 1] = { "glow", color = "#ffc86070", size = 1, x = x + w * 0.25, y = y + hh * 0.2, w = w * 0.5, h = w * 0.5 }
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#ffd878", fill2 = "#f0a040", x = x + w * 0.38, y = y + hh * 0.3,
                            w = w * 0.24, h = hh * 0.3 }
  end
  -- The shop itself in the middle, taller, with its tower and a sign of gold light.
  local more = {
    { "shape", shape = "rect", fill = "#4a3050", fill2 = "#2a1a34", x = 340, y = 300, w = 120, h = 110 },
    { "shape", shape = "triangle", fill = "#6a2a3a", fill2 = "#3a1420", x = 326, y = 240, w = 148, h = 64 },
    { "shape", shape = "rect", fill = "#4a3050", fill2 = "#2a1a34", x = 430, y = 212, w = 30, h = 90 },
    { "shape", shape = "triangle", fill = "#6a2a3a", fill2 = "#3a1420", x = 424, y = 176, w = 42, h = 40 },
    { "glow", color = "#ffd07890", size = 1, x = 350, y = 310, w = 100, h = 100 },
    { "shape", shape = "rounded", radius = 8, fill = "#ffe08a", fill2 = "#f09a3a", outline = P.wood_dark,
      x = 380, y = 340, w = 40, h = 70 },
    { "shape", shape = "rect", fill = "#ffd878", fill2 = "#f0a040", x = 352, y = 322, w = 20, h = 20 },
    { "shape", shape = "rect", fill = "#ffd878", fill2 = "#f0a040", x = 428, y = 322, w = 20, h = 20 },
    { "shape", shape = "rect", fill = "#ffd878", fill2 = "#f0a040", x = 439, y = 230, w = 12, h = 16 },
    -- The meadow in front, where the loading well lies.
    { "hills", fill = "#1e2a3c", fill2 = "#120c1c", base = 0.74, amplitude = 0.02, waves = 1.2, seed = 12 },
    { "vignette", strength = 0.45 },
    -- The title.
    { "glow", color = "#ffe6a040", size = 1, x = 160, y = 20, w = 480, h = 200 },
    { "text", text = "Glimmerhold", face = "DejaVuSerif-Bold.ttf", size = 80, fill = P.gold_light, fill2 = P.gold,
      outline = P.plum_dark, outline_width = 3, cy = 0.16, shadow = true },
    { "text", text = "a shop of small wonders", face = "DejaVuSerif-Italic.ttf", size = 22, fill = P.cream, cy = 0.26 },
    -- The bar's well.
    { "shape", shape = "pill", fill = "#1a0e1e", fill2 = "#2a1a2e", outline = P.gold_dark, outline_width = 3,
      x = 172, y = 515, w = 456, h = 36 },
  }
  for _, layer in ipairs(more) do layers[#layers + 1] = layer end
  picture "intro_back" { w = 800, h = 600, layers = layers }
end

-- The loading bar: warm gold with a light band along its top; shown cut from its left.
picture "intro_progress_bar" {
  w = 440, h = 22,
  layers = {
    { "shape", shape = "rounded", radius = 9, fill = P.gold_light, fill2 = P.gold_dark },
    { "shape", shape = "rounded", radius = 5, fill = "#fff6d060", x = 6, y = 3, w = 428, h = 6 },
  },
}


-- Comics ------------------------------------------------------------------------------------------
-- Full-screen pages of the comics screen, one picture per page for each keeper: the male keeper
-- and the female one (long hair) of the level summary's avatars. Panels sit on a dark plum page
-- inside gold-edged frames; each caption is a parchment box of ink text. The wood strip at the
-- bottom (y 548 on) is left free for the page buttons, which sit at its two ends.
do
  local function keeper(female, look)
    look = look or {}
    return { "portrait", skin = female and "#f4d0b0" or "#f0c8a8", hair = female and "#a04a1a" or "#5a3a1a",
             clothes = look.clothes or "#8a6a4a", hat = look.hat or "none", hat_color = look.hat_color,
             bg = look.bg or "#e8dcc4", frame = look.frame or P.wood_light, long_hair = female,
             x = look.x, y = look.y, w = look.w, h = look.h }
  end
  -- A caption box at (x, y) of w x (lines x 26 + 18), its lines centred.
  local function caption(layers, x, y, w, lines)
    local h = #lines * 26 + 18
    layers[#layers + 1] = { "panel", fill = P.parchment, fill2 = P.parchment_dark, border = P.wood, border_width = 2,
                            radius = 8, shadow = true, margin = 1, x = x, y = y, w = w, h = h }
    for i, line in ipairs(lines) do
      layers[#layers + 1] = { "text", text = line, size = 18, fill = P.ink, x = x + 8, y = y + 9 + (i - 1) * 26,
                              w = w - 16, h = 26 }
    end
  end
  -- A panel's frame round (x, y, w, h), drawn after its contents so it covers their edges.
  local function frame(layers, x, y, w, h)
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#00000000", outline = P.gold, outline_width = 4,
                            shadow = false, x = x, y = y, w = w, h = h }
    layers[#layers + 1] = { "shape", shape = "rect", fill = "#00000000", outline = P.gold_dark, outline_width = 1.5,
                            shadow = false, x = x + 4, y = y + 4, w = w - 8, h = h - 8 }
  end
  local function page(number, of, layers)
    local all = {
      { "gradient", stops = { { 0, P.plum }, { 1, P.plum_dark } }, dir = "down" },
      { "stars", count = 40, seed = 30 + number, color = "#e8b84a40", size = 2, h = 548 },
    }
    for _, layer in ipairs(layers) do all[#all + 1] = layer end
    all[#all + 1] = { "gradient", stops = { { 0, P.wood_light }, { 0.2, P.wood }, { 1, P.wood_dark } }, dir = "down",
                      y = 548, h = 52 }
    all[#all + 1] = { "fill", color = P.gold, y = 548, h = 3 }
    all[#all + 1] = { "text", text = number .. " / " .. of, size = 16, fill = P.gold_light, outline = P.ink,
                      outline_width = 2, y = 556, h = 40 }
    return { w = 800, h = 600, layers = all }
  end

  -- A night sky with hills, and the old shop on the near hill: a wall, a roof, a door and a
  -- window; `lit` lights the window and the door.
  local function town(layers, x, y, w, h, lit)
    local function at(fx, fy, fw, fh) return x + w * fx, y + h * fy, w * fw, h * fh end
    local function put(layer, fx, fy, fw, fh)
      layer.x, layer.y, layer.w, layer.h = at(fx, fy, fw, fh)
      layers[#layers + 1] = layer
    end
    put({ "gradient", stops = { { 0, P.sky_top }, { 1, P.sky_bottom } }, dir = "down" }, 0, 0, 1, 1)
    put({ "stars", count = 50, seed = 4, color = "#fff2d6", size = 2 }, 0, 0, 1, 0.6)
    put({ "shape", shape = "moon", fill = "#fff6d0", fill2 = "#e8d890", glint = false }, 0.08, 0.1, 0.07, 0.2)
    put({ "hills", fill = "#3a4a7a", fill2 = "#2a365e", base = 0.35, amplitude = 0.1, waves = 1.5, seed = 3 }, 0, 0.3, 1, 0.7)
    put({ "hills", fill = "#2a3a4a", fill2 = "#1a2430", base = 0.55, amplitude = 0.06, waves = 1.1, seed = 8 }, 0, 0.4, 1, 0.6)
    -- The shop.
    put({ "shape", shape = "rect", fill = "#6a4a3a", fill2 = "#4a2e22", outline = "#2a1a14", outline_width = 2 },
        0.55, 0.42, 0.26, 0.38)
    put({ "shape", shape = "rect", fill = "#4a3226", outline = "#2a1a14", outline_width = 2 }, 0.58, 0.16, 0.035, 0.16)
    put({ "shape", shape = "gable", fill = "#8a3440", fill2 = "#4a1a22", outline = "#2a1014", outline_width = 2 },
        0.52, 0.2, 0.32, 0.23)
    if lit then
      put({ "glow", color = "#ffd890c0", size = 1.0 }, 0.56, 0.44, 0.14, 0.3)
      put({ "glow", color = "#ffd890a0", size = 1.0 }, 0.68, 0.5, 0.14, 0.34)
    end
    put({ "shape", shape = "rounded", radius = 5, fill = lit and "#ffe6a0" or "#2a2a3a",
          fill2 = lit and "#f0b050" or "#1a1a24", outline = P.wood_dark, outline_width = 3 }, 0.59, 0.5, 0.08, 0.14)
    put({ "shape", shape = "rounded", radius = 12, fill = lit and "#f8c870" or "#3a2418",
          fill2 = lit and "#c87a30" or "#2a1810", outline = P.wood_dark, outline_width = 3 }, 0.71, 0.56, 0.07, 0.24)
    -- The sign over the door.
    put({ "panel", fill = P.gold, fill2 = P.gold_dark, border = P.wood_dark, border_width = 2, radius = 4,
          shadow = false }, 0.63, 0.44, 0.16, 0.08)
    put({ "text", text = "MAGIC SHOP", size = 11, fill = P.ink }, 0.63, 0.44, 0.16, 0.08)
  end

  -- The old key, upright: its ring at the top, the shaft and two teeth below, in gold.
  local function key(layers, x, y, s)
    local function part(shape, px, py, pw, ph)
      layers[#layers + 1] = { "shape", shape = shape, fill = P.gold_light, fill2 = P.gold_dark, outline = "#7a4a10",
                              outline_width = 2, x = x + px * s, y = y + py * s, w = pw * s, h = ph * s }
    end
    part("rect", 0.46, 0.3, 0.09, 0.66)
    part("rect", 0.55, 0.74, 0.14, 0.07)
    part("rect", 0.55, 0.86, 0.1, 0.07)
    layers[#layers + 1] = { "shape", shape = "circle", fill = "#00000000", outline = P.gold, outline_width = 0.07 * s,
                            x = x + 0.32 * s, y = y + 0.02 * s, w = 0.36 * s, h = 0.36 * s }
    layers[#layers + 1] = { "shape", shape = "circle", fill = "#00000000", outline = "#7a4a10", outline_width = 1.5,
                            x = x + 0.28 * s, y = y - 0.02 * s, w = 0.44 * s, h = 0.44 * s }
  end

  local function comic_1(female)
    local p1 = {}
    town(p1, 20, 20, 760, 250, false)
    frame(p1, 20, 20, 760, 250)
    caption(p1, 40, 36, 440, { "At the edge of town stands an old shop,", "closed and dark for many years." })
    p1[#p1 + 1] = { "radial", stops = { { 0, "#f0dcc0" }, { 1, "#a8805a" } }, x = 20, y = 290, w = 370, h = 240 }
    p1[#p1 + 1] = keeper(female, { x = 125, y = 300, w = 160, h = 160 })
    frame(p1, 20, 290, 370, 240)
    caption(p1, 36, 466, 338, { "Today it has a new keeper: you!" })
    p1[#p1 + 1] = { "radial", stops = { { 0, "#5a3a6a" }, { 1, "#1e1024" } }, x = 410, y = 290, w = 370, h = 240 }
    p1[#p1 + 1] = { "rays", color = "#ffe6a050", count = 12, spread = 360, cx = 0.5, cy = 0.5, length = 0.5, seed = 2,
                    x = 410, y = 290, w = 370, h = 190 }
    p1[#p1 + 1] = { "glow", color = "#ffe6a0a0", size = 1.0, x = 525, y = 300, w = 140, h = 160 }
    key(p1, 530, 305, 150)
    for i, at in ipairs({ { 470, 320 }, { 690, 340 }, { 480, 410 }, { 700, 420 } }) do
      p1[#p1 + 1] = { "sparkle", color = "#fffbe8", phase = i / 5, size = 1.0, x = at[1], y = at[2], w = 36, h = 36 }
    end
    frame(p1, 410, 290, 370, 240)
    caption(p1, 426, 466, 338, { "One turn of the old key..." })

    local p2 = {}
    p2[#p2 + 1] = { "shop", wall_top = "#1e1224", wall_bottom = "#6a3c2c", wood = P.wood, gold = P.gold,
                    sky_top = P.sky_top, sky_bottom = P.sky_bottom,
                    liquids = { P.red, P.orange, P.yellow, P.green, P.blue, P.purple, P.teal_light },
                    covers = { "#7a2430", "#2c4470", "#3e5a2a", "#5a3470", "#8a5a22" }, seed = 3,
                    x = 20, y = 20, w = 760, h = 300 }
    frame(p2, 20, 20, 760, 300)
    caption(p2, 330, 236, 430, { "...and the magic wakes: potions, books", "and a glowing crystal ball!" })
    p2[#p2 + 1] = { "radial", stops = { { 0, "#3a2a5a" }, { 1, "#140c1c" } }, x = 20, y = 340, w = 370, h = 190 }
    local shapes = { { "heart", P.red }, { "sun", P.orange }, { "star", P.yellow }, { "leaf", P.green },
                     { "drop", P.blue }, { "moon", P.purple } }
    for i, g in ipairs(shapes) do
      p2[#p2 + 1] = { "gem", shape = g[1], color = g[2], x = 38 + (i - 1) * 56, y = 360, w = 52, h = 52 }
    end
    frame(p2, 20, 340, 370, 190)
    caption(p2, 36, 428, 338, { "Click groups of three or more", "glimmering elements..." })
    p2[#p2 + 1] = { "radial", stops = { { 0, "#2a4a4a" }, { 1, "#0c1a1c" } }, x = 410, y = 340, w = 370, h = 190 }
    for i, pot in ipairs({ { "flask", P.red }, { "bottle", P.green }, { "vial", P.blue }, { "jar", P.yellow } }) do
      p2[#p2 + 1] = { "potion", shape = pot[1], liquid = pot[2], glow = i == 1, x = 436 + (i - 1) * 82, y = 350,
                      w = 72, h = 72 }
    end
    frame(p2, 410, 340, 370, 190)
    caption(p2, 426, 428, 338, { "...and brew what your", "visitors ask for." })

    local p3 = {}
    p3[#p3 + 1] = { "shop", wall_top = "#2a1830", wall_bottom = "#7a4a30", wood = P.wood, gold = P.gold,
                    sky_top = "#3a4a8a", sky_bottom = "#8aa0d0",
                    liquids = { P.red, P.orange, P.yellow, P.green, P.blue, P.purple },
                    covers = { "#7a2430", "#2c4470", "#3e5a2a" }, seed = 5, x = 20, y = 20, w = 760, h = 330 }
    local visitors = {
      { skin = "#f2c8a0", hair = "#6a3a1a", clothes = "#3a6a9a", hat = "cap", hat_color = "#2a4a7a", bg = "#e8d8b0" },
      { skin = "#c88a60", hair = "#2a1a14", clothes = "#4a7a3a", hat = "hood", hat_color = "#3a5a2a", bg = "#dce8c0" },
      { skin = "#f4d0b0", hair = "#e0e0e8", clothes = "#6a4a8a", hat = "none", bg = "#e4d4f0" },
    }
    for i, v in ipairs(visitors) do
      local size = 130 - (i - 1) * 20
      p3[#p3 + 1] = { "portrait", skin = v.skin, hair = v.hair, clothes = v.clothes, hat = v.hat,
                      hat_color = v.hat_color, bg = v.bg, frame = P.gold,
                      x = 60 + (i - 1) * 150, y = 150 + (i - 1) * 14, w = size, h = size }
    end
    p3[#p3 + 1] = keeper(female, { x = 590, y = 110, w = 170, h = 170, clothes = "#6a7a3a", hat = "cap",
                                   hat_color = "#4a5a2a", frame = P.gold })
    frame(p3, 20, 20, 760, 330)
    caption(p3, 40, 36, 420, { "Here come the first visitors!" })
    p3[#p3 + 1] = { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = 14,
                    trim = "#e8b84a70", trim_inset = 4, margin = 1, x = 20, y = 370, w = 760, h = 160 }
    for i, line in ipairs({ "Fill every visitor's order before their patience runs out.",
                            "Earn mana, collect gems and buy new wonders for your shop,",
                            "and the whole land will know the name of Glimmerhold." }) do
      p3[#p3 + 1] = { "text", text = line, size = 20, fill = P.cream, outline = P.ink, outline_width = 2,
                      x = 30, y = 388 + (i - 1) * 42, w = 740, h = 40 }
    end
    return { page(1, 3, p1), page(2, 3, p2), page(3, 3, p3) }
  end

  local function comic_2(female)
    local p = {}
    p[#p + 1] = { "radial", stops = { { 0, "#fff2c0" }, { 0.5, "#c8903a" }, { 1, "#4a2a3e" } }, x = 20, y = 20, w = 760, h = 510 }
    p[#p + 1] = { "rays", color = "#fff6d070", count = 16, spread = 360, cx = 0.5, cy = 0.42, length = 0.6, seed = 7,
                  x = 20, y = 20, w = 760, h = 510 }
    p[#p + 1] = { "stars", count = 30, seed = 12, color = "#fffbe8", size = 3, x = 20, y = 20, w = 760, h = 300 }
    p[#p + 1] = keeper(female, { x = 300, y = 90, w = 200, h = 200, clothes = "#6a1a6a", frame = P.gold_light,
                                 bg = "#f8e8b0" })
    p[#p + 1] = { "shape", shape = "crown", fill = P.gold_light, fill2 = P.gold_dark, outline = "#7a4a10",
                  outline_width = 2, glint = true, x = 368, y = 104, w = 64, h = 42 }
    for i, at in ipairs({ { 230, 110 }, { 530, 110 }, { 200, 230 }, { 560, 230 }, { 380, 30 } }) do
      p[#p + 1] = { "sparkle", color = "#fffbe8", phase = i / 6, size = 1.0, x = at[1], y = at[2], w = 40, h = 40 }
    end
    local shapes = { { "heart", P.red }, { "sun", P.orange }, { "star", P.yellow }, { "leaf", P.green },
                     { "drop", P.blue }, { "moon", P.purple } }
    for i, g in ipairs(shapes) do
      p[#p + 1] = { "gem", shape = g[1], color = g[2], glow = "#fff2c0", x = 196 + (i - 1) * 70, y = 306, w = 56, h = 56 }
    end
    frame(p, 20, 20, 760, 510)
    caption(p, 90, 384, 620, { "Every visitor left your shop smiling,",
                                "and songs of Glimmerhold are sung across the land.",
                                "Thank you, keeper!" })
    return { page(1, 1, p) }
  end

  for _, female in ipairs({ false, true }) do
    local suffix = female and "_f" or ""
    for c, pages in ipairs({ comic_1(female), comic_2(female) }) do
      for n, def in ipairs(pages) do picture("comics_" .. c .. "_" .. n .. suffix)(def) end
    end
  end
end

-- Trophies screen ---------------------------------------------------------------------------------
-- The player's record on a dark panel at the left, the fourteen trophies on three wooden shelves
-- at the right, each over an empty socket until it is won, and a plate under the shelves for the
-- hints. Twelve trophies are medals on ribbons, bronze for the first step of a feat and gold for
-- the second, each with the emblem of its feat; the two grand ones are gold cups.
local TROPHY_ROWS = { { y = 140, x = { 378, 468, 558, 648, 738 } }, { y = 270, x = { 378, 468, 558, 648, 738 } },
                      { y = 400, x = { 423, 513, 603, 693 } } }
local function trophies_back_layers()
  local layers = {
    { "gradient", stops = { { 0, "#2e1a34" }, { 0.55, P.plum_dark }, { 1, "#140a18" } }, dir = "down" },
    { "stars", count = 60, seed = 11, color = "#fff2d640", size = 1.6 },
    { "vignette", color = "#0a040c", strength = 0.55 },
    -- The record's panel, its top high enough that the trim clears the name's tall letters, and
    -- the hints' plate.
    { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = 16,
      trim = "#e8b84a70", trim_inset = 5, x = 16, y = 8, w = 300, h = 576 },
    { "panel", fill = "#2a1630", fill2 = "#1a0c1e", border = "#e8b84a90", border_width = 2, radius = 12,
      shadow = false, x = 340, y = 470, w = 436, h = 72 },
  }
  -- A divider above the statistics and one above the satisfaction.
  for _, y in ipairs({ 288, 444 }) do
    layers[#layers + 1] = { "gradient", stops = { { 0, "#a0661c00" }, { 0.5, P.gold }, { 1, "#a0661c00" } },
                            dir = "right", x = 36, y = y, w = 260, h = 2 }
  end
  -- The satisfaction marks' sockets.
  for i = 0, 9 do
    layers[#layers + 1] = { "shape", shape = "star", points = 5, inner = 0.45, fill = "#1a0c1e", fill2 = "#2e1a34",
                            outline = "#e8b84a80", outline_width = 1, x = 166 + (i - 4.5) * 27 - 12, y = 478, w = 24, h = 24 }
  end
  -- Shelves under each row, and an empty socket in every place.
  for _, row in ipairs(TROPHY_ROWS) do
    layers[#layers + 1] = { "shape", shape = "rounded", radius = 3, fill = P.wood_light, fill2 = P.wood_dark,
                            outline = P.wood_dark, outline_width = 1.5, shadow = true, x = 344, y = row.y + 44, w = 428, h = 12 }
    for _, x in ipairs(row.x) do
      layers[#layers + 1] = { "shape", shape = "circle", fill = "#1a0c1e", fill2 = "#2e1a34", outline = "#e8b84a50",
                              outline_width = 1.5, x = x - 30, y = row.y - 30, w = 60, h = 60 }
      layers[#layers + 1] = { "text", text = "?", size = 22, fill = "#e8b84a50", cx = x / 800, cy = row.y / 600 }
    end
  end
  return layers
end
picture "trophies_back" { w = 800, h = 600, layers = trophies_back_layers() }

local METAL = {
  bronze = { light = "#f0b880", mid = "#c07a44", dark = "#7a4420" },
  silver = { light = "#ffffff", mid = "#c8ccd8", dark = "#747c90" },
  gold = { light = P.gold_light, mid = P.gold, dark = P.gold_dark },
}
-- A medal: two ribbon tails behind, the disc (or star) in its metal, an inner ring and the emblem.
local function medal(look)
  local metal = METAL[look.metal]
  local outer = look.outer or "circle"
  local layers = {
    { "shape", shape = "rect", fill = look.ribbon, fill2 = look.ribbon2, outline = look.ribbon2, outline_width = 1,
      x = 22, y = 0, w = 16, h = 40, rotate = 14 },
    { "shape", shape = "rect", fill = look.ribbon, fill2 = look.ribbon2, outline = look.ribbon2, outline_width = 1,
      x = 42, y = 0, w = 16, h = 40, rotate = -14 },
    { "shape", shape = outer, points = look.points, inner = look.inner, fill = metal.light, fill2 = metal.dark,
      outline = metal.dark, outline_width = 2, shadow = true, glint = true, x = 12, y = 20, w = 56, h = 56 },
    { "shape", shape = "circle", fill = metal.mid, fill2 = metal.dark, outline = metal.light, outline_width = 1.5,
      x = 22, y = 30, w = 36, h = 36 },
    { "shape", shape = look.emblem, points = look.emblem_points, fill = look.emblem_color, fill2 = look.emblem_color2,
      outline = "#2a1a24", outline_width = 1, glint = true, x = 28, y = 36, w = 24, h = 24 },
  }
  return layers
end
-- A grand cup: a bowl with two handles on a stem and a foot, a gem on the bowl.
local function cup(look)
  local metal = METAL.gold
  return {
    { "glow", color = look.glow, size = 1.0 },
    { "shape", shape = "circle", fill = "#00000000", outline = metal.dark, outline_width = 4, x = 8, y = 14, w = 22, h = 26 },
    { "shape", shape = "circle", fill = "#00000000", outline = metal.dark, outline_width = 4, x = 50, y = 14, w = 22, h = 26 },
    { "shape", shape = "rounded", radius = 4, fill = metal.mid, fill2 = metal.dark, outline = metal.dark, x = 34, y = 50, w = 12, h = 14 },
    { "shape", shape = "rounded", radius = 4, fill = metal.light, fill2 = metal.dark, outline = metal.dark,
      outline_width = 1.5, shadow = true, x = 22, y = 62, w = 36, h = 12 },
    { "shape", shape = "ellipse", fill = metal.light, fill2 = metal.dark, outline = metal.dark, outline_width = 2,
      shadow = true, glint = true, x = 18, y = 4, w = 44, h = 52 },
    { "shape", shape = "rect", fill = metal.light, fill2 = metal.mid, x = 18, y = 4, w = 44, h = 6 },
    { "gem", shape = look.gem, color = look.gem_color, detail = true, x = 30, y = 20, w = 20, h = 20 },
  }
end
picture "trophies" {
  w = 80, h = 80, cols = 7,
  frames = {
    -- 1 the big combo: a lightning bolt on a gold star medal.
    medal({ metal = "gold", outer = "star", points = 8, inner = 0.8, ribbon = P.red, ribbon2 = "#8a1a2a",
            emblem = "lightning", emblem_color = P.yellow, emblem_color2 = P.orange }),
    -- 2 many clicks in a row: a silver medal with an arrow on the mark.
    medal({ metal = "silver", ribbon = P.blue, ribbon2 = "#1a4a8a", emblem = "arrow", emblem_color = P.blue,
            emblem_color2 = "#1a4a8a" }),
    -- 3 and 4 bonuses in one turn: a sun, in bronze and on a gold octagon.
    medal({ metal = "bronze", ribbon = P.teal_light, ribbon2 = P.teal, emblem = "sun", emblem_color = P.yellow,
            emblem_color2 = P.orange }),
    medal({ metal = "gold", outer = "octagon", ribbon = P.teal_light, ribbon2 = P.teal, emblem = "sun",
            emblem_color = "#ffffff", emblem_color2 = P.yellow }),
    -- 5 and 6 visitors served: a flask, then a crown.
    medal({ metal = "bronze", ribbon = P.green, ribbon2 = "#2a6a2a", emblem = "flask", emblem_color = P.purple,
            emblem_color2 = "#5a2a8a" }),
    medal({ metal = "gold", outer = "star", points = 12, inner = 0.86, ribbon = P.green, ribbon2 = "#2a6a2a",
            emblem = "crown", emblem_color = P.gold_light, emblem_color2 = P.gold_dark }),
    -- 7 and 8 delighted visitors: a heart.
    medal({ metal = "silver", ribbon = "#f08ab0", ribbon2 = "#a03a6a", emblem = "heart", emblem_color = P.red,
            emblem_color2 = "#8a1a2a" }),
    medal({ metal = "gold", outer = "hexagon", ribbon = "#f08ab0", ribbon2 = "#a03a6a", emblem = "heart",
            emblem_color = "#ff6a8a", emblem_color2 = P.red }),
    -- 9 and 10 days without a potion: a drop.
    medal({ metal = "bronze", outer = "hexagon", ribbon = "#8ac8f0", ribbon2 = "#2a6a9a", emblem = "drop",
            emblem_color = P.blue, emblem_color2 = "#1a4a8a" }),
    medal({ metal = "gold", outer = "diamond", ribbon = "#8ac8f0", ribbon2 = "#2a6a9a", emblem = "drop",
            emblem_color = "#8ad0ff", emblem_color2 = P.blue }),
    -- 11 and 12 days without a spell: a leaf.
    medal({ metal = "bronze", outer = "octagon", ribbon = P.purple, ribbon2 = "#4a2a7a", emblem = "leaf",
            emblem_color = P.green, emblem_color2 = "#2a6a2a" }),
    medal({ metal = "gold", outer = "shield", ribbon = P.purple, ribbon2 = "#4a2a7a", emblem = "leaf",
            emblem_color = "#a0f080", emblem_color2 = P.green }),
    -- 13 every bonus visitor won, 14 every device owned: the grand cups.
    cup({ glow = "#c8a0ff60", gem = "moon", gem_color = P.purple }),
    cup({ glow = "#ffe6a070", gem = "star", gem_color = P.teal_light }),
  },
}
-- A won mark of the satisfaction.
picture "trophies_mark" {
  w = 24, h = 24,
  layers = { { "shape", shape = "star", points = 5, inner = 0.45, fill = P.gold_light, fill2 = P.gold,
               outline = P.gold_dark, outline_width = 1, glint = true } },
}
-- Gold and white sparks over the owned trophies.
picture "trophy_sparks" {
  w = 24, h = 24,
  frames = {
    { { "sparkle", color = P.gold_light, phase = 0.5 } },
    { { "sparkle", color = "#ffffff", phase = 0.3 } },
    { { "sparkle", color = "#fff2d6", phase = 0.7 } },
  },
}
-- The new trophy's lights: slow turning rays (added), over a veil that dims the screen round a
-- warm light where the trophy shows, so its words read over the shelves.
picture "trophy_dim" {
  w = 800, h = 600,
  layers = { { "radial", stops = { { 0, "#5a3a2ab0" }, { 0.35, "#24142ad0" }, { 1, "#0a040ce8" } },
               cx = 0.5, cy = 0.45, r = 0.75 } },
}
-- A soft glow for the trophy's window (added).
picture "trophy_light_rays" {
  w = 256, h = 256,
  layers = { { "rays", color = "#ffe6a080", count = 18, spread = 360, angle = 0, length = 0.5, cx = 0.5, cy = 0.5 } },
}
picture "trophy_light_glow" {
  w = 256, h = 256,
  layers = { { "glow", color = "#ffd88090", size = 0.8 } },
}

-- The fanfare of a new trophy: a rising arpeggio and a held chord with a shimmer.
sound "trophies_new" {
  voices = {
    { "triangle", freq = "C5", dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "E5", start = 0.12, dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "G5", start = 0.24, dur = 0.12, release = 0.2, vol = 0.4 },
    { "triangle", freq = "C6", start = 0.36, dur = 0.6, release = 0.9, vol = 0.45, vibrato = 0.1, vibrato_rate = 6 },
    { "sine", freq = "E5", start = 0.36, dur = 0.6, attack = 0.05, release = 0.9, vol = 0.25 },
    { "sine", freq = "G4", start = 0.36, dur = 0.6, attack = 0.05, release = 0.9, vol = 0.22 },
    { "sine", freq = "C8", start = 0.5, dur = 0.02, release = 0.3, vol = 0.12, pan = -0.4 },
    { "sine", freq = "G7", start = 0.62, dur = 0.02, release = 0.3, vol = 0.12, pan = 0.4 },
  },
  reverb = { size = 0.7, mix = 0.35 },
}

-- Bonus level ------------------------------------------------------------------------------------

-- The bonus visitors' looks, in the order of the bonus customers' kinds (as "bonus_customers").
local BONUS_LOOKS = {
  { P.gold, "#f2c8a0", "#c8c8d8", "#8a6a1a", "wizard", "#6a4a10", "#f4e4c1" },
  { "#7ad0ff", "#e8b890", "#3a2a1a", "#2a5a9a", "wizard", "#1a3a7a", "#d8e8f8" },
  { "#c0e070", "#f0c8a8", "#e0e0e8", "#4a6a2a", "hood", "#2a4a1a", "#e4f0d0" },
  { "#ff9ad0", "#e0a880", "#5a2a1a", "#9a2a6a", "wizard", "#6a1a4a", "#f4d8e8" },
  { P.teal_light, "#f4d0b0", "#a04a1a", "#2a7a7a", "hood", "#1a5a5a", "#d0f0ec" },
  { P.green, "#c88a60", "#1a1010", "#2a6a3a", "wizard", "#1a4a2a", "#d8f0d0" },
  { P.orange, "#b87a58", "#8a8a8a", "#6a3a2a", "hood", "#4a2418", "#f0dcc8" },
}
local function bonus_portraits(silhouette)
  local frames = {}
  for _, look in ipairs(BONUS_LOOKS) do
    frames[#frames + 1] = {
      { "portrait", skin = look[2], hair = look[3], clothes = look[4], hat = look[5], hat_color = look[6], bg = look[7],
        silhouette = silhouette },
    }
  end
  return frames
end
-- The summary's visitor before it is invited: a dark shape in its frame.
picture "bs_visitor_shadows" { w = 96, h = 96, cols = 7, frames = bonus_portraits(true) }
-- The bonus round's sockets show the visitors already met, smaller.
picture "bl_customers" { w = 60, h = 60, cols = 7, frames = bonus_portraits(false) }

-- The cards: the back (plum with a gold star), then the faces of the kinds 0 to 6 on cream: the
-- six elements' gems and, on a pale blue card of its own, the crystal.
local function card_face(gem)
  return {
    { "shape", shape = "rounded", radius = 10, fill = P.cream, fill2 = P.parchment_dark, outline = P.gold_dark,
      outline_width = 2.5, inset = 0.05 },
    { "shape", shape = "rounded", radius = 7, fill = "#00000000", outline = "#a0661c50", outline_width = 1, inset = 0.12 },
    gem,
  }
end
local CARD_GEM = { x = 15, y = 15, w = 46, h = 46 }
local function card_gem(shape, colour)
  return { "gem", shape = shape, color = colour, x = CARD_GEM.x, y = CARD_GEM.y, w = CARD_GEM.w, h = CARD_GEM.h }
end
picture "bg_cards" {
  w = 76, h = 76,
  frames = {
    {
      { "shape", shape = "rounded", radius = 10, fill = P.plum_light, fill2 = P.plum_dark, outline = P.gold,
        outline_width = 2.5, inset = 0.05 },
      { "shape", shape = "rounded", radius = 7, fill = "#00000000", outline = "#e8b84a90", outline_width = 1, inset = 0.13 },
      { "shape", shape = "star", points = 8, inner = 0.42, fill = P.gold_light, fill2 = P.gold_dark, outline = P.gold_dark,
        outline_width = 1, glint = true, inset = 0.3 },
    },
    card_face(card_gem("heart", P.red)),
    card_face(card_gem("sun", P.orange)),
    card_face(card_gem("star", P.yellow)),
    card_face(card_gem("leaf", P.green)),
    card_face(card_gem("drop", P.blue)),
    card_face(card_gem("moon", P.purple)),
    {
      { "shape", shape = "rounded", radius = 10, fill = "#e8f8ff", fill2 = "#8ac8f0", outline = "#3a7ab8",
        outline_width = 2.5, inset = 0.05 },
      { "glow", color = "#ffffffc0", size = 0.7 },
      { "gem", shape = "cut_gem", color = "#7ad8ff", x = 13, y = 13, w = 50, h = 50, glow = "#ffffffa0" },
      { "sparkle", color = "#ffffff", phase = 0.4, size = 0.5, x = 48, y = 8, w = 20, h = 20 },
    },
  },
}

-- The room: a dark plum wall with faint stars, the wooden board the cards lie on (up to 6 x 6
-- cards of 76 pixels centred on 290, 310) and the panel on the right with its wells: the score,
-- the bar and the seven visitor sockets.
local SOCKETS = { { 628, 330 }, { 690, 330 }, { 752, 330 }, { 628, 396 }, { 690, 396 }, { 752, 396 }, { 690, 462 } }
local function bg_back_layers()
  local layers = {
    { "gradient", stops = { { 0, "#2a1830" }, { 0.6, P.plum_dark }, { 1, "#180c1c" } }, dir = "down" },
    { "stars", count = 60, seed = 7, color = "#fff2d650", size = 2, x = 0, y = 0, w = 580, h = 600 },
    { "panel", fill = P.wood, fill2 = P.wood_dark, border = P.gold_dark, border_width = 3, radius = 16,
      trim = "#e8b84a60", trim_inset = 6, grain = 0.3, x = 44, y = 64, w = 492, h = 492 },
    { "shape", shape = "rounded", radius = 10, fill = "#2a3a30", fill2 = "#1a2820", shadow = false,
      x = 56, y = 76, w = 468, h = 468 },
    { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = 16,
      trim = "#e8b84a70", trim_inset = 5, x = 584, y = 8, w = 212, h = 584 },
    { "shape", shape = "pill", fill = "#180c1c", fill2 = P.plum_dark, outline = "#e8b84a90", outline_width = 2,
      shadow = false, x = 606, y = 78, w = 168, h = 46 },
    { "shape", shape = "pill", fill = "#180c1c", fill2 = P.plum_dark, outline = "#e8b84a60", outline_width = 1,
      shadow = false, x = 594, y = 180, w = 192, h = 30 },
    { "glow", color = "#7ad8ff50", size = 1, x = 640, y = 200, w = 100, h = 100 },
  }
  for _, at in ipairs(SOCKETS) do
    layers[#layers + 1] = { "shape", shape = "circle", fill = "#180c1c", fill2 = "#2e1a34", outline = "#e8b84a80",
                            outline_width = 1.5, shadow = false, x = at[1] - 31, y = at[2] - 31, w = 62, h = 62 }
  end
  return layers
end
picture "bg_back" { w = 800, h = 600, layers = bg_back_layers() }
-- Over the cards: the board's gold rim, so cards growing or spinning near the edge slip under it.
picture "bg_frame" {
  w = 800, h = 600,
  layers = {
    { "shape", shape = "rounded", radius = 14, fill = "#00000000", outline = P.gold, outline_width = 3, shadow = false,
      x = 46, y = 66, w = 488, h = 488 },
    { "shape", shape = "rounded", radius = 12, fill = "#00000000", outline = P.gold_light, outline_width = 1,
      shadow = false, x = 50, y = 70, w = 480, h = 480 },
  },
}
-- Over everything: gold leaves in the board's corners and a divider under the panel's title.
local function leaf(x, y, turn)
  return { "shape", shape = "leaf", fill = P.gold_light, fill2 = P.gold_dark, outline = P.wood_dark, outline_width = 1,
           glint = true, rotate = turn, x = x, y = y, w = 34, h = 34 }
end
picture "bg_leaves" {
  w = 800, h = 600,
  layers = {
    leaf(30, 48, -45), leaf(516, 48, 45), leaf(30, 538, -135), leaf(516, 538, 135),
    { "gradient", stops = { { 0, "#a0661c00" }, { 0.3, P.gold }, { 0.7, P.gold }, { 1, "#a0661c00" } }, dir = "right",
      x = 606, y = 56, w = 168, h = 2 },
    { "shape", shape = "diamond", fill = P.gold_light, fill2 = P.gold_dark, x = 683, y = 50, w = 14, h = 14 },
  },
}
-- The bar of cards or time left, and its rim.
picture "bg_timer" {
  w = 180, h = 18,
  layers = { { "gradient", stops = { { 0, P.teal }, { 0.6, P.teal_light }, { 1, P.gold_light } }, dir = "right",
               shape = "pill" } },
}
picture "bg_timer_cover" {
  w = 188, h = 26,
  layers = {
    { "shape", shape = "pill", fill = "#00000000", outline = P.gold, outline_width = 2.5, shadow = false, inset = 0.04 },
    { "fill", color = "#ffffff30", x = 10, y = 6, w = 168, h = 3 },
  },
}
-- The panel's crystal: what a crystal pair brings.
picture "bg_crystal" {
  w = 64, h = 64,
  layers = {
    { "glow", color = "#bfefff90", size = 0.9 },
    { "gem", shape = "cut_gem", color = "#7ad8ff", inset = 0.14, glow = "#bfefffa0" },
    { "sparkle", color = "#ffffff", phase = 0.7, size = 0.5, x = 38, y = 4, w = 22, h = 22 },
  },
}

-- The bonus summary: a ribbon with the title, two dark panels and the ring round the visitor.
picture "bs_header" {
  w = 320, h = 48,
  layers = {
    { "shape", shape = "rounded", radius = 14, fill = P.teal, fill2 = "#1e6466", outline = P.gold, outline_width = 2.5,
      inset = 0.04 },
    { "text", text = "Bonus round", size = 22, fill = P.cream, outline = "#1e4446", outline_width = 2, cx = 0.5, cy = 0.5 },
  },
}
picture "bs_panel" {
  w = 230, h = 250,
  layers = { { "panel", fill = P.plum, fill2 = P.plum_dark, border = P.gold_dark, border_width = 3, radius = 14,
               trim = "#e8b84a70", trim_inset = 4, margin = 1 } },
}
picture "bs_visitor_ring" {
  w = 116, h = 116,
  layers = {
    { "glow", color = "#ffe6a060", size = 1.0 },
    { "shape", shape = "circle", fill = "#00000000", outline = P.gold, outline_width = 4, shadow = false, inset = 0.08 },
  },
}

-- A card turns over: a soft paper flick.
sound "bl_open" {
  voices = {
    { "noise", dur = 0.04, attack = 0.004, release = 0.05, vol = 0.45, filter = "bandpass", cutoff = 2400, cutoff_to = 4200, q = 1.1 },
    { "sine", freq = "E5", dur = 0.02, release = 0.08, vol = 0.2 },
  },
}
-- Two unequal cards turn back: a low falling flick.
sound "bl_close" {
  voices = {
    { "noise", dur = 0.05, attack = 0.004, release = 0.06, vol = 0.4, filter = "bandpass", cutoff = 2200, cutoff_to = 900, q = 1.1 },
    { "triangle", freq = "A4", to = "E4", dur = 0.08, release = 0.1, vol = 0.25 },
  },
}
-- A pair: a bright two-note chime.
sound "bl_delete" {
  voices = {
    { "sine", freq = "C6", dur = 0.03, release = 0.3, vol = 0.4, fm_ratio = 3, fm_index = 1.0, fm_decay = 0.08 },
    { "sine", freq = "G6", start = 0.07, dur = 0.03, release = 0.4, vol = 0.4, fm_ratio = 3, fm_index = 1.0, fm_decay = 0.08 },
  },
  reverb = { size = 0.4, mix = 0.25 },
}
-- A crystal pair: a shimmering run up to a high bell.
sound "bl_delete_crystal" {
  voices = {
    { "sine", freq = "E6", dur = 0.03, release = 0.2, vol = 0.35 },
    { "sine", freq = "G6", start = 0.06, dur = 0.03, release = 0.2, vol = 0.35 },
    { "sine", freq = "C7", start = 0.12, dur = 0.03, release = 0.25, vol = 0.35 },
    { "sine", freq = "E7", start = 0.18, dur = 0.05, release = 0.6, vol = 0.35, fm_ratio = 2, fm_index = 0.8, fm_decay = 0.2 },
    { "sine", freq = 520, to = 1560, dur = 0.35, attack = 0.02, release = 0.3, vol = 0.15, vibrato = 0.15, vibrato_rate = 9 },
  },
  reverb = { size = 0.6, mix = 0.35 },
}
-- The bonus round begins: a rising fanfare of three notes.
sound "bonuslevel_start" {
  voices = {
    { "triangle", freq = "G5", dur = 0.08, release = 0.15, vol = 0.4 },
    { "triangle", freq = "C6", start = 0.1, dur = 0.08, release = 0.15, vol = 0.4 },
    { "triangle", freq = "E6", start = 0.2, dur = 0.2, release = 0.4, vol = 0.45 },
    { "sine", freq = "C5", start = 0.2, dur = 0.2, release = 0.4, vol = 0.25 },
  },
  echo = { delay = 0.1, feedback = 0.25, mix = 0.25 },
}
-- Bonus points tick into the total.
sound "bs_score_add" {
  voices = { { "sine", freq = "A6", dur = 0.008, release = 0.03, vol = 0.3 } },
}
-- The total reaches the next visitor's score.
sound "bs_score_new" {
  voices = {
    { "sine", freq = "C6", dur = 0.05, release = 0.3, vol = 0.4 },
    { "sine", freq = "E6", start = 0.05, dur = 0.05, release = 0.3, vol = 0.4 },
    { "sine", freq = "G6", start = 0.1, dur = 0.08, release = 0.5, vol = 0.45 },
  },
  reverb = { size = 0.5, mix = 0.3 },
}
-- A visitor is invited: a glide up and a bell.
sound "bs_open" {
  voices = {
    { "sine", freq = 440, to = 1320, dur = 0.35, attack = 0.02, release = 0.3, vol = 0.3, vibrato = 0.12, vibrato_rate = 8 },
    { "sine", freq = "C7", start = 0.3, dur = 0.05, release = 0.7, vol = 0.35, fm_ratio = 3, fm_index = 1.0, fm_decay = 0.2 },
  },
  reverb = { size = 0.6, mix = 0.35 },
}

MEDIA = entries
