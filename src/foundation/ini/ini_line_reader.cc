/*
 * Next hands out views straight into the one buffer, so a line stays valid only until the
 * following call, which may move the bytes or replace the buffer. The unread bytes lie from
 * m_begin to m_end. When they hold no line feed, Next shifts them to the front, grows the buffer
 * if needed and reads more.
 */
#include "foundation/ini/ini_line_reader.h"

#include <algorithm>
#include <cstring>

#include "portable/shared_file.h"

namespace QUORCalibrationLibrary {

IniLineReader::IniLineReader(std::FILE* stream) : m_stream(stream) {
    const int64_t size = RegularFileSize(stream);
    // A 300-byte file gets 301 bytes, a 10-byte file 256; a negative size gets a whole block.
    m_capacity = size < 0 ? kBlock : std::clamp(static_cast<size_t>(size) + 1, kLeast, kBlock);
    m_buffer.reset(new char[m_capacity]);
}

void IniLineReader::Grow() {
    std::unique_ptr<char[]> larger(new char[m_capacity * 2]);
    // Only Next calls this, after moving the unread bytes to the front, so m_end bytes are all
    // there is to keep.
    std::memcpy(larger.get(), m_buffer.get(), m_end);
    m_buffer = std::move(larger);
    m_capacity *= 2;
}

bool IniLineReader::Next(std::string_view& line) {
    for (;;) {
        const char* start = m_buffer.get() + m_begin;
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
            std::memmove(m_buffer.get(), start, available);
            m_begin = 0;
            m_end = available;
        }
        // At least half the buffer is free before each read, so fread is never asked for 0 bytes,
        // which would look like the end of the stream.
        if (m_capacity - m_end < m_capacity / 2) {
            Grow();  // a line longer than half the buffer
        }
        const size_t got = std::fread(m_buffer.get() + m_end, 1, m_capacity - m_end, m_stream);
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
