// UTF-16 strings and their conversions.
#include <cstdlib>
#include <cstring>
#include <string>

#include "include/capi/cef_base_capi.h"

namespace {

// Buffers allocated in this file come from `new[]` and carry one of these two as `dtor`, so
// whoever clears the string frees it with the matching `delete[]`.
void free_utf16(char16_t* str) { delete[] str; }
void free_utf8(char* str) { delete[] str; }

// Decodes one strict UTF-8 sequence at `s[i]`; false for malformed input
// (overlong forms, surrogates, values past U+10FFFF, truncation).
bool decode_utf8(const unsigned char* s, std::size_t len, std::size_t& i, char32_t& out) {
    // `i` moves only on success. For E2 82 AC the lead gives 2, the next bytes make it 0x82 and
    // then 0x20AC, and `i` advances by 3.
    const unsigned char lead = s[i];
    std::size_t extra = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        // The smallest value that needs this length: C0 80 would decode to 0, which is below 0x80,
        // and is rejected as overlong.
        min = 0x80;
        out = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        min = 0x800;
        out = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        min = 0x10000;
        out = lead & 0x07;
    } else {
        return false;
    }
    // `i + extra` is the index of the last byte needed, so this check keeps the loop below in
    // bounds.
    if (i + extra >= len) {  // truncated sequence
        return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) {
            return false;
        }
        out = (out << 6) | (c & 0x3F);
    }
    if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) {
        return false;
    }
    i += extra + 1;
    return true;
}

// Expects a value up to 0x10FFFF that is not a surrogate, which the UTF-16 conversion ensures.
// U+00E9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

extern "C" {

// The old content goes first, so `src` must not lie in a buffer that `output` owns. Null or empty
// input leaves an empty string and counts as success.
int cef_string_utf16_set(const char16_t* src, size_t src_len, cef_string_t* output, int copy) {
    cef_string_utf16_clear(output);
    if (src == nullptr || src_len == 0) {
        return 1;
    }
    if (copy == 0) {
        // Borrowed text: `dtor` is null after the clear, so a later clear frees nothing, and the
        // caller must keep `src` alive while `output` refers to it.
        output->str = const_cast<char16_t*>(src);
        output->length = src_len;
        return 1;
    }
    auto* buffer = new char16_t[src_len + 1];
    std::memcpy(buffer, src, src_len * sizeof(char16_t));
    buffer[src_len] = 0;
    output->str = buffer;
    output->length = src_len;
    output->dtor = &free_utf16;
    return 1;
}

// Frees the text only if it has a `dtor`, then resets the struct, so a second clear does nothing.
// The struct itself stays the caller's.
void cef_string_utf16_clear(cef_string_t* str) {
    if (str == nullptr) {
        return;
    }
    if (str->dtor != nullptr && str->str != nullptr) {
        str->dtor(str->str);
    }
    *str = cef_string_t{};
}

void cef_string_utf8_clear(cef_string_utf8_t* str) {
    if (str == nullptr) {
        return;
    }
    if (str->dtor != nullptr && str->str != nullptr) {
        str->dtor(str->str);
    }
    *str = cef_string_utf8_t{};
}

int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_t* output) {
    cef_string_utf16_clear(output);
    std::u16string text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    std::size_t i = 0;
    while (src != nullptr && i < src_len) {
        char32_t cp = 0;
        if (!decode_utf8(bytes, src_len, i, cp)) {
            // `output` was cleared and not written since, so a failure leaves it empty, without
            // the part decoded so far.
            return 0;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives the pair D83D
            // DE00.
            cp -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (cp >> 10));
            text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
    }
    return cef_string_utf16_set(text.data(), text.size(), output, 1);
}

// Accepts malformed input too, and allocates a terminated buffer even for empty text, unlike the
// opposite conversion.
int cef_string_utf16_to_utf8(const char16_t* src, size_t src_len, cef_string_utf8_t* output) {
    cef_string_utf8_clear(output);
    std::string text;
    for (std::size_t i = 0; src != nullptr && i < src_len; ++i) {
        char32_t cp = src[i];
        // The length is tested before looking ahead, so a high half at the very end counts as
        // unpaired.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < src_len && src[i + 1] >= 0xDC00 &&
            src[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // an unpaired half of a surrogate pair
        }
        append_utf8(text, cp);
    }
    auto* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    output->str = buffer;
    output->length = text.size();
    output->dtor = &free_utf8;
    return 1;
}

// Release with `cef_string_userfree_free`, which frees the text as well as the struct.
cef_string_userfree_t cef_string_userfree_alloc(void) { return new cef_string_t{}; }

void cef_string_userfree_free(cef_string_userfree_t str) {
    if (str != nullptr) {
        cef_string_utf16_clear(str);
        delete str;
    }
}

}  // extern "C"
