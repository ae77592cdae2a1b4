// The day the saved-game target plays and its seeds are saved on: a day from the middle of the
// run, whose record the seeds' task lists must fit.
#pragma once

namespace fuzz {
constexpr int kSavedGameDay = 5;
}
