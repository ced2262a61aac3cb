/* Stands in for libmpv's DLL in the Windows tests: the real one is supplied
 * when the program is installed and cannot run here. Every call behaves as
 * if no player could be made, so code that needs a player finds none. */
#include <mpv/client.h>

#include <stddef.h>

/* Shared by every call to mpv_wait_event. It is static because the caller receives a pointer to
   it, and that must stay valid after the return. */
static mpv_event no_event = {MPV_EVENT_NONE, 0, 0, NULL};

/* NULL is how mpv reports that no handle could be made, so a caller that checks it stops here. */
mpv_handle* mpv_create(void) { return NULL; }
int mpv_initialize(mpv_handle* ctx) { (void)ctx; return MPV_ERROR_UNINITIALIZED; }
void mpv_terminate_destroy(mpv_handle* ctx) { (void)ctx; }
/* One literal answers for every code, so the result is never NULL and must not be freed. */
const char* mpv_error_string(int error) { (void)error; return "no player in this build"; }
void mpv_free(void* data) { (void)data; }
void mpv_free_node_contents(mpv_node* node) { (void)node; }
int mpv_set_option(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    (void)ctx, (void)name, (void)format, (void)data;
    /* mpv's error codes are negative, so the usual "less than zero" check sees a failure. */
    return MPV_ERROR_UNINITIALIZED;
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    (void)ctx, (void)name, (void)data;
    return MPV_ERROR_UNINITIALIZED;
}
/* The callback is dropped and never runs. */
void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d) { (void)ctx, (void)cb, (void)d; }
int mpv_request_log_messages(mpv_handle* ctx, const char* min_level) {
    (void)ctx, (void)min_level;
    return MPV_ERROR_UNINITIALIZED;
}
int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format) {
    (void)mpv, (void)reply_userdata, (void)name, (void)format;
    /* Nothing is registered, so no property change follows. */
    return MPV_ERROR_UNINITIALIZED;
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    (void)ctx, (void)name, (void)format, (void)data;
    /* The caller's data is left unwritten; only the result tells that there is no value. */
    return MPV_ERROR_UNINITIALIZED;
}
/* NULL means no value, and leaves the caller nothing to free. */
char* mpv_get_property_string(mpv_handle* ctx, const char* name) { (void)ctx, (void)name; return NULL; }
int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format,
                           void* data) {
    (void)ctx, (void)reply_userdata, (void)name, (void)format, (void)data;
    return MPV_ERROR_UNINITIALIZED;
}
int mpv_command(mpv_handle* ctx, const char** args) { (void)ctx, (void)args; return MPV_ERROR_UNINITIALIZED; }
int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args) {
    (void)ctx, (void)reply_userdata, (void)args;
    /* No reply event comes later either, since the wait below only ever yields no_event. */
    return MPV_ERROR_UNINITIALIZED;
}
/* Returns at once whatever the timeout, so a loop that counts on this call to pause would spin. */
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) { (void)ctx, (void)timeout; return &no_event; }
void mpv_wakeup(mpv_handle* ctx) { (void)ctx; }
