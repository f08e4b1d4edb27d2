#include "foundation/ini/ini_string_pool.h"

#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

void* IniStringPool::Allocate(size_t bytes) {
    constexpr size_t kAlign = alignof(void*);
    const size_t padding = (kAlign - reinterpret_cast<uintptr_t>(next_) % kAlign) % kAlign;
    if (bytes > kBlockSize / 4) {
        // A large piece gets a block of its own, so the current block keeps its free space.
        blocks_.emplace_back(new char[bytes]);
        return blocks_.back().get();
    }
    if (next_ == nullptr || padding + bytes > left_) {
        blocks_.emplace_back(new char[kBlockSize]);
        next_ = blocks_.back().get();
        left_ = kBlockSize;
        return Allocate(bytes);
    }
    char* out = next_ + padding;
    next_ = out + bytes;
    left_ -= padding + bytes;
    return out;
}

const char* IniStringPool::Copy(std::string_view text) {
    // Text needs no alignment: take it from the current position.
    char* out;
    if (text.size() + 1 > kBlockSize / 4 || next_ == nullptr || text.size() + 1 > left_) {
        out = static_cast<char*>(Allocate(text.size() + 1));
    } else {
        out = next_;
        next_ += text.size() + 1;
        left_ -= text.size() + 1;
    }
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    out[text.size()] = '\0';
    return out;
}

void IniStringPool::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace QUORCalibrationLibrary
