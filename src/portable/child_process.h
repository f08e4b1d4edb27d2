#pragma once
// Starting a helper program of the host (a program that lies beside the host's executable),
// from an argument vector and never through a shell, so that no text it is handed can become
// another command. Its output is read as it comes (it cannot fill a pipe nobody reads) and
// its beginning kept for the caller; a child that does not end within the time-out is killed.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

struct ChildProcessOutcome {
    bool started = false;   // the program could be started
    bool noPipe = false;    // the pipe for its output could not be made: nothing was started
    bool timedOut = false;  // it did not end in time and was killed
    int exitCode = -1;      // its exit code when it ended by itself; -1 otherwise
    std::string output;     // the first kKeptOutputBytes of its standard output and error
};
inline constexpr size_t kKeptOutputBytes = 4096;

// Runs `program` with `arguments` (argv[1] on) and waits for it, at most `timeoutMs`
// milliseconds of real time.
ChildProcessOutcome RunChildProcess(const std::string& program,
                                    const std::vector<std::string>& arguments, uint32_t timeoutMs);

// The folder of the host's helper programs, with its trailing separator: the one named by
// SetHostProgramFolder, else the one the environment variable QUORCAL_HOST_PROGRAM_DIR names (a
// tester whose helpers do not lie beside its executable, a bench run from a build tree), else
// the folder of the host's executable; empty when the operating system does not say.
// SetHostProgramFolder("") drops the named folder.
inline constexpr const char kHostProgramDirVariable[] = "QUORCAL_HOST_PROGRAM_DIR";
std::string HostProgramFolder();
void SetHostProgramFolder(const std::string& folder);

// A helper program's file name on this platform ("adb" here, "adb.exe" where programs carry
// the extension).
std::string HostProgramFileName(const std::string& name);

}  // namespace QUORCalibrationLibrary
