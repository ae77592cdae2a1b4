-- Game data: the game's tables, texts, levels and formulas, run into the game's own Lua state at
-- start-up (the engine's data lives in k_engine_data.lua). Laid out in the order the game uses
-- it; every module that reads a table here adds it in its place.

-- Level play -------------------------------------------------------------------------------------

game = {
  -- Where the field's background picture (a level's `background`) is drawn.
  gamefield_screen_pos = { 0, 0 },
}

-- A landing sounds only when it follows the previous landing by less than this (ms): a field
-- settling after a collection patters, one element dropping alone is quiet.
sound_fall_min_delta = 120

-- Pieces that fly off breaking obstacles.
element = {
  Box = { num_particles = 6 },
  Stone = { num_particles = 8 },
}
elements = {
  -- A box that only a group of one colour breaks shows that colour's element at this scale.
  Box = { be_scale = 0.55 },
}

-- Element kinds 0 to 5, each its own colour and shape: 0 red heart, 1 orange sun, 2 yellow star,
-- 3 green leaf, 4 blue drop, 5 purple moon (the frames of the "elements" sheet, and of the particle
-- bursts and trails). The colour index picks the drawing colour of the kind's effects and texts
-- from the game's fixed table (0 green, 1 yellow, 2 cyan, 3 sky blue, 4 magenta, 5 orange), the
-- nearest to each kind's own; the shape index picks the flash overlay "element_flash_<shape>".
local ELEMENT_COLOR = { [0] = 4, [1] = 5, [2] = 1, [3] = 0, [4] = 2, [5] = 3 }
function getElementColor(kind) return ELEMENT_COLOR[kind] or -1 end
function getElementShape(kind)
  if ELEMENT_COLOR[kind] then return kind end
  return -1
end

-- A level (level[n], loaded by load_level) describes its field with:
--   x_size, y_size        columns (1..15) and rows (1..12)
--   gamefield_pos         { x, y }: screen position of the top-left cell's corner; cells are 40 px
--   background            a picture: a list of { image, x, y, angle, hscale, vscale }
--   max_obstacles         most boxes and stones the refill may leave on the field
--   predefined_elements   optional list of { x = , y = , type = , a, b }: element type (0 basic,
--                         1 box, 2 stone, 3 border) and its two arguments (basic: kind 0..5;
--                         box: the kind whose groups break it or -1 for any, and its hits 1..5)
--   predefined_bonuses    optional list of { x = , y = , type = , param } on basic elements
