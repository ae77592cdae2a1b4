// The few geometry tests and number helpers the controls use. CAL_IsEqual is how the engine spots
// the float -1000 that marks an argument as not given.
#pragma once

bool CAL_IsPointInRect(int x, int y, int left, int top, int w, int h);
// Rejects, with a warning, distances or radii outside 0..1999; the rim counts as outside.
bool CAL_IsPointInCircle(int x, int y, int cx, int cy, int r);
// Inline: the draw path asks it for every sprite.
constexpr bool CAL_IsEqual(float a, float b) { return (a > b ? a - b : b - a) < 0.0001f; }
// The engine's single test for the -1000 that marks a float argument as not given.
constexpr float kCalNotGiven = -1000.0f;
constexpr bool CAL_IsNotGiven(float v) { return CAL_IsEqual(v, kCalNotGiven); }
// Halves round down: 2.5 gives 2, -0.5 gives -1.
int CAL_Round(double x);
