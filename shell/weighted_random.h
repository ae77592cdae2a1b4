// A random index with probabilities proportional to integer weights, drawn from the engine's C
// generator unless a test hands in its own. Weights are 0 or more and their total fits an int: a
// weight that breaks either rule is refused (logged, kept as 0). The sum is cached until a weight
// changes.
#pragma once

#include <functional>
#include <vector>

class TWeightedRandom {
public:
    // A number from 0 to n - 1, or 0 when n is 0 or less (RND_Int).
    using Draw = std::function<int(int n)>;

    TWeightedRandom();
    explicit TWeightedRandom(Draw draw);

    // Appends a weight; returns its index.
    int Add(int weight);
    // Replaces one weight; an index outside the list throws std::out_of_range.
    void SetWeight(int index, int weight);
    void SetWeights(const std::vector<int>& weights);
    void Clear();
    // Index 0 when there are no weights or all are 0.
    int Pick();

    int Size() const { return static_cast<int>(weights_.size()); }
    int GetWeight(int index) const { return weights_.at(static_cast<size_t>(index)); }

private:
    // The weight itself, or 0 (logged) when it is negative or the total of `others` and it would
    // not fit an int.
    static int Checked(int weight, long long others);
    long long Total() const;
    void ComputeSum();

    std::vector<int> weights_;
    int sum_ = 0;
    bool sumValid_ = false;
    Draw draw_;
};
