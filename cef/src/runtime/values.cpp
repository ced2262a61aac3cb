// List and dictionary values.
#include <string>

#include "cef/cpp/cef_cpp.h"
#include "cef/src/runtime/value_store.h"

namespace cef_runtime {

namespace {

// Turns a C string into a map key. A null pointer and a string without a buffer both give the
// empty string, so the dictionary calls treat them as one and the same key. The text is taken by
// its length, so a zero character inside it stays part of the key.
std::u16string key_of(const cef_string_t* key) {
    if (key == nullptr || key->str == nullptr) {
        return {};
    }
    return {key->str, key->length};
}

// Works with the two deep_copy overloads: a nested list or dictionary is rebuilt by them, anything
// else is copied by the variant itself. Without the two branches, copying the variant would only
// copy the shared_ptr, and the copy would still share its children with the source.
Value copy_value(const Value& value) {
    if (const auto* dict = std::get_if<std::shared_ptr<DictData>>(&value)) {
        return deep_copy(**dict);
    }
    if (const auto* list = std::get_if<std::shared_ptr<ListData>>(&value)) {
        return deep_copy(**list);
    }
    return value;
}

// Relies on the order of the alternatives in Value: moving one there means renumbering the cases
// here. Null stands for "no such item" and gives VTYPE_INVALID, while an item that exists but
// holds nothing gives VTYPE_NULL.
cef_value_type_t type_of(const Value* value) {
    if (value == nullptr) {
        return VTYPE_INVALID;
    }
    switch (value->index()) {
        case 0: return VTYPE_NULL;
        case 1: return VTYPE_BOOL;
        case 2: return VTYPE_INT;
        case 3: return VTYPE_DOUBLE;
        case 4: return VTYPE_STRING;
        case 5: return VTYPE_DICTIONARY;
        default: return VTYPE_LIST;
    }
}

// Matches the exact stored type and converts nothing, so get_int on an item holding 2.5 returns 0
// and not 2. A missing item and an item of another type both come back as null, and each getter
// turns that into its default.
template <typename T>
const T* get(const Value* value) {
    return value == nullptr ? nullptr : std::get_if<T>(value);
}

// Returns null for a missing item or one that is not a string, but an allocated empty string for a
// stored empty one. The caller owns the result and frees it with cef_string_userfree_free.
cef_string_userfree_t string_of(const Value* value) {
    const auto* text = get<std::u16string>(value);
    if (text == nullptr) {
        return nullptr;
    }
    cef_string_userfree_t out = cef_string_userfree_alloc();
    // The last argument asks for a copy of the characters, so the result stays good after the item
    // is changed or removed.
    cef_string_utf16_set(text->data(), text->size(), out, 1);
    return out;
}

// A null string is stored as an empty string, so the item's type becomes VTYPE_STRING and not
// VTYPE_NULL.
Value string_value(const cef_string_t* value) { return key_of(value); }

// Removes the empty lists and dictionaries of `dict`, a dictionary emptied
// by the removal included.
void drop_empty_children(DictData& dict) {
    std::erase_if(dict.items, [](auto& entry) {
        if (auto* child = std::get_if<std::shared_ptr<DictData>>(&entry.second)) {
            // Goes down before testing for emptiness: in {a: {b: {}}} the inner call removes b,
            // which leaves a empty, so a goes as well and the result is {}.
            drop_empty_children(**child);
            return (*child)->items.empty();
        }
        // Lists are tested but not entered, so a list holding one empty dictionary has size 1 and
        // stays as it is.
        const auto* list = std::get_if<std::shared_ptr<ListData>>(&entry.second);
        return list != nullptr && (*list)->items.empty();
    });
}

// The value a setter stores for a child handle: a copy of its contents.
template <typename Handle>
Value child_value(Handle* handle) {
    Value stored;
    if constexpr (std::is_same_v<Handle, cef_list_value_t>) {
        stored = deep_copy(*list_data(handle));
    } else {
        stored = deep_copy(*dictionary_data(handle));
    }
    // The setters take over the caller's reference to the child. It is dropped only after the
    // copy, since this handle may be the last owner of the storage being read.
    cef_cpp::release(handle);
    return stored;
}

// A handle that fills the C struct's function table with captureless lambdas, which reach their
// storage through `of`. Several handles may share one ListData: get_list and get_dictionary wrap
// the stored child itself, so an edit through the child shows in the parent. The setters store
// copies, so later edits to the handle passed in do not. Each handle holds a share of its storage
// and outlives the parent it came from.
class ListValue : public cef_cpp::RefCounted<cef_list_value_t> {
public:
    explicit ListValue(std::shared_ptr<ListData> data) : m_data(std::move(data)) {
        api.is_valid = [](cef_list_value_t*) { return 1; };
        api.copy = [](cef_list_value_t* s) { return wrap_list(deep_copy(*of(s))); };
        api.set_size = [](cef_list_value_t* s, size_t size) {
            // Growing adds null items at the end, shrinking drops the last ones.
            of(s)->items.resize(size);
            return 1;
        };
        api.get_size = [](cef_list_value_t* s) { return of(s)->items.size(); };
        api.clear = [](cef_list_value_t* s) {
            of(s)->items.clear();
            return 1;
        };
        api.remove = [](cef_list_value_t* s, size_t index) {
            auto& items = of(s)->items;
            if (index >= items.size()) {
                return 0;
            }
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
            return 1;
        };
        api.get_type = [](cef_list_value_t* s, size_t i) { return type_of(at(s, i)); };
        api.get_bool = [](cef_list_value_t* s, size_t i) {
            const bool* v = get<bool>(at(s, i));
            return v != nullptr && *v ? 1 : 0;
        };
        api.get_int = [](cef_list_value_t* s, size_t i) {
            const int* v = get<int>(at(s, i));
            return v != nullptr ? *v : 0;
        };
        api.get_double = [](cef_list_value_t* s, size_t i) {
            const double* v = get<double>(at(s, i));
            return v != nullptr ? *v : 0.0;
        };
        api.get_string = [](cef_list_value_t* s, size_t i) { return string_of(at(s, i)); };
        api.get_dictionary = [](cef_list_value_t* s, size_t i) -> cef_dictionary_value_t* {
            const auto* v = get<std::shared_ptr<DictData>>(at(s, i));
            return v != nullptr ? wrap_dictionary(*v) : nullptr;
        };
        api.get_list = [](cef_list_value_t* s, size_t i) -> cef_list_value_t* {
            const auto* v = get<std::shared_ptr<ListData>>(at(s, i));
            return v != nullptr ? wrap_list(*v) : nullptr;
        };
        api.set_null = [](cef_list_value_t* s, size_t i) { return put(s, i, Value{}); };
        // The comparison makes the argument a bool. Passing the int as it comes would store an
        // int, and get_bool would then return 0 for it.
        api.set_bool = [](cef_list_value_t* s, size_t i, int v) { return put(s, i, v != 0); };
        api.set_int = [](cef_list_value_t* s, size_t i, int v) { return put(s, i, v); };
        api.set_double = [](cef_list_value_t* s, size_t i, double v) { return put(s, i, v); };
        api.set_string = [](cef_list_value_t* s, size_t i, const cef_string_t* v) {
            return put(s, i, string_value(v));
        };
        api.set_dictionary = [](cef_list_value_t* s, size_t i, cef_dictionary_value_t* v) {
            // child_value copies the child before put touches the items, so setting a list into
            // itself stores a snapshot of it and makes no cycle.
            return v == nullptr ? 0 : put(s, i, child_value(v));
        };
        api.set_list = [](cef_list_value_t* s, size_t i, cef_list_value_t* v) {
            return v == nullptr ? 0 : put(s, i, child_value(v));
        };
    }

