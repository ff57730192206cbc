/*
 * Checks the TypeScript made from the core's C++ types: how DeclarationWriter maps single types,
 * and the order and uniqueness of its declarations. Through typescript_module, it also checks that
 * the reply description, the Action union and the name lists follow the core's own lists. Each
 * test searches the generated text for exact fragments, so a change to spacing or punctuation in
 * the writer fails here as surely as a change of meaning.
 */
#include "typescript_types.hpp"

#include <gtest/gtest.h>

#include "actions.hpp"
#include "page_contract.hpp"

namespace vantorr::page_contract {
namespace {

// What the page's types may hold follows from the C++ type alone.
TEST(TypeScriptTypes, FollowTheCppTypes) {
    // A fresh writer, so no declaration is already recorded as written.
    DeclarationWriter writer;
    EXPECT_EQ(writer.type_of<bool>(), "boolean");
    EXPECT_EQ(writer.type_of<u64>(), "number");
    EXPECT_EQ(writer.type_of<i64>(), "number");
    EXPECT_EQ(writer.type_of<std::string>(), "string");
    EXPECT_EQ(writer.type_of<std::optional<u64>>(), "number | null");
    EXPECT_EQ(writer.type_of<std::vector<std::string>>(), "string[]");
    // An element type containing a space, such as "number | null", is put in parentheses before []
    // so the array applies to the whole union.
    EXPECT_EQ(writer.type_of<std::vector<std::optional<u64>>>(), "(number | null)[]");
    // Here the null applies to the whole array, so no parentheses are needed.
    EXPECT_EQ(writer.type_of<std::optional<std::vector<EventKind>>>(), "EventKind[] | null");
    // A pointer is typed as what it points to, with const removed.
    EXPECT_EQ(writer.type_of<const Catalog*>(), "Catalog");
}

// Each record and enumeration once, after what it refers to.
TEST(TypeScriptTypes, DeclareEachTypeOnceLeavesFirst) {
    DeclarationWriter writer;
    // IncidentReport reaches SecurityEvent and EventKind, so this call declares them too; the
    // later call for SecurityEvent must add nothing.
    writer.type_of<std::vector<IncidentReport>>();
    writer.type_of<SecurityEvent>();
    const std::string& text = writer.text();
    const auto at = [&](std::string_view declaration) { return text.find(declaration); };
    ASSERT_NE(at("export type EventKind ="), std::string::npos);
    EXPECT_LT(at("export type EventKind ="), at("export interface SecurityEvent {"));
    EXPECT_LT(at("export interface SecurityEvent {"), at("export interface IncidentReport {"));
    // A second search starting one character past the first match must find no repeated
    // declaration.
    EXPECT_EQ(text.find("export interface SecurityEvent {", at("export interface SecurityEvent {") + 1), std::string::npos);
    EXPECT_NE(text.find("  time_to_detect: number | null;\n"), std::string::npos);
    EXPECT_NE(text.find("  timeline: SecurityEvent[];\n"), std::string::npos);
}

// The reply description lists every view key, in the order the core writes them.
TEST(PageContract, DescribesEveryViewKeyInOrder) {
    const std::string module = typescript_module();
    // Starting at 0 means each key must be found after the one before it, and the first key past
    // position 0.
    std::size_t previous = 0;
    view_layout::for_each_field([&](const auto& field) {
        // Matching the whole entry prefix, not the key alone, keeps a key name that appears
        // elsewhere in the module from counting.
        const std::string entry = "{ key: \"" + std::string(field.name) + "\", holds: ";
        const std::size_t found = module.find(entry);
        ASSERT_NE(found, std::string::npos) << field.name;
        EXPECT_GT(found, previous) << field.name;
        previous = found;
    });
}

// The page's action union: every action the core reads, each with its one
// text field under the core's name for it, and nothing else.
TEST(PageContract, TypesEveryActionWithItsField) {
    const std::string module = typescript_module();
    const std::size_t start = module.find("export type Action =");
    ASSERT_NE(start, std::string::npos);
    // The union ends at the first blank line after its start, so only its members are searched.
    const std::string actions = module.substr(start, module.find(";\n\n", start) - start);
    for (std::string_view member : {
             "| { type: \"buy\"; kind: string }",
             "| { type: \"block_source\"; source_ip: string }",
             "| { type: \"restore\"; host: string }",
             "| { type: \"rotate_credentials\" }",
             "| { type: \"practice\"; kind: CampaignKind }",
         }) {
        EXPECT_NE(actions.find(member), std::string::npos) << member;
    }
    std::size_t members = 0;
    // Members are counted by their prefix, stepping one character past each match.
    for (std::size_t at = actions.find("| { type: "); at != std::string::npos; at = actions.find("| { type: ", at + 1)) {
        ++members;
    }
    // The expected count is the value of Action::kLastType plus one, so a member added to or
    // dropped from the union fails here.
    EXPECT_EQ(members, static_cast<std::size_t>(Action::kLastType) + 1);
}

// The names the page chooses among, typed by the core's own lists in its order.
TEST(PageContract, ListsTheCoresNamesInItsOrder) {
    const std::string module = typescript_module();
    // Each fragment includes its trailing newline and, for types, every member line, so a name
    // added, dropped or reordered in the core breaks the match.
    for (std::string_view line : {
             "export type RuleSet =\n  | \"classic\"\n  | \"escalation\";\n",
             "export const RULE_SETS: readonly RuleSet[] = [\"classic\", \"escalation\"];\n",
             "export const PACES: readonly Pace[] = [\"standard\", \"calm\"];\n",
             "export const DEFAULT_PACE = \"standard\";\n",
             "export const ZONES: readonly Zone[] = [\"dmz\", \"internal\"];\n",
             "export const PUBLIC_ZONE = \"dmz\";\n",
             "export const CONTAINED_OUTCOME = \"Contained\";\n",
             "export const OPERATOR_USER = \"operator\";\n",
             "export const VISITOR_USER = \"visitor\";\n",
             "export type QueryField =\n  | \"event\"\n  | \"source_ip\"\n  | \"host\"\n  | \"user\";\n",
             "export const QUERY_FIELDS: readonly QueryField[] = [\"event\", \"source_ip\", \"host\", \"user\"];\n",
         }) {
        EXPECT_NE(module.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vantorr::page_contract
