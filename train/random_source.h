#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace readout::train {

// A random stream whose values depend only on its seed (no library distribution, whose results may differ
// between standard libraries).
struct RandomSource {
    explicit RandomSource(uint64_t seed) : engine(seed) {}

    // Uniform in [lo, hi).
    double uniform(double lo, double hi) {
        const double unit = static_cast<double>(engine() >> 11) * (1.0 / 9007199254740992.0);
        return lo + (hi - lo) * unit;
    }
    // Uniform in [lo, hi], both ends included.
    int integer(int lo, int hi) { return lo + static_cast<int>(engine() % static_cast<uint64_t>(hi - lo + 1)); }
    bool chance(double probability) { return uniform(0.0, 1.0) < probability; }
    // Roughly normal, from the sum of uniforms: enough for noise.
    double gaussian(double sigma) {
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) sum += uniform(-1.0, 1.0);
        return sum * sigma * 0.8660254037844386;  // the sum of 4 has variance 4/3
    }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(integer(0, static_cast<int>(items.size()) - 1))];
    }

    std::mt19937_64 engine;
};

// The items in an order that depends only on the random stream.
template <typename T>
void shuffle(std::vector<T>& items, RandomSource& random) {
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<size_t>(random.integer(0, static_cast<int>(i) - 1))]);
}

// Seeds for independent streams: the same (seed, stream, index) always gives the same value.
inline uint64_t mixSeed(uint64_t seed, uint64_t stream, uint64_t index) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull ^ (stream + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^
                 (index + 1) * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace readout::train
