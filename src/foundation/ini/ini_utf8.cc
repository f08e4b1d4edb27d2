#include "foundation/ini/ini_utf8.h"

#include <cstdint>
#include <cstring>

#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

bool IsAscii(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if ((w & 0x8080808080808080ull) != 0) {
            return false;
        }
    }
    for (; n > 0; --n, ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    if (IsAscii(text)) {
        return true;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = Utf8SequenceLength(text.substr(pos));
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string_view CleanUtf8(std::string_view text, std::string& scratch) {
    if (IsValidUtf8(text)) {
        return text;
    }
    scratch = WideToUtf8(Utf8ToWide(text));
    return scratch;
}

}  // namespace QUORCalibrationLibrary
