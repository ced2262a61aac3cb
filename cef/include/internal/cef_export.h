// Linkage and calling convention of the CEF C API: CEF_EXPORT marks the
// functions the library provides, CEF_CALLBACK the slots of its structures.
#ifndef VELINOR_CEF_STANDIN_INTERNAL_CEF_EXPORT_H_
#define VELINOR_CEF_STANDIN_INTERNAL_CEF_EXPORT_H_

#if defined(_WIN32)
#define CEF_CALLBACK __stdcall
#else
#define CEF_CALLBACK
#endif

#if defined(_MSC_VER)
#define CEF_EXPORT
#else
#define CEF_EXPORT __attribute__((visibility("default")))
#endif

#endif  // VELINOR_CEF_STANDIN_INTERNAL_CEF_EXPORT_H_
