#include "foundation/ini/ini_line_reader.h"

#include <cstring>

namespace QUORCalibrationLibrary {

IniLineReader::IniLineReader(std::FILE* stream) : stream_(stream), buffer_(new char[kCapacity]) {}

bool IniLineReader::Next(std::string_view& piece) {
    for (;;) {
        const size_t available = end_ - begin_;
        const size_t window = available < kMaxPiece ? available : kMaxPiece;
        const char* start = buffer_.get() + begin_;
        if (const void* lf = std::memchr(start, '\n', window)) {
            const size_t length = static_cast<const char*>(lf) - start + 1;
            piece = std::string_view(start, length);
            begin_ += length;
            return true;
        }
        if (available >= kMaxPiece || (atEnd_ && available > 0)) {
            piece = std::string_view(start, window);
            begin_ += window;
            return true;
        }
        if (atEnd_) {
            return false;
        }
        if (begin_ != 0) {
            std::memmove(buffer_.get(), start, available);
            begin_ = 0;
            end_ = available;
        }
        const size_t got = std::fread(buffer_.get() + end_, 1, kCapacity - end_, stream_);
        end_ += got;
        if (got == 0) {
            atEnd_ = true;
            failed_ = std::ferror(stream_) != 0;
            if (failed_) {
                return false;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
