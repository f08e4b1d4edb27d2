#pragma once
// Opening files for the library's logs, reports and data. Other processes may read, write and
// delete the file while it is open (this platform never locks it).

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace QUORCalibrationLibrary {

// fopen with the C modes ("r", "w", "a", "+", "b"); a "t" (text mode) is accepted and has no
// effect here. The file is not inherited by child processes. Null for a null path or mode.
std::FILE* OpenSharedFile(const char* path, const char* mode);

// Whether something stands at a path: present, absent, or unknown when its status cannot be
// told (no permission on a folder on the way, an I/O error).
enum class PathPresence { kPresent, kAbsent, kUnknown };
PathPresence QueryPathPresence(const char* path);

// What tells one state of an open file from another: which file it is, its size and the times
// of its last change. Two equal stamps of one path mean that nothing has written the file in
// between, as far as the file system's clock can tell.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of an open file (its buffered output is flushed first); false when it cannot be
// read.
bool ReadFileStamp(std::FILE* file, FileStamp* stamp);
// The size of an open regular file, or -1 when it is not one or its size cannot be told.
int64_t RegularFileSize(std::FILE* file);
// Flushes the stream and cuts the file to `length` bytes; false when either fails.
bool TruncateOpenFile(std::FILE* file, uint64_t length);
// Writes all `size` bytes straight to the file (no stream buffer; the stream must hold no
// buffered output), going on after partial writes and interruptions; false on an error.
bool WriteToOpenFile(std::FILE* file, const char* data, size_t size);

}  // namespace QUORCalibrationLibrary
