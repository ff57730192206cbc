/*
 * Holds the service and attack catalogue as JSON text and parses it into a Catalog on the first
 * call to catalog(); service_spec and attack_spec search that parsed copy. The pointers they
 * return point into a function-local static, so they stay valid for the rest of the program.
 */
#include "catalog.hpp"

#include <cstdio>
#include <cstdlib>

#include "json_read.hpp"

namespace vantorr {

const std::string_view kCatalogJson = R"({"services":[)"
    R"({"kind":"web","name":"Web hosting","prefix":"WEB","zone":"dmz","price":90,"revenue_per_min":12,"cost_per_min":2,"port":443},)"
    R"({"kind":"database","name":"Database","prefix":"DB","zone":"internal","price":150,"revenue_per_min":24,"cost_per_min":6,"port":5432},)"
    R"({"kind":"storage","name":"Object storage","prefix":"STORE","zone":"internal","price":120,"revenue_per_min":18,"cost_per_min":4,"port":9000}],)"
    R"("attacks":[)"
    R"({"kind":"brute_force","name":"Password guessing","attacker_id":"packet-rat","stage_seconds":8},)"
    R"({"kind":"stolen_credential","name":"Reused deployment credential","attacker_id":"grey-market","stage_seconds":10},)"
    R"({"kind":"web_compromise","name":"Unpatched web service","attacker_id":"night-shift","stage_seconds":12}]})";

namespace {

// Any parse or model-read failure ends the program, so catalog() never hands out a partial
// catalogue.
Catalog parse_builtin_catalog() {
    auto document = parse_json_text(kCatalogJson);
    if (document) {
        auto parsed = read_model<Catalog>(document.value());
        if (parsed) return std::move(parsed).value();
    }
    std::fputs("valid bundled catalog\n", stderr);
    std::abort();
}

}  // namespace

const Catalog& catalog() {
    // A function-local static is initialised once, even when first calls run concurrently, under
    // the C++ rules for such statics.
    static const Catalog parsed = parse_builtin_catalog();
    return parsed;
}

const ServiceSpec* service_spec(std::string_view kind) {
    for (const auto& service : catalog().services) {
        if (service.kind == kind) return &service;
    }
    return nullptr;
}

// A linear search in which the first entry of the kind wins.
const AttackSpec* attack_spec(CampaignKind kind) {
    for (const auto& attack : catalog().attacks) {
        if (attack.kind == kind) return &attack;
    }
    return nullptr;
}

}  // namespace vantorr
