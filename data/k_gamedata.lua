-- Game data: the game's tables, texts, levels and formulas, run into the game's own Lua state at
-- start-up (the engine's data lives in k_engine_data.lua). Laid out in the order the game uses
-- it; every module that reads a table here adds it in its place.

-- Level play -------------------------------------------------------------------------------------

game = game or {}
-- Where the field's background picture (a level's `background`) is drawn.
game.gamefield_screen_pos = { 0, 0 }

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

-- The powers of the bonus customers (times in ms). Those that aim a beam at their target shoot
-- it lightning_delay before they act, so the player sees what is coming.
BonusCustomers.lightning_delay = 700
-- The merchant: a while after coming, the device on the shelf sells for half as much again.
BonusCustomers.PriceEnlarger = { time_to_make_action = 2500, price_koef = 1.5 }
-- The enchanter: a held spell that waits this long is lifted to its top level.
BonusCustomers.CBUpdater = { time_to_make_action = 4000 }
-- The patient one: every 6 to 10 s the patience gauge gains 5 s, shortly after its sparkle.
BonusCustomers.LongWaiter = { min_time_to_action = 6000, max_time_to_action = 10000, time_to_add = 5000,
                              m_pause_between_ps_and_action = 600 }
-- The bonus giver: every 5 to 9 s a bonus {kind, parameter} of the field's bonus kinds on a free
-- element (1 colour destroyer, 2 bomb of that radius, 4 multiplier of that factor). The last
-- entry is never drawn (the draw runs from 1 to n - 1), so it only closes the list.
BonusCustomers.BonusGifter = { min_time_to_action = 5000, max_time_to_action = 9000,
                               bonuses = { { 2, 1 }, { 4, 2 }, { 1, 0 }, { 5, 0 } } }
-- The herbalist: potions 1, 2 and 3 by the visitor's mood when served, delighted first.
BonusCustomers.PotionGifter = { potions = { { 1, 1, 1 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 0 } } }
-- The gem trader: gems by the visitor's mood when served, delighted first.
BonusCustomers.EmeraldGifter = { emeralds = { 15, 10, 6, 3, 1 } }
-- The stonemason: every 6 to 10 s up to N boxes and stones are struck.
BonusCustomers.ObstacleDestroyer = { N = 3, min_time_to_action = 6000, max_time_to_action = 10000 }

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
local DEVICE_PRICES = { 60, 80, 100, 120, 150, 180, 210, 240, 270, 300, 130, 160, 200, 230, 260 }
local DEVICE_SPARKS = {
  { 690, 500 }, { 718, 496 }, { 700, 492 }, { 712, 505 }, { 694, 498 },
  { 716, 494 }, { 698, 502 }, { 710, 490 }, { 692, 496 }, { 714, 500 },
  { 696, 494 }, { 712, 498 }, { 702, 490 }, { 690, 502 }, { 706, 496 },
}
for id = 1, 15 do
  jewels[id] = {
    price = DEVICE_PRICES[id],
    s_image = "device_" .. id .. "_small",
    image = "device_" .. id,
    spark_coords = DEVICE_SPARKS[id],
  }
end

-- The colours of level n, kinds 0 up to the count: four at first, five from level 4, all six from
-- level 9; a higher difficulty brings the next colour a few levels earlier. The refill offers
-- exactly these, and a day's visitors ask only for them.
local function colours_for(n, difficulty)
  local step = n + 2 * (difficulty or 0)
  if step >= 9 then return 6 end
  if step >= 4 then return 5 end
  return 4
end

