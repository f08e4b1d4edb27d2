#pragma once
// Splits an INI stream into its physical lines: a line ends after a line feed or at the end of
// the stream, however long it is, so a long value or a long comment is never cut into pieces
// that read as lines of their own. The stream is read in large blocks, so the cost per line is
// a scan of its bytes and no call into the C library. The buffer is sized by the file (a
// 300-byte file gets a buffer of about that size, never zero-filled), at most one block, and
// grows only for a line longer than it.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace QUORCalibrationLibrary {

class IniLineReader {
  public:
    explicit IniLineReader(std::FILE* stream);  // throws std::bad_alloc

    // The next line with its line feed; false at the end of the stream or on a read error.
    // Throws std::bad_alloc when a line does not fit in memory.
    bool Next(std::string_view& line);
    // True when the stream reported a read error.
    bool Failed() const { return m_failed; }

    // The size of the buffer; it starts at the file's size plus one (so that the first read
    // also sees the end of the file), at most one block.
    size_t Capacity() const { return m_capacity; }

  private:
    static constexpr size_t kBlock = 1 << 20;
    static constexpr size_t kLeast = 256;

    void Grow();

    std::FILE* m_stream;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_scanned = 0;  // bytes after m_begin already known to hold no line feed
    bool m_atEnd = false;
    bool m_failed = false;
};

}  // namespace QUORCalibrationLibrary
