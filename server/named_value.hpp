#pragma once
// A name and its value, as a request carries them: a header line or a query
// parameter (decoded by the engine). Kept in the order they were sent.

#include <string>

namespace vantorr::web {

struct NamedValue {
    std::string name;
    std::string value;
    bool operator==(const NamedValue&) const = default;
};

}  // namespace vantorr::web
