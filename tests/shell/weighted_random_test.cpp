#include "shell/weighted_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::vector<int> Histogram(TWeightedRandom& w, int draws) {
    std::vector<int> counts(static_cast<size_t>(w.Size() > 0 ? w.Size() : 1));
    for (int i = 0; i < draws; ++i) counts[static_cast<size_t>(w.Pick())] += 1;
    return counts;
}

TEST(WeightedRandom, PicksInProportionAndNeverAZeroWeight) {
    std::srand(11);
    TWeightedRandom w;
    w.Add(1);
    w.Add(0);
    w.Add(3);
    auto counts = Histogram(w, 40000);
    EXPECT_EQ(counts[1], 0);
    double ratio = static_cast<double>(counts[2]) / counts[0];
    EXPECT_NEAR(ratio, 3.0, 0.25);
}

TEST(WeightedRandom, DegenerateListsAnswerZero) {
    TWeightedRandom single;
    single.Add(5);
    TWeightedRandom none;
    TWeightedRandom zeros;
    zeros.SetWeights({0, 0, 0});
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(single.Pick(), 0);
        EXPECT_EQ(none.Pick(), 0);
        EXPECT_EQ(zeros.Pick(), 0);
    }
}

TEST(WeightedRandom, ChangedWeightIsUsedByTheNextPick) {
    TWeightedRandom w;
    w.Add(1);
    w.Add(0);
    EXPECT_EQ(w.Pick(), 0);
    w.SetWeight(0, 0);
    w.SetWeight(1, 4);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(w.Pick(), 1);
    EXPECT_THROW(w.SetWeight(2, 1), std::out_of_range);
    w.Clear();
    EXPECT_EQ(w.Size(), 0);
}

TEST(WeightedRandom, NegativeAndOverflowingWeightsAreContained) {
    TWeightedRandom w;
    w.SetWeights({-5, 2});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(w.Pick(), 1) << "negative weight counts as 0";
    TWeightedRandom big;
    big.SetWeights({INT32_MAX, INT32_MAX, 1});
    for (int i = 0; i < 200; ++i) {
        int p = big.Pick();
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 3);
    }
}

}  // namespace
