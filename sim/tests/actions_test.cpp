/*
 * Drives defender actions through the same apply path the console uses and checks what each one
 * reads, refuses, writes, costs and changes. Helpers build a starting world and start maintenance
 * or a practice campaign directly; they also shape a campaign that holds a foothold on WEB-01.
 * JSON reading is tested on its own through read_action, while every other test sends an Action
 * through act as a defender decision from the local operator. Refusals compare the world's whole
 * JSON before and after the call. The last group checks the review that runs after each accepted
 * action and decides whether the running campaign is contained and closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions.hpp"
#include "authority.hpp"
#include "campaign.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;
using Prepare = std::function<void(World&)>;

// The largest u64 as a tick no clock reaches; tests use it to push the scheduled attack out of the
// way.
constexpr u64 kNever = std::numeric_limits<u64>::max();

// What the console does: a defender decision for the world's own network,
// from the local operator.
Status act(World& world, const Action& action) {
    // Wraps the action in a defender decision for the world's own network id from the local
    // operator. Every test therefore passes through the same checks a console request does.
    return apply(world, local_operator(), Decision{world.identity.network_id, Decision::Defend{action}});
}

Server& server(World& world, std::string_view id) {
    // Throws instead of returning null, so a misspelled fixture host stops the test with a message
    // rather than dereferencing nothing.
    Server* found = find_server(world, id);
    if (!found) throw std::logic_error("fixture has no server " + std::string(id));
    return *found;
}

// Pads the rack with storage servers up to kRackCapacity, which the refusal text gives as 8, so
// the next purchase meets the capacity check.
void fill_rack(World& world) {
    while (world.servers.size() < kRackCapacity) add_server(world, "storage");
}

void start_patch(World& world, std::string_view host) {
    // Writes the same state a Patch action leaves (tick + 12, kind "patch", as
    // PatchAndRestoreStartTheirMaintenance shows), but with no event, no charge and no review.
    server(world, host).maintenance_until = world.tick + 12;
    server(world, host).maintenance_kind = "patch";
}

void start_practice(World& world) {
    // Starts the campaign directly rather than through act, so no post-action review runs and a
    // containable campaign stays in place.
    if (!start_campaign(world, "brute_force")) throw std::logic_error("fixture campaign did not start");
}

// A brute-force campaign that got in on WEB-01 through the deployment
// identity (a session), and with `persistent` also installed startup
// persistence there. Started at tick 80; the world stands at tick 95.
World campaign_with_foothold(bool persistent) {
    // Starting the campaign at tick 80 and moving the world to 95 makes any containment here
    // report a time to contain of 15.
    World world = starting_world();
    world.tick = 80;
    start_practice(world);
    world.tick = 95;
    AttackCampaign& campaign = *world.campaign;
    // The stage follows the foothold: a session-only campaign sits at Execution, a persistent one
    // at Discovery.
    campaign.stage = persistent ? AttackStage::Discovery : AttackStage::Execution;
    const Access foothold{"WEB-01", "service", true, persistent};
    campaign.current_access = {foothold};
    campaign.affected_hosts = {"WEB-01"};
    campaign.persistence = persistent;
    // world.footholds is the world-wide list that Resume checks and DisableUser rewrites; the
    // campaign keeps its own copy in current_access.
    world.footholds = {foothold};
    return world;
}

Alert open_alert(u64 id, const char* host) {
    // An alert raised at tick 90 from the campaign's source address, for the closing step to
    // resolve.
    return Alert{id, 90, host, "192.0.2.41", "Authentication anomaly", "detail", "warning", false};
}

// ---- reading the console's JSON -------------------------------------------------

TEST(ReadAction, ReadsEveryTypeWithItsOneFieldAndIgnoresTheRest) {
    // Each row pairs raw console text with the Action it must become. Only the field named for the
    // action's type is read; every other key, of any JSON type, is ignored.
    struct Row {
        const char* why;
        const char* json;
        Action expected;
    };
    // Key order does not matter, and a "host" key on segment is dropped because segment reads no
    // field.
    const Row rows[] = {
        {"buy carries a service kind", R"({"type":"buy","kind":"database"})", {Type::Buy, "database"}},
        {"deploy carries a host", R"({"type":"deploy","host":"DB-01"})", {Type::Deploy, "DB-01"}},
        {"block_source carries source_ip", R"({"type":"block_source","source_ip":"1.2.3.4"})",
         {Type::BlockSource, "1.2.3.4"}},
        {"isolate", R"({"type":"isolate","host":"WEB-01"})", {Type::Isolate, "WEB-01"}},
        {"resume", R"({"type":"resume","host":"WEB-01"})", {Type::Resume, "WEB-01"}},
        {"rotate_credentials has no field", R"({"type":"rotate_credentials"})", {Type::RotateCredentials, ""}},
        {"disable_user has no field", R"({"type":"disable_user"})", {Type::DisableUser, ""}},
        {"enable_user has no field", R"({"type":"enable_user"})", {Type::EnableUser, ""}},
        {"patch", R"({"type":"patch","host":"WEB-01"})", {Type::Patch, "WEB-01"}},
        {"restore", R"({"type":"restore","host":"WEB-01"})", {Type::Restore, "WEB-01"}},
        {"segment has no field", R"({"type":"segment"})", {Type::Segment, ""}},
        {"pause has no field", R"({"type":"pause"})", {Type::Pause, ""}},
        {"practice carries an attack kind", R"({"type":"practice","kind":"web_compromise"})",
         {Type::Practice, "web_compromise"}},
        {"the tag may come last", R"({"kind":"web","type":"buy"})", {Type::Buy, "web"}},
        {"the tag may sit between unknown keys",
         R"({"note":{"a":[1,null]},"type":"restore","extra":7,"host":"WEB-01"})", {Type::Restore, "WEB-01"}},
        {"another action's field is just an unknown key", R"({"type":"segment","host":"WEB-01"})",
         {Type::Segment, ""}},
        {"a field-less action ignores a mistyped stray field", R"({"type":"pause","kind":5})", {Type::Pause, ""}},
        {"field text is taken as it is, not trimmed", R"({"type":"isolate","host":" WEB-01 "})",
         {Type::Isolate, " WEB-01 "}},
        {"an empty field text is still a text", R"({"type":"buy","kind":""})", {Type::Buy, ""}},
    };
    for (const auto& row : rows) {
        // Each row is a fixed, well-formed literal, so a parse throw here would point at a broken
        // row, not at read_action.
        const auto read = read_action(nlohmann::json::parse(row.json));
        ASSERT_TRUE(read.ok()) << row.why << ": " << read.error();
        EXPECT_EQ(read.value(), row.expected) << row.why;
    }
}

TEST(ReadAction, UnreadableBodiesFailWithOneClearLine) {
    // Each bad body yields one error line. The checks run in order: is it an object, is `type`
    // present, is it a string, is the type known, and is the action's own field present and a
    // string.
    struct Row {
        const char* why;
        nlohmann::json json;
        std::string error;
    };
    // Every unknown-type error ends with this list of accepted types.
    const std::string types =
        "expected one of buy, deploy, block_source, isolate, resume, rotate_credentials, disable_user, "
        "enable_user, patch, restore, segment, pause, practice";
    // The unknown type is echoed in quotes with control characters escaped, so "pa\nuse" comes
    // back on one line.
    const Row rows[] = {
        {"no type at all", nlohmann::json::object(), "missing field `type`"},
        {"a field but no type", {{"kind", "web"}}, "missing field `type`"},
        {"type is null", {{"type", nullptr}}, "field `type` must be a string"},
        {"type is a number", {{"type", 3}}, "field `type` must be a string"},
        {"type is an object", {{"type", {{"name", "buy"}}}}, "field `type` must be a string"},
        {"unknown type", {{"type", "teleport"}}, "unknown action type \"teleport\", " + types},
        {"types are case-sensitive", {{"type", "Buy"}, {"kind", "web"}}, "unknown action type \"Buy\", " + types},
        {"a line break in the type is escaped, not echoed", {{"type", "pa\nuse"}},
         "unknown action type \"pa\\nuse\", " + types},
        {"missing field", {{"type", "buy"}}, "missing field `kind` for action `buy`"},
        {"missing host", {{"type", "restore"}, {"kind", "WEB-01"}}, "missing field `host` for action `restore`"},
        {"field is a number", {{"type", "buy"}, {"kind", 7}}, "field `kind` must be a string"},
        {"field is null", {{"type", "isolate"}, {"host", nullptr}}, "field `host` must be a string"},
        {"field is an object", {{"type", "patch"}, {"host", {{"id", "WEB-01"}}}}, "field `host` must be a string"},
        {"field is an array", {{"type", "block_source"}, {"source_ip", nlohmann::json::array({"1.2.3.4"})}},
         "field `source_ip` must be a string"},
        {"body is an array", nlohmann::json::array({"buy", "web"}), "an action must be a JSON object"},
        {"body is a string", "buy", "an action must be a JSON object"},
        {"body is null", nullptr, "an action must be a JSON object"},
        {"body is a number", 42, "an action must be a JSON object"},
    };
    for (const auto& row : rows) {
        // The rows hold JSON values directly, including non-object bodies, so read_action sees
        // them with no parse step.
        const auto read = read_action(row.json);
        ASSERT_FALSE(read.ok()) << row.why;
        EXPECT_EQ(read.error(), row.error) << row.why;
    }
}

// A cut that falls inside a two-byte character drops the whole character. The echo ends after the
// 39 ASCII bytes plus a three-byte marker, and the message stays under 300 bytes however long the
// input is.
TEST(ReadAction, AHugeUnknownTypeIsShortenedOnACharacterBoundary) {
    // 39 ASCII bytes then "é" (two bytes) straddling the 40-byte cut.
    const std::string type = std::string(39, 'x') + "\xC3\xA9" + std::string(1 << 20, 'y');
    const auto read = read_action(nlohmann::json{{"type", type}});
    ASSERT_FALSE(read.ok());
    const std::string shown = "unknown action type \"" + std::string(39, 'x') + "\xE2\x80\xA6\", expected";
    EXPECT_EQ(read.error().substr(0, shown.size()), shown);
    EXPECT_LT(read.error().size(), 300u);
}

// ---- refusals -------------------------------------------------------------------------

struct Refusal {
    // A refusal row gives a change to make to the world first, the action to try, and the exact
    // error text expected.
    const char* why;
    Prepare setup;
    Action action;
    std::string text;
};

// Runs one refusal on a starting world at tick 30. Comparing the whole JSON before and after
// catches any partial change made before the refusal, such as a charge, an event or a review
// effect.
void expect_refused_without_change(const Refusal& row) {
    SCOPED_TRACE(row.why);
    World world = starting_world();
    world.tick = 30;
    row.setup(world);
    const std::string before = world_to_json(world);
    const Status result = act(world, row.action);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), row.text);
    EXPECT_EQ(world_to_json(world), before) << "a refusal changed the world";
}

TEST(ActionRefusals, EveryCheckAnswersItsTextInOrderAndChangesNothing) {
    const auto nothing = [](World&) {};
    const auto cash = [](i64 micros) { return [micros](World& w) { w.cash = micros; }; };
    const auto isolated = [](World& w) { server(w, "WEB-01").isolated = true; };
    // Where a row sets up two failing conditions at once, the expected text shows which check runs
    // first; for buy that is kind, then rack capacity, then cash.
    const Refusal rows[] = {
        // buy
        {"unknown service kind", nothing, {Type::Buy, "mainframe"}, "Unknown server type"},
        {"kinds are case-sensitive", nothing, {Type::Buy, "Web"}, "Unknown server type"},
        {"the kind is checked before the rack", fill_rack, {Type::Buy, "quantum"}, "Unknown server type"},
        {"a ninth server", fill_rack, {Type::Buy, "web"}, "Rack capacity reached (8 servers)."},
        {"the rack is checked before money",
         [](World& w) {
             fill_rack(w);
             // Zero cash would also refuse this purchase, so getting the capacity text proves the
             // rack is checked first.
             w.cash = 0;
         },
         {Type::Buy, "web"}, "Rack capacity reached (8 servers)."},
        {"one millionth short of a database", cash(149'999'999), {Type::Buy, "database"}, "Requires $150"},
        {"storage with negative cash", cash(-5), {Type::Buy, "storage"}, "Requires $120"},
        {"web with no cash", cash(0), {Type::Buy, "web"}, "Requires $90"},
        // deploy
        {"deploy an unknown host", nothing, {Type::Deploy, "WEB-99"}, "Unknown host"},
        {"hosts are case-sensitive", nothing, {Type::Deploy, "web-01"}, "Unknown host"},
        {"deploy twice", nothing, {Type::Deploy, "WEB-01"}, "Service already deployed"},
        // block_source
        {"not an address", nothing, {Type::BlockSource, "localhost"}, "Enter a valid source IPv4 address"},
        {"the address is validated before the rule list",
         [](World& w) { w.network.rules.push_back({"010.0.0.1", "*", "*", "deny"}); },
         {Type::BlockSource, "010.0.0.1"}, "Enter a valid source IPv4 address"},
        {"blocked already",
         [](World& w) { w.network.rules.push_back({"192.0.2.41", "*", "*", "deny"}); },
         {Type::BlockSource, "192.0.2.41"}, "Source already blocked"},
        {"a rule for the source counts whatever its other fields",
         [](World& w) { w.network.rules.push_back({"192.0.2.41", "WEB-01", "ssh", "allow"}); },
         {Type::BlockSource, "192.0.2.41"}, "Source already blocked"},
        // isolate
        {"isolate an unknown host", nothing, {Type::Isolate, "DB-01"}, "Unknown host"},
        {"isolate twice", isolated, {Type::Isolate, "WEB-01"}, "Host already isolated"},
        // resume
        {"resume an unknown host, even one named by a foothold",
         [](World& w) { w.footholds.push_back({"GHOST-01", "service", true, false}); },
         {Type::Resume, "GHOST-01"}, "Unknown host"},
        {"resume during maintenance", [](World& w) { start_patch(w, "WEB-01"); }, {Type::Resume, "WEB-01"},
         "Wait for maintenance to finish."},
        {"maintenance is checked before footholds",
         [](World& w) {
             start_patch(w, "WEB-01");
             // A foothold on WEB-01 would also block Resume, so the maintenance text shows
             // maintenance is checked first.
             w.footholds.push_back({"WEB-01", "service", false, true});
         },
         {Type::Resume, "WEB-01"}, "Wait for maintenance to finish."},
        {"a foothold left on the host, even a dead one",
         [](World& w) {
             w.servers[0].isolated = true;
             // This foothold has neither session nor persistence, yet any world foothold naming
             // the host is enough to refuse reconnecting it.
             w.footholds.push_back({"WEB-01", "service", false, false});
         },
         {Type::Resume, "WEB-01"}, "Recovery check failed: restore a clean backup before reconnecting this host."},
        // patch
        {"patch an unknown host", nothing, {Type::Patch, "STORE-01"}, "Unknown host"},
        {"maintenance is checked before the patched flag",
         [](World& w) {
             w.servers[0].patched = true;
             // The host is both already patched and under maintenance; the maintenance text wins.
             start_patch(w, "WEB-01");
         },
         {Type::Patch, "WEB-01"}, "Maintenance already running"},
        {"patch twice", [](World& w) { w.servers[0].patched = true; }, {Type::Patch, "WEB-01"},
         "Service is already patched"},
        // restore
        {"restore an unknown host", nothing, {Type::Restore, "WEB-02"}, "Unknown host"},
        {"an isolated host under a running patch",
         [&](World& w) {
             isolated(w);
             // Restore refuses any host with running maintenance, isolated or not, before it looks
             // at isolation.
             start_patch(w, "WEB-01");
         },
         {Type::Restore, "WEB-01"}, "Maintenance already running"},
        {"a running patch on a host that is not isolated", [](World& w) { start_patch(w, "WEB-01"); },
         {Type::Restore, "WEB-01"}, "Maintenance already running"},
        {"restore without isolating", nothing, {Type::Restore, "WEB-01"}, "Isolate the host before restoring."},
        {"isolation is checked before the backup", [](World& w) { w.servers[0].backup.clean = false; },
         {Type::Restore, "WEB-01"}, "Isolate the host before restoring."},
        {"the backup is checked before money",
         [&](World& w) {
             isolated(w);
             w.servers[0].backup.clean = false;
             // The host is isolated, so that check passes; the dirty backup is then reported ahead
             // of the empty cash.
             w.cash = 0;
         },
         {Type::Restore, "WEB-01"}, "No clean recovery point available"},
        {"one millionth short of the restore fee",
         [&](World& w) {
             isolated(w);
             // Cash is held in millionths of a dollar, so 19,999,999 is one millionth below the
             // $20 restore fee.
             w.cash = 19'999'999;
         },
         {Type::Restore, "WEB-01"}, "Requires $20"},
        // segment
        {"segment twice, even when broke",
         [](World& w) {
             w.network.segmented = true;
             // An already segmented network is reported even with no cash, so the segmented check
             // comes before the fee.
             w.cash = 0;
         },
         {Type::Segment, ""}, "Network already segmented"},
        {"one millionth short of the segmentation fee", cash(39'999'999), {Type::Segment, ""}, "Requires $40"},
        // practice
        {"a campaign is running", start_practice, {Type::Practice, "web_compromise"},
         "An exercise is already running. Investigate and contain it first."},
        {"the running campaign is checked before the kind", start_practice, {Type::Practice, "nope"},
         "An exercise is already running. Investigate and contain it first."},
        {"unknown exercise", nothing, {Type::Practice, "phishing"}, "Unknown exercise"},
        {"exercise kinds are case-sensitive", nothing, {Type::Practice, "Brute_force"}, "Unknown exercise"},
        {"the kind is checked before the targets", isolated, {Type::Practice, "phishing"}, "Unknown exercise"},
        {"no online DMZ server (and no generator draw)", isolated, {Type::Practice, "brute_force"},
         "Deploy and resume a web server first."},
        {"a DMZ server in maintenance is no target", [](World& w) { start_patch(w, "WEB-01"); },
         {Type::Practice, "brute_force"}, "Deploy and resume a web server first."},
        // no review after a refusal
        {"a refusal runs no review, so a containable campaign stays",
         [](World& w) {
             start_practice(w);
             // This deny rule for the campaign's source would let any review contain the campaign.
             // The refused Isolate must leave the campaign running, which shows refusals skip the
             // review.
             w.network.rules.push_back({"192.0.2.41", "*", "*", "deny"});
         },
         {Type::Isolate, "NOPE-01"}, "Unknown host"},
    };
    // Each row gets its own fresh world, so no row can affect another.
    for (const auto& row : rows) expect_refused_without_change(row);
}

// block_source accepts exactly four decimal octets 0-255 without leading
// zeros or any other character; the text is not trimmed.
TEST(BlockSource, AcceptsOnlyStrictDottedQuads) {
    // Each text goes through both is_strict_ipv4 and the BlockSource action, which must agree. An
    // invalid text leaves the world's JSON unchanged; a valid one adds exactly one deny rule from
    // that source to every destination and service.
    struct Row {
        const char* why;
        std::string text;
        bool valid;
    };
    const Row rows[] = {
        {"an ordinary address", "192.0.2.41", true},
        {"all zeros", "0.0.0.0", true},
        {"the longest form, 15 characters", "255.255.255.255", true},
        {"single digits", "1.2.3.4", true},
        {"a leading zero", "010.0.0.1", false},
        {"a leading zero in the last octet", "10.0.0.01", false},
        {"a doubled zero", "10.00.0.1", false},
        {"a leading space", " 10.0.0.1", false},
        {"a trailing space", "10.0.0.1 ", false},
        {"a trailing line break", "10.0.0.1\n", false},
        {"a space inside", "10.0. 0.1", false},
        {"an octet above 255", "256.0.0.1", false},
        {"a three-digit octet above 255", "10.0.0.999", false},
        {"a four-digit octet", "1000.0.0.1", false},
        {"five octets", "1.2.3.4.5", false},
        {"three octets", "1.2.3", false},
        {"a trailing dot", "1.2.3.4.", false},
        {"a leading dot", ".1.2.3.4", false},
        {"an empty octet", "1..2.3", false},
        {"empty", "", false},
        {"only dots", "...", false},
        {"a sign", "+1.2.3.4", false},
        {"a hexadecimal octet", "0x1.2.3.4", false},
        {"a prefix length", "1.2.3.4/24", false},
        {"commas", "1,2,3,4", false},
        {"overlong, 16 characters", "255.255.255.2555", false},
        {"an embedded NUL", std::string("1.2.3.4\0", 8), false},
        {"Arabic-Indic digits", "\xD9\xA1.2.3.4", false},
        {"fullwidth digits", "\xEF\xBC\x91.2.3.4", false},
        {"a superscript one", "\xC2\xB9.2.3.4", false},
        {"non-UTF-8 bytes", "10.0.0.\xFF", false},
        {"an overlong UTF-8 encoding of '1'", "\xC0\xB1.2.3.4", false},
        {"a megabyte of digits", std::string(1 << 20, '1'), false},
        {"a megabyte of dotted quads", [] {
             std::string huge;
             while (huge.size() < (1u << 20)) huge += "1.1.1.1.";
             return huge;
         }(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(is_strict_ipv4(row.text), row.valid);
        // A fresh world per row starts with no rules, so a valid row's rule list holds only its
        // own rule.
        World world = starting_world();
        const std::string before = world_to_json(world);
        const Status result = act(world, {Type::BlockSource, row.text});
        if (!row.valid) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), "Enter a valid source IPv4 address");
            EXPECT_EQ(world_to_json(world), before);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(world.network.rules, (std::vector<FirewallRule>{{row.text, "*", "*", "deny"}}));
    }
}

TEST(BlockSource, TheSecondBlockOfAnAddressIsRefused) {
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::BlockSource, "203.0.113.7"}).ok());
    ASSERT_TRUE(act(world, {Type::BlockSource, "203.0.113.8"}).ok());
    // A second, different address is accepted, but repeating the first is refused; the duplicate
    // check matches on the source address.
    const Status again = act(world, {Type::BlockSource, "203.0.113.7"});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Source already blocked");
    EXPECT_EQ(world.network.rules.size(), 2u);
}

// ---- effects ----------------------------------------------------------------------------

// The one security event each action writes (or that it writes none), with
// its exact fields; the event carries the next id and the current tick.
TEST(ActionEvents, EachActionWritesItsEventOrNone) {
    // Expected events are built with id and tick 0. The loop overwrites both with the next event
    // id read before the action and with tick 30.
    struct Row {
        const char* why;
        Prepare setup;
        Action action;
        std::optional<SecurityEvent> event;  // id and tick are checked separately
    };
    const auto nothing = [](World&) {};
    const auto isolated = [](World& w) { w.servers[0].isolated = true; };
    const auto event = [](EventKind kind, const char* host, const char* source, const char* destination,
                          const char* message) {
        return SecurityEvent{0, 0, kind, host, source, destination, "operator", message};
    };
    const Row rows[] = {
        {"deploy", [](World& w) { add_server(w, "database"); }, {Type::Deploy, "DB-01"},
         event(EventKind::SERVICE_STARTED, "DB-01", "127.0.0.1", "",
               "Service deployed; public or internal route follows its network zone.")},
        {"block_source", nothing, {Type::BlockSource, "203.0.113.7"},
         event(EventKind::SOURCE_BLOCKED, "FIREWALL", "203.0.113.7", "*",
               "Ingress source blocked. Existing host sessions and persistence are unaffected.")},
        {"isolate", nothing, {Type::Isolate, "WEB-01"},
         event(EventKind::HOST_ISOLATED, "WEB-01", "127.0.0.1", "",
               "All host network paths denied. Service revenue suspended; operating costs continue.")},
        {"resume", isolated, {Type::Resume, "WEB-01"},
         event(EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "",
               "Host reconnected after recovery checks. Service revenue resumed.")},
        {"resume of a host that is not isolated", nothing, {Type::Resume, "WEB-01"},
         event(EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "",
               "Host reconnected after recovery checks. Service revenue resumed.")},
        {"rotate_credentials", nothing, {Type::RotateCredentials, ""},
         event(EventKind::CREDENTIAL_ROTATED, "IDENTITY", "127.0.0.1", "",
               "Deployment credential rotated. Previously stolen versions invalid; existing sessions remain.")},
        {"disable_user", nothing, {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"disable_user names \"deploy\" whatever the user is called",
         [](World& w) { w.user.name = "ops"; }, {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"disabling a disabled user repeats the event", [](World& w) { w.user.enabled = false; },
         {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"patch (middle dot)", nothing, {Type::Patch, "WEB-01"},
         event(EventKind::SERVICE_STOPPED, "WEB-01", "127.0.0.1", "", "Patch started · 12 seconds service downtime")},
        {"restore (two middle dots)", isolated, {Type::Restore, "WEB-01"},
         event(EventKind::SERVICE_STOPPED, "WEB-01", "127.0.0.1", "", "Clean restore started · 15 seconds · $20")},
        {"segment (arrow)", nothing, {Type::Segment, ""},
         event(EventKind::NETWORK_SEGMENTED, "FIREWALL", "dmz", "internal",
               "DMZ → internal SSH denied. Application service routes remain available.")},
        {"buy writes nothing", nothing, {Type::Buy, "web"}, std::nullopt},
        {"enable_user writes nothing", [](World& w) { w.user.enabled = false; }, {Type::EnableUser, ""},
         std::nullopt},
        {"pause writes nothing", nothing, {Type::Pause, ""}, std::nullopt},
        {"practice writes nothing", nothing, {Type::Practice, "brute_force"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.tick = 30;
        row.setup(world);
        // The log and counter are copied so that actions writing no event can be shown to leave
        // both exactly as they were.
        const auto log_before = world.events;
        const u64 next_id = world.next_event;
        ASSERT_TRUE(act(world, row.action).ok());
        if (!row.event) {
            EXPECT_EQ(world.events, log_before);
            EXPECT_EQ(world.next_event, next_id);
            continue;
        }
        // An accepted action appends exactly one event, whose id is the old next_event, and the
        // counter then moves on by one.
        ASSERT_EQ(world.events.size(), log_before.size() + 1);
        SecurityEvent expected = *row.event;
        expected.id = next_id;
        expected.tick = 30;
        EXPECT_EQ(world.events.back(), expected);
        EXPECT_EQ(world.next_event, next_id + 1);
    }
}

TEST(ActionCosts, PricesAndFeesAreChargedExactly) {
    // Cash counts millionths of a dollar, so $90 is 90'000'000. Storage bought with 120'000'001
    // keeps 1 after its $120 charge.
    struct Row {
        const char* why;
        i64 cash;
        Prepare setup;
        Action action;
        i64 cash_after;
    };
    const auto nothing = [](World&) {};
    // Patch and isolate cost nothing, and isolate is accepted even with cash at −1.
    const Row rows[] = {
        {"web costs $90", 90'000'000, nothing, {Type::Buy, "web"}, 0},
        {"a database costs exactly $150", 150'000'000, nothing, {Type::Buy, "database"}, 0},
        {"storage costs $120, change kept to the millionth", 120'000'001, nothing, {Type::Buy, "storage"}, 1},
        {"restore costs $20", 20'000'000, [](World& w) { w.servers[0].isolated = true; }, {Type::Restore, "WEB-01"},
         0},
        {"segment with exactly $40", 40'000'000, nothing, {Type::Segment, ""}, 0},
        {"patch is free", 0, nothing, {Type::Patch, "WEB-01"}, 0},
        {"isolate is free even in debt", -1, nothing, {Type::Isolate, "WEB-01"}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.cash = row.cash;
        row.setup(world);
        ASSERT_TRUE(act(world, row.action).ok());
        EXPECT_EQ(world.cash, row.cash_after);
    }
}

TEST(ActionEffects, BuyAddsAnUndeployedServerThatDeployBringsOnline) {
    // Buying a database adds DB-01 as the second server, undeployed, and appends it to the user's
    // allowed hosts. Deploy then brings it up.
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::Buy, "database"}).ok());
    ASSERT_EQ(world.servers.size(), 2u);
    EXPECT_EQ(world.servers[1].id, "DB-01");
    EXPECT_FALSE(world.servers[1].deployed);
    EXPECT_EQ(world.user.allowed_hosts.back(), "DB-01");

    ASSERT_TRUE(act(world, {Type::Deploy, "DB-01"}).ok());
    EXPECT_TRUE(world.servers[1].deployed);
}

TEST(ActionEffects, IdentityActionsChangeTheCredentialAndSessionsOnly) {
    // The added DB-01 foothold belongs to no running campaign, so the test can show DisableUser
    // changes every foothold in the world list.
    World world = campaign_with_foothold(true);
    world.footholds.push_back({"DB-01", "service", true, false});  // a foothold of an earlier campaign

    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    // Two rotations from the starting credential give this value; rotating changes no foothold.
    EXPECT_EQ(world.user.credential, (Credential{3, false}));

    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());
    EXPECT_FALSE(world.user.enabled);
    // Disabling clears the session flag (third field) on every foothold but keeps persistence
    // (fourth). WEB-01 stays persistent, and DB-01 is left with neither.
    EXPECT_EQ(world.footholds,
              (std::vector<Access>{{"WEB-01", "service", false, true}, {"DB-01", "service", false, false}}));
    // The persistent WEB-01 foothold keeps the review from containing the campaign, whose own copy
    // of the foothold loses its session as well.
    ASSERT_TRUE(world.campaign);
    EXPECT_EQ(world.campaign->current_access, (std::vector<Access>{{"WEB-01", "service", false, true}}));

    ASSERT_TRUE(act(world, {Type::EnableUser, ""}).ok());
    EXPECT_TRUE(world.user.enabled);
    EXPECT_FALSE(world.footholds[0].session) << "enabling the user does not give sessions back";
}

TEST(ActionEffects, PatchAndRestoreStartTheirMaintenance) {
    World world = starting_world();
    // At tick 40 a patch runs 12 ticks, until 52, and a restore 15 ticks, until 55.
    world.tick = 40;
    ASSERT_TRUE(act(world, {Type::Patch, "WEB-01"}).ok());
    EXPECT_EQ(world.servers[0].maintenance_until, 52u);
    EXPECT_EQ(world.servers[0].maintenance_kind, "patch");
    EXPECT_FALSE(world.servers[0].patched) << "the clock sets it when the patch completes";

    add_server(world, "web");
    // Restore requires isolation, and starting it leaves the isolation flag set.
    world.servers[1].isolated = true;
    ASSERT_TRUE(act(world, {Type::Restore, "WEB-02"}).ok());
    EXPECT_EQ(world.servers[1].maintenance_until, 55u);
    EXPECT_EQ(world.servers[1].maintenance_kind, "restore");
    EXPECT_TRUE(world.servers[1].isolated);
}

TEST(ActionEffects, ResumeAndIsolateToggleOnlyTheIsolation) {
    // Isolate and Resume flip only the isolated flag; the server stays deployed throughout.
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::Isolate, "WEB-01"}).ok());
    EXPECT_TRUE(world.servers[0].isolated);
    ASSERT_TRUE(act(world, {Type::Resume, "WEB-01"}).ok());
    EXPECT_FALSE(world.servers[0].isolated);
    EXPECT_TRUE(world.servers[0].deployed);
}

TEST(Maintenance, APatchAtTick100HoldsTheHostThroughTick111) {
    // maintenance_until is 100 + 12 = 112, so ticks 100 through 111 all fall inside it. On each
    // one, Resume and Patch must both be refused and patched must stay false.
    World world = starting_world();
    world.tick = 100;
    world.next_attack_tick = kNever;  // keep the scheduled campaign out of the way
    ASSERT_TRUE(act(world, {Type::Patch, "WEB-01"}).ok());
    // tick() advances world.tick, so the loop ends once the clock reaches 112.
    while (world.tick < 112) {
        SCOPED_TRACE("tick " + std::to_string(world.tick));
        const Status resume = act(world, {Type::Resume, "WEB-01"});
        ASSERT_FALSE(resume.ok());
        EXPECT_EQ(resume.error(), "Wait for maintenance to finish.");
        const Status patch = act(world, {Type::Patch, "WEB-01"});
        ASSERT_FALSE(patch.ok());
        EXPECT_EQ(patch.error(), "Maintenance already running");
        EXPECT_FALSE(world.servers[0].patched);
        tick(world);
    }
    // Once the clock reaches 112 the patch is done: patched is set, the kind is cleared, Resume is
    // accepted and a new patch is refused.
    EXPECT_TRUE(world.servers[0].patched);
    EXPECT_EQ(world.servers[0].maintenance_kind, std::nullopt);
    EXPECT_TRUE(act(world, {Type::Resume, "WEB-01"}).ok());
    const Status again = act(world, {Type::Patch, "WEB-01"});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Service is already patched");
}

// Pause toggles the paused flag and writes no event of its own. So the one new event comes from
// the review that still runs after it and closes the campaign.
TEST(Pause, TwiceLeavesThePauseAsItWasAndEachCallRunsTheReview) {
    // The user was disabled behind the actions' back: the campaign's only
    // foothold is a dead session, so any review contains it.
    World world = campaign_with_foothold(false);
    world.user.enabled = false;
    const auto log_size = world.events.size();

    ASSERT_TRUE(act(world, {Type::Pause, ""}).ok());
    EXPECT_TRUE(world.paused);
    EXPECT_FALSE(world.campaign) << "the review after pause contained and closed the campaign";
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.events.size(), log_size + 1) << "only the CAMPAIGN_ENDED event";

    // A second Pause switches paused back off; the review runs again, but no campaign is left to
    // close.
    ASSERT_TRUE(act(world, {Type::Pause, ""}).ok());
    EXPECT_FALSE(world.paused);
}

// ---- the post-action review ----------------------------------------------------------------

TEST(ActionReview, DisablingTheUserContainsASessionOnlyCampaignAndClosesIt) {
    // Started at tick 80 and reviewed at 95, so time_to_contain is 15. The next attack is
    // scheduled 240 ticks after closing, at 335.
    World world = campaign_with_foothold(false);
    // Only WEB-01 is affected, yet both alerts, including the one on DB-01, must end resolved.
    world.alerts = {open_alert(5, "WEB-01"), open_alert(6, "DB-01")};
    const u64 id = world.campaign->id;

    // DisableUser kills the only session and nothing persists, so the review contains the campaign
    // inside this call.
    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());

    EXPECT_FALSE(world.campaign) << "a contained campaign is removed in the same call";
    ASSERT_EQ(world.reports.size(), 1u);
    const IncidentReport& report = world.reports[0];
    EXPECT_EQ(report.id, id);
    EXPECT_EQ(report.outcome, "Contained");
    EXPECT_EQ(report.time_to_contain, 15u);
    EXPECT_EQ(report.affected_hosts, std::vector<std::string>{"WEB-01"});
    for (const auto& alert : world.alerts) EXPECT_TRUE(alert.resolved) << "alert " << alert.id;
    ASSERT_GE(world.events.size(), 2u);
    // The action's event is written before the review closes the campaign, so USER_DISABLED
    // precedes CAMPAIGN_ENDED in the log. The report's timeline picks up both.
    EXPECT_EQ(world.events[world.events.size() - 2].event, EventKind::USER_DISABLED);
    EXPECT_EQ(world.events.back().event, EventKind::CAMPAIGN_ENDED);
    ASSERT_GE(report.timeline.size(), 2u);
    EXPECT_EQ(report.timeline[report.timeline.size() - 2].event, EventKind::USER_DISABLED)
        << "the timeline caught up with the action's own event";
    EXPECT_EQ(report.timeline.back().event, EventKind::CAMPAIGN_ENDED);
    EXPECT_EQ(world.next_attack_tick, 95u + 240u);
}

TEST(ActionReview, PersistenceOutlivesTheDisabledUser) {
    // The persistent foothold outlives the session, so the campaign stays open at Discovery with
    // no report. Its timeline already includes the disabling event.
    World world = campaign_with_foothold(true);
    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());
    ASSERT_TRUE(world.campaign);
    EXPECT_EQ(world.campaign->stage, AttackStage::Discovery);
    EXPECT_TRUE(world.reports.empty());
    ASSERT_FALSE(world.campaign->timeline.empty());
    EXPECT_EQ(world.campaign->timeline.back().event, EventKind::USER_DISABLED);
}

// Before the attacker holds a host, the review asks whether the campaign's
// source still reaches its target on the campaign's service.
TEST(ActionReview, CuttingThePerimeterContainsACampaignWithNoFoothold) {
    struct Row {
        const char* why;
        const char* kind;
        Action action;
        bool contained;
    };
    // Patching contains here, although maintenance holds a campaign that already has a foothold;
    // with no foothold, a host in maintenance is simply unreachable.
    const Row rows[] = {
        {"blocking the campaign's source", "brute_force", {Type::BlockSource, "192.0.2.41"}, true},
        {"blocking another source", "brute_force", {Type::BlockSource, "192.0.2.42"}, false},
        {"isolating the target", "web_compromise", {Type::Isolate, "WEB-01"}, true},
        {"patching the target takes it offline", "stolen_credential", {Type::Patch, "WEB-01"}, true},
        {"rotating the credential leaves the perimeter open", "brute_force", {Type::RotateCredentials, ""}, false},
        {"segmenting does not touch outside traffic", "web_compromise", {Type::Segment, ""}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.tick = 50;
        ASSERT_TRUE(act(world, {Type::Practice, row.kind}).ok());
        ASSERT_TRUE(world.campaign);
        ASSERT_EQ(world.campaign->source_ip, "192.0.2.41");
        ASSERT_TRUE(act(world, row.action).ok());
        EXPECT_EQ(!world.campaign, row.contained);
        if (!row.contained) continue;
        ASSERT_EQ(world.reports.size(), 1u);
        EXPECT_EQ(world.reports[0].outcome, "Contained");
        // rfind at position 0 checks that the root cause starts with "Attempted entry: ", the form
        // used when no access was established.
        EXPECT_EQ(world.reports[0].root_cause.rfind("Attempted entry: ", 0), 0u) << world.reports[0].root_cause;
        EXPECT_EQ(world.events.back().event, EventKind::CAMPAIGN_ENDED);
    }
}

TEST(ActionReview, PracticeAgainstABlockedSourceIsContainedAtOnce) {
    // With the source blocked first, the review after Practice finds it denied and closes the new
    // campaign in the same call.
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::BlockSource, "192.0.2.41"}).ok());
    ASSERT_TRUE(act(world, {Type::Practice, "brute_force"}).ok());
    EXPECT_FALSE(world.campaign);
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.reports[0].root_cause,
              "Attempted entry: Weak, reused deployment credential on an exposed SSH service. No access established.");
}

// Once the attacker holds hosts, a foothold keeps the campaign alive when its
// host is online and the foothold live, or when its host is being worked on
// (in maintenance, not isolated) whether the foothold is live or not.
TEST(ActionReview, FootholdsHoldTheCampaignOnlyOnUsableHosts) {
    // Each row changes one thing about the WEB-01 session-only foothold. RotateCredentials leaves
    // sessions in place, so its only part is to trigger the review.
    struct Row {
        const char* why;
        Prepare setup;
        bool held;
    };
    // The dead-session rows disable the user directly and leave the stored session flag true, so
    // the review goes by the user's state.
    const Row rows[] = {
        {"a live session on an online host", [](World&) {}, true},
        {"a dead session on an online host", [](World& w) { w.user.enabled = false; }, false},
        {"a dead session on a host in maintenance, not isolated",
         [](World& w) {
             w.user.enabled = false;
             start_patch(w, "WEB-01");
         },
         true},
        {"a live session on a host in maintenance and isolated",
         [](World& w) {
             // Isolation outweighs maintenance: a live session on an isolated host under patch
             // does not hold the campaign.
             w.servers[0].isolated = true;
             start_patch(w, "WEB-01");
         },
         false},
        {"a live session on an isolated host", [](World& w) { w.servers[0].isolated = true; }, false},
        {"a live session on an undeployed host", [](World& w) { w.servers[0].deployed = false; }, false},
        {"a foothold on a host that is gone",
         [](World& w) { w.campaign->current_access[0].host = "WEB-09"; }, false},
        {"no foothold left after a restore", [](World& w) { w.campaign->current_access.clear(); }, false},
        {"one usable foothold among dead ones",
         [](World& w) {
             // A second deployed web server with a live session keeps the campaign even though
             // WEB-01 is isolated.
             add_server(w, "web");
             w.servers[1].deployed = true;
             w.servers[0].isolated = true;
             w.campaign->current_access.push_back({"WEB-02", "service", true, false});
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = campaign_with_foothold(false);
        row.setup(world);
        ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
        EXPECT_EQ(world.campaign.has_value(), row.held);
        if (row.held) {
            // A held campaign stays at Execution; the review does not advance it.
            EXPECT_EQ(world.campaign->stage, AttackStage::Execution);
        }
    }
}

TEST(ActionReview, HoldsForMaintenanceWhereTheClockStepWouldContain) {
    // The review holds this campaign for the host under maintenance, but the next tick() uses the
    // stricter clock rule and contains it.
    World world = campaign_with_foothold(false);
    world.user.enabled = false;
    start_patch(world, "WEB-01");
    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    ASSERT_TRUE(world.campaign) << "the review counts the host under maintenance";

    tick(world);
    EXPECT_FALSE(world.campaign) << "the clock step counts only live footholds";
}

TEST(ActionReview, ACompletedCampaignCanStillBeContained) {
    // Marking the stage Complete and finishing files a "Data transferred" report. The review after
    // Isolate then contains the campaign, and the list keeps a single report.
    World world = campaign_with_foothold(false);
    world.campaign->stage = AttackStage::Complete;
    finish_campaign(world);
    ASSERT_EQ(world.reports.size(), 1u);
    ASSERT_EQ(world.reports[0].outcome, "Data transferred");

    ASSERT_TRUE(act(world, {Type::Isolate, "WEB-01"}).ok());
    EXPECT_FALSE(world.campaign);
    ASSERT_EQ(world.reports.size(), 1u) << "the contained report replaces the completed one";
    EXPECT_EQ(world.reports[0].outcome, "Contained");
}

}  // namespace
}  // namespace vantorr