    static ListData* of(cef_list_value_t* s) { return cef_cpp::self<ListValue>(s)->m_data.get(); }
    std::shared_ptr<ListData> m_data;

private:
    // The pointer leads into the vector and holds only until the next change to the list, so the
    // getters use it at once.
    static const Value* at(cef_list_value_t* s, size_t index) {
        const auto& items = of(s)->items;
        return index < items.size() ? &items[index] : nullptr;
    }
    static int put(cef_list_value_t* s, size_t index, Value value) {
        auto& items = of(s)->items;
        if (index >= items.size()) {
            // Writing past the end fills the gap with nulls: setting index 3 of an empty list
            // gives four items, of which 0 to 2 are null.
            items.resize(index + 1);
        }
        items[index] = std::move(value);
        return 1;
    }
};

// The same scheme as ListValue, with items found by key. Child handles from the getters share the
// stored storage, and the setters store copies.
class DictionaryValue : public cef_cpp::RefCounted<cef_dictionary_value_t> {
public:
    using Api = cef_dictionary_value_t;
    using Key = const cef_string_t*;

    explicit DictionaryValue(std::shared_ptr<DictData> data) : m_data(std::move(data)) {
        api.is_valid = [](Api*) { return 1; };
        api.copy = [](Api* s, int exclude_empty_children) {
            auto copy = deep_copy(*of(s));
            if (exclude_empty_children != 0) {
                // Works on the fresh copy, so the source keeps its empty children.
                drop_empty_children(*copy);
            }
            return wrap_dictionary(std::move(copy));
        };
        api.get_size = [](Api* s) { return of(s)->items.size(); };
        api.clear = [](Api* s) {
            of(s)->items.clear();
            return 1;
        };
        api.has_key = [](Api* s, Key k) { return of(s)->items.contains(key_of(k)) ? 1 : 0; };
        api.remove = [](Api* s, Key k) { return of(s)->items.erase(key_of(k)) > 0 ? 1 : 0; };
        api.get_type = [](Api* s, Key k) { return type_of(at(s, k)); };
        api.get_bool = [](Api* s, Key k) {
            const bool* v = get<bool>(at(s, k));
            return v != nullptr && *v ? 1 : 0;
        };
        api.get_int = [](Api* s, Key k) {
            const int* v = get<int>(at(s, k));
            return v != nullptr ? *v : 0;
        };
        api.get_double = [](Api* s, Key k) {
            const double* v = get<double>(at(s, k));
            return v != nullptr ? *v : 0.0;
        };
        api.get_string = [](Api* s, Key k) { return string_of(at(s, k)); };
        api.get_dictionary = [](Api* s, Key k) -> Api* {
            const auto* v = get<std::shared_ptr<DictData>>(at(s, k));
            return v != nullptr ? wrap_dictionary(*v) : nullptr;
        };
        api.get_list = [](Api* s, Key k) -> cef_list_value_t* {
            const auto* v = get<std::shared_ptr<ListData>>(at(s, k));
            return v != nullptr ? wrap_list(*v) : nullptr;
        };
        // The key stays present with a null value: has_key then returns 1 and get_type VTYPE_NULL,
        // where an absent key gives 0 and VTYPE_INVALID.
        api.set_null = [](Api* s, Key k) { return put(s, k, Value{}); };
        api.set_bool = [](Api* s, Key k, int v) { return put(s, k, v != 0); };
        api.set_int = [](Api* s, Key k, int v) { return put(s, k, v); };
        api.set_double = [](Api* s, Key k, double v) { return put(s, k, v); };
        api.set_string = [](Api* s, Key k, const cef_string_t* v) {
            return put(s, k, string_value(v));
        };
        api.set_dictionary = [](Api* s, Key k, Api* v) {
            return v == nullptr ? 0 : put(s, k, child_value(v));
        };
        api.set_list = [](Api* s, Key k, cef_list_value_t* v) {
            return v == nullptr ? 0 : put(s, k, child_value(v));
        };
    }

