#pragma once
// Splits an INI stream into the pieces the parser reads one at a time: a piece ends after a
// line feed or after kMaxPiece bytes, whichever comes first, exactly as a C line read into a
// buffer of kMaxPiece + 1 bytes would cut it. The stream is read in large blocks, so the
// cost per line is a scan of its bytes and no call into the C library.

#include <cstdio>
#include <memory>
#include <string_view>

namespace QUORCalibrationLibrary {

class IniLineReader {
  public:
    static constexpr size_t kMaxPiece = 204799;

    explicit IniLineReader(std::FILE* stream);  // throws std::bad_alloc

    // The next piece; false at the end of the stream or on a read error.
    bool Next(std::string_view& piece);
    // True when the stream reported a read error.
    bool Failed() const { return failed_; }

  private:
    static constexpr size_t kCapacity = 4 * (kMaxPiece + 1);

    std::FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace QUORCalibrationLibrary
