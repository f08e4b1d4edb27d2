#pragma once
// Starts a program with an argument vector (never through a shell), its standard output and
// error into files, and waits for it to end.

#include <string>
#include <vector>

namespace quorcal_check {

struct ProgramEnd {
    bool started = false;
    bool exited = false;   // ended by exit, not by a signal
    int status = -1;       // the exit status, or the signal's number
    // "0", "1", ...: the exit status; else what kept it from one ("signal 6", "not started").
    std::string Text() const;
};

// `program` is a path; the environment is the caller's.
ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outPath, const std::string& errPath);

}  // namespace quorcal_check
