#include "config/instance_identity.h"

#include "config/instance_file.h"
#include "config/paths.h"

namespace crv::config {

std::string instance_identity() {
    // Initialized once; callers that arrive meanwhile wait for it.
    static const std::string identity = load_or_create_instance_id(instance_file());
    return identity;
}

}  // namespace crv::config
