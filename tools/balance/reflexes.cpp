#include "reflexes.hpp"

namespace vantorr::balance {

Reflexes::Reflexes(ReactionTime reaction, u64 seed)
    // xorshift must never hold 0; any other start value is as good.
    : reaction_(reaction), state_(seed * 0x9E3779B97F4A7C15ull | 1) {}

u64 Reflexes::draw_delay() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    const u64 span = reaction_.slowest - reaction_.fastest + 1;
    return reaction_.fastest + state_ % span;
}

std::vector<Wish> Reflexes::due(const std::vector<Wish>& wishes, u64 tick) {
    std::map<std::string, Noticed> still_wished;
    std::vector<Wish> ready;
    for (const auto& wish : wishes) {
        if (still_wished.contains(wish.key)) continue;  // said twice in one look
        const auto known = noticed_.find(wish.key);
        const Noticed noticed = known != noticed_.end() ? known->second : Noticed{tick + draw_delay(), false};
        still_wished.emplace(wish.key, noticed);
        if (!noticed.done && tick >= noticed.act_at) ready.push_back(wish);
    }
    // A wish missing from this look is forgotten: if it comes back, it is
    // noticed afresh and waits a new reaction time.
    noticed_ = std::move(still_wished);
    return ready;
}

void Reflexes::done(const std::string& key) {
    if (const auto found = noticed_.find(key); found != noticed_.end()) found->second.done = true;
}

}  // namespace vantorr::balance
