#include "foundation/ini/ini_line_reader.h"

#include <cstring>

namespace QUORCalibrationLibrary {

IniLineReader::IniLineReader(std::FILE* stream) : m_stream(stream), m_buffer(kBlock) {}

bool IniLineReader::Next(std::string_view& line) {
    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const size_t available = m_end - m_begin;
        if (const void* lf = std::memchr(start + m_scanned, '\n', available - m_scanned)) {
            const size_t length = static_cast<const char*>(lf) - start + 1;
            line = std::string_view(start, length);
            m_begin += length;
            m_scanned = 0;
            return true;
        }
        m_scanned = available;
        if (m_atEnd) {
            if (available == 0) {
                return false;
            }
            line = std::string_view(start, available);
            m_begin = m_end;
            m_scanned = 0;
            return true;
        }
        if (m_begin != 0) {
            std::memmove(m_buffer.data(), start, available);
            m_begin = 0;
            m_end = available;
        }
        if (m_buffer.size() - m_end < kBlock / 2) {
            m_buffer.resize(m_buffer.size() * 2);  // a line longer than the buffer
        }
        const size_t got =
            std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_stream);
        m_end += got;
        if (got == 0) {
            m_atEnd = true;
            m_failed = std::ferror(m_stream) != 0;
            if (m_failed) {
                return false;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
