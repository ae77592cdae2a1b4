// The few geometry tests and number helpers the controls use. CAL_IsEqual is how the engine spots
// the float -1000 that marks an argument as not given.
#pragma once

bool CAL_IsPointInRect(int x, int y, int left, int top, int w, int h);
// Rejects, with a warning, distances or radii outside 0..1999; the rim counts as outside.
bool CAL_IsPointInCircle(int x, int y, int cx, int cy, int r);
bool CAL_IsEqual(float a, float b);
// Halves round down: 2.5 gives 2, -0.5 gives -1.
int CAL_Round(double x);
