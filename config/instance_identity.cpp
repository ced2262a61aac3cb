#include "config/instance_identity.h"

#include "config/instance_file.h"
#include "config/paths.h"
#include "logging/logging.h"

namespace crv::config {

namespace {

std::string load_identity() {
    // On a first start the directory does not exist yet; without it the
    // identity would not be stored, and a second start with the same
    // directory would not find the first.
    create_config_dir();
    InstanceIdLoad loaded = load_or_create_instance_id(instance_file());
    if (const auto& unusable = loaded.unusable) {
        if (unusable->kept_as) {
            CRV_WARN("Main", "{} holds no instance identity; it was kept as {} and a new identity was made",
                     unusable->path, *unusable->kept_as);
        } else {
            CRV_WARN("Main",
                     "{} holds no instance identity and could not be moved aside; this run's identity is not saved",
                     unusable->path);
        }
    }
    return std::move(loaded.identity);
}

}  // namespace

std::string instance_identity() {
    // Initialized once; callers that arrive meanwhile wait for it.
    static const std::string identity = load_identity();
    return identity;
}

}  // namespace crv::config
