// Off-screen rendering: the view and screen a browser draws for, and its paints.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_HANDLER_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_HANDLER_CAPI_H_

#include "include/capi/cef_base_capi.h"
#include "include/capi/cef_browser_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_accessibility_handler_t cef_accessibility_handler_t;
typedef struct _cef_drag_data_t cef_drag_data_t;
typedef struct _cef_touch_handle_state_t cef_touch_handle_state_t;

// Connects a windowless browser to the program's own surface. The library asks for geometry
// through the get_ hooks, then delivers pixels through a paint hook. View coordinates are in
// density-independent units, while painted sizes are in physical pixels, so the two differ when
// the scale factor is not 1.
typedef struct _cef_render_handler_t {
    cef_base_ref_counted_t base;
    struct _cef_accessibility_handler_t*(CEF_CALLBACK* get_accessibility_handler)(
        struct _cef_render_handler_t* self);
    // Returning 0 says that no rectangle was supplied, and the library falls back on the view
    // rectangle.
    int(CEF_CALLBACK* get_root_screen_rect)(struct _cef_render_handler_t* self,
                                            struct _cef_browser_t* browser, cef_rect_t* rect);
    // Has no return value to signal failure, so rect must be filled with a nonempty size; layout
    // and painting depend on it.
    void(CEF_CALLBACK* get_view_rect)(struct _cef_render_handler_t* self,
                                      struct _cef_browser_t* browser, cef_rect_t* rect);
    // Turns a point in the view into a screen point, which the library needs to place things such
    // as menus. Return 1 only after writing both outputs.
    int(CEF_CALLBACK* get_screen_point)(struct _cef_render_handler_t* self,
                                        struct _cef_browser_t* browser, int viewX, int viewY,
                                        int* screenX, int* screenY);
    int(CEF_CALLBACK* get_screen_info)(struct _cef_render_handler_t* self,
                                       struct _cef_browser_t* browser,
                                       cef_screen_info_t* screen_info);
    // Concerns widgets such as an open select list, which are painted apart from the page.
    // on_popup_size gives their place, and the implementation draws them over the view.
    void(CEF_CALLBACK* on_popup_show)(struct _cef_render_handler_t* self,
                                      struct _cef_browser_t* browser, int show);
    void(CEF_CALLBACK* on_popup_size)(struct _cef_render_handler_t* self,
                                      struct _cef_browser_t* browser, const cef_rect_t* rect);
    // The buffer holds the whole image, four bytes a pixel from the top left, and is valid only
    // during the call. A view of 800 by 600 at scale 2 gives width 1600, height 1200 and 7,680,000
    // bytes.
    void(CEF_CALLBACK* on_paint)(struct _cef_render_handler_t* self, struct _cef_browser_t* browser,
                                 cef_paint_element_type_t type, size_t dirtyRectsCount,
                                 cef_rect_t const* dirtyRects, const void* buffer, int width,
                                 int height);
    // Used in place of on_paint when shared textures are enabled; the texture must be used or
    // copied before returning.
    void(CEF_CALLBACK* on_accelerated_paint)(struct _cef_render_handler_t* self,
                                             struct _cef_browser_t* browser,
                                             cef_paint_element_type_t type, size_t dirtyRectsCount,
                                             cef_rect_t const* dirtyRects,
                                             const cef_accelerated_paint_info_t* info);
    void(CEF_CALLBACK* get_touch_handle_size)(struct _cef_render_handler_t* self,
                                              struct _cef_browser_t* browser,
                                              cef_horizontal_alignment_t orientation,
                                              cef_size_t* size);
    void(CEF_CALLBACK* on_touch_handle_state_changed)(struct _cef_render_handler_t* self,
                                                      struct _cef_browser_t* browser,
                                                      const cef_touch_handle_state_t* state);
    // Returning 0 refuses the drag. After returning 1, the implementation must report the end of
    // the drag to the browser host.
    int(CEF_CALLBACK* start_dragging)(struct _cef_render_handler_t* self,
                                      struct _cef_browser_t* browser,
                                      struct _cef_drag_data_t* drag_data,
                                      cef_drag_operations_mask_t allowed_ops, int x, int y);
} cef_render_handler_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_RENDER_HANDLER_CAPI_H_
