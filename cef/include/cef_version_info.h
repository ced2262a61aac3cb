// The version numbers of the CEF library in use.
#ifndef VELINOR_CEF_STANDIN_CEF_VERSION_INFO_H_
#define VELINOR_CEF_STANDIN_CEF_VERSION_INFO_H_

#include "include/cef_api_hash.h"
#include "include/internal/cef_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0..2: CEF major, minor, patch; 3: commit number; 4..7: Chromium major,
// minor, build, patch.
CEF_EXPORT int cef_version_info(int entry);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CEF_VERSION_INFO_H_
