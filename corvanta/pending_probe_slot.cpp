#include "corvanta/probe.h"

namespace crv::corvanta {

void PendingProbeSlot::store(cef_cpp::Ref<cef_urlrequest_t> request) {
    std::lock_guard lock(m_mutex);
    std::swap(m_request, request);
    // The earlier request is released after the lock, by `request`'s destructor.
}

void PendingProbeSlot::clear() { store({}); }

bool PendingProbeSlot::cancel_pending() {
    cef_cpp::Ref<cef_urlrequest_t> pending;
    {
        std::lock_guard lock(m_mutex);
        std::swap(pending, m_request);
    }
    if (!pending) {
        return false;
    }
    pending->cancel(pending.get());
    return true;
}

}  // namespace crv::corvanta
