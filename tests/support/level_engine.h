// The engine modules level play runs on, opened over the recording doubles with the shipped
// engine and game data (the caller is in the data folder): what a level-play test opens before it
// makes a T_Game, and closes after.
#pragma once

class RecordingHge;
class RecordingSound;

namespace testutil {

// What any screen draws and sounds with, over the doubles and the engine data the caller opened:
// frame timing of frameMs, video, input and actions, sound (nothing loaded), fonts, GUI, fades and
// the sprite references.
void OpenScreenServices(RecordingHge& hge, RecordingSound& snd, int frameMs);
// What OpenScreenServices opened, in reverse, with the timing and the doubles let go.
void CloseScreenServices();

// The settings store, the screen services, the sound samples loaded, windows, the game data and the
// element and bonus makers.
void OpenLevelEngine(RecordingHge& hge, RecordingSound& snd, int frameMs);
// Everything OpenLevelEngine opened, in reverse, back to the default configuration.
void CloseLevelEngine();

}  // namespace testutil
