// C++ conveniences for code on either side of the C API: objects that
// implement a reference-counted structure, a holder for one reference, and
// UTF-8 <-> `cef_string_t` conversion.
//
// An implementation is a class deriving from `cef_cpp::RefCounted<Api>` whose
// constructor fills the slots of `api`; `cef_cpp::make<T>(...)` creates it with
// one reference, and `cef_cpp::self<T>(api)` gets the object back in a slot.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "include/capi/cef_base_capi.h"

namespace cef_cpp {

template <typename Api>
class RefCounted {
public:
    Api api{};  // first member: the structure handed across the API

    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    cef_base_ref_counted_t* base() { return reinterpret_cast<cef_base_ref_counted_t*>(&api); }
    void add_ref() { m_refs.fetch_add(1, std::memory_order_relaxed); }

protected:
    RefCounted() {
        cef_base_ref_counted_t* b = base();
        b->size = sizeof(Api);
        b->add_ref = [](cef_base_ref_counted_t* s) CEF_CALLBACK { of(s)->add_ref(); };
        b->release = [](cef_base_ref_counted_t* s) CEF_CALLBACK -> int {
            RefCounted* object = of(s);
            if (object->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                object->m_destroy(object);
                return 1;
            }
            return 0;
        };
        b->has_one_ref = [](cef_base_ref_counted_t* s) CEF_CALLBACK -> int {
            return of(s)->m_refs.load(std::memory_order_acquire) == 1 ? 1 : 0;
        };
        b->has_at_least_one_ref = [](cef_base_ref_counted_t* s) CEF_CALLBACK -> int {
            return of(s)->m_refs.load(std::memory_order_acquire) >= 1 ? 1 : 0;
        };
    }
    ~RefCounted() = default;

private:
    template <typename T, typename... Args>
    friend T* make(Args&&... args);

    static RefCounted* of(cef_base_ref_counted_t* b) { return reinterpret_cast<RefCounted*>(b); }

    std::atomic<int> m_refs{1};
    void (*m_destroy)(RefCounted*) = nullptr;
};

// A new object with one reference, owned by the caller.
template <typename T, typename... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->m_destroy = [](auto* base_object) { delete static_cast<T*>(base_object); };
    return object;
}

// The implementation behind a structure the program created with `make<T>`.
template <typename T, typename Api>
T* self(Api* api) {
    return static_cast<T*>(reinterpret_cast<RefCounted<Api>*>(api));
}

template <typename Api>
void add_ref(Api* api) {
    if (api != nullptr) {
        reinterpret_cast<cef_base_ref_counted_t*>(api)->add_ref(
            reinterpret_cast<cef_base_ref_counted_t*>(api));
    }
}

template <typename Api>
void release(Api* api) {
    if (api != nullptr) {
        reinterpret_cast<cef_base_ref_counted_t*>(api)->release(
            reinterpret_cast<cef_base_ref_counted_t*>(api));
    }
}

// Holds one reference to an API object and releases it when destroyed.
template <typename Api>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller owns (a slot argument, a result).
    static Ref adopt(Api* api) { return Ref(api); }
    // Adds a reference of its own.
    static Ref retain(Api* api) {
        add_ref(api);
        return Ref(api);
    }
    Ref(const Ref& other) : m_api(other.m_api) { add_ref(m_api); }
    Ref(Ref&& other) noexcept : m_api(std::exchange(other.m_api, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(m_api, other.m_api);
        return *this;
    }
    ~Ref() { release(m_api); }

    Api* get() const { return m_api; }
    Api* operator->() const { return m_api; }
    explicit operator bool() const { return m_api != nullptr; }
    // A new reference for a callee that takes one.
    Api* share() const {
        add_ref(m_api);
        return m_api;
    }
    Api* leak() { return std::exchange(m_api, nullptr); }

private:
    explicit Ref(Api* api) : m_api(api) {}
    Api* m_api = nullptr;
};

// An owned `cef_string_t` built from UTF-8; malformed UTF-8 gives a string
// whose `valid()` is false and that converts to an empty string.
class String {
public:
    String() = default;
    explicit String(std::string_view utf8) {
        m_valid = cef_string_utf8_to_utf16(utf8.data(), utf8.size(), &m_value) != 0;
    }
    String(const String&) = delete;
    String& operator=(const String&) = delete;
    ~String() { cef_string_utf16_clear(&m_value); }

    const cef_string_t* get() const { return &m_value; }
    // NULL for text that could not be converted.
    const cef_string_t* get_or_null() const { return m_valid ? &m_value : nullptr; }
    bool valid() const { return m_valid; }

private:
    cef_string_t m_value{};
    bool m_valid = true;
};

inline std::string to_utf8(const cef_string_t* value) {
    if (value == nullptr || value->str == nullptr || value->length == 0) {
        return {};
    }
    cef_string_utf8_t out{};
    cef_string_utf16_to_utf8(value->str, value->length, &out);
    std::string text(out.str != nullptr ? out.str : "", out.length);
    cef_string_utf8_clear(&out);
    return text;
}

// A string for the caller of a slot that returns `cef_string_userfree_t`.
inline cef_string_userfree_t make_userfree(std::string_view utf8) {
    cef_string_userfree_t out = cef_string_userfree_alloc();
    cef_string_utf8_to_utf16(utf8.data(), utf8.size(), out);
    return out;
}

// Converts and frees a string returned by the API.
inline std::string take_utf8(cef_string_userfree_t value) {
    std::string text = to_utf8(value);
    cef_string_userfree_free(value);
    return text;
}

}  // namespace cef_cpp