-- The visitors of each level: level[n].tasks[i] = { time = patience ms, {kind, count}, ... } with
-- the element kinds of the day's colours (at the lowest difficulty, so every difficulty offers them).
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
    local pool = {}
    for kind = 0, colours_for(day, 0) - 1 do pool[#pool + 1] = kind end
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

-- Collected bonuses (spells) ----------------------------------------------------------------------

-- collected_bonus.<key>.radius: the half-width of the square a spell acts on at levels 0, 1 and 2
-- (0 is the target cell alone). time_to_work: how long (ms) the field waits after a destroying or
-- recolouring spell before it falls, so that the struck elements' effects play out. Which spells a
-- day grants, how often and for how many collected elements: the day's accumulated_bonuses (below).
collected_bonus = {
  shuffle = { radius = { 1, 2, 3 } },
  total_destroyer = { radius = { 1, 1, 2 }, time_to_work = 600 },
  sorter = { radius = { 1, 2, 2 } },
  -- Takes one colour only, so it may reach further than the total destroyer.
  color_destroyer = { radius = { 2, 3, 4 }, time_to_work = 600 },
  stone_destroyer = { radius = { 1, 2, 3 }, time_to_work = 700 },
  recolor = { radius = { 1, 1, 2 }, time_to_work = 700 },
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

-- Level play: the HUD, the play frame and the days ----------------------------------------------
-- Read by the level controller. Screen layout: the HUD bar across the top of the left part
-- (0..610 x 0..60), the field below it (cells inside 5..605 x 66..546, centred), the potion bar
-- at the bottom (0..610 x 550..600) and the counter column on the right, whose pieces the
-- visitors draw.

-- The HUD frame and the ornaments drawn over it last (pictures: { image, x, y, angle, hscale,
-- vscale }).
game.interface = {
  { image = "hud_column", x = 610, y = 0, angle = 0, hscale = 1, vscale = 1 },
  { image = "hud_top", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 },
  { image = "hud_bottom", x = 0, y = 550, angle = 0, hscale = 1, vscale = 1 },
}
game.interface_leafs = {
  { image = "hud_leaves_left", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 },
  { image = "hud_leaves_right", x = 562, y = 0, angle = 0, hscale = 1, vscale = 1 },
  { image = "hud_leaves_left", x = 0, y = 600, angle = 0, hscale = 1, vscale = -1 },
}
-- The idle flash wave crosses the field at this speed (px per ms).
game.flash_wave_speed = 0.6
-- Where the decorative sparks twinkle: round the gem counter, { x1, y1, x2, y2 }.
game.emerald_area = { 452, 14, 488, 46 }
-- The level's mana in cream while below the target, in green from the target on: { a, r, g, b }.
game.target_color_1 = { 255, 255, 242, 214 }
game.target_color_2 = { 255, 150, 240, 120 }
-- Pauses (ms): how long after the last move the field is checked for a move; how long the
-- "no moves" text shows before the field is cleared, and before it is filled again; how long the
-- highlight waits after a collection before the group under the cursor is lit anew.
game.turn_check_pause = 1500
game.no_turn_pause_1 = 1600
game.no_turn_pause_2 = 600
game.hint_check_pause = 120
-- Where each potion leaves from (its button) and where gems fly to (the gem counter).
game.potion_1_dxy = { 40, 575 }
game.potion_2_dxy = { 100, 575 }
game.potion_3_dxy = { 160, 575 }
game.coin_interface_coords = { 470, 30 }
-- The spell panel's icon on the potion bar, where the enchanter's beam strikes.
game.collected_bonus_coords = { 278, 575 }

-- After a collection the field waits this long (ms) before it falls, so that a quick second click
-- makes a combo; the wait runs at this rate while the cursor rests on another collectable group.
gamefield = {
  delay_before_fall = 900,
  slow_k_when_collect_possible = 0.5,
}

-- The patience warnings: below these shares (percent) of the visitor's patience the warning
-- sounds play, the second one faster.
time_warning_1 = 35
time_warning_2 = 15

-- Formulas. Every one answers an int. n counts collected elements (already times the mana
-- multiplier where the caller says so), c is the combo (2 for the second click before a fall),
-- day is the level.

-- A group pays 5 a piece and more than that for its size: 3 -> 15, 4 -> 23, 6 -> 57, 10 -> 197.
function getManaFromCollection(n, day)
  if n < 3 then return math.floor(5 * n) end
  return math.floor(5 * n + 3 * (n - 3) * (n - 3))
end

-- Each click of a combo pays 8 more than the one before: 2 -> 8, 3 -> 16, 5 -> 32, 9 -> 64. A
-- long combo about doubles what its clicks pay, which the last days' targets count on.
function getManaFromCombo(c, day)
  if c < 2 then return 0 end
  return math.floor(8 * (c - 1))
end

-- Patience for a collection: a quarter second per element beyond two on the first day, a little
-- less each day after.
function getTimeFromCollection(n, day)
  if n < 3 then return 0 end
  return math.floor((n - 2) * (300 - 6 * day))
end

-- A combo buys the visitor 0.4 s per click past the first.
function getTimeFromCombo(c, day)
  if c < 2 then return 0 end
  return math.floor(400 * (c - 1))
end

-- The size of the effects of a collection: 1 up to 4 elements, 2 up to 8, 3 beyond.
function getManaFxNumber(n)
  if n <= 4 then return 1 end
  if n <= 8 then return 2 end
  return 3
end

-- Potion 1 gives back a quarter of the visitor's patience, potion 2 half, potion 3 all of it.
local POTION_SHARE = { 25, 50, 100 }
function getPotionTimeBonus(potion, max)
  return math.floor(max * (POTION_SHARE[potion] or 0) / 100)
end

-- The days. level[n] is built by load_level(n) when the level starts; GAME_DIFFICULTY (0 for the
-- first run, one more for each run won) raises the target and the obstacles. Besides the field
-- (above) a day has:
--   music                 the level's music
--   target_mana           the mana needed to pass the day
--   element_respawner[v], bonus_respawner[v]
--                         the refill's lotteries while visitor v is at the counter (see the
--                         respawners above)
--   accumulated_bonuses   the spells the day grants: { type, weight, upgrade_cost }
-- Other sections add their own fields to level[n] (the visitors' tasks); load_level keeps them.
--
-- Five weeks of five days. Week 1 teaches the field and the first bonuses, week 2 brings boxes,
-- week 3 stones and colour-bound boxes, weeks 4 and 5 shaped fields with everything at once. The
-- targets rise faster than the visitors' wants, so the last days need combos and bonuses.
level = level or {}
do
  local FIELD_LEFT, FIELD_TOP, COLUMNS, ROWS = 5, 66, 15, 12
  local BASIC, BOX, STONE, BORDER = 0, 1, 2, 3

  -- Field size by day: a small board at first, the whole 15 x 12 on the last day.
  local SIZES = {
    { 9, 8 }, { 9, 8 }, { 10, 8 }, { 10, 9 }, { 10, 9 },
    { 11, 9 }, { 11, 9 }, { 11, 10 }, { 12, 10 }, { 12, 10 },
    { 12, 10 }, { 13, 10 }, { 13, 10 }, { 13, 11 }, { 13, 11 },
    { 13, 11 }, { 14, 11 }, { 14, 11 }, { 14, 11 }, { 14, 12 },
    { 14, 12 }, { 15, 12 }, { 15, 12 }, { 15, 12 }, { 15, 12 },
  }
  -- The shape of each day's field: cells outside it hold borders.
  local SHAPES = {
    "plain", "plain", "plain", "corners", "plain",
    "notch", "plain", "corners", "pillars", "plain",
    "corners", "notch", "plain", "diamond", "pillars",
    "corners", "steps", "notch", "diamond", "pillars",
    "steps", "diamond", "corners", "pillars", "diamond",
  }
  local NO_SHAPE = {}

  local function border_cells(shape, w, h)
    local cells = {}
    local function add(x, y) cells[#cells + 1] = { x, y } end
    if shape == "corners" or shape == "diamond" then
      local cut = shape == "diamond" and 3 or 2
      for y = 0, cut - 1 do
        for x = 0, cut - 1 - y do
          add(x, y); add(w - 1 - x, y); add(x, h - 1 - y); add(w - 1 - x, h - 1 - y)
        end
      end
    elseif shape == "notch" then
      -- A bite out of the top edge: three cells and one under the middle.
      local middle = math.floor(w / 2)
      for x = middle - 1, middle + 1 do add(x, 0) end
      add(middle, 1)
    elseif shape == "pillars" then
      -- Two pillars rising from the bottom split the lower field into three basins.
      local a, b = math.floor(w / 3), w - 1 - math.floor(w / 3)
      for y = h - 3, h - 1 do add(a, y); add(b, y) end
    elseif shape == "steps" then
      for y = 0, 2 do
        for x = 0, 2 - y do add(x, y) end
      end
      for y = h - 3, h - 1 do
        for x = w - 1 - (y - (h - 3)), w - 1 do add(x, y) end
      end
    end
    return cells
  end

  -- The board under the elements: a tile per cell of the shape, checkered.
  local function background(x0, y0, w, h, blocked)
    local picture = { { image = "bg_shop", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 } }
    for x = 0, w - 1 do
      for y = 0, h - 1 do
        if not blocked[x .. ":" .. y] then
          local tile = (x + y) % 2 == 0 and "cell_tile_1" or "cell_tile_2"
          picture[#picture + 1] = { image = tile, x = x0 + 40 * x, y = y0 + 40 * y, angle = 0, hscale = 1, vscale = 1 }
        end
      end
    end
    return picture
  end

  -- The refill of a day comes from the respawners' lists (respawners_for_level). A day's own
  -- visitors want only its colours, so for them this adds nothing; a level whose visitors were
  -- written by hand still gets every colour they want among its new elements, at the pace of the
  -- first one, rather than a visitor who can never be served.
  local function offer_wanted_kinds(sets, tasks)
    local wanted = {}
    for _, task in ipairs(tasks or {}) do
      for _, pair in ipairs(task) do wanted[pair[1]] = true end
    end
    for _, set in ipairs(sets) do
      local offered, model = {}, nil
      for _, entry in ipairs(set) do
        if entry.item.type == BASIC then
          offered[entry.item[1]] = true
          model = model or entry
        end
      end
      for kind = 0, 5 do
        if wanted[kind] and not offered[kind] and model then
          set[#set + 1] = { item = { type = BASIC, kind, 0 }, strategies = model.strategies }
        end
      end
    end
  end

  local function spells(day)
    local list = {}
    local function grant(kind, weight, cost, first_day)
      if day >= first_day then list[#list + 1] = { type = kind, weight = weight, upgrade_cost = cost } end
    end
    grant(0, 10, 40, 3)
    grant(1, 8, 50, 6)
    grant(2, 8, 50, 9)
    grant(3, 6, 60, 13)
    grant(4, 6, 60, 17)
    grant(5, 5, 70, 21)
    return list
  end

  -- Obstacles already on the board: boxes on the bottom row from week 2, stones from week 3.
  local function obstacles(day, week, w, h, blocked, list)
    local function put(x, y, type, a, b)
      if x >= 0 and x < w and y >= 0 and y < h and not blocked[x .. ":" .. y] then
        blocked[x .. ":" .. y] = true
        list[#list + 1] = { x = x, y = y, type = type, a, b }
      end
    end
    if week >= 2 then
      local step = week >= 4 and 2 or 3
      for x = 1, w - 2, step do put(x, h - 1, BOX, -1, math.min(week - 1, 3)) end
    end
    if week >= 3 then
      put(math.floor(w / 2) - 2, h - 2, STONE, 0, 0)
      put(math.floor(w / 2) + 1, h - 2, STONE, 0, 0)
    end
    if week >= 4 then
      put(0, h - 2, BOX, day % 6, 2)
      put(w - 1, h - 2, BOX, (day + 3) % 6, 2)
    end
  end

  function load_level(n)
    local difficulty = math.max(GAME_DIFFICULTY or 0, 0)
    local day = math.min(math.max(n, 1), #SIZES)
    local week = math.floor((day - 1) / 5) + 1
    local w, h = SIZES[day][1], SIZES[day][2]
    local x0 = FIELD_LEFT + (COLUMNS - w) * 20
    local y0 = FIELD_TOP + (ROWS - h) * 20

    local L = level[n] or {}
    level[n] = L
    L.x_size, L.y_size = w, h
    L.gamefield_pos = { x0, y0 }

    local blocked = {}
    L.predefined_elements = {}
    for _, cell in ipairs(border_cells(SHAPES[day] or "plain", w, h)) do
      local x, y = cell[1], cell[2]
      if not blocked[x .. ":" .. y] then
        blocked[x .. ":" .. y] = true
        L.predefined_elements[#L.predefined_elements + 1] = { x = x, y = y, type = BORDER, 0, 0 }
      end
    end
    local board = {}
    for key in pairs(blocked) do board[key] = true end
    L.background = background(x0, y0, w, h, board)
    obstacles(day, week, w, h, blocked, L.predefined_elements)
    L.predefined_bonuses = {}
    -- The refill's boxes come from day 3, its stones from day 6; this many may lie on the field.
    L.max_obstacles = (day >= 3 and math.min(2 + math.floor((day - 3) / 2), 12) or 0) + difficulty

    -- One lottery pair per visitor of the day (and spares for a longer list of visitors).
    local visitors = L.tasks and #L.tasks or 0
    L.element_respawner, L.bonus_respawner = respawners_for_level(day, difficulty, math.max(visitors, 12))
    offer_wanted_kinds(L.element_respawner, L.tasks)
    L.accumulated_bonuses = spells(day)

    L.music = "music_level"
    -- The target outgrows what the day's plain collections and device payments bring from the
    -- fourth week on; a won game plays again with targets 15 % higher for each win.
    local d = day - 1
    local target = (250 + 12 * d * d + 0.3 * d * d * d) * (1 + 0.15 * difficulty)
    L.target_mana = math.floor(target / 10 + 0.5) * 10
    return n
  end
end

-- The day's start and end ----------------------------------------------------------------------
game = game or {}
-- How long the day's text stays (ms; any key or click cuts it short), and how long the elements
-- take to come at the start and to go at the end.
game.time_to_wait = 2500
game.level_start_pause = 700
game.level_end_pause = 2200

-- Reaching one of these days by winning the day before records a control point: a game that is
-- over can go on from there.
control_levels = { 6, 11, 16, 21 }

-- The bonus level that follows a won day (the day's number), 0 for none: one after the last day
-- of each week.
function getBonusLevelNumber(day)
  if day >= 5 and day % 5 == 0 and day < 25 then return day / 5 end
  return 0
end

-- Level summary ----------------------------------------------------------------------------------
-- The window shown at every level end (WinLevelSummary). Times in ms; a skip click divides the
-- line and button times by 1000 for the rest of the window.
win_level_summary = {
  line_appear_time = 600,        -- a result line fades in, and the wait before the next
  avatar_appear_time = 700,      -- a new rank's name and number cross-fade with the old
  button_appear_time = 400,      -- a choice button fades in
  rank_timeout = 1600,           -- the new rank stays alone on show before the results
  rank_timeout_2 = 400,          -- the pause after the score when no new rank came
  delta_indicator_appear = 220,  -- between two satisfaction marks lighting up
  lose_text_color = { 255, 255, 128, 112 },  -- a coral that reads on the dark result panel
}

-- The rank score (every level's mana, won or lost) at which rank r + 1 is reached: entry r + 1
-- for the ranks 0 to 9. The player's day targets add up to about 500 after day 2, 1600 after
-- day 5, 6500 after day 10, 19000 after day 15, 45000 after day 20 and 92000 after day 25, so a
-- new rank comes every two or three days and the top rank near the last day.
ranks_score = { 500, 1500, 3000, 6000, 10000, 18000, 27000, 42000, 58000, 78000 }

-- Gems for a won day: two for meeting the target, one more for each tenth beyond it, ten at most.
function getCoinAward(mana, target)
  if target <= 0 then return 2 end
  local extra = math.floor((mana - target) * 10 / target)
  return math.max(2, math.min(10, 2 + extra))
end

-- Trophies ---------------------------------------------------------------------------------------
-- The trophies screen's table. The thresholds of the trophies that level play awards (0 to 11),
-- each reached when its counter is at least the number: the largest combo, successful clicks in
-- a row within a day, field bonuses fired by one click, and over the whole run visitors served,
-- visitors served delighted, and days in a row won without a potion or without a spell. A run of
-- 25 days serves about 170 visitors.
trophies_screen = {
  COMBO = 10,                     -- trophy 0; eight already plays the biggest combo sound
  SUCCESFULL_CLICK = 40,          -- trophy 1
  BONUSES_IN_TURN_1 = 3,          -- trophy 2
  BONUSES_IN_TURN_2 = 6,          -- trophy 3
  DEVICE_SOLD_1 = 25,             -- trophy 4
  DEVICE_SOLD_2 = 120,            -- trophy 5
  HAPPY_CUSTOMERS_1 = 15,         -- trophy 6
  HAPPY_CUSTOMERS_2 = 60,         -- trophy 7
  LEVELS_WITHOUT_POTIONS_1 = 3,   -- trophy 8
  LEVELS_WITHOUT_POTIONS_2 = 8,   -- trophy 9
  LEVELS_WITHOUT_SPELLS_1 = 3,    -- trophy 10
  LEVELS_WITHOUT_SPELLS_2 = 8,    -- trophy 11
}

-- Panels built from data ----------------------------------------------------------------------------
-- GuiCollections[panel] = a list of { type = kind, name = description, id = n } that a window or
-- screen builds as one control collection and finds its controls in by id. The kinds: 0 button,
-- 1 text, 2 image, 3 list, 4 slider, 5 edit, 6 check box; the name is a "gui_ld" entry of the
-- engine data for the first and the last three, an entry of gui.IMAGES or gui.TEXTS for the
-- others. The screens that build panels (help, trophies) add theirs here.
GuiCollections = GuiCollections or {}

-- The trophies screen (TTropiesScreen): its times (ms), where the sparkles of each owned trophy m
-- (trophy m - 1) twinkle {x1, y1, x2, y2}, and how large its window shows it. The trophy places
-- are the engine data's trophies_trophy_<m>.
do
  local PLACES = {
    { 378, 140 }, { 468, 140 }, { 558, 140 }, { 648, 140 }, { 738, 140 },
    { 378, 270 }, { 468, 270 }, { 558, 270 }, { 648, 270 }, { 738, 270 },
    { 423, 400 }, { 513, 400 }, { 603, 400 }, { 693, 400 },
  }
  trophies_screen.new_tropy_texts_appear_time = 500
  trophies_screen.hint_appear_time = 200
  trophies_screen.spark_area = {}
  trophies_screen.window_have_trophy_scale = {}
  for m, at in ipairs(PLACES) do
    trophies_screen.spark_area[m] = { at[1] - 30, at[2] - 30, at[1] + 30, at[2] + 30 }
    trophies_screen.window_have_trophy_scale[m] = 1.3
  end

  -- GuiCollections.Trophies: the screen's panel, found by the ids 0 to 51 (the others only draw).
  local TEXT, IMAGE, BUTTON = 1, 2, 0
  local items = {}
  local function add(kind, name, id) items[#items + 1] = { type = kind, name = name, id = id } end
  add(TEXT, "trophies_title", 60)
  add(TEXT, "trophies_name", 51)
  add(IMAGE, "trophies_avatar", 12)
  add(IMAGE, "trophies_avatar_ring", 61)
  add(TEXT, "trophies_rank", 0)
  add(TEXT, "trophies_rank_score_caption", 62)
  add(TEXT, "trophies_rank_score", 1)
  add(TEXT, "trophies_next_rank_caption", 2)
  add(TEXT, "trophies_next_rank_score", 3)
  add(TEXT, "trophies_top_rank", 4)
  for i = 1, 6 do
    add(TEXT, "trophies_statistic_caption_" .. i, 62 + i)
    add(TEXT, "trophies_statistic_" .. i, 4 + i)
  end
  add(TEXT, "trophies_satisfaction", 69)
  for i = 1, 10 do add(IMAGE, "trophies_mark_" .. i, 40 + i) end
  for m = 1, 14 do add(IMAGE, "trophies_trophy_" .. m, 12 + m) end
  for m = 1, 14 do add(TEXT, "trophies_hint_" .. m, 26 + m) end
  add(BUTTON, "trophies_back", 11)
  GuiCollections.Trophies = items
end

-- Context tips ---------------------------------------------------------------------------------------
-- WinTips[key] for the tips 0 to 38 (their keys are the game's own): the engine window
-- (win_name), its close button (button, a "gui_ld" button), its other controls (gui, a panel list
-- as above), whether it points at its point with an arrow (has_arrow), the point when the caller
-- gives none (coords), and when it is due: is_always_show shows it even with the player's tips
-- turned off, is_show_one_time shows it only until the player has seen it. The words and
-- pictures are the engine data's (texts.TIPS, tip_title_<key>, tip_text_<key>, tip_image_<key>).
-- arrow_size: the gap (px) between the point and the window's nearest corner, which the arrow
-- bridges.
-- Level play asks for its tips every frame while their moment lasts, so each of them is shown
-- one time only.
WinTips = { arrow_size = 24 }
do
  local FIELD = { 305, 306 }          -- the middle of the field
  local SCREEN = { 400, 300 }         -- the middle of the screen
  local SHELF = { 705, 500 }          -- the device taking shape over the shelf
  local GAUGE = { 690, 240 }          -- the patience gauge
  local GOAL = { 299, 40 }            -- the day's goal on the HUD
  local VISITORS = { 60, 45 }         -- the day and the visitor on the HUD
  local POTIONS = { 100, 565 }        -- the potion bar
  local SPELLS = { 278, 575 }         -- the spell panel
  local CUSTOMER = { 720, 125 }       -- the customer in the magic sphere
  local function tip(key, coords, arrow, always)
    WinTips[key] = {
      win_name = "WINDOW_TIP",
      button = "tip_close",
      gui = {
        { type = 1, name = "tip_title_" .. key, id = 1 },
        { type = 2, name = "tip_image_" .. key, id = 2 },
        { type = 1, name = "tip_text_" .. key, id = 3 },
      },
      has_arrow = arrow,
      coords = coords,
      is_always_show = always or false,
      is_show_one_time = not always,
    }
  end
  -- Level play: the first day's lessons, then each new thing on the field where it stands (the
  -- caller gives its cell).
  tip("MECHANICS", FIELD, true)
  tip("ARTIFACT_CREATION", SHELF, true)
  tip("VISITOR_MOOD", GAUGE, true)
  tip("LEVEL_GOAL", GOAL, true)
  tip("LEVEL_COMPLETE", VISITORS, true)
  tip("POTIONS", POTIONS, true)
  for _, key in ipairs({ "BOX", "STONE", "LOCK", "BONUS_EMERALD", "BONUS_BOMB", "BONUS_COLOR_DESTROYER",
                         "BONUS_RECOLOR", "BONUS_MULT" }) do
    tip(key, FIELD, true)
  end
  -- Spells, at the spell panel.
  for _, key in ipairs({ "CB_GENERAL", "CB_POWER", "CB_SHUFFLE", "CB_DESTROYER", "CB_SORTER",
                         "CB_COLOR_DESTROYER", "CB_OBSTACLE_DESTROYER", "CB_CHANGER" }) do
    tip(key, SPELLS, true)
  end
  -- The shop: one word of advice per visit, in the middle of the screen.
  tip("SHOP", SCREEN, false)
  for n = 2, 8 do tip("SHOP_" .. n, SCREEN, false) end
  -- The bonus round: its rules once as it starts, and the crystal where the first one turns up.
  tip("BONUS_GAME_GENERAL", SCREEN, false)
  tip("BONUS_GAME_TASK", SCREEN, true)
  -- Bonus visitors, pointing at the one that has come.
  for n = 1, 7 do tip("BONUS_VISITOR_" .. n, CUSTOMER, true) end
end

-- Help and credits -----------------------------------------------------------------------------------
-- GuiCollections.Help: the help window's panel (WinHelp), in drawing order. The window finds its
-- parts by the ids 1 to 19: 1 and 2 the filled task slots, 3 to 5 the hearts and 6 to 9 the drops
-- that are collected, 10 and 13 the two pointers, 11 the field, 12 the glow on the potion to
-- click, 14 and 15 the calm and the worried visitor, 16 the bar's time, 17 close, 18 the "don't
-- show" box, 19 credits. The other ids only draw: the title, the words, the field's other
-- elements, the empty task slots, the bar's well and the potion.
do
  local TEXT, IMAGE, BUTTON, CHECK = 1, 2, 0, 6
  local items = {
    { type = TEXT, name = "wh_title", id = 20 },
    { type = IMAGE, name = "wh_field", id = 11 },
  }
  local function add(kind, name, id) items[#items + 1] = { type = kind, name = name, id = id } end
  for i = 1, 13 do add(IMAGE, "wh_other_" .. i, 30 + i) end
  for i = 1, 3 do add(IMAGE, "wh_heart_" .. i, 2 + i) end
  for i = 1, 4 do add(IMAGE, "wh_drop_" .. i, 5 + i) end
  add(IMAGE, "wh_task_1_empty", 21)
  add(IMAGE, "wh_task_2_empty", 22)
  add(IMAGE, "wh_task_1", 1)
  add(IMAGE, "wh_task_2", 2)
  add(TEXT, "wh_text_collect", 23)
  add(TEXT, "wh_text_patience", 24)
  add(IMAGE, "wh_visitor_calm", 14)
  add(IMAGE, "wh_visitor_worried", 15)
  add(IMAGE, "wh_bar_well", 25)
  add(TEXT, "wh_bar_time", 16)
  add(IMAGE, "wh_potion_glow", 12)
  add(IMAGE, "wh_potion", 26)
  add(TEXT, "wh_text_potion", 27)
  add(IMAGE, "wh_pointer_1", 10)
  add(IMAGE, "wh_pointer_2", 13)
  add(CHECK, "wh_dont_show", 18)
  add(BUTTON, "wh_credits", 19)
  add(BUTTON, "wh_close", 17)
  GuiCollections.Help = items
end

-- The credits window's lines (WinCredits): each rises from (string_x, string_y) to (string_x2,
-- string_y2) of the window along the engine data's credits_scroll, starting `delay` ms after the
-- line before it; an empty line is a gap.
credits = {
  delay = 1100,
  string_x = 210, string_y = 214,
  string_x2 = 210, string_y2 = 60,
  authors = {
    "Glimmerhold",
    "by the Korvane Games team",
    "",
    "Game design: the Korvane Games team",
    "Programming: the engine crew",
    "Pictures and animation: the art room",
    "Music and sound: the sound room",
    "Days and visitors: the level makers",
    "Testing: our patient play testers",
    "",
    "Thank you for playing!",
  },
}

-- Main menu sky and landscape ----------------------------------------------------------------------
-- The menu's day: a full day lasts day_length seconds and every visit to the menu starts it at
-- day_time (hours). The landscape is tinted white by day and night_color {a, r, g, b} by night;
-- the clouds take the same tint at clouds_alpha. The clouds picture holds two copies of one
-- cloud_width-wide strip, so it scrolls without a seam; it is drawn cloud_y from the top.
mainmenu = {
  day_length = 240,
  day_time = 16.5,
  stars_number = 70,
  night_color = { 255, 96, 104, 160 },
  clouds_alpha = 220,
  cloud_width = 800,
  cloud_y = 24,
  -- The far and middle hills, from above the sky's lower edge to the bottom of the screen.
  back_1 = { { image = "mm_back_1", x = 0, y = 200, angle = 0, hscale = 1, vscale = 1 } },
  clouds = {
    { image = "mm_clouds", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 },
    { image = "mm_clouds", x = 800, y = 0, angle = 0, hscale = 1, vscale = 1 },
  },
  -- The near hill with the cottage and the trees.
  back_2 = { { image = "mm_back_2", x = 0, y = 340, angle = 0, hscale = 1, vscale = 1 } },
  -- Fireflies over the meadow by night.
  wisps = { { image = "mm_wisps", x = 0, y = 360, angle = 0, hscale = 1, vscale = 1 } },
}

-- The shop between two days (T_Shop) ----------------------------------------------------------
-- Each device's price in gems, where it stands on the shop's shelves (five to a shelf, standing
-- on the plank) and where the burst of its purchase plays. The first device comes with the shop;
-- the later ones cost more, so a player buys one every few days.
do
  local BUYING_PRICES = { 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90 }
  local SLOT_X = { 360, 450, 540, 630, 720 }
  local SHELF_Y = { 168, 288, 408 }
  for id = 1, 15 do
    local x = SLOT_X[(id - 1) % 5 + 1]
    local y = SHELF_Y[math.floor((id - 1) / 5) + 1] - 34
    jewels[id].buying_price = BUYING_PRICES[id]
    jewels[id].jewel_shop_position = { x, y }
    jewels[id].jewel_shop_ps_position = { x, y }
  end
  -- The lights sit a little behind the device's middle, so the glow rises from the shelf.
  jewel_light_offset = { 0, -4 }
  -- The device's big picture in the shop's windows, scaled to fit over the name.
  win_ask_buy_device_scale = {}
  for id = 1, 15 do win_ask_buy_device_scale[id] = 0.8 end
  -- Potions 1 to 3 in gems: the stronger, the dearer.
  game.potion_price = { 5, 8, 12 }

  shop = {
    -- The sparkles over the gem heap, { x1, y1, x2, y2 }.
    emerald_area = { 76, 192, 132, 230 },
    avatar_position = { 150, 92 },
    avatar_hscale = 0.75,
    avatar_vscale = 0.75,
    interface_leafs = {
      { image = "shop_leaves_left", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 },
      { image = "shop_leaves_right", x = 600, y = 0, angle = 0, hscale = 1, vscale = 1 },
    },
  }
end

-- The gem counter's pace: the ms until its next step, from the gems still to count. A long
-- count runs quickly, the last few gems tick slowly enough to follow.
function shop_jewel_decreese_delatime(left)
  return math.max(15, 90 - 3 * left)
end

-- The profiles window: the rows of names, dh pixels apart.
win_profiles = { dh = 30 }

-- The high-score window: its rows, dh pixels apart (the new row's edit box is 32 high).
win_highscores = { dh = 26 }

-- The intro: how long each logo stays fully shown, and how long the finished loading picture
-- waits for a key before it goes on to the main menu by itself (both in milliseconds).
intro = {
  logo_time_to_live = 2000,
  time_wait_to_click = 10000,
}

-- Comics (ComicsScreen): comics[n] lists the pages of comic n, each page its picture for a male
-- and for a female keeper (the profile's sex picks). Comic 1 opens a new game, comic 2 follows
-- the won game. COMICS_DISABLED = true skips them all.
comics = {
  { { "comics_1_1", "comics_1_1_f" }, { "comics_1_2", "comics_1_2_f" }, { "comics_1_3", "comics_1_3_f" } },
  { { "comics_2_1", "comics_2_1_f" } },
}
COMICS_DISABLED = false

-- Bonus level ------------------------------------------------------------------------------------
-- The memory game after the last day of each of the first four weeks (getBonusLevelNumber), in
-- bonus_levels[n]: levelmode 1 is a game of time_clicks ms, any other value one of time_clicks
-- cards turned; the grid's columns and rows (gamefield_wh, 6 x 6 at most) of 76-pixel cards are
-- centred on the board at (290, 310) from their top-left corner gamefield_xy; elements are the
-- weights of the card kinds 0 to 6 (6 the crystal) every card is dealt by. The later rounds bring
-- more kinds on larger grids, and then the clock.
do
  local CELL = 76
  local function level(mode, clicks, columns, rows, elements)
    return {
      levelmode = mode, time_clicks = clicks,
      gamefield_xy = { 290 - columns * CELL / 2, 310 - rows * CELL / 2 },
      gamefield_wh = { columns, rows },
      elements = elements,
    }
  end
  bonus_levels = {
    level(0, 24, 4, 4, { 10, 10, 10, 10, 0, 0, 2 }),
    level(0, 32, 5, 4, { 10, 10, 10, 10, 10, 0, 2 }),
    level(1, 60000, 5, 5, { 10, 10, 10, 10, 10, 10, 3 }),
    level(1, 75000, 6, 6, { 10, 10, 10, 10, 10, 10, 3 }),
  }
end
-- Both cards of a try stay face up this long (ms) before they score or turn back.
match_timeout = 600
-- What each card of a pair scores, and of a crystal pair.
bl_score = 25
bl_score_crystall = 60
-- The bonus level's pictures, drawn under the cards, over them, and over everything.
bonus_game = {
  back = { { image = "bg_back", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 } },
  interface = { { image = "bg_frame", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 } },
  interface_leafs = { { image = "bg_leaves", x = 0, y = 0, angle = 0, hscale = 1, vscale = 1 } },
}

-- The bonus visitors in the order they can be invited: each comes once the bonus points over
-- every bonus round reach its score (a good round brings some 400). id is the bonus customer's
-- kind; the profile keeps 100 + id.
BonusCustomers.open_sequence = {
  { id = 0, score = 300 },
  { id = 1, score = 700 },
  { id = 2, score = 1200 },
  { id = 3, score = 1800 },
  { id = 4, score = 2500 },
  { id = 5, score = 3300 },
  { id = 6, score = 4200 },
}

-- The bonus summary (WinBonusSummary): how long a part fades in and a button appears (ms), the
-- points moved into the total per second, and the pause between two of its ticks (ms).
bonus_game_result_win = { appear_time = 500, appear_time_button = 400, score_transfer_speed = 400 }
bs_score_add_pause = 90
