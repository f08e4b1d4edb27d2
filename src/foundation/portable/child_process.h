#pragma once
// Starting a helper program of the host (a program that lies beside the host's executable),
// from an argument vector and never through a shell, so that no text it is handed can become
// another command. Its output is discarded (it cannot fill a pipe nobody reads), and a child
// that does not end within the time-out is killed.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

struct ChildProcessOutcome {
    bool started = false;   // the program could be started
    bool timedOut = false;  // it did not end in time and was killed
    int exitCode = -1;      // its exit code when it ended by itself; -1 otherwise
};

// Runs `program` with `arguments` (argv[1] on) and waits for it, at most `timeoutMs`
// milliseconds of real time.
ChildProcessOutcome RunChildProcess(const std::string& program,
                                    const std::vector<std::string>& arguments, uint32_t timeoutMs);

// The folder of the host's executable, with its trailing separator; empty when the operating
// system does not say. A host that keeps its helper programs elsewhere (a test, a bench run
// from a build tree) names that folder with SetHostProgramFolder; empty returns to the
// executable's folder.
std::string HostProgramFolder();
void SetHostProgramFolder(const std::string& folder);

// A helper program's file name on this platform ("adb" here, "adb.exe" where programs carry
// the extension).
std::string HostProgramFileName(const std::string& name);

}  // namespace QUORCalibrationLibrary
