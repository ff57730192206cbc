/*
 * Starts worlds from a run code together with their journal, records each accepted action in it,
 * ends a shift and lifts it, and turns journal entries back into actions through the console's own
 * JSON reader.
 */
#include "journal.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "run_code.hpp"

namespace vantorr {

Result<World> new_code_run_world(std::string_view code) {
    auto settings = decode_run_code(code);
    if (!settings) return fail(settings.error());
    auto world = new_run_world(settings.value());
    if (!world) return fail(world.error());
    World& first = world.value();
    Journal journal;
    // The decoded settings are encoded again, so the journal keeps the code in the core's one
    // spelling and not as the player typed it.
    journal.code = encode_run_code(settings.value());
    // Only an escalation code gets a shift end. A classic code run still keeps a journal, but
    // shift_is_over stays false for it.
    if (settings.value().rules == RuleSet::escalation) journal.shift_end = first.tick + kShiftSeconds;
    first.journal = std::move(journal);
    return world;
}

bool shift_is_over(const World& world) {
    // A world that has neither a journal nor a shift end never counts as over. The shift counts as
    // over from the tick equal to its end onwards.
    return world.journal && world.journal->shift_end && world.tick >= *world.journal->shift_end;
}

void record_in_journal(World& world, const Action& action) {
    if (!world.journal) return;
    world.journal->entries.push_back(JournalEntry{world.tick, std::string(action_type_name(action.type)), action.argument});
}

Status go_on_as_free_run(World& world) {
    if (!shift_is_over(world)) return fail("Only a shift that has ended can go on as a free run.");
    // Only the end is cleared; the journal stays, so record_in_journal goes on appending and
    // shift_is_over turns false.
    world.journal->shift_end.reset();
    return {};
}

Result<Action> journal_action(const JournalEntry& entry) {
    // The entry is rebuilt as the console's JSON, and the argument is placed under the action's
    // field name only when that action has one. This lets read_action apply the same checks it
    // applies to typed input.
    nlohmann::json json{{"type", entry.action}};
    const std::string_view field = action_field_name(entry.action);
    if (!field.empty()) json[std::string(field)] = entry.argument;
    return read_action(json);
}

std::string describe_entry(const JournalEntry& entry) {
    std::string text = entry.action;
    // An entry with no argument gets no extra space, giving for example "isolate at tick 40".
    if (!entry.argument.empty()) text += " " + entry.argument;
    return text + " at tick " + std::to_string(entry.tick);
}

}  // namespace vantorr
