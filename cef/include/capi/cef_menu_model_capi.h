// The entries of a menu, in display order, edited by index or command id.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_MENU_MODEL_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_MENU_MODEL_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Edits a menu through function pointers that take the model itself as first argument. Many
// operations come in pairs: the plain form finds an entry by command id, and the _at form by its
// zero-based position. Ids stay with their entries, but positions shift whenever something is
// inserted or removed before them, so an index kept across an edit may name another entry.
// Submenus are models of the same type, which makes the menu a tree. The order of the pointers is
// part of the binary interface and must match the library's.
typedef struct _cef_menu_model_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_sub_menu)(struct _cef_menu_model_t* self);
    int(CEF_CALLBACK* clear)(struct _cef_menu_model_t* self);
    size_t(CEF_CALLBACK* get_count)(struct _cef_menu_model_t* self);
    // A separator gets no command id from the caller, so it has to be addressed later by position.
    int(CEF_CALLBACK* add_separator)(struct _cef_menu_model_t* self);
    int(CEF_CALLBACK* add_item)(struct _cef_menu_model_t* self, int command_id,
                                const cef_string_t* label);
    int(CEF_CALLBACK* add_check_item)(struct _cef_menu_model_t* self, int command_id,
                                      const cef_string_t* label);
    // Radio items that share a group_id exclude one another: checking one clears the others in
    // that group.
    int(CEF_CALLBACK* add_radio_item)(struct _cef_menu_model_t* self, int command_id,
                                      const cef_string_t* label, int group_id);
    // Returns the new, empty submenu with a reference that the caller must release once it has
    // filled it.
    struct _cef_menu_model_t*(CEF_CALLBACK* add_sub_menu)(struct _cef_menu_model_t* self,
                                                          int command_id,
                                                          const cef_string_t* label);
    // Inserting at index 1 in a menu of three moves the old entries 1 and 2 to 2 and 3.
    int(CEF_CALLBACK* insert_separator_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* insert_item_at)(struct _cef_menu_model_t* self, size_t index, int command_id,
                                      const cef_string_t* label);
    int(CEF_CALLBACK* insert_check_item_at)(struct _cef_menu_model_t* self, size_t index,
                                            int command_id, const cef_string_t* label);
    int(CEF_CALLBACK* insert_radio_item_at)(struct _cef_menu_model_t* self, size_t index,
                                            int command_id, const cef_string_t* label,
                                            int group_id);
    struct _cef_menu_model_t*(CEF_CALLBACK* insert_sub_menu_at)(struct _cef_menu_model_t* self,
                                                                size_t index, int command_id,
                                                                const cef_string_t* label);
    int(CEF_CALLBACK* remove)(struct _cef_menu_model_t* self, int command_id);
    // Later entries move down by one, so a loop that removes several should run from the last
    // index to 0. Going upwards, removing 0 turns the old 1 into 0 and the loop skips it.
    int(CEF_CALLBACK* remove_at)(struct _cef_menu_model_t* self, size_t index);
    // Returns -1 when no entry has the id, so test the result before converting it to the size_t
    // that the _at forms take; -1 would become a huge index.
    int(CEF_CALLBACK* get_index_of)(struct _cef_menu_model_t* self, int command_id);
    int(CEF_CALLBACK* get_command_id_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* set_command_id_at)(struct _cef_menu_model_t* self, size_t index,
                                         int command_id);
    // The returned string belongs to the caller, who frees it with cef_string_userfree_free.
    cef_string_userfree_t(CEF_CALLBACK* get_label)(struct _cef_menu_model_t* self, int command_id);
    cef_string_userfree_t(CEF_CALLBACK* get_label_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* set_label)(struct _cef_menu_model_t* self, int command_id,
                                 const cef_string_t* label);
    int(CEF_CALLBACK* set_label_at)(struct _cef_menu_model_t* self, size_t index,
                                    const cef_string_t* label);
    cef_menu_item_type_t(CEF_CALLBACK* get_type)(struct _cef_menu_model_t* self, int command_id);
    cef_menu_item_type_t(CEF_CALLBACK* get_type_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* get_group_id)(struct _cef_menu_model_t* self, int command_id);
    int(CEF_CALLBACK* get_group_id_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* set_group_id)(struct _cef_menu_model_t* self, int command_id, int group_id);
    int(CEF_CALLBACK* set_group_id_at)(struct _cef_menu_model_t* self, size_t index, int group_id);
    struct _cef_menu_model_t*(CEF_CALLBACK* get_sub_menu)(struct _cef_menu_model_t* self,
                                                          int command_id);
    struct _cef_menu_model_t*(CEF_CALLBACK* get_sub_menu_at)(struct _cef_menu_model_t* self,
                                                             size_t index);
    int(CEF_CALLBACK* is_visible)(struct _cef_menu_model_t* self, int command_id);
    int(CEF_CALLBACK* is_visible_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* set_visible)(struct _cef_menu_model_t* self, int command_id, int visible);
    int(CEF_CALLBACK* set_visible_at)(struct _cef_menu_model_t* self, size_t index, int visible);
    int(CEF_CALLBACK* is_enabled)(struct _cef_menu_model_t* self, int command_id);
    int(CEF_CALLBACK* is_enabled_at)(struct _cef_menu_model_t* self, size_t index);
    int(CEF_CALLBACK* set_enabled)(struct _cef_menu_model_t* self, int command_id, int enabled);
    int(CEF_CALLBACK* set_enabled_at)(struct _cef_menu_model_t* self, size_t index, int enabled);
} cef_menu_model_t;

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_MENU_MODEL_CAPI_H_
