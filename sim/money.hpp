#pragma once
// Charging, the income rate, and money arithmetic that cannot overflow.
// Every balance the world holds (cash, lost revenue) stays within
// ±kMaxMoney: the console reads these numbers as JavaScript numbers, which
// are exact only up to 2^53 − 1, and a sum of two such values can never
// leave the range of i64.

#include <algorithm>
#include <string>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

inline constexpr i64 kMaxMoney = (i64{1} << 53) - 1;

// a + b, held at the nearer end of ±kMaxMoney instead of overflowing.
// Both inputs may be any i64: a damaged value saturates rather than wraps.
inline i64 add_money(i64 a, i64 b) {
    i64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? -kMaxMoney : kMaxMoney;
    return std::clamp(sum, -kMaxMoney, kMaxMoney);
}

// a − b, with the same bound.
inline i64 subtract_money(i64 a, i64 b) {
    i64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) return a < 0 ? -kMaxMoney : kMaxMoney;
    return std::clamp(difference, -kMaxMoney, kMaxMoney);
}

// Whole dollars as a line shows them: "$380" and "-$25", or "+$380" with
// `plus`. Every i64 is written, the most negative too (a card may claim it).
std::string dollar_text(i64 dollars, bool plus = false);

// Whether the world holds `dollars` whole dollars to spend ("Requires $N" when not).
Status can_spend(const World& world, i64 dollars);

// Charges `dollars` whole dollars; "Requires $<dollars>" when cash is short.
Status spend(World& world, i64 dollars);

// What one server earns this minute, in whole dollars: the revenue it earns
// now, and that less its running cost. Nothing for a server whose kind the
// catalogue lacks (worlds are checked for those when read).
struct ServerRate {
    i64 revenue = 0;
    i64 net = 0;
};
ServerRate server_rate(const World& world, const Server& server);

// Whole dollars per minute: every server's net rate summed. The clock books
// it and the console shows it.
i64 net_per_min(const World& world);

}  // namespace vantorr
