#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one shared uniform generator. Unseeded in play; the command line may seed it.
namespace Random {
// Integer in [lo, hi); returns lo when the range is empty.
int Range(int lo, int hi);
// Real in [lo, hi].
float Range(float lo, float hi);
void Seed(std::uint64_t seed);
std::mt19937_64& Generator();
}  // namespace Random

}  // namespace engine
