/*
 * Spawns a program with its standard output and error sent to files, waits for it and turns the
 * wait status into a ProgramEnd, whose Text() gives one word or phrase to compare.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace quorcal_check {

std::string ProgramEnd::Text() const {
    if (!started) return "not started";
    if (!exited) return "signal " + std::to_string(status);
    return std::to_string(status);
}

ProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers lead into argv's strings, so argv must stay unchanged until the spawn; the null
    // ends the list.
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ProgramEnd end;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return end;
    end.started = true;
    int wait = 0;
    // A signal caught by the caller can interrupt the wait, which is then taken up again. Another
    // error returns with `started` set and status -1.
    while (waitpid(pid, &wait, 0) < 0) {
        if (errno != EINTR) return end;
    }
    end.exited = WIFEXITED(wait);
    end.status = end.exited ? WEXITSTATUS(wait) : WIFSIGNALED(wait) ? WTERMSIG(wait) : -1;
    return end;
}

}  // namespace quorcal_check
