#pragma once

#include <cstdint>
#include <iterator>
#include <random>

namespace rillmint {

// The one source of chance in the game: every reel symbol, forcing pass, dice roll and flicker draws
// from it, so that a test can script exactly what happens.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform fraction in [0, 1).
    virtual double fraction() = 0;
    // A uniform whole number in [low, high], both ends included.
    virtual int integer(int low, int high) = 0;
    // The index of a uniform choice from a list of `count` entries.
    virtual int choice_index(int count) = 0;

    template <typename List> decltype(auto) choice(const List &list) {
        return list[static_cast<std::size_t>(choice_index(static_cast<int>(std::size(list))))];
    }
};

// Draws from a Mersenne Twister; seeded unpredictably unless a seed is given.
class SystemRandomSource final : public RandomSource {
public:
    SystemRandomSource();
    explicit SystemRandomSource(std::uint64_t seed);

    double fraction() override;
    int integer(int low, int high) override;
    int choice_index(int count) override;

private:
    std::mt19937_64 engine_;
};

} // namespace rillmint
