// The engine modules level play runs on, opened over the recording doubles with the shipped
// engine and game data (the caller is in the data folder): what a level-play test opens before it
// makes a T_Game, and closes after.
#pragma once

class RecordingHge;
class RecordingSound;

namespace testutil {

// Frame timing of frameMs, the recording services, the settings store, video, input, sound (its
// samples loaded), fonts, GUI, windows, fades, the game data and the element and bonus makers.
void OpenLevelEngine(RecordingHge& hge, RecordingSound& snd, int frameMs);
// Everything OpenLevelEngine opened, in reverse, back to the default configuration.
void CloseLevelEngine();

}  // namespace testutil
