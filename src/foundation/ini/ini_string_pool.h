#pragma once
// The engine's string pool: the records of the tables with the names and values they point
// to. Everything is carved out of blocks, so filling the tables from a file costs no
// allocation per entry; the blocks are returned all at once by Clear. The first block is
// small and each further one twice the size of the one before, up to the largest block size,
// so a small file's content holds a few kilobytes and a large one's costs few allocations.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace QUORCalibrationLibrary {

class IniStringPool {
  public:
    // `bytes` of storage aligned for a record of pointers and numbers, valid until Clear. Throws
    // std::bad_alloc.
    void* Allocate(size_t bytes);
    // A NUL-terminated copy of `text`, valid until Clear. Throws std::bad_alloc.
    const char* Copy(std::string_view text);
    void Clear();

  private:
    static constexpr size_t kFirstBlockSize = 4 * 1024;
    static constexpr size_t kBlockSize = 256 * 1024;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_nextBlockSize = kFirstBlockSize;
};

}  // namespace QUORCalibrationLibrary
