// Script values of a renderer: contexts, functions backed by native handlers,
// objects and primitive values. Renderer thread only.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_V8_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_V8_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_frame_capi.h"
#include "include/capi/cef_task_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_basetime_t cef_basetime_t;
typedef struct _cef_task_runner_t cef_task_runner_t;
typedef struct _cef_v8_accessor_t cef_v8_accessor_t;
typedef struct _cef_v8_array_buffer_release_callback_t cef_v8_array_buffer_release_callback_t;
typedef struct _cef_v8_exception_t cef_v8_exception_t;
typedef struct _cef_v8_interceptor_t cef_v8_interceptor_t;

// Represents the script environment of one frame. Values belong to the context in which they were
// made, and creating objects or functions needs an entered context.
typedef struct _cef_v8_context_t {
    cef_base_ref_counted_t base;
    struct _cef_task_runner_t*(CEF_CALLBACK* get_task_runner)(struct _cef_v8_context_t* self);
    // Turns 0 once the underlying context is gone, so code that kept a context should test it
    // before entering.
    int(CEF_CALLBACK* is_valid)(struct _cef_v8_context_t* self);
    struct _cef_browser_t*(CEF_CALLBACK* get_browser)(struct _cef_v8_context_t* self);
    struct _cef_frame_t*(CEF_CALLBACK* get_frame)(struct _cef_v8_context_t* self);
    struct _cef_v8_value_t*(CEF_CALLBACK* get_global)(struct _cef_v8_context_t* self);
    // Each successful enter needs a matching exit on the same thread, also on error paths;
    // otherwise later script work runs in the wrong context.
    int(CEF_CALLBACK* enter)(struct _cef_v8_context_t* self);
    int(CEF_CALLBACK* exit)(struct _cef_v8_context_t* self);
    // Compares the underlying contexts, since two different wrapper pointers can stand for the
    // same one.
    int(CEF_CALLBACK* is_same)(struct _cef_v8_context_t* self, struct _cef_v8_context_t* that);
} cef_v8_context_t;

// Returns the context on top of the entered stack, with a reference for the caller to release.
// Inside a handler's execute it is the caller's context.
CEF_EXPORT cef_v8_context_t* cef_v8_context_get_current_context(void);

// Native code behind a script function. One handler can serve several functions, telling them
// apart by name.
typedef struct _cef_v8_handler_t {
    cef_base_ref_counted_t base;
    // Return 1 if the call was handled. Put the result in *retval, whose reference passes to the
    // library, or text in exception to throw a script error. Check argumentsCount before indexing
    // arguments, as scripts may pass too few, and release object and the argument values received.
    int(CEF_CALLBACK* execute)(struct _cef_v8_handler_t* self, const cef_string_t* name,
                               struct _cef_v8_value_t* object, size_t argumentsCount,
                               struct _cef_v8_value_t* const* arguments,
                               struct _cef_v8_value_t** retval, cef_string_t* exception);
} cef_v8_handler_t;

