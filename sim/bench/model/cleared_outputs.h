#pragma once
// What a stand-in call leaves in the places it answers into until it answers: nothing a caller
// could take for an answer. A reading reads NaN, anything else all zeros (an empty text, a
// zeroed record). Called first in a call, so that every way out of it, the refusals and the
// injected failures included, leaves its outputs so.

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace quorsim {

template <typename T>
void ClearOutput(T* output) {
    if (output == nullptr) {
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        *output = std::numeric_limits<T>::quiet_NaN();
    } else {
        std::memset(static_cast<void*>(output), 0, sizeof(T));
    }
}

template <typename... Outputs>
void ClearOutputs(Outputs*... outputs) {
    (ClearOutput(outputs), ...);
}

// A table the caller hands by its first row: every row of the `rows` the call answers into.
template <typename Row>
void ClearOutputRows(Row* table, std::size_t rows) {
    if (table != nullptr) {
        std::memset(static_cast<void*>(table), 0, sizeof(Row) * rows);
    }
}

// A call that writes a part of the caller's image owns that part only: the `size` bytes at
// `offset`, as far as the image's `length` reaches. The rest of the image is the caller's and
// stays as it was.
inline void ClearOwnedBytes(unsigned char* image, std::size_t length, std::size_t offset,
                            std::size_t size) {
    if (image == nullptr || offset >= length) {
        return;
    }
    std::memset(image + offset, 0, length - offset < size ? length - offset : size);
}

}  // namespace quorsim
