#pragma once
// The console page's contract with the core, as one TypeScript module: the
// view's types, the description the page checks a reply against, the actions
// the core reads, the names the page chooses among or compares with (rule
// sets, paces, zones, query fields, the operator's and visitors' users, a
// contained report's outcome) and the rule figures the page shows (fees,
// durations, the rack's size, the first attack, the starting selection).
// Generated from the core at each build, so a figure, a name or a view
// field changed in the core is one edit.

#include <string>

namespace vantorr::page_contract {

// The module's whole text.
std::string typescript_module();

}  // namespace vantorr::page_contract
