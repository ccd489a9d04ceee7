#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Arithmetic on numbers that may come from a hand-edited save file: integers of either sign or
// fractions, of any size. None of these operations overflows or converts out of range.
namespace rillmint::json_numbers {

// Adds `amount` to `target`. A target that is not a number counts as 0. An integer sum saturates at
// the limits of the JSON integer types instead of wrapping; a fraction stays a fraction.
void add(nlohmann::ordered_json &target, long long amount);

// Whether `value` is at least `threshold`; false when either is not a number.
bool at_least(const nlohmann::ordered_json &value, const nlohmann::ordered_json &threshold);

// The number as a plain integer text with any fractional part cut off ("12" for 12.7), no separators.
QString whole_number_text(const nlohmann::ordered_json &number);

} // namespace rillmint::json_numbers
