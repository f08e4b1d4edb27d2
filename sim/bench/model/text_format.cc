/*
 * Turns values into text in two ways: strings sized to their content, and fixed fields that are
 * cut and zero-filled.
 */
#include "bench/model/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quorsim {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, made before it.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), format, again);
        if (written == length) {
            // An empty result and a formatting error both come back as an empty string.
            text.assign(buffer.data(), static_cast<std::size_t>(length));
        }
    }
    va_end(again);
    return text;
}

void CopyToField(char* field, std::size_t fieldSize, const std::string& text) {
    if (fieldSize == 0) {
        return;
    }
    std::memset(field, 0, fieldSize);
    // The last byte stays zero: "abcd" in a field of 4 is stored as "abc" and a terminator.
    std::memcpy(field, text.data(), text.size() < fieldSize ? text.size() : fieldSize - 1);
}

std::string BytesField(const void* record, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    std::string text = " bytes=";
    for (std::size_t i = 0; i < size; ++i) {
        text += Format("%02x", bytes[i]);
    }
    return text;
}

}  // namespace quorsim
