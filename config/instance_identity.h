// The identity of the configuration directory: a random key created on first
// use and kept in "instance.json", so that every process started with the
// same configuration directory shares it. The single-instance channel is
// named after it.
#pragma once

#include <string>

namespace crv::config {

// The identity text: 1 to 64 characters of A-Z, a-z, 0-9, '-' and '_'.
// Computed on the first call (creating the configuration directory, then
// reading, else creating "instance.json" in it) and cached for the life of
// the process; callers on other threads wait for the first. Never fails on
// file trouble (a broken file is moved aside and reported); stops the
// process when the system has no random source.
std::string instance_identity();

}  // namespace crv::config
