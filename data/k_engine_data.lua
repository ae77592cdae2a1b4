-- Engine data: everything the engine draws, plays and animates, by name.
-- Layout: global tables read through the settings store.
--   version.DATA.version  the version text shown in the log banner
--   screen                filled by the user's screen.lua (screen.SCREEN)
--   sounds, sounds_lang   sounds by name (SOUNDS): { file, type, loop, volume }; type 0 effect,
--                         1 looped sample and 2 music module (both in the music volume group)

version = {
  DATA = {
    version = "1.0.0 build 1.2026.12.19",
  },
}

-- The user's screen.lua assigns screen.SCREEN; the table must exist for it.
screen = {}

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
