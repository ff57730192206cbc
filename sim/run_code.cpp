/*
 * Encodes run settings as a dash-separated code and decodes a code back, with a Luhn mod 32 check
 * character over every number the code carries. Encoding writes the version, the rule and pace
 * tokens and the seed's base-32 digits, then appends the check that brings the whole sum to zero.
 * Decoding splits on dashes and validates each part in turn, then verifies the check and rebuilds
 * the seed with overflow tests. The daily shift takes its seed from the date's day number through
 * a mixing function and is encoded the same way.
 */
#include "run_code.hpp"

#include <array>
#include <optional>
#include <vector>

#include "escalation_rules.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

constexpr std::string_view kPrefix = "VT";
// A character's index in this string is its digit value. digit_value, seed_digits and the check
// character all rely on this order.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr u64 kBase = 32;
constexpr std::string_view kExample = "VT1-ESC-STD-7K2M9QH4";

// The shift seed keeps 35 bits: seven base-32 digits, so a shift's code is
// as short as the example a player is shown.
constexpr u64 kShiftSeedBits = 35;

struct Token {
    std::string_view text;
    u32 value;
};
// Each token's value equals its index, because encode_run_code indexes these arrays by the value.
constexpr std::array<Token, 2> kRuleTokens{Token{"CLS", 0}, Token{"ESC", 1}};
constexpr std::array<Token, 2> kPaceTokens{Token{"STD", 0}, Token{"CALM", 1}};

std::optional<u32> digit_value(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const auto at = kDigits.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<u32>(at);
}

// Luhn mod N over `values`, the check digit included as the last one when
// `with_check`: every second value from the right is doubled and its base-32
// digits summed, so a single change or a swap of neighbours moves the sum.
u32 luhn_sum(const std::vector<u32>& values, bool with_check) {
    u32 sum = 0;
    // Without the check, the rightmost value will sit next to the check, so it is doubled first.
    // With the check included, the check itself stays undoubled. A doubled 20 becomes 40, and its
    // base-32 digits sum to 1 + 8 = 9.
    bool doubled = !with_check;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        u32 addend = *it % kBase;
        if (doubled) {
            addend *= 2;
            addend = addend / kBase + addend % kBase;
        }
        sum += addend;
        doubled = !doubled;
    }
    return sum % kBase;
}

std::vector<u32> checked_values(u32 version, u32 rules, u32 pace, std::string_view seed_digits) {
    std::vector<u32> values{version, rules, pace};
    // Dereferences without testing, so seed_digits must only receive characters from kDigits, as
    // seed_digits produces.
    for (const char c : seed_digits) values.push_back(*digit_value(c));
    return values;
}

std::string seed_digits(u64 seed) {
    std::string digits;
    // The do-while writes "0" for seed 0 instead of an empty string. Digits are prepended, most
    // significant first: 33 gives "11".
    do {
        digits.insert(digits.begin(), kDigits[seed % kBase]);
        seed /= kBase;
    } while (seed != 0);
    return digits;
}

std::string not_a_code(std::string_view text) {
    return "Run code " + quoted_excerpt(text) + " is not a code: a code reads like " + std::string(kExample) + ".";
}

std::vector<std::string_view> split_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        // Empty parts are kept: "a--b" gives three parts with an empty middle, and text without a
        // dash gives one part. When dash is npos, substr takes the rest.
        const auto dash = text.find('-', start);
        parts.push_back(text.substr(start, dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return parts;
}

bool same_letters(std::string_view given, std::string_view token) {
    // Only the given text is upper-cased, because tokens are stored in upper case.
    if (given.size() != token.size()) return false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        char c = given[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != token[i]) return false;
    }
    return true;
}

