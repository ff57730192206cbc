#pragma once
// Whether the defender has contained a running campaign: one rule, asked by
// the clock step before each campaign step and by the review after each
// operator action. The two ask it differently on purpose; see
// ContainmentCheck.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// The service the campaign must reach its target on from outside: "https"
// for a web compromise, "ssh" for the identity attacks.
std::string_view perimeter_service(const AttackCampaign& campaign);

// Whether the campaign's source still reaches its target on that service.
bool perimeter_open(const World& world, const AttackCampaign& campaign);

// A foothold the attacker can work from right now: live, on an online server.
bool is_usable(const World& world, const Access& foothold);

enum class Containment {
    Holds,      // a usable foothold; before any foothold, always for the clock
                // step and while the way in is open for the review
    Paused,     // only hosts under maintenance, not isolated, keep the campaign
    Contained,  // nothing keeps it: the caller sets the stage to Contained
};

// Who asks, which decides what counts as keeping the campaign alive.
enum class ContainmentCheck {
    // The clock step, before the campaign takes a step. A campaign with no
    // foothold yet always Holds here: the step checks the perimeter itself,
    // only in the stages before entry, and writes the denial to the log. A
    // host under maintenance counts only with a live foothold on it, and then
    // Pauses the campaign; the clock asks again on the next tick, when the
    // maintenance may have ended or the foothold may have died.
    ClockStep,
    // The review straight after an operator's action. The action has written
    // its own event, so a closed perimeter contains a campaign with no
    // foothold at once, whatever its stage, with nothing more in the log. The
    // review cannot wait for a later tick: a campaign it does not contain now
    // is left to the clock steps. So it leaves open every campaign with a
    // foothold, live or not, on a host still being worked on (in maintenance,
    // not isolated), and lets the clock step decide once the work is done.
    ActionReview,
};

// The verdict on the world's campaign as it stands; changes nothing.
Containment check_containment(const World& world, const AttackCampaign& campaign, ContainmentCheck check);

}  // namespace vantorr
