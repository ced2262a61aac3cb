// Version queries. `cef_api_hash(version, 0)` declares the API version the
// program is written against and must be the first call in every process.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// entry 0: the API hash for `version` (and fixes the version);
// entry 1: the platform hash; entry 2: the commit hash of this build.
// Returns a static string, or NULL for an unknown entry.
const char* cef_api_hash(int version, int entry);

// entry 0..2: CEF major, minor, patch; 3: commit number;
// 4..7: Chromium major, minor, build, patch. Other entries give 0.
int cef_version_info(int entry);

#ifdef __cplusplus
}
#endif
