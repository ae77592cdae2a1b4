/*
 * Picks an index by drawing a number below the sum of the weights and walking the list until the
 * number falls inside a weight's share. Add, SetWeight and SetWeights pass weights through
 * Checked, which keeps the sum within an int.
 */
#include "shell/weighted_random.h"

#include <climits>
#include <stdexcept>

#include "engine/log.h"
#include "engine/timing.h"

namespace {
constexpr const char* kTag = "WEIGHTED_RANDOM";
}

TWeightedRandom::TWeightedRandom() : draw_(RND_Int) {}

// An empty function would throw when Pick calls it, so RND_Int takes its place.
TWeightedRandom::TWeightedRandom(Draw draw) : draw_(draw ? std::move(draw) : Draw(RND_Int)) {}

int TWeightedRandom::Checked(int weight, long long others) {
    // A negative weight would make picks land on the wrong index, and a total past INT_MAX can't
    // be drawn from.
    if (weight < 0) {
        LOG_Print(LOG_WARNING, kTag, "TWeightedRandom", "negative weight %i refused, taken as 0", weight);
        return 0;
    }
    // The sum is formed in long long, so it can't overflow before the comparison.
    if (others + weight > INT_MAX) {
        LOG_Print(LOG_WARNING, kTag, "TWeightedRandom", "weight %i refused, taken as 0: the total would pass %i",
                  weight, INT_MAX);
        return 0;
    }
    return weight;
}

long long TWeightedRandom::Total() const {
    long long total = 0;
    for (int w : weights_) total += w;
    return total;
}

int TWeightedRandom::Add(int weight) {
    weights_.push_back(Checked(weight, Total()));
    sumValid_ = false;
    return static_cast<int>(weights_.size()) - 1;
}

void TWeightedRandom::SetWeight(int index, int weight) {
    int& slot = weights_.at(static_cast<size_t>(index));
    // The weight being replaced must not count towards the limit for its successor.
    long long others = Total() - slot;
    slot = Checked(weight, others);
    sumValid_ = false;
}

void TWeightedRandom::SetWeights(const std::vector<int>& weights) {
    weights_.clear();
    long long total = 0;
    for (int w : weights) {
        // A refused weight still takes its place as 0, so later indices don't shift: 5, -2, 3 is
        // stored as 5, 0, 3.
        weights_.push_back(Checked(w, total));
        total += weights_.back();
    }
    ComputeSum();
}

void TWeightedRandom::Clear() {
    weights_.clear();
    sumValid_ = false;
}

// Every stored weight passed Checked, so the total fits.
void TWeightedRandom::ComputeSum() {
    sum_ = static_cast<int>(Total());
    sumValid_ = true;
}

int TWeightedRandom::Pick() {
    if (!sumValid_) ComputeSum();
    int r = draw_(sum_);
    for (size_t i = 0; i < weights_.size(); ++i) {
        // With weights 2, 3, 5 and a draw of 4, index 0 leaves 4 - 2 = 2, and 2 < 3 picks index 1.
        // A weight of 0 is passed over.
        if (r < weights_[i]) return static_cast<int>(i);
        r -= weights_[i];
    }
    return 0;
}
