#include "engine/random.h"

#include <cmath>

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(Generator());
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    // uniform_real_distribution excludes hi; step to the next float so both ends can come up.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, hi + 1.0f));
    const float v = d(Generator());
    return v > hi ? hi : v;
}

}  // namespace engine
