#include "game/random_source.h"

namespace rillmint {

namespace {
std::uint64_t unpredictable_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
} // namespace

SystemRandomSource::SystemRandomSource() : engine_(unpredictable_seed()) {}

SystemRandomSource::SystemRandomSource(std::uint64_t seed) : engine_(seed) {}

double SystemRandomSource::fraction() {
    // 53 random bits give every representable step of [0, 1) with equal weight and never 1.0.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int SystemRandomSource::integer(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

int SystemRandomSource::choice_index(int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(engine_);
}

} // namespace rillmint
