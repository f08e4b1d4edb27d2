#pragma once
// Opening files for the library's logs, reports and data. Other processes may read, write and
// delete the file while it is open (this platform never locks it).

#include <cstdio>

namespace QUORCalibrationLibrary {

// fopen with the C modes ("r", "w", "a", "+", "b"); a "t" (text mode) is accepted and has no
// effect here. The file is not inherited by child processes. Null for a null path or mode.
std::FILE* OpenSharedFile(const char* path, const char* mode);

// Whether something stands at a path: present, absent, or unknown when its status cannot be
// told (no permission on a folder on the way, an I/O error).
enum class PathPresence { kPresent, kAbsent, kUnknown };
PathPresence QueryPathPresence(const char* path);

}  // namespace QUORCalibrationLibrary
