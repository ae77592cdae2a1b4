#include "shell/weighted_random.h"

#include <climits>
#include <stdexcept>

#include "engine/log.h"
#include "engine/timing.h"

namespace {

// Negative weights would make picks return the wrong index; weights are 0 or more.
int Checked(int weight) {
    if (weight >= 0) return weight;
    LOG_Print(LOG_WARNING, "WEIGHTED_RANDOM", "TWeightedRandom", "negative weight %i taken as 0", weight);
    return 0;
}

}  // namespace

int TWeightedRandom::Add(int weight) {
    weights_.push_back(Checked(weight));
    sumValid_ = false;
    return static_cast<int>(weights_.size()) - 1;
}

void TWeightedRandom::SetWeight(int index, int weight) {
    weights_.at(static_cast<size_t>(index)) = Checked(weight);
    sumValid_ = false;
}

void TWeightedRandom::SetWeights(const std::vector<int>& weights) {
    weights_.clear();
    for (int w : weights) weights_.push_back(Checked(w));
    ComputeSum();
}

void TWeightedRandom::Clear() {
    weights_.clear();
    sumValid_ = false;
}

void TWeightedRandom::ComputeSum() {
    // A sum past INT_MAX can't be drawn from: it is capped, and the weights past the cap are
    // never reached (logged once per computation).
    long long total = 0;
    for (int w : weights_) total += w;
    if (total > INT_MAX) {
        LOG_Print(LOG_WARNING, "WEIGHTED_RANDOM", "TWeightedRandom", "weight sum %lld too large, capped", total);
        total = INT_MAX;
    }
    sum_ = static_cast<int>(total);
    sumValid_ = true;
}

int TWeightedRandom::Pick() {
    if (!sumValid_) ComputeSum();
    int r = RND_Int(sum_);
    for (size_t i = 0; i < weights_.size(); ++i) {
        if (r < weights_[i]) return static_cast<int>(i);
        r -= weights_[i];
    }
    return 0;
}
