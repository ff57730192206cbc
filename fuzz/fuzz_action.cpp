// Any bytes the console's "act" command could carry: text that is not JSON is
// refused before decoding; JSON of any shape must decode to an action or an
// error text, never crash.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "actions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return 0;
    const auto action = vantorr::read_action(json);
    if (!action.ok() && action.error().empty()) std::abort();
    return 0;
}
