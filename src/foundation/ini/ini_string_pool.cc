#include "foundation/ini/ini_string_pool.h"

#include <cstdint>
#include <cstring>

namespace QUORCalibrationLibrary {

void* IniStringPool::Allocate(size_t bytes) {
    constexpr size_t kAlign = alignof(void*);
    const size_t padding = (kAlign - reinterpret_cast<uintptr_t>(m_next) % kAlign) % kAlign;
    if (bytes > kBlockSize / 4) {
        // A large piece gets a block of its own, so the current block keeps its free space.
        m_blocks.emplace_back(new char[bytes]);
        return m_blocks.back().get();
    }
    if (m_next == nullptr || padding + bytes > m_left) {
        // A piece larger than the next block gets a block of at least its own size (blocks
        // are aligned for any record, so it needs no padding there).
        const size_t size = bytes > m_nextBlockSize ? bytes : m_nextBlockSize;
        m_blocks.emplace_back(new char[size]);
        m_next = m_blocks.back().get();
        m_left = size;
        if (m_nextBlockSize < kBlockSize) {
            m_nextBlockSize *= 2;
        }
        return Allocate(bytes);
    }
    char* out = m_next + padding;
    m_next = out + bytes;
    m_left -= padding + bytes;
    return out;
}

const char* IniStringPool::Copy(std::string_view text) {
    // Text needs no alignment: take it from the current position.
    char* out;
    if (text.size() + 1 > kBlockSize / 4 || m_next == nullptr || text.size() + 1 > m_left) {
        out = static_cast<char*>(Allocate(text.size() + 1));
    } else {
        out = m_next;
        m_next += text.size() + 1;
        m_left -= text.size() + 1;
    }
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    out[text.size()] = '\0';
    return out;
}

void IniStringPool::Clear() {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_next = nullptr;
    m_left = 0;
    m_nextBlockSize = kFirstBlockSize;
}

}  // namespace QUORCalibrationLibrary
