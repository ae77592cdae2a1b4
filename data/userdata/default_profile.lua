-- The values of a new game. A new profile starts as a copy of this table; the main menu also
-- takes the run fields from it when a new game begins. Flags are 1 or 0.
DEFAULT_PROFILE = {
  -- Switches: the help before play and the context tips are on for a new player.
  showHelp = 1;
  showTips = 1;
  sex = 0;                      -- 0 male, anything else female

  -- The run.
  difficulty = 0;
  level = 1;
  lifes = 3;
  total_mana = 0;
  coins = 0;                    -- gems
  potions_1 = 1;                -- a taste of each potion for the first days
  potions_2 = 1;
  potions_3 = 1;
  rank = 0;
  rank_score = 0;
  items = { 1 };                -- devices owned: the first comes with the shop
  new_items = { };              -- devices bought in the shop
  saved_game = 0;
  is_game_over = 0;
  is_game_win = 0;
  is_open_highscores = 0;
  number_visit_shop = 0;

  -- The bonus level and its visitors.
  bonus_level = 0;
  bonus_game_score = 0;
  bonus_visitor_to_open = 1;    -- 1-based position in the open sequence
  bonus_visitors = { };
  new_bonus_visitors = { };

  -- Tips already shown (39) and trophies won (14).
  tips = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
  trophies = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
  new_trophy = 0;

  -- Statistics for the trophies.
  elements_collected = 0;
  devices_sold = 0;
  levels_completed = 0;
  potions_used = 0;
  maximum_combo = 0;
  emeralds_gained = 0;
  total_visitor_satisfaction = 0;
  total_visitors_served = 0;
  happy_customers = 0;
  levels_without_potions = 0;
  levels_without_spells = 0;

  -- No control point yet: the state a lost run restarts from.
  control_point = 0;
  cp_coins = 0;
  cp_level = 0;
  cp_potions_1 = 0;
  cp_potions_2 = 0;
  cp_potions_3 = 0;
  cp_items = { };
};