// Wraps a script value of any type. Test the type before reading, because a getter does not report
// a mismatch. Functions and arrays are objects too, so test for them before the general is_object.
typedef struct _cef_v8_value_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_undefined)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_null)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_bool)(struct _cef_v8_value_t* self);
    // The number tests overlap: 5 also passes is_double, while 1.5 fails is_int. Test is_int first
    // when the difference matters.
    int(CEF_CALLBACK* is_int)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_uint)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_double)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_date)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_string)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_object)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_array)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_array_buffer)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_function)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_promise)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_same)(struct _cef_v8_value_t* self, struct _cef_v8_value_t* that);
    int(CEF_CALLBACK* get_bool_value)(struct _cef_v8_value_t* self);
    int32_t(CEF_CALLBACK* get_int_value)(struct _cef_v8_value_t* self);
    uint32_t(CEF_CALLBACK* get_uint_value)(struct _cef_v8_value_t* self);
    double(CEF_CALLBACK* get_double_value)(struct _cef_v8_value_t* self);
    // Returns the structure by value; a forward declaration is enough to declare this pointer, but
    // calling it needs the full definition.
    cef_basetime_t(CEF_CALLBACK* get_date_value)(struct _cef_v8_value_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_string_value)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* is_user_created)(struct _cef_v8_value_t* self);
    // Exceptions raised by operations on this value are kept on it until clear_exception, or until
    // the next operation replaces them.
    int(CEF_CALLBACK* has_exception)(struct _cef_v8_value_t* self);
    struct _cef_v8_exception_t*(CEF_CALLBACK* get_exception)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* clear_exception)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* will_rethrow_exceptions)(struct _cef_v8_value_t* self);
    // With rethrow on, an exception also travels on to the calling script instead of only being
    // stored here.
    int(CEF_CALLBACK* set_rethrow_exceptions)(struct _cef_v8_value_t* self, int rethrow);
    int(CEF_CALLBACK* has_value_bykey)(struct _cef_v8_value_t* self, const cef_string_t* key);
    int(CEF_CALLBACK* has_value_byindex)(struct _cef_v8_value_t* self, int index);
    int(CEF_CALLBACK* delete_value_bykey)(struct _cef_v8_value_t* self, const cef_string_t* key);
    int(CEF_CALLBACK* delete_value_byindex)(struct _cef_v8_value_t* self, int index);
    // A missing property gives an undefined value, while null signals that the read itself failed.
    struct _cef_v8_value_t*(CEF_CALLBACK* get_value_bykey)(struct _cef_v8_value_t* self,
                                                           const cef_string_t* key);
    struct _cef_v8_value_t*(CEF_CALLBACK* get_value_byindex)(struct _cef_v8_value_t* self,
                                                             int index);
    int(CEF_CALLBACK* set_value_bykey)(struct _cef_v8_value_t* self, const cef_string_t* key,
                                       struct _cef_v8_value_t* value,
                                       cef_v8_propertyattribute_t attribute);
    int(CEF_CALLBACK* set_value_byindex)(struct _cef_v8_value_t* self, int index,
                                         struct _cef_v8_value_t* value);
    int(CEF_CALLBACK* set_value_byaccessor)(struct _cef_v8_value_t* self, const cef_string_t* key,
                                            cef_v8_propertyattribute_t attribute);
    // Appends to a list that the caller has allocated and must free.
    int(CEF_CALLBACK* get_keys)(struct _cef_v8_value_t* self, cef_string_list_t keys);
    // Attaches a native object to a script object made by this program; page-made objects refuse
    // it and return 0.
    int(CEF_CALLBACK* set_user_data)(struct _cef_v8_value_t* self,
                                     struct _cef_base_ref_counted_t* user_data);
    struct _cef_base_ref_counted_t*(CEF_CALLBACK* get_user_data)(struct _cef_v8_value_t* self);
    int(CEF_CALLBACK* get_externally_allocated_memory)(struct _cef_v8_value_t* self);
    // Tells the garbage collector about native memory held by an object. Add 4096 when allocating
    // and pass -4096 when freeing, so that the total returns to its earlier value.
    int(CEF_CALLBACK* adjust_externally_allocated_memory)(struct _cef_v8_value_t* self,
                                                          int change_in_bytes);
    int(CEF_CALLBACK* get_array_length)(struct _cef_v8_value_t* self);
    struct _cef_v8_array_buffer_release_callback_t*(
        CEF_CALLBACK* get_array_buffer_release_callback)(struct _cef_v8_value_t* self);
    // Detaches the memory from the buffer, after which scripts see a length of 0.
    int(CEF_CALLBACK* neuter_array_buffer)(struct _cef_v8_value_t* self);
    size_t(CEF_CALLBACK* get_array_buffer_byte_length)(struct _cef_v8_value_t* self);
    // Points into the buffer itself; use it with get_array_buffer_byte_length and do not keep it
    // past the buffer's life.
    void*(CEF_CALLBACK* get_array_buffer_data)(struct _cef_v8_value_t* self);
    cef_string_userfree_t(CEF_CALLBACK* get_function_name)(struct _cef_v8_value_t* self);
    // Null for functions not created through cef_v8_value_create_function.
    struct _cef_v8_handler_t*(CEF_CALLBACK* get_function_handler)(struct _cef_v8_value_t* self);
    // A null object makes the global object the receiver. The result is null when the call fails
    // or throws; has_exception on the function value tells whether it threw. References to object
    // and arguments pass to the library, so add one first to keep using them.
    struct _cef_v8_value_t*(CEF_CALLBACK* execute_function)(
        struct _cef_v8_value_t* self, struct _cef_v8_value_t* object, size_t argumentsCount,
        struct _cef_v8_value_t* const* arguments);
} cef_v8_value_t;

CEF_EXPORT cef_v8_value_t* cef_v8_value_create_undefined(void);

CEF_EXPORT cef_v8_value_t* cef_v8_value_create_null(void);

CEF_EXPORT cef_v8_value_t* cef_v8_value_create_bool(int value);

// Holds 32 bits only; larger whole numbers, such as millisecond timestamps, need the double form.
CEF_EXPORT cef_v8_value_t* cef_v8_value_create_int(int32_t value);

CEF_EXPORT cef_v8_value_t* cef_v8_value_create_double(double value);

CEF_EXPORT cef_v8_value_t* cef_v8_value_create_string(const cef_string_t* value);

// Both arguments may be null for a plain object. Call it with a context entered, as a new object
// needs one to belong to.
CEF_EXPORT cef_v8_value_t* cef_v8_value_create_object(cef_v8_accessor_t* accessor,
                                                      cef_v8_interceptor_t* interceptor);

// The function keeps a reference to handler, so the handler can outlive the code that created it
// and must not rely on that code's locals.
CEF_EXPORT cef_v8_value_t* cef_v8_value_create_function(const cef_string_t* name,
                                                        cef_v8_handler_t* handler);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_V8_CAPI_H_