template <std::size_t N>
std::optional<u32> token_value(std::string_view given, const std::array<Token, N>& tokens) {
    for (const auto& token : tokens) {
        if (same_letters(given, token.text)) return token.value;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<u32> read_version(std::string_view part) {
    // Accepts "VT" in any case followed by one to four decimal digits. The size cap of 6 keeps the
    // number at most 9999.
    if (part.size() < 3 || !same_letters(part.substr(0, 2), kPrefix) || part.size() > 6) return std::nullopt;
    u32 version = 0;
    for (const char c : part.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        version = version * 10 + static_cast<u32>(c - '0');
    }
    return version;
}

// The days since 1970-01-01 of a civil date (the proleptic Gregorian
// calendar), by the usual era arithmetic.
i64 days_from_civil(int year, unsigned month, unsigned day) {
    // The year is counted from March so that the leap day falls at its end. For example,
    // 1970-01-01 gives era 4, day of era 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const i64 era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<i64>(day_of_era) - 719468;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(int year, unsigned month) {
    constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, because it indexes kDays. parse_utc_date checks this before calling.
    return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// splitmix64's finaliser: neighbouring days give unrelated seeds.
u64 mix(u64 x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

u32 current_rules_version() { return escalation_rules::kRulesVersion; }

std::string encode_run_code(const RunSettings& settings) {
    const u32 version = current_rules_version();
    const u32 rules = settings.rules == RuleSet::escalation ? 1 : 0;
    // A classic run always writes pace 0, whatever settings.pace holds, which matches the
    // decoder's refusal of CLS with CALM.
    const u32 pace = rules == 1 && settings.pace == Pace::calm ? 1 : 0;
    const std::string digits = seed_digits(settings.seed);
    // The check brings luhn_sum over all values, check included, to 0 mod 32. If the sum without
    // the check is 5, the check is 27 and 5 + 27 = 32. decode_run_code tests exactly this.
    const u32 check = (kBase - luhn_sum(checked_values(version, rules, pace, digits), false)) % kBase;
    // The check digit follows the seed digits directly, with no dash between them.
    return std::string(kPrefix) + std::to_string(version) + "-" + std::string(kRuleTokens[rules].text) + "-" +
           std::string(kPaceTokens[pace].text) + "-" + digits + kDigits[check];
}

Result<RunSettings> decode_run_code(std::string_view given) {
    const std::string_view text = trimmed(given);
    const auto parts = split_parts(text);
    // Any count of dashes other than three fails before any part is read.
    if (parts.size() != 4) return fail(not_a_code(given));
    const auto version = read_version(parts[0]);
    if (!version) return fail(not_a_code(given));
    // Only the current version decodes. Newer and older versions get different messages.
    if (*version > current_rules_version()) {
        return fail("Run code " + quoted_excerpt(text) + " is for rules version " + std::to_string(*version) +
                    "; this program plays version " + std::to_string(current_rules_version()) + ".");
    }
    if (*version < current_rules_version()) {
        return fail("Run code " + quoted_excerpt(text) + " is for rules version " + std::to_string(*version) +
                    ", which this program no longer plays.");
    }
    const auto rules = token_value(parts[1], kRuleTokens);
    if (!rules) return fail("Run code " + quoted_excerpt(text) + " names no rule set: use ESC or CLS.");
    const auto pace = token_value(parts[2], kPaceTokens);
    if (!pace) return fail("Run code " + quoted_excerpt(text) + " names no pace: use STD or CALM.");
    if (*rules == 0 && *pace == 1) return fail("Run code " + quoted_excerpt(text) + " gives a pace to a classic run: classic codes read STD.");
    const std::string_view seed_part = parts[3];
    // 13 base-32 digits hold 65 bits; a longer seed cannot be a u64.
    if (seed_part.size() < 2 || seed_part.size() > 14) return fail(not_a_code(given));
    std::vector<u32> values{*version, *rules, *pace};
    for (const char c : seed_part) {
        const auto value = digit_value(c);
        if (!value) return fail(not_a_code(given));
        values.push_back(*value);
    }
    // Version, rules and pace are in the sum too, so changing only the rule or pace token also
    // fails here.
    if (luhn_sum(values, true) != 0) {
        return fail("Run code " + quoted_excerpt(text) + " has a typo: its check character does not match.");
    }
    u64 seed = 0;
    // Starts at index 3 to skip version, rules and pace, and stops before the last value, which is
    // the check digit.
    for (std::size_t i = 3; i + 1 < values.size(); ++i) {
        // Tests that seed * 32 + value stays at most 2^64-1, dividing first so the test itself
        // cannot overflow.
        if (seed > (~u64{0} - values[i]) / kBase) return fail("Run code " + quoted_excerpt(text) + " names a seed beyond 2^64-1.");
        seed = seed * kBase + values[i];
    }
    if (seed == 0) return fail("Run code " + quoted_excerpt(text) + " names seed 0, which no run can have.");
    RunSettings settings;
    settings.rules = *rules == 1 ? RuleSet::escalation : RuleSet::classic;
    settings.pace = *pace == 1 ? Pace::calm : Pace::standard;
    settings.seed = seed;
    return settings;
}

Result<UtcDate> parse_utc_date(std::string_view text) {
    const auto refuse = [&] { return fail("Date " + quoted_excerpt(text) + " is not a day written YYYY-MM-DD from 2000 to 9999."); };
    // The layout is fixed: exactly ten characters with dashes at positions 4 and 7, so "2024-1-05"
    // is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return refuse();
    const auto number = [&](std::size_t from, std::size_t count) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    // Only the lower year bound needs a test, because four digits already cap the year at 9999.
    if (!year || !month || !day || *year < 2000 || *month < 1 || *month > 12) return refuse();
    // The day is checked against its month's length, so 2001-02-29 is refused while 2000-02-29
    // passes.
    if (*day < 1 || *day > days_in_month(static_cast<int>(*year), *month)) return refuse();
    return UtcDate{static_cast<int>(*year), *month, *day};
}

RunSettings shift_settings_for(const UtcDate& date) {
    const auto day_number = static_cast<u64>(days_from_civil(date.year, date.month, date.day));
    // Keeps the low 35 bits, so the seed is below 2^35 = 32^7 and writes as at most seven base-32
    // digits.
    u64 seed = mix(day_number) & ((u64{1} << kShiftSeedBits) - 1);
    if (seed == 0) seed = 1;  // the generator's state may never be 0
    return RunSettings{RuleSet::escalation, Pace::standard, seed};
}

std::string shift_code_for(const UtcDate& date) { return encode_run_code(shift_settings_for(date)); }

}  // namespace vantorr
