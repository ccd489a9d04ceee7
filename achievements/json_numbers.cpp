#include "achievements/json_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rillmint::json_numbers {

namespace {
using json = nlohmann::ordered_json;
// __extension__ keeps -Wpedantic quiet about the compiler's 128-bit integer.
__extension__ typedef __int128 wide;

// Both JSON integer kinds fit in 128 bits, so sums of them and a long long cannot overflow here.
wide integer_value(const json &number) {
    if (number.is_number_unsigned()) {
        return static_cast<wide>(number.get<std::uint64_t>());
    }
    return static_cast<wide>(number.get<std::int64_t>());
}

// 80-bit long double holds every 64-bit integer exactly, so mixed comparisons stay exact.
long double real_value(const json &number) {
    if (number.is_number_float()) {
        return static_cast<long double>(number.get<double>());
    }
    if (number.is_number_unsigned()) {
        return static_cast<long double>(number.get<std::uint64_t>());
    }
    return static_cast<long double>(number.get<std::int64_t>());
}
} // namespace

void add(json &target, long long amount) {
    if (target.is_number_float()) {
        target = target.get<double>() + static_cast<double>(amount);
        return;
    }
    const wide current = target.is_number() ? integer_value(target) : 0;
    wide sum = current + amount;
    const wide lowest = std::numeric_limits<std::int64_t>::min();
    const wide highest = std::numeric_limits<std::uint64_t>::max();
    if (sum < lowest) {
        sum = lowest;
    } else if (sum > highest) {
        sum = highest;
    }
    if (sum > std::numeric_limits<std::int64_t>::max()) {
        target = static_cast<std::uint64_t>(sum);
    } else {
        target = static_cast<std::int64_t>(sum);
    }
}

bool at_least(const json &value, const json &threshold) {
    if (!value.is_number() || !threshold.is_number()) {
        return false;
    }
    if (value.is_number_float() || threshold.is_number_float()) {
        return real_value(value) >= real_value(threshold);
    }
    return integer_value(value) >= integer_value(threshold);
}

QString whole_number_text(const json &number) {
    if (number.is_number_unsigned()) {
        return QString::number(static_cast<qulonglong>(number.get<std::uint64_t>()));
    }
    if (number.is_number_integer()) {
        return QString::number(static_cast<qlonglong>(number.get<std::int64_t>()));
    }
    if (number.is_number_float()) {
        // Adding +0.0 turns the -0 of a cut-off -0.5 into 0.
        return QString::number(std::trunc(number.get<double>()) + 0.0, 'f', 0);
    }
    return QStringLiteral("0");
}

} // namespace rillmint::json_numbers
