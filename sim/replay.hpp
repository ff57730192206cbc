#pragma once
// Replay of a journal through the real core: from the first world of the
// journal's code, the clock runs to each action's tick and the action is
// applied as the console would apply it. Because the core is deterministic,
// the same code and the same actions at the same ticks give the same world,
// so a replayed world proves (or disproves) a claimed result.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// The longest run a replay will run the clock through: one simulated day.
// A shift is an hour, so this leaves a free run plenty, while a card that
// claims a huge tick is refused at once instead of ticking for hours.
inline constexpr u64 kMaxReplayTicks = 24 * 60 * 60;

// Called after each replayed action with its position (from 0) and the
// world after it; a failure stops the replay with that line.
using AfterEachAction = std::function<Status(std::size_t, const World&)>;

// The world after replaying `entries` from the first world of `code` and
// running the clock on to `final_tick`. A final tick above kMaxReplayTicks,
// or an action after it, is refused before anything runs. The first difference fails with one
// line naming the action ("Action 3 (patch WEB-01 at tick 812) ..."): a tick
// earlier than the one before, a tick while the clock stood paused or after
// the shift ended, or a refusal by the core (with the core's reason).
Result<World> replay_journal(std::string_view code, const std::vector<JournalEntry>& entries, u64 final_tick,
                             const AfterEachAction& after_each = {});

// 16 hexadecimal digits naming `text` (FNV-1a, 64 bits).
std::string text_digest(std::string_view text);

// The text_digest of the world's whole JSON: two worlds with the same digest
// are, for any player's purposes, the same.
std::string world_digest(const World& world);

}  // namespace vantorr
