#include "config/instance_identity.h"

#include <mutex>

#include "config/instance_file.h"
#include "config/paths.h"

namespace crv::config {

std::string instance_identity() {
    static std::once_flag once;
    static std::string* identity = nullptr;  // written once under `once`, then only read
    std::call_once(once, [] { identity = new std::string(load_or_create_instance_id(instance_file())); });
    return *identity;
}

}  // namespace crv::config