    static DictData* of(Api* s) { return cef_cpp::self<DictionaryValue>(s)->m_data.get(); }
    std::shared_ptr<DictData> m_data;

private:
    static const Value* at(Api* s, Key key) {
        const auto& items = of(s)->items;
        const auto found = items.find(key_of(key));
        return found != items.end() ? &found->second : nullptr;
    }
    static int put(Api* s, Key key, Value value) {
        // Adds the key or replaces its value. A child handle given out earlier for a replaced
        // value keeps the old storage, now apart from this dictionary.
        of(s)->items[key_of(key)] = std::move(value);
        return 1;
    }
};

}  // namespace

// Calls itself through copy_value for each nested level. It ends because the setters store copies,
// so a list built through them cannot contain itself.
std::shared_ptr<ListData> deep_copy(const ListData& list) {
    auto copy = std::make_shared<ListData>();
    copy->items.reserve(list.items.size());
    for (const Value& value : list.items) {
        copy->items.push_back(copy_value(value));
    }
    return copy;
}

std::shared_ptr<DictData> deep_copy(const DictData& dict) {
    auto copy = std::make_shared<DictData>();
    for (const auto& [key, value] : dict.items) {
        copy->items.emplace(key, copy_value(value));
    }
    return copy;
}

cef_list_value_t* wrap_list(std::shared_ptr<ListData> data) {
    return &cef_cpp::make<ListValue>(std::move(data))->api;
}

cef_dictionary_value_t* wrap_dictionary(std::shared_ptr<DictData> data) {
    return &cef_cpp::make<DictionaryValue>(std::move(data))->api;
}

// The handle must come from wrap_list, since it is read as a ListValue. The returned share keeps
// the storage alive even after the handle is released.
std::shared_ptr<ListData> list_data(cef_list_value_t* list) {
    return cef_cpp::self<ListValue>(list)->m_data;
}

std::shared_ptr<DictData> dictionary_data(cef_dictionary_value_t* dict) {
    return cef_cpp::self<DictionaryValue>(dict)->m_data;
}

}  // namespace cef_runtime

// The new list is empty. The caller's reference ends either with a release or by passing the
// handle to a set_list, which releases it.
extern "C" cef_list_value_t* cef_list_value_create(void) {
    return cef_runtime::wrap_list(std::make_shared<cef_runtime::ListData>());
}

extern "C" cef_dictionary_value_t* cef_dictionary_value_create(void) {
    return cef_runtime::wrap_dictionary(std::make_shared<cef_runtime::DictData>());
}
