// A random index with probabilities proportional to integer weights, drawn from the engine's C
// generator. Weights are 0 or more; the sum is cached until a weight changes.
#pragma once

#include <vector>

class TWeightedRandom {
public:
    // Appends a weight; returns its index. A negative weight is taken as 0.
    int Add(int weight);
    // Replaces one weight; an index outside the list throws std::out_of_range.
    void SetWeight(int index, int weight);
    void SetWeights(const std::vector<int>& weights);
    void Clear();
    int Pick();

    int Size() const { return static_cast<int>(weights_.size()); }

private:
    void ComputeSum();

    std::vector<int> weights_;
    int sum_ = 0;
    bool sumValid_ = false;
};
