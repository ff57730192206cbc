#pragma once
// The figures of the escalation rules, in one place so that balancing them
// is an edit of values only. They are starting values from a design tuned by
// scripted players (tools/balance); each comment says what the figure is
// measured against.

#include "model.hpp"

namespace vantorr::escalation_rules {

// The version of these rules a world was started with. A world records it so
// that a later change of the rules can tell an older escalation world apart.
inline constexpr u32 kRulesVersion = 1;

// The first threat comes 2 to 4 minutes into a run: after the first campaign
// (45 s) has had time to play out, before a player settles into the fixed
// opening.
inline constexpr u64 kFirstThreatEarliest = 120;
inline constexpr u64 kFirstThreatLatest = 240;

// Then one every 2.5 to 4.5 minutes: a costed decision every few minutes,
// about one per campaign cycle (a campaign runs some 3 minutes and the next
// one waits 240 s).
inline constexpr u64 kThreatIntervalShortest = 150;
inline constexpr u64 kThreatIntervalLongest = 270;

// The calm pace stretches every interval by this factor, for a window that
// waits docked beside other work.
inline constexpr u64 kCalmPaceFactor = 2;

// Out of 100 threats, how many are advisories; the rest are credential leaks.
// Advisories come more often: patching costs only downtime, a rotation costs
// cash.
inline constexpr u64 kAdvisoryPercent = 60;

// What a rotation costs under escalation, in whole dollars: enough that
// rotating on a timer, leak or no leak, costs more than the web server earns
// in the minute it takes (12 $/min).
inline constexpr i64 kRotationFee = 10;

// What each megabyte the attacker transfers out costs, in whole dollars: one
// 24 MB transfer ($72) outweighs six minutes of the starting rack's income.
inline constexpr i64 kBreachDollarsPerMegabyte = 3;

// A campaign that has completed its transfer transfers again from its live
// footholds this often, in seconds, until it is contained.
inline constexpr u64 kRepeatTransferSeconds = 60;

// Attackers read the same news: a threat issued while no campaign runs
// brings the next campaign forward to this many seconds after it. Without
// it a player who only patches after advisories and rotates after leaks,
// never cleaning a host, met no campaign on 4 of 24 seeds in four hours and
// out-earned the attentive player there; 15 s leaves the attentive player's
// 20-40 s reactions a threat to answer while the campaign is still at the
// door, and keeps the slow player (60-120 s) just above three in four
// campaigns data-free.
inline constexpr u64 kCampaignAfterThreatSeconds = 15;

// After an advisory, an attacker waits this long before exploiting the
// weakness it reopened (stretched at the calm pace): a docked player who
// glances over every few minutes sees the advisory and patches in time.
inline constexpr u64 kExploitAfterAdvisorySeconds = 90;

// Mixes the world's seed into escalation's generator (the 64-bit golden
// ratio, as splitmix64 uses), so the two generators never run in step.
inline constexpr u64 kGeneratorMix = 0x9E3779B97F4A7C15ull;

}  // namespace vantorr::escalation_rules
