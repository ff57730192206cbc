#pragma once
// What a world from outside (a save, the scenario runner's "load") must hold
// before the program runs it: every invariant the game's own operations keep,
// and room for every counter and balance to keep growing. A damaged or
// hand-edited world fails here with one line naming the first broken rule and
// where it is, instead of misbehaving later: a 200,000-event log that makes
// every view tens of megabytes, a `next_event` at the largest integer that
// makes every later save fail, two servers with one id.

#include <cstddef>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// The largest value of a tick, id, counter or duration: the console reads
// them as JavaScript numbers, exact up to 2^53 − 1, and 285 million years of
// ticks leave every sum of two of them far from the end of u64.
inline constexpr u64 kMaxCounter = (u64{1} << 53) - 1;

// The longest text a world may hold, in bytes. The game's own texts stay
// under 200 bytes; this bounds what a damaged save can make every view carry.
inline constexpr std::size_t kMaxTextBytes = 1024;

// The checks, in order; the first broken one gives the text:
//  1. list bounds: at most 8 servers, 600 events, 60 alerts, 20 reports,
//     256 operator actions and 256 events in any timeline;
//  2. every text at most kMaxTextBytes; every u64 (but the generator state
//     `seed`) at most kMaxCounter; every money value within ±kMaxMoney;
//  3. `money_remainder` within −59 to 59;
//  4. event ids strictly increasing and below `next_event`;
//  5. server ids unique;
//  6. references: every server's kind is a catalogue kind, a campaign's
//     attacker is one of the world's personas;
//  7. an escalation state of a known rules version, its generator not 0.
//  8. a journal whose code reads, whose entries each read as an action and
//     whose ticks run in order up to the world's tick.
Status check_world(const World& world);

}  // namespace vantorr
