/*
 * Writes lines under one process-wide lock, so the text, newline and flush of one call are not
 * split by another thread's PrintLine.
 */
#include "console.h"

#include <mutex>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

std::mutex& ConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void PrintLine(std::FILE* stream, const std::string& line) {
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
