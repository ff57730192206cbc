#pragma once
// The JSON form of the after-action review's records (assessment.hpp), in
// the same declared-once style as the model's records: the view's writers
// and the page's generated contract walk these lists.

#include <tuple>

#include "assessment.hpp"
#include "model_schema.hpp"

namespace vantorr {

template <>
struct Schema<MissedSignal> {
    static constexpr auto fields = std::tuple{
        field("seconds_in", &MissedSignal::seconds_in),
        field("event", &MissedSignal::event),
        field("host", &MissedSignal::host),
        field("source_ip", &MissedSignal::source_ip),
        field("message", &MissedSignal::message),
        field("query", &MissedSignal::query),
        field("matches", &MissedSignal::matches),
    };
};

template <>
struct Schema<ResponseTaken> {
    static constexpr auto fields = std::tuple{
        field("seconds_in", &ResponseTaken::seconds_in),
        field("host", &ResponseTaken::host),
        field("summary", &ResponseTaken::summary),
    };
};

template <>
struct Schema<ReportReview> {
    static constexpr auto fields = std::tuple{
        field("grade", &ReportReview::grade),
        field("reasons", &ReportReview::reasons),
        field("missed_signals", &ReportReview::missed_signals),
        field("responses", &ReportReview::responses),
        field("acted_on", &ReportReview::acted_on),
    };
};

}  // namespace vantorr
