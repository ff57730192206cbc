#pragma once
// Run codes: one short text that names everything fixing a run's start, so
// that anyone can play the same run, for example "VT1-ESC-CALM-7K2M9QH4":
//   VT<rules version> - <ESC|CLS> - <STD|CALM> - <seed in base 32><check>
// The seed is written in Crockford's base 32 (no I, L, O or U, which read as
// digits), the last character is a Luhn mod 32 check over the version, the
// rule set, the pace and the seed digits, so one mistyped or two swapped
// neighbouring characters are refused instead of starting someone else's run.
//
// Today's shift is a code derived from a UTC date, the same for every player
// without any network. The core reads no clock: the date is given as data.

#include <string>
#include <string_view>

#include "result.hpp"
#include "run_settings.hpp"

namespace vantorr {

// The rules version this program plays; a code or a card names the version
// it was made with, and a newer one is refused rather than replayed wrongly.
u32 current_rules_version();

// The code of a run with these settings under the current rules. A classic
// run has no pace: its code always reads STD.
std::string encode_run_code(const RunSettings& settings);

// The settings a code names. Surrounding spaces and lower case are accepted,
// and so are O for 0 and I or L for 1. Every failure is one line that quotes
// (an excerpt of) what was given.
Result<RunSettings> decode_run_code(std::string_view text);

struct UtcDate {
    int year = 1970;
    unsigned month = 1;  // 1-12
    unsigned day = 1;    // 1-31
    bool operator==(const UtcDate&) const = default;
};

// "YYYY-MM-DD", a real calendar day from 2000 to 9999; one line otherwise.
Result<UtcDate> parse_utc_date(std::string_view text);

// The shift of a UTC day: escalation at the standard pace, its seed mixed
// from the day's number.
RunSettings shift_settings_for(const UtcDate& date);
std::string shift_code_for(const UtcDate& date);

}  // namespace vantorr
