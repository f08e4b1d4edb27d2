#pragma once
// Questions about files and folders that the operating system answers: why a file cannot be
// read or opened, whether two paths name one file, and making folders.

#include <string>

namespace QUORCalibrationLibrary {

// The operating system's text for an error number ("No such file or directory").
std::string SystemErrorText(int errorNumber);

// The error number of the calling thread's last failed file open through the portable layer
// (OpenSharedFile), 0 after a successful one.
int LastOpenError();
void SetLastOpenError(int errorNumber);

// Why the file cannot be read, in the operating system's words; empty when it can.
std::string ReadProblem(const std::string& path);

// A text naming the file the path reaches: its device and file number when it exists,
// else its normalised absolute path (links of the existing part followed). Two paths with
// the same identity name the same file.
std::string FileIdentity(const std::string& path);

// Makes the folder and every missing folder above it. False, with the operating system's
// reason, when it cannot, or when the path names something that is not a folder.
bool CreateFolders(const std::string& path, std::string* reason);

// Gives the file `from` the name `to`, unless a file of that name exists already (it is never
// replaced). False when the file was not renamed.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace QUORCalibrationLibrary
