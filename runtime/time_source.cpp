#include "time_source.hpp"

#include <thread>

namespace vantorr {

namespace {

class SteadyTimeSource final : public TimeSource {
public:
    TimePoint now() override { return Clock::now(); }
    void sleep_until(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
};

}  // namespace

std::shared_ptr<TimeSource> steady_time_source() { return std::make_shared<SteadyTimeSource>(); }

}  // namespace vantorr
