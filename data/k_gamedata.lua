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

-- Visitors: tasks, patience, customers and devices -----------------------------------------------
-- Read by the task manager, the patience timer, the customer at the counter and the device offer.
-- Screen layout of the counter column on the right (x 610 to 800): the magic sphere with the
-- customer at the top, the patience gauge under it, two columns of five task slots, and the shelf
-- with the ordered device at the bottom.

game = game or {}
-- Pauses of a visitor's cycle (ms): before the first visitor of a level, between the slots'
-- appearing and the task taking elements, and after a failed or served visitor's slots have gone.
game.task_start_pause_1 = 1500
game.task_start_pause_2 = 300
game.task_fail_pause = 900
game.task_complete_pause = 600
-- The patience gauge: the liquid's top-left corner, and the glass and the mood tree beside it.
game.timer_screen_pos = { 622, 236 }
game.timer_glass_dxy = { -4, -5 }
game.timer_tree_dxy = { 146, -14 }
-- The middle of the magic sphere: where the customer's effects start and beams leave from.
game.pers_interface_coords = { 720, 125 }

-- The largest change of the shown patience per millisecond of frame: the gauge glides across
-- its whole length in about half a second, whatever the visitor's patience.
function getTimerMaxVisSpeed(max)
  return math.max(1, math.floor(max / 500))
end

-- Mood 0 (delighted) to 4 (about to leave) from the shown patience in percent.
function getManometrSprNum(percent)
  if percent >= 80 then return 0 end
  if percent >= 60 then return 1 end
  if percent >= 40 then return 2 end
  if percent >= 20 then return 3 end
  return 4
end

-- The task slots: slot s (1..10) in two columns of five, its element picture with the gauge to
-- its right; the collected pieces of the device stand in an arc over the shelf.
tasks = {
  element_postions = {},
  indicator_postions = {},
  collected_element_coords = {},
  sprites_to_launch = 5,  -- sparks flying from a filled slot to the device
  delta_pause = 60,       -- ms between two of them
  element_scale = 0.8,
}
for s = 1, 10 do
  local x0 = 622 + ((s - 1) % 2) * 88
  local y0 = 272 + math.floor((s - 1) / 2) * 38
  tasks.element_postions[s] = { x0 + 18, y0 + 18 }
  tasks.indicator_postions[s] = { x0 + 40, y0 }
end
for k = 1, 10 do
  local angle = math.rad(180 - (k - 1) * 20)
  tasks.collected_element_coords[k] = { 705 + 56 * math.cos(angle), 512 - 42 * math.sin(angle) }
end

-- Ordinary customers 1 to 12, then the seven bonus customers at 100 + kind.
customers = {}
for id = 1, 12 do customers[id] = { image = "customer_" .. id } end
for kind = 0, 6 do customers[100 + kind] = { image = "bonus_customer_" .. kind } end

BonusCustomers = BonusCustomers or {}
-- How many bonus customers a level of n visitors gets (index n, from 0).
BonusCustomers.number = {}
for n = 0, 20 do
  BonusCustomers.number[n] = n < 4 and 0 or n < 7 and 1 or n < 10 and 2 or 3
end

-- The thought cloud by mood, {a, r, g, b}: a fresh green for a delighted visitor through to red.
customer = {
  cloud_colors = {
    { 255, 200, 255, 200 },
    { 255, 235, 255, 190 },
    { 255, 255, 240, 160 },
    { 255, 255, 190, 120 },
    { 255, 255, 120, 110 },
  },
}

-- Devices by id: the full price (paid whole only for a visitor at full patience), the shelf
-- picture, the flying picture, and where the shelf's twinkle sits on it. Prices fall in steps.
jewels = { price_step = 10 }
local DEVICE_PRICES = { 60, 80, 100, 120, 150, 180, 210, 240, 270, 300 }
local DEVICE_SPARKS = {
  { 690, 500 }, { 718, 496 }, { 700, 492 }, { 712, 505 }, { 694, 498 },
  { 716, 494 }, { 698, 502 }, { 710, 490 }, { 692, 496 }, { 714, 500 },
}
for id = 1, 10 do
  jewels[id] = {
    price = DEVICE_PRICES[id],
    s_image = "device_" .. id .. "_small",
    image = "device_" .. id,
    spark_coords = DEVICE_SPARKS[id],
  }
end

-- The visitors of each level: level[n].tasks[i] = { time = patience ms, {kind, count}, ... } with
-- the element kinds 0 to 5.
-- Days get longer and busier through the weeks: more visitors, more kinds each, more elements,
-- and a little less patience per element. The arrangement is fixed (its own generator), so a
-- level is the same for every player and every replay.
level = level or {}
do
  local seed = 20261219
  local function roll(n)
    seed = (seed * 1103515245 + 12345) % 2147483648
    return math.floor(seed / 65536) % n
  end
  local function visitor(day, first)
    local kinds = first and 1 or math.min(1 + math.floor((day + roll(4)) / 6), 4)
    local pool = { 0, 1, 2, 3, 4, 5 }
    local task = {}
    local wanted = 0
    for _ = 1, kinds do
      local kind = table.remove(pool, roll(#pool) + 1)
      local count = 4 + math.floor(day / 3) + roll(4)
      task[#task + 1] = { kind, count }
      wanted = wanted + count
    end
    -- Patience per element wanted, from 2.4 s on the first day down to 1.5 s on the last.
    task.time = 8000 + wanted * (2400 - math.floor(day * 37.5))
    return task
  end
  for day = 1, 25 do
    level[day] = level[day] or {}
    local list = {}
    for i = 1, 3 + math.floor(day / 3) do list[i] = visitor(day, day == 1 and i == 1) end
    level[day].tasks = list
  end
end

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
