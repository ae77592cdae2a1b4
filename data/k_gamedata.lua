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

-- Field bonuses ----------------------------------------------------------------------------------

-- bonus.<Kind>.livetime: how long (ms) a bonus stays on its element before it goes by itself.
-- ColorChanger.radius: the square (in cells around it) that a colour changer recolours.
-- Lock.num_particles: the pieces that fly off a lock at each blow.
bonus = {
  ColorChanger = { livetime = 20000, radius = 1 },
  ColorDestroyer = { livetime = 15000 },
  Bomb = { livetime = 25000 },
  -- A lock is meant to be broken, not waited out.
  Lock = { livetime = 120000, num_particles = 5 },
  Multiplier = { livetime = 15000 },
  Coin = { livetime = 12000 },
}

-- Respawners -------------------------------------------------------------------------------------
-- What the refill brings, one pair of lotteries per visitor. Level loading puts the lists into
-- the level table; in load_level(n):
--   level[n].element_respawner, level[n].bonus_respawner =
--     respawners_for_level(n, GAME_DIFFICULTY, <the level's number of visitors>)
-- Set v (v = 1 for the level's start and its first visitor) is an array of entries
--   { item = { type = <type>, a, b }, strategies = { { weight =, min_duration =, max_duration = }, ... } }
-- for elements (type 0 basic: a the kind 0..5; 1 box: a the kind whose groups break it or -1,
-- b its hits; 2 stone), and { item = { type = <bonus kind>, param }, strategies = ... } for bonuses
-- (0 colour changer, 1 colour destroyer, 2 bomb: param the radius, 3 lock: param its hits,
-- 4 multiplier: param the factor, 5 coin). A strategy holds its weight for a number of respawns
-- drawn from min_duration up to max_duration - 1 (the element lottery counts new elements, the
-- bonus lottery each element that could carry a bonus); an entry's strategies repeat in a cycle.
-- A bonus kind without a creator (-1 here) is the share of new elements that get no bonus.

local NO_BONUS = -1

local function strategy(weight, min_duration, max_duration)
  return { weight = weight, min_duration = min_duration, max_duration = max_duration }
end

-- Quiet most of the time, then a burst of `weight` for a few respawns; `phase` shifts the quiet
-- spell so that entries don't burst together.
local function bursts(weight, quiet, burst, phase)
  return {
    strategy(0, quiet + phase, quiet * 2 + phase),
    strategy(weight, burst, burst * 2),
  }
end

local function clamp(x, lo, hi) return math.max(lo, math.min(hi, x)) end

-- The colours of level n: four at first, five from level 4, all six from level 9; a higher
-- difficulty brings the next colour a few levels earlier.
local function colours_for(n, difficulty)
  local step = n + 2 * difficulty
  if step >= 9 then return 6 end
  if step >= 4 then return 5 end
  return 4
end

local function element_set(n, difficulty, v)
  local set = {}
  local kinds = colours_for(n, difficulty)
  -- Each colour drifts between its usual share and a spell of plenty, each at its own pace.
  for kind = 0, kinds - 1 do
    set[#set + 1] = {
      item = { type = 0, kind, 0 },
      strategies = {
        strategy(10, 20 + 6 * kind, 40 + 6 * kind),
        strategy(16, 6, 12),
        strategy(10, 30, 50),
        strategy(7, 8, 14),
      },
    }
  end
  -- Boxes from level 3, more and harder as the visitors come; stones from level 6.
  local pressure = (n - 1) + 2 * difficulty + math.floor((v - 1) / 3)
  if pressure >= 2 then
    local hits = clamp(1 + math.floor(pressure / 6), 1, 3)
    set[#set + 1] = { item = { type = 1, -1, hits }, strategies = bursts(clamp(pressure, 1, 8), 24, 5, v % 5) }
  end
  if pressure >= 7 then
    -- A box that only a group of one colour breaks, a different colour for each visitor.
    local colouredHits = clamp(1 + math.floor(pressure / 8), 1, 3)
    set[#set + 1] = { item = { type = 1, (n + v) % kinds, colouredHits },
                      strategies = bursts(clamp(pressure - 5, 1, 5), 30, 4, (v * 3) % 7) }
  end
  if pressure >= 5 then
    set[#set + 1] = { item = { type = 2, 0, 0 }, strategies = bursts(clamp(pressure - 3, 1, 6), 40, 3, (v * 2) % 9) }
  end
  return set
end

local function bonus_set(n, difficulty, v)
  -- Most new elements carry nothing; the helpful bonuses thin out with the difficulty.
  local help = clamp(3 - difficulty, 1, 3)
  local set = {
    { item = { type = NO_BONUS, 0 }, strategies = { strategy(100, 50, 100), strategy(140, 20, 40) } },
    { item = { type = 5, 0 }, strategies = bursts(help + 1, 30, 3, v % 4) },
    { item = { type = 2, 1 }, strategies = bursts(help + 2, 20, 4, (v * 2) % 5) },
  }
  if n >= 2 then
    set[#set + 1] = { item = { type = 0, 0 }, strategies = bursts(help + 1, 35, 3, v % 6) }
    set[#set + 1] = { item = { type = 4, n >= 7 and 3 or 2 }, strategies = bursts(help, 40, 3, (v * 3) % 7) }
  end
  if n >= 3 then
    local hits = clamp(1 + math.floor((n + difficulty + v) / 8), 1, 5)
    set[#set + 1] = { item = { type = 3, hits }, strategies = bursts(2 + difficulty, 25, 4, v % 3) }
  end
  if n >= 4 then
    set[#set + 1] = { item = { type = 1, 0 }, strategies = bursts(help, 60, 2, (v * 5) % 11) }
  end
  if n >= 6 then
    set[#set + 1] = { item = { type = 2, 2 }, strategies = bursts(1, 70, 2, v % 7) }
  end
  return set
end

-- The element and bonus respawner lists of level n for `visitors` visitors (10 when not given).
function respawners_for_level(n, difficulty, visitors)
  difficulty = difficulty or 0
  visitors = visitors or 10
  local elements, bonuses = {}, {}
  for v = 1, visitors do
    elements[v] = element_set(n, difficulty, v)
    bonuses[v] = bonus_set(n, difficulty, v)
  end
  return elements, bonuses
end
