#pragma once
// What a check of a request says: it passed, or it refused the request with
// an HTTP status and the one-line text the client is sent as {"error": text}.
// Reads like the core's Status: a value that is ok when the check passed.

#include <ostream>
#include <string>
#include <utility>

namespace vantorr::web {

// A refused request: the HTTP status and the one-line text sent as {"error": text}.
struct Refusal {
    int status = 403;
    std::string error;
    bool operator==(const Refusal&) const = default;
};

class [[nodiscard]] Checked {
public:
    Checked() = default;  // passed
    Checked(Refusal refusal) : refusal_(std::move(refusal)), ok_(false) {}

    static Checked passed() { return Checked(); }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Only when !ok().
    const Refusal& refusal() const { return refusal_; }

    bool operator==(const Checked&) const = default;

private:
    Refusal refusal_;
    bool ok_ = true;
};

inline std::ostream& operator<<(std::ostream& out, const Checked& checked) {
    if (checked.ok()) return out << "passed";
    return out << "refused " << checked.refusal().status << ": " << checked.refusal().error;
}

}  // namespace vantorr::web
