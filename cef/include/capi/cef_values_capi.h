// List and dictionary values: message arguments and extra browser information.
#ifndef VELINOR_CEF_STANDIN_CAPI_CEF_VALUES_CAPI_H_
#define VELINOR_CEF_STANDIN_CAPI_CEF_VALUES_CAPI_H_

#include "include/capi/cef_base_capi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types this header only passes by pointer.
typedef struct _cef_binary_value_t cef_binary_value_t;
typedef struct _cef_value_t cef_value_t;

// A list here is a table of function pointers, called as `list->get_int(list, 0)`. The library
// fills the slots and clients reach them by offset, so adding, dropping or reordering a member on
// one side only makes calls land in the wrong slot.
typedef struct _cef_list_value_t {
    // Must stay the first member: a pointer to the list is then also a valid pointer to its
    // reference-count header.
    cef_base_ref_counted_t base;
    // Turns 0 when the data belonged to a containing value that has since been changed or
    // destroyed, even though the caller still holds a reference.
    int(CEF_CALLBACK* is_valid)(struct _cef_list_value_t* self);
    // Nonzero when the data sits inside another value; it says nothing about who holds references.
    int(CEF_CALLBACK* is_owned)(struct _cef_list_value_t* self);
    int(CEF_CALLBACK* is_read_only)(struct _cef_list_value_t* self);
    // Tests for shared underlying data, while `is_equal` compares contents, so a fresh copy is
    // equal but not the same. Both use up one reference to `that`; add one first if it is needed
    // afterwards.
    int(CEF_CALLBACK* is_same)(struct _cef_list_value_t* self, struct _cef_list_value_t* that);
    int(CEF_CALLBACK* is_equal)(struct _cef_list_value_t* self, struct _cef_list_value_t* that);
    // The copy is writable even when the source is read-only, and its one reference belongs to the
    // caller.
    struct _cef_list_value_t*(CEF_CALLBACK* copy)(struct _cef_list_value_t* self);
    // Growing fills the new places with null entries: going from 2 to 5 leaves indexes 2, 3 and 4
    // null.
    int(CEF_CALLBACK* set_size)(struct _cef_list_value_t* self, size_t size);
    size_t(CEF_CALLBACK* get_size)(struct _cef_list_value_t* self);
    int(CEF_CALLBACK* clear)(struct _cef_list_value_t* self);
    // Later entries move down by one, so removing index 1 of three puts the old index 2 at 1.
    // Loops that remove entries should run from the end.
    int(CEF_CALLBACK* remove)(struct _cef_list_value_t* self, size_t index);
    // Check this before a typed getter when the difference matters: `get_int` gives 0 both for a
    // stored 0 and for an entry of another type.
    cef_value_type_t(CEF_CALLBACK* get_type)(struct _cef_list_value_t* self, size_t index);
    struct _cef_value_t*(CEF_CALLBACK* get_value)(struct _cef_list_value_t* self, size_t index);
    int(CEF_CALLBACK* get_bool)(struct _cef_list_value_t* self, size_t index);
    int(CEF_CALLBACK* get_int)(struct _cef_list_value_t* self, size_t index);
    double(CEF_CALLBACK* get_double)(struct _cef_list_value_t* self, size_t index);
    // The result is a separate allocation that the caller frees with `cef_string_userfree_free`;
    // NULL can simply mean empty text.
    cef_string_userfree_t(CEF_CALLBACK* get_string)(struct _cef_list_value_t* self, size_t index);
    struct _cef_binary_value_t*(CEF_CALLBACK* get_binary)(struct _cef_list_value_t* self,
                                                          size_t index);
    // The result refers to the data inside the list, so writes through it change the list too. Its
    // reference still has to be released.
    struct _cef_dictionary_value_t*(CEF_CALLBACK* get_dictionary)(struct _cef_list_value_t* self,
                                                                  size_t index);
    struct _cef_list_value_t*(CEF_CALLBACK* get_list)(struct _cef_list_value_t* self, size_t index);
    int(CEF_CALLBACK* set_value)(struct _cef_list_value_t* self, size_t index,
                                 struct _cef_value_t* value);
    int(CEF_CALLBACK* set_null)(struct _cef_list_value_t* self, size_t index);
    int(CEF_CALLBACK* set_bool)(struct _cef_list_value_t* self, size_t index, int value);
    int(CEF_CALLBACK* set_int)(struct _cef_list_value_t* self, size_t index, int value);
    int(CEF_CALLBACK* set_double)(struct _cef_list_value_t* self, size_t index, double value);
    int(CEF_CALLBACK* set_string)(struct _cef_list_value_t* self, size_t index,
                                  const cef_string_t* value);
    int(CEF_CALLBACK* set_binary)(struct _cef_list_value_t* self, size_t index,
                                  struct _cef_binary_value_t* value);
    int(CEF_CALLBACK* set_dictionary)(struct _cef_list_value_t* self, size_t index,
                                      struct _cef_dictionary_value_t* value);
    // Uses up the caller's reference to `value`. A list not yet owned elsewhere is moved in and
    // the old pointer becomes invalid; one that is already owned gets copied.
    int(CEF_CALLBACK* set_list)(struct _cef_list_value_t* self, size_t index,
                                struct _cef_list_value_t* value);
} cef_list_value_t;

