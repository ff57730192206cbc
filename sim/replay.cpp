/*
 * Rebuilds a run by walking the journal entries in order. It first checks the final tick and every
 * entry's tick, then starts from the code's first world. For each entry it runs the clock forward,
 * decodes the action, applies it and optionally calls the per-action check. Every failure comes
 * back as one line naming the action by its position from 1. The digests hash the world's JSON
 * text, so two worlds compare by a 16-character string.
 */
#include "replay.hpp"

#include "actions.hpp"
#include "journal.hpp"
#include "json_write.hpp"
#include "tick.hpp"

namespace vantorr {

namespace {

std::string action_label(std::size_t index, const JournalEntry& entry) {
    // Positions are shown from 1: entry 0 reads "Action 1 (...)".
    return "Action " + std::to_string(index + 1) + " (" + describe_entry(entry) + ")";
}

// Runs the clock to `target`; the reason it cannot, or "" when it got there.
std::string run_clock_to(World& world, u64 target) {
    while (world.tick < target) {
        // Pause and shift end are tested before each tick, so a target reached exactly on the tick
        // the shift ends still succeeds.
        if (world.paused) return "comes while the clock stands paused at tick " + std::to_string(world.tick);
        if (shift_is_over(world)) return "comes after the shift ended at tick " + std::to_string(world.tick);
        tick(world);
    }
    return {};
}

std::string ends_before_last_action(u64 final_tick) {
    return "The run ends at tick " + std::to_string(final_tick) + ", before its last action.";
}

}  // namespace

Result<World> replay_journal(std::string_view code, const std::vector<JournalEntry>& entries, u64 final_tick,
                             const AfterEachAction& after_each) {
    if (final_tick > kMaxReplayTicks) {
        return fail("The run ends at tick " + std::to_string(final_tick) + ", past the " + std::to_string(kMaxReplayTicks) +
                    " ticks (one simulated day) a replay runs.");
    }
    for (const JournalEntry& entry : entries) {
        // All entries are checked against the final tick before the world is built, so a late
        // entry fails even if an earlier entry would be refused.
        if (entry.tick > final_tick) return fail(ends_before_last_action(final_tick));
    }
    auto first = new_code_run_world(code);
    if (!first) return fail(first.error());
    World world = std::move(first).value();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& entry = entries[i];
        // Equal ticks pass. Several actions may share one tick and are applied in journal order.
        if (entry.tick < world.tick) {
            return fail(action_label(i, entry) + " comes before the tick of the action before it, " +
                        std::to_string(world.tick) + ".");
        }
        if (auto why = run_clock_to(world, entry.tick); !why.empty()) return fail(action_label(i, entry) + " " + why + ".");
        auto action = journal_action(entry);
        if (!action) return fail(action_label(i, entry) + " cannot be read: " + action.error());
        if (auto applied = apply_action(world, action.value()); !applied) {
            return fail(action_label(i, entry) + " was refused: " + applied.error());
        }
        if (after_each) {
            if (auto checked = after_each(i, world); !checked) return fail(checked.error());
        }
    }
    // Catches a world whose tick has already passed final_tick once the last action has been
    // applied.
    if (final_tick < world.tick) return fail(ends_before_last_action(final_tick));
    if (auto why = run_clock_to(world, final_tick); !why.empty()) {
        return fail("The run's end at tick " + std::to_string(final_tick) + " " + why + ".");
    }
    return world;
}

std::string text_digest(std::string_view text) {
    // FNV-1a: each byte is XORed in, read as unsigned so bytes above 0x7F do not sign-extend, then
    // multiplied by the 64-bit prime, with unsigned wraparound.
    u64 hash = 0xCBF29CE484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string digest(16, '0');
    // Fills from the last character using the lowest nibble first, so the digest is big-endian hex
    // padded with leading zeros to 16 digits.
    for (int i = 15; i >= 0; --i) {
        digest[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
        hash >>= 4;
    }
    return digest;
}

std::string world_digest(const World& world) { return text_digest(world_to_json(world)); }

}  // namespace vantorr
