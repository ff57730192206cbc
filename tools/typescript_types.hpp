#pragma once
// The TypeScript form of the core's C++ types, found by templates from the
// types themselves: a record is walked through its Schema field list, an
// enumeration through its EnumNames table, and what a field may hold
// (null, a list, one of some names) follows from its C++ type. So a view
// field, a record field or an enumerator added to the core reaches the page
// at the next build with no list here to update; only a new record or
// enumeration needs its TypeScript name below.

#include <concepts>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "enum_names.hpp"
#include "json_write.hpp"
#include "model.hpp"
#include "model_schema.hpp"
#include "run_settings.hpp"
#include "view.hpp"
#include "view_layout.hpp"
#include "zone.hpp"

namespace vantorr::page_contract {

// The name the page knows a record or an enumeration by. A record or an
// enumeration reached from the view without one here does not compile.
template <class T>
struct TypeScriptName;

#define VANTORR_TYPESCRIPT_NAME(Type) \
    template <>                        \
    struct TypeScriptName<Type> {      \
        static constexpr std::string_view name = #Type; \
    }
VANTORR_TYPESCRIPT_NAME(WorldView);
VANTORR_TYPESCRIPT_NAME(Server);
VANTORR_TYPESCRIPT_NAME(Backup);
VANTORR_TYPESCRIPT_NAME(Network);
VANTORR_TYPESCRIPT_NAME(FirewallRule);
VANTORR_TYPESCRIPT_NAME(User);
VANTORR_TYPESCRIPT_NAME(Credential);
VANTORR_TYPESCRIPT_NAME(SecurityEvent);
VANTORR_TYPESCRIPT_NAME(Alert);
VANTORR_TYPESCRIPT_NAME(IncidentReport);
VANTORR_TYPESCRIPT_NAME(ShownReport);
VANTORR_TYPESCRIPT_NAME(ReportReview);
VANTORR_TYPESCRIPT_NAME(MissedSignal);
VANTORR_TYPESCRIPT_NAME(ResponseTaken);
VANTORR_TYPESCRIPT_NAME(Catalog);
VANTORR_TYPESCRIPT_NAME(ServiceSpec);
VANTORR_TYPESCRIPT_NAME(AttackSpec);
VANTORR_TYPESCRIPT_NAME(DetectionRule);
VANTORR_TYPESCRIPT_NAME(EventKind);
VANTORR_TYPESCRIPT_NAME(CampaignKind);
VANTORR_TYPESCRIPT_NAME(EscalationView);
VANTORR_TYPESCRIPT_NAME(Pace);
VANTORR_TYPESCRIPT_NAME(AlertKind);
VANTORR_TYPESCRIPT_NAME(AlertNotice);
VANTORR_TYPESCRIPT_NAME(NoticeAnswer);
VANTORR_TYPESCRIPT_NAME(NoticeAction);
VANTORR_TYPESCRIPT_NAME(HostOffer);
VANTORR_TYPESCRIPT_NAME(RackOffers);
VANTORR_TYPESCRIPT_NAME(ServerEarnings);
VANTORR_TYPESCRIPT_NAME(RuleSet);
VANTORR_TYPESCRIPT_NAME(Zone);
#undef VANTORR_TYPESCRIPT_NAME

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Value = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

// The member type a field's member pointer points to.
template <class Pointer>
struct MemberType;
template <class Record, class Member>
struct MemberType<Member Record::*> {
    using Type = Member;
};
template <class Field>
using FieldType = typename MemberType<std::remove_cvref_t<decltype(Field::member)>>::Type;

// The JSON value a C++ type is written as: what the page's reply check
// expects at a key before the views may index into it.
template <class T>
constexpr std::string_view json_kind() {
    if constexpr (IsOptional<T>::value) {
        return json_kind<typename IsOptional<T>::Value>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::integral<T>) {
        return "number";
    } else if constexpr (std::is_same_v<T, std::string> || NamedEnum<T>) {
        return "string";
    } else if constexpr (IsVector<T>::value) {
        return "array";
    } else {
        static_assert(HasSchema<std::remove_cvref_t<std::remove_pointer_t<T>>>, "a view field of a type JSON cannot hold");
        return "object";
    }
}

// Writes each record and enumeration the page's types reach, once, after
// the ones it refers to, so the module reads from the leaves up.
class DeclarationWriter {
public:
    // The TypeScript type of a value of C++ type T, declaring what it names.
    template <class T>
    std::string type_of() {
        if constexpr (IsOptional<T>::value) {
            return type_of<typename IsOptional<T>::Value>() + " | null";
        } else if constexpr (std::is_same_v<T, bool>) {
            return "boolean";
        } else if constexpr (std::integral<T>) {
            // Money stays within ±(2^53 − 1) (money.hpp), and every count
            // and tick far below it: a JavaScript number holds them exactly.
            return "number";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "string";
        } else if constexpr (IsVector<T>::value) {
            const std::string element = type_of<typename IsVector<T>::Element>();
            return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
        } else if constexpr (std::is_pointer_v<T>) {
            // The view points at the shared catalogue and writes it whole.
            return type_of<std::remove_cvref_t<std::remove_pointer_t<T>>>();
        } else if constexpr (NamedEnum<T>) {
            declare_enum<T>();
            return std::string(TypeScriptName<T>::name);
        } else {
            declare_record<T>();
            return std::string(TypeScriptName<T>::name);
        }
    }

    template <NamedEnum E>
    void declare_enum() {
        if (!declared_.insert(TypeScriptName<E>::name).second) return;
        out_ += "export type ";
        out_ += TypeScriptName<E>::name;
        out_ += " =";
        for (std::string_view name : EnumNames<E>::names) {
            out_ += "\n  | ";
            write_json_string(out_, name);
        }
        out_ += ";\n\n";
    }

    template <HasSchema Record>
    void declare_record() {
        if (declared_.contains(TypeScriptName<Record>::name)) return;
        std::string body;
        std::apply([&](const auto&... fields) { (append_property(body, fields), ...); }, Schema<Record>::fields);
        // Declared by now unless a record refers to itself, which none does.
        declared_.insert(TypeScriptName<Record>::name);
        out_ += "export interface ";
        out_ += TypeScriptName<Record>::name;
        out_ += " {\n" + body + "}\n\n";
    }

    const std::string& text() const { return out_; }

private:
    // A key the core leaves out when it holds nothing is an optional property
    // (never null); every other optional value is written as null.
    template <class Field>
    void append_property(std::string& body, const Field& field) {
        using Type = FieldType<Field>;
        body += "  ";
        body += field.name;
        if constexpr (IsOptional<Type>::value) {
            if (field.presence == Presence::OmittedWhenAbsent) {
                body += "?: " + type_of<typename IsOptional<Type>::Value>() + ";\n";
                return;
            }
        }
        body += ": " + type_of<Type>() + ";\n";
    }

    std::string out_;
    std::set<std::string_view> declared_;
};

}  // namespace vantorr::page_contract
