-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)

version = {
  DATA = {
    version = "1.0.0 build 1.2026.12.19",
  },
}

-- The user's screen.lua assigns screen.SCREEN; the table must exist for it.
screen = {}
