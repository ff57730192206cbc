/*
 * Result<T> keeps the value at variant index 0 and the Failure at index 1, so ok() is only an
 * index test. Result<void> instead keeps a Failure with empty text plus a flag. The constructors
 * are implicit, which lets a function return either a T or fail(...) directly.
 */
#pragma once
// Failures are values: a refusal or an error is one human-readable line of text.
// `Result<T>` holds either a value or that text; `Status` is the value-less form.

#include <ostream>
#include <string>
#include <utility>
#include <variant>

namespace vantorr {

struct Failure {
    std::string text;
    bool operator==(const Failure&) const = default;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // value() on a failed Result throws std::bad_variant_access, and so does error() on a
    // successful one, so test ok() first.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    // The rvalue overload moves the value out, which lets a caller take ownership from a temporary
    // Result.
    T&& value() && { return std::get<0>(std::move(state_)); }

    const std::string& error() const { return std::get<1>(state_).text; }

private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), ok_(false) {}

    static Result success() { return Result(); }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return failure_.text; }

    // Compares both the flag and the text. Two successes are always equal, and two failures are
    // equal only when their texts match.
    bool operator==(const Result& other) const = default;

private:
    Failure failure_;
    bool ok_ = true;
};

using Status = Result<void>;

inline std::ostream& operator<<(std::ostream& out, const Status& status) {
    return out << (status.ok() ? std::string("ok") : "failure: " + status.error());
}

}  // namespace vantorr
