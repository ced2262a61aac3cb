// The API version handshake. A client declares the CEF API version it was
// built for with `cef_api_hash(CEF_API_VERSION, 0)` before any other call;
// this stand-in implements version 15000 only.
#ifndef VELINOR_CEF_STANDIN_CEF_API_HASH_H_
#define VELINOR_CEF_STANDIN_CEF_API_HASH_H_

#include "include/internal/cef_export.h"

#if !defined(CEF_API_VERSION)
#error Define CEF_API_VERSION (the build passes -DCEF_API_VERSION=15000)
#elif CEF_API_VERSION != 15000
#error This CEF stand-in provides API version 15000 only
#endif

// Compile-time tests of "which API version introduced or dropped this".
#define CEF_API_ADDED(v) (CEF_API_VERSION >= (v))
#define CEF_API_REMOVED(v) (CEF_API_VERSION < (v))
#define CEF_API_RANGE(va, vr) (CEF_API_ADDED(va) && CEF_API_REMOVED(vr))

#ifdef __cplusplus
extern "C" {
#endif

// entry 0: the hash of API `version` (NULL when the library does not provide
// that version); 1: the platform hash; 2: the commit hash of the library.
CEF_EXPORT const char* cef_api_hash(int version, int entry);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CEF_API_HASH_H_
