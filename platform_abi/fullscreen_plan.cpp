#include "platform_abi/fullscreen_plan.h"

namespace crv::platform_abi {

FullscreenPlan plan_fullscreen(const FullscreenFacts& facts) {
    FullscreenPlan plan;
    plan.maximized_before = facts.maximized_before;
    if (!facts.toggle && facts.on == facts.player_fullscreen) {
        // Already there: a freeze left over from a request whose size change
        // never came would blank the main layer for good.
        plan.end_freeze = facts.frozen && facts.frameless == facts.on;
        return plan;
    }
    const bool restore_maximized = !facts.on && facts.maximized_before;
    plan.maximized_before = facts.on && facts.zoomed;
    // A minimised window has no size to wait for.
    plan.freeze = !facts.iconic;

    const PlayerRequest cycle{PlayerRequest::Kind::CycleFullscreen, {}, false};
    if (facts.on) {
        plan.requests.push_back({PlayerRequest::Kind::Flag, "window-minimized", false});
        plan.requests.push_back(facts.toggle ? cycle : PlayerRequest{PlayerRequest::Kind::Flag, "fullscreen", true});
    } else {
        plan.requests.push_back(facts.toggle ? cycle : PlayerRequest{PlayerRequest::Kind::Flag, "fullscreen", false});
        if (restore_maximized) {
            plan.requests.push_back({PlayerRequest::Kind::Flag, "window-maximized", true});
        }
    }
    return plan;
}

void send_player_requests(const std::vector<PlayerRequest>& requests, const ProgramLinks& links) {
    for (const PlayerRequest& request : requests) {
        if (request.kind == PlayerRequest::Kind::CycleFullscreen) {
            if (links.cycle_fullscreen) {
                links.cycle_fullscreen();
            }
        } else if (links.set_player_flag) {
            links.set_player_flag(request.property, request.value);
        }
    }
}

}  // namespace crv::platform_abi