// Follows the list's pattern with string keys instead of indexes. There is no `set_size`, because
// setting a new key adds the entry.
typedef struct _cef_dictionary_value_t {
    cef_base_ref_counted_t base;
    int(CEF_CALLBACK* is_valid)(struct _cef_dictionary_value_t* self);
    int(CEF_CALLBACK* is_owned)(struct _cef_dictionary_value_t* self);
    // While this is nonzero the setters, `remove` and `clear` fail with 0; take a `copy` to edit.
    int(CEF_CALLBACK* is_read_only)(struct _cef_dictionary_value_t* self);
    int(CEF_CALLBACK* is_same)(struct _cef_dictionary_value_t* self,
                               struct _cef_dictionary_value_t* that);
    int(CEF_CALLBACK* is_equal)(struct _cef_dictionary_value_t* self,
                                struct _cef_dictionary_value_t* that);
    // Nonzero `exclude_empty_children` leaves out empty nested dictionaries and lists: {a: {}, b:
    // 1} copies as {b: 1}.
    struct _cef_dictionary_value_t*(CEF_CALLBACK* copy)(struct _cef_dictionary_value_t* self,
                                                        int exclude_empty_children);
    size_t(CEF_CALLBACK* get_size)(struct _cef_dictionary_value_t* self);
    int(CEF_CALLBACK* clear)(struct _cef_dictionary_value_t* self);
    // Tells a missing key from a stored false, 0 or empty string, which the typed getters cannot
    // do.
    int(CEF_CALLBACK* has_key)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    // `keys` is passed by value, so the caller must allocate the string list beforehand and free
    // it afterwards.
    int(CEF_CALLBACK* get_keys)(struct _cef_dictionary_value_t* self, cef_string_list_t keys);
    int(CEF_CALLBACK* remove)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    cef_value_type_t(CEF_CALLBACK* get_type)(struct _cef_dictionary_value_t* self,
                                             const cef_string_t* key);
    struct _cef_value_t*(CEF_CALLBACK* get_value)(struct _cef_dictionary_value_t* self,
                                                  const cef_string_t* key);
    int(CEF_CALLBACK* get_bool)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int(CEF_CALLBACK* get_int)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    double(CEF_CALLBACK* get_double)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    cef_string_userfree_t(CEF_CALLBACK* get_string)(struct _cef_dictionary_value_t* self,
                                                    const cef_string_t* key);
    struct _cef_binary_value_t*(CEF_CALLBACK* get_binary)(struct _cef_dictionary_value_t* self,
                                                          const cef_string_t* key);
    struct _cef_dictionary_value_t*(CEF_CALLBACK* get_dictionary)(
        struct _cef_dictionary_value_t* self, const cef_string_t* key);
    struct _cef_list_value_t*(CEF_CALLBACK* get_list)(struct _cef_dictionary_value_t* self,
                                                      const cef_string_t* key);
    int(CEF_CALLBACK* set_value)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                 struct _cef_value_t* value);
    int(CEF_CALLBACK* set_null)(struct _cef_dictionary_value_t* self, const cef_string_t* key);
    int(CEF_CALLBACK* set_bool)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                int value);
    int(CEF_CALLBACK* set_int)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                               int value);
    int(CEF_CALLBACK* set_double)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                  double value);
    // `key` and `value` are plain strings without reference counts, so both remain the caller's to
    // clear.
    int(CEF_CALLBACK* set_string)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                  const cef_string_t* value);
    int(CEF_CALLBACK* set_binary)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                  struct _cef_binary_value_t* value);
    int(CEF_CALLBACK* set_dictionary)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                      struct _cef_dictionary_value_t* value);
    int(CEF_CALLBACK* set_list)(struct _cef_dictionary_value_t* self, const cef_string_t* key,
                                struct _cef_list_value_t* value);
} cef_dictionary_value_t;

// The new list is empty and carries one reference for the caller, to be released or given away,
// for example through `set_list`.
CEF_EXPORT cef_list_value_t* cef_list_value_create(void);

CEF_EXPORT cef_dictionary_value_t* cef_dictionary_value_create(void);

#ifdef __cplusplus
}
#endif

#endif  // VELINOR_CEF_STANDIN_CAPI_CEF_VALUES_CAPI_H_
