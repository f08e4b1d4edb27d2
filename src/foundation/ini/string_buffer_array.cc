#include "foundation/ini/string_buffer_array.h"

namespace QUORCalibrationLibrary {

CStringBufferArray::CStringBufferArray(uint32_t size, uint32_t count)
    : count_(count == 0 ? 1 : count), size_(size == 0 ? 1 : size) {
    buffers_.reset(new char*[count_]());
    try {
        for (uint32_t i = 0; i < count_; ++i) {
            buffers_[i] = new char[size_]();
        }
    } catch (...) {
        for (uint32_t i = 0; i < count_; ++i) {
            delete[] buffers_[i];
        }
        throw;
    }
}

CStringBufferArray::~CStringBufferArray() {
    for (uint32_t i = 0; i < count_; ++i) {
        delete[] buffers_[i];
    }
}

}  // namespace QUORCalibrationLibrary
