options = {
music_vol = 50;
sound_vol = 50;
custom_cursors = 0;
};