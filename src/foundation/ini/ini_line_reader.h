#pragma once
// Splits an INI stream into its physical lines: a line ends after a line feed or at the end of
// the stream, however long it is, so a long value or a long comment is never cut into pieces
// that read as lines of their own. The stream is read in large blocks, so the cost per line is
// a scan of its bytes and no call into the C library; the buffer grows only for a line longer
// than it.

#include <cstdio>
#include <string_view>
#include <vector>

namespace QUORCalibrationLibrary {

class IniLineReader {
  public:
    explicit IniLineReader(std::FILE* stream);  // throws std::bad_alloc

    // The next line with its line feed; false at the end of the stream or on a read error.
    // Throws std::bad_alloc when a line does not fit in memory.
    bool Next(std::string_view& line);
    // True when the stream reported a read error.
    bool Failed() const { return m_failed; }

  private:
    static constexpr size_t kBlock = 1 << 20;

    std::FILE* m_stream;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_scanned = 0;  // bytes after m_begin already known to hold no line feed
    bool m_atEnd = false;
    bool m_failed = false;
};

}  // namespace QUORCalibrationLibrary
