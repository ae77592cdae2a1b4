/*
 * Checks a list of integer weights from which Pick draws an index in proportion to its weight. The
 * first tests draw from rand and judge by counts or fixed answers; the later ones hand in their
 * own number source, so the range asked for and the index chosen can be followed exactly. Adding a
 * refused weight still takes up an index, with weight 0.
 */
#include "shell/weighted_random.h"

#include <gtest/gtest.h>

#include "engine/log.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>
#include <stdexcept>

namespace {

std::vector<std::string> g_lines;

std::vector<int> Histogram(TWeightedRandom& w, int draws) {
    // An empty list still needs one counter, because Pick answers 0 for it.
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
    // Weights 1 and 3 share 40000 draws as about 10000 to 30000.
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

TEST(WeightedRandom, EachDrawnNumberLandsOnTheWeightItFallsIn) {
    int asked = -1;
    int next = 0;
    TWeightedRandom w([&](int n) {
        asked = n;
        return next;
    });
    w.SetWeights({2, 0, 3});
    // Numbers 0 and 1 fall in the weight 2, numbers 2 to 4 in the weight 3; the zero weight owns
    // none.
    const int expected[] = {0, 0, 2, 2, 2};
    for (int r = 0; r < 5; ++r) {
        next = r;
        EXPECT_EQ(w.Pick(), expected[r]) << r;
        EXPECT_EQ(asked, 5);
    }
    w.SetWeight(1, 4);
    // With weights 2, 4 and 3, index 1 now owns numbers 2 to 5.
    next = 3;
    EXPECT_EQ(w.Pick(), 1);
    EXPECT_EQ(asked, 9) << "the new total";
}

TEST(WeightedRandom, NegativeWeightsAndWeightsThatWouldOverflowTheTotalAreRefused) {
    g_lines.clear();
    LOG_SetSink([](const char* line) { g_lines.emplace_back(line); });
    int asked = -1;
    TWeightedRandom w([&](int n) {
        asked = n;
        return n - 1;
    });
    EXPECT_EQ(w.Add(-5), 0);
    EXPECT_EQ(w.Add(INT_MAX - 1), 1);
    // INT_MAX - 1 plus 2 is one too many; the next entry, 1, reaches INT_MAX exactly and is taken.
    EXPECT_EQ(w.Add(2), 2);
    EXPECT_EQ(w.Add(1), 3);
    EXPECT_EQ(w.GetWeight(0), 0);
    EXPECT_EQ(w.GetWeight(2), 0) << "the total would pass INT_MAX";
    EXPECT_EQ(w.GetWeight(3), 1);
    EXPECT_EQ(w.Pick(), 3);
    EXPECT_EQ(asked, INT_MAX);
    // Replacing the large weight leaves room again; replacing it by itself is no overflow.
    w.SetWeight(1, INT_MAX - 1);
    EXPECT_EQ(w.GetWeight(1), INT_MAX - 1);
    w.SetWeight(1, 10);
    w.SetWeight(2, 7);
    EXPECT_EQ(w.GetWeight(2), 7);
    w.SetWeights({INT_MAX, INT_MAX, -1, 0});
    EXPECT_EQ(w.GetWeight(0), INT_MAX);
    EXPECT_EQ(w.GetWeight(1), 0);
    EXPECT_EQ(w.GetWeight(2), 0);
    EXPECT_EQ(w.Pick(), 0);
    LOG_SetSink(nullptr);
    int refusals = 0;
    for (const auto& line : g_lines) refusals += line.find("refused") != std::string::npos;
    // The refused ones are -5, 2, the second INT_MAX and -1; a plain 0 is not refused.
    EXPECT_EQ(refusals, 4);
}

}  // namespace
