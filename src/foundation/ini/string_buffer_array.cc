#include "foundation/ini/string_buffer_array.h"

namespace QUORCalibrationLibrary {

CStringBufferArray::CStringBufferArray(uint32_t size, uint32_t count)
    : m_count(count == 0 ? 1 : count), m_size(size == 0 ? 1 : size) {
    m_buffers.reset(new char*[m_count]());
    try {
        for (uint32_t i = 0; i < m_count; ++i) {
            m_buffers[i] = new char[m_size]();
        }
    } catch (...) {
        for (uint32_t i = 0; i < m_count; ++i) {
            delete[] m_buffers[i];
        }
        throw;
    }
}

CStringBufferArray::~CStringBufferArray() {
    for (uint32_t i = 0; i < m_count; ++i) {
        delete[] m_buffers[i];
    }
}

}  // namespace QUORCalibrationLibrary
