#include "foundation/ini/ini_line_reader.h"

#include <cstring>

namespace QUORCalibrationLibrary {

IniLineReader::IniLineReader(std::FILE* stream) : stream_(stream), buffer_(kBlock) {}

bool IniLineReader::Next(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const size_t available = end_ - begin_;
        if (const void* lf = std::memchr(start + scanned_, '\n', available - scanned_)) {
            const size_t length = static_cast<const char*>(lf) - start + 1;
            line = std::string_view(start, length);
            begin_ += length;
            scanned_ = 0;
            return true;
        }
        scanned_ = available;
        if (atEnd_) {
            if (available == 0) {
                return false;
            }
            line = std::string_view(start, available);
            begin_ = end_;
            scanned_ = 0;
            return true;
        }
        if (begin_ != 0) {
            std::memmove(buffer_.data(), start, available);
            begin_ = 0;
            end_ = available;
        }
        if (buffer_.size() - end_ < kBlock / 2) {
            buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
        }
        const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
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
