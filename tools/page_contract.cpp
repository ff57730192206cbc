#include "page_contract.hpp"

#include <string_view>
#include <tuple>

#include "actions.hpp"
#include "assessment.hpp"
#include "campaign.hpp"
#include "catalog.hpp"
#include "escalation.hpp"
#include "escalation_rules.hpp"
#include "event_log.hpp"
#include "grading_rules.hpp"
#include "query.hpp"
#include "run_settings.hpp"
#include "starting_world.hpp"
#include "typescript_types.hpp"
#include "zone.hpp"

namespace vantorr::page_contract {

namespace {

constexpr std::string_view kPreamble =
    "// Generated at each build from the core's own declarations (the view's\n"
    "// field lists, the records' schemas, the actions' shapes, the enumerations'\n"
    "// names and the rules' constants) by vantorr-page-contract. Do not edit:\n"
    "// change the core.\n"
    "// Integers arrive as JSON numbers; money is counted in millionths of a\n"
    "// dollar (catalogue prices and rates in whole dollars), every tick is a\n"
    "// simulated second.\n\n";

void append_constant(std::string& out, std::string_view comment, std::string_view name, long long value) {
    out += "/** ";
    out += comment;
    out += " */\nexport const ";
    out += name;
    out += " = " + std::to_string(value) + ";\n";
}

void append_constant(std::string& out, std::string_view comment, std::string_view name, std::string_view value) {
    out += "/** ";
    out += comment;
    out += " */\nexport const ";
    out += name;
    out += " = ";
    write_json_string(out, value);
    out += ";\n";
}

// A list of names of the type `type`, in the core's order.
template <class Names>
void append_list(std::string& out, std::string_view comment, std::string_view name, std::string_view type,
                 const Names& names) {
    out += "/** ";
    out += comment;
    out += " */\nexport const ";
    out += name;
    out += ": readonly ";
    out += type;
    out += "[] = [";
    for (std::string_view value : names) {
        if (out.back() != '[') out += ", ";
        write_json_string(out, value);
    }
    out += "];\n";
}

// Every name of an enumeration, in the core's order, as a typed list.
template <NamedEnum E>
void append_names(std::string& out, std::string_view comment, std::string_view name) {
    append_list(out, comment, name, TypeScriptName<E>::name, EnumNames<E>::names);
}

// Names the core lists without an enumeration, as a union type and the list.
template <class Names>
void append_name_type(std::string& out, std::string_view comment, std::string_view type, std::string_view list,
                      const Names& names) {
    out += "/** ";
    out += comment;
    out += " */\nexport type ";
    out += type;
    out += " =";
    for (std::string_view value : names) {
        out += "\n  | ";
        write_json_string(out, value);
    }
    out += ";\n";
    append_list(out, "The same, as a list in the core's order.", list, type, names);
    out += "\n";
}

// A name the core holds as text, or as an enumerator written by its name.
std::string_view name_of(std::string_view text) { return text; }
template <NamedEnum E>
std::string_view name_of(E value) {
    return enum_name(value);
}

// Each view key with the JSON value it holds, in the view's order: the page
// checks a reply against it before any view indexes into the world.
void append_view_description(std::string& out) {
    out += "export type JsonKind = \"number\" | \"string\" | \"boolean\" | \"array\" | \"object\";\n\n";
    out += "export interface FieldDescription<Key extends string> {\n"
           "  readonly key: Key;\n"
           "  readonly holds: JsonKind;\n"
           "  readonly nullable: boolean;\n"
           "  /** The core leaves the key out when it has nothing to show there. */\n"
           "  readonly optional: boolean;\n"
           "}\n\n";
    out += "/** The view's keys in the order the core writes them, each with the JSON value it holds. */\n";
    out += "export const WORLD_VIEW_FIELDS: readonly FieldDescription<keyof WorldView>[] = [\n";
    view_layout::for_each_field([&](const auto& field) {
        using Type = FieldType<std::remove_cvref_t<decltype(field)>>;
        out += "  { key: ";
        write_json_string(out, field.name);
        out += ", holds: ";
        write_json_string(out, json_kind<Type>());
        const bool optional = field.presence == Presence::OmittedWhenAbsent;
        out += IsOptional<Type>::value && !optional ? ", nullable: true" : ", nullable: false";
        out += optional ? ", optional: true },\n" : ", optional: false },\n";
    });
    out += "];\n\n";
}

void append_rules(std::string& out) {
    const World start = starting_world();
    const Catalog& built_in = catalog();
    append_constant(out, "Money in the world is counted in millionths of a dollar.", "MILLIONTHS_PER_DOLLAR",
                    kMicrosPerDollar);
    append_constant(out, "A new world's first campaign starts at this simulated second.", "FIRST_INCIDENT_SECONDS",
                    static_cast<long long>(kFirstAttackTick));
    append_constant(out, "How long a patch keeps its server in maintenance, in seconds.", "PATCH_SECONDS",
                    static_cast<long long>(kPatchSeconds));
    append_constant(out, "How long a clean restore keeps its server in maintenance, in seconds.", "RESTORE_SECONDS",
                    static_cast<long long>(kRestoreSeconds));
    append_constant(out, "What a clean restore costs, in whole dollars.", "RESTORE_FEE_DOLLARS", kRestoreFee);
    append_constant(out, "What segmenting the network costs, in whole dollars.", "SEGMENT_FEE_DOLLARS", kSegmentFee);
    append_constant(out, "The rack's size: the shop sells nothing once the world holds this many servers.",
                    "RACK_SLOTS", static_cast<long long>(kRackCapacity));
    append_constant(out, "A report's grade: an alert within this many seconds of the campaign's start is on par.",
                    "DETECT_PAR_SECONDS", static_cast<long long>(kDetectParSeconds));
    append_constant(out, "A report's grade: containment within this many seconds is on par.", "CONTAIN_PAR_SECONDS",
                    static_cast<long long>(kContainParSeconds));
    append_constant(out, "A report's grade: a perimeter stop this quick, before any access, is an A.",
                    "PERIMETER_PAR_SECONDS", static_cast<long long>(kPerimeterParSeconds));
    append_constant(out, "A report's grade: how many of the attack's early events its review lists.",
                    "MISSED_SIGNAL_LIMIT", static_cast<long long>(kMissedSignalLimit));
    append_constant(out, "The server a new world starts with, selected until the operator picks another.",
                    "STARTING_HOST", name_of(start.servers.front().id));
    append_constant(out, "The exercise offered first: the catalogue's first attack.", "STARTING_PRACTICE_KIND",
                    name_of(built_in.attacks.front().kind));
    append_constant(out, "A report's outcome when its campaign was contained.", "CONTAINED_OUTCOME", kContainedOutcome);
    append_names<RuleSet>(out, "Every rule set a new run can play by, in the core's order.", "RULE_SETS");
    append_constant(out, "The pace a new run keeps unless the operator chooses another.", "DEFAULT_PACE",
                    name_of(RunSettings{}.pace));
    append_names<Zone>(out, "Every network zone a server can stand in, in the core's order.", "ZONES");
    append_constant(out, "The zone of the public web tier, which outside addresses reach.", "PUBLIC_ZONE",
                    name_of(Zone::dmz));
    append_constant(out, "The user of the events the operator's own responses write.", "OPERATOR_USER", kOperatorUser);
    append_constant(out, "The user of the routine visits to the public services.", "VISITOR_USER", kVisitorUser);
}

// The rubric's rows, in the order the field guide states them: what each
// costs, the best grade it leaves, and its text with its figures.
void append_grading_rules(std::string& out) {
    out += "export interface GradingRuleText {\n"
           "  /** Letters the rule costs; 0 for a rule that earns an A. */\n"
           "  readonly letters: number;\n"
           "  /** The best grade left once the rule applies, or null. */\n"
           "  readonly best: string | null;\n"
           "  readonly text: string;\n"
           "}\n\n";
    out += "/** How a report is graded: one row per rule of the core's rubric, in its order. */\n";
    out += "export const GRADING_RULES: readonly GradingRuleText[] = [\n";
    for (const auto& row : grading_rules()) {
        out += "  { letters: " + std::to_string(row.letters) + ", best: ";
        if (row.best) {
            write_json_string(out, std::string_view(&*row.best, 1));
        } else {
            out += "null";
        }
        out += ", text: ";
        write_json_string(out, row.text);
        out += " },\n";
    }
    out += "];\n";
    append_constant(out, "A report's grade: a restore this long after the close still counts, in seconds.",
                    "RESTORE_GRACE_SECONDS", static_cast<long long>(kRestoreGraceSeconds));
}

// The escalation rules' figures and the titles of their threats' alerts.
void append_escalation_rules(std::string& out) {
    namespace rules = escalation_rules;
    append_constant(out, "Escalation: what a credential rotation costs, in whole dollars.",
                    "ESCALATION_ROTATION_FEE_DOLLARS", rules::kRotationFee);
    append_constant(out, "Escalation: what each megabyte an attacker transfers out costs, in whole dollars.",
                    "ESCALATION_BREACH_DOLLARS_PER_MEGABYTE", rules::kBreachDollarsPerMegabyte);
    append_constant(out, "Escalation: how often a completed campaign transfers again until contained, in seconds.",
                    "ESCALATION_REPEAT_TRANSFER_SECONDS", static_cast<long long>(rules::kRepeatTransferSeconds));
    append_constant(out, "Escalation: how soon after a threat the next campaign comes, when none is running, in seconds.",
                    "ESCALATION_CAMPAIGN_AFTER_THREAT_SECONDS",
                    static_cast<long long>(rules::kCampaignAfterThreatSeconds));
    append_constant(out, "Escalation: how long after an advisory its weakness may first be exploited, in seconds.",
                    "ESCALATION_EXPLOIT_AFTER_ADVISORY_SECONDS",
                    static_cast<long long>(rules::kExploitAfterAdvisorySeconds));
    append_constant(out, "Escalation: how many times longer every interval is at the calm pace.",
                    "ESCALATION_CALM_PACE_FACTOR", static_cast<long long>(rules::kCalmPaceFactor));
    append_names<Pace>(out, "Escalation: every pace a world can keep, in the core's order.", "PACES");
    append_constant(out, "Escalation: the alert of a security advisory, open until the host's patch completes.",
                    "ADVISORY_ALERT_TITLE", kAdvisoryAlertTitle);
    append_constant(out, "Escalation: the alert of a credential leak, open until the credential is rotated.",
                    "EXPOSURE_ALERT_TITLE", kExposureAlertTitle);
}

// The operator's actions as the core reads them: one object per action,
// tagged by its "type" and holding its one text field, so the page cannot
// send an action the core does not know or leave out its field. A practice
// names one of the catalogue's attacks, so its field holds an attack's kind.
void append_actions(std::string& out, std::string_view attack_kind) {
    out += "/** The operator's actions as the core reads them: one object tagged by \"type\", with the action's one text field. */\n";
    out += "export type Action =";
    for (std::size_t index = 0; index <= static_cast<std::size_t>(Action::kLastType); ++index) {
        const std::string_view type = action_type_name(static_cast<Action::Type>(index));
        const std::string_view field = action_field_name(type);
        out += "\n  | { type: ";
        write_json_string(out, type);
        if (!field.empty()) {
            out += "; ";
            out += field;
            out += ": ";
            out += static_cast<Action::Type>(index) == Action::Type::Practice ? attack_kind : "string";
        }
        out += " }";
    }
    out += ";\n\n";
}

}  // namespace

std::string typescript_module() {
    DeclarationWriter declarations;
    // The stored report, as the page names it where the review plays no part;
    // the view's reports (ShownReport) carry its keys and their review.
    declarations.type_of<IncidentReport>();
    declarations.type_of<WorldView>();
    // What a new run is started with: the `new_run` command's names.
    declarations.type_of<RuleSet>();
    // A server's "zone" holds one of these (the view writes it as text).
    declarations.type_of<Zone>();
    const std::string attack_kind = declarations.type_of<decltype(AttackSpec::kind)>();
    std::string out(kPreamble);
    out += declarations.text();
    append_actions(out, attack_kind);
    append_name_type(out, "The fields a query of the log language may filter on.", "QueryField", "QUERY_FIELDS",
                     kQueryFields);
    append_view_description(out);
    append_rules(out);
    append_grading_rules(out);
    append_escalation_rules(out);
    return out;
}

}  // namespace vantorr::page_contract
