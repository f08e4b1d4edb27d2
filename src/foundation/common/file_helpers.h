#pragma once
// Files and paths for the library's logs, reports and data files. Files are opened shared
// (others may read and write them meanwhile); a path of 260 or more characters is refused, as
// the paths the library builds are limited to that length everywhere. "true" means the C
// library call reported success. Wide paths are converted to UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace QUORCalibrationLibrary {

constexpr size_t kMaxPathLength = 260;

// The separator the library puts between a folder and a file name it builds: the
// platform's own, so that a built path names a file inside the folder ("\" on Windows).
wchar_t PathSeparatorChar();

// Null when the path is null, has 260 or more characters, or cannot be opened. Modes as for
// fopen, "t" accepted.
std::FILE* OpenFileA(const char* path, const char* mode);
std::FILE* OpenFileW(const wchar_t* path, const char* mode);
// Formats the path (fewer than 260 characters, else null) and opens it as OpenFileW.
std::FILE* OpenFileFormattedW(const char* mode, const wchar_t* pathFormat, ...);

// fread / fwrite; true when all count items moved. done receives the number moved when given.
bool ReadFileBlock(void* buffer, size_t size, size_t count, std::FILE* file, uint32_t* done);
bool WriteFileBlock(const void* buffer, size_t size, size_t count, std::FILE* file, uint32_t* done);

bool PrintToFile(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool SeekFile(std::FILE* file, long offset, int origin);
// True when the position is valid; position receives it when given.
bool TellFile(std::FILE* file, long* position);
bool FlushFile(std::FILE* file);
bool CloseFile(std::FILE* file);

bool RemoveFileA(const char* path);
bool RemoveFileW(const wchar_t* path);

// True when the path exists and is not a directory.
bool GetFileAttributesAnsi(const char* path);
bool GetFileAttributesWide(const wchar_t* path);

// Leaves only the last component of the path in place ("C:\a\b.txt" becomes "b.txt"); both
// "\" and "/" separate. A trailing separator stays with its component.
void StripPathW(wchar_t* path);
// Cuts the extension (from the last "." of the last component) off the path in place.
void RemoveExtensionW(wchar_t* path);
// True when the path is a directory.
bool IsDirectoryA(const char* path);

// Lists folder + "*" (folder normally ends with a separator) and copies into out the name of
// the first entry, in name order, that is not a directory and begins with the prefix (case
// matters). False when there is none or its name does not fit into outSize.
bool FindFileByPrefix(const char* prefix, const char* folder, char* out, uint32_t outSize);

// Replaces out with every byte of the file; false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& out);

}  // namespace QUORCalibrationLibrary
