#include <pthread.h>

#include "base/worker_thread.h"

namespace crv {

void set_current_thread_name(const std::string& name) {
    // Linux limits thread names to 15 bytes plus the terminator.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace crv
