#include "foundation/portable/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace QUORCalibrationLibrary {
namespace {

std::mutex g_folderMutex;
std::string g_folder;  // guarded by g_folderMutex; empty: the executable's folder

constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Waits for the child without blocking for good: true when it ended. `*known` tells whether its
// status is in `status`: a child the process could not reap (its exit handled elsewhere, such as
// with SIGCHLD ignored) ended with a code nobody knows, which must not read as success.
bool Reap(pid_t pid, int* status, bool* known) {
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            *known = true;
            return true;
        }
        if (done == 0)
            return false;
        if (errno != EINTR) {
            *known = false;
            return true;  // no such child any more: nothing left to wait for
        }
    }
}

}  // namespace

ChildProcessOutcome RunChildProcess(const std::string& program,
                                    const std::vector<std::string>& arguments, uint32_t timeoutMs) {
    ChildProcessOutcome outcome;
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return outcome;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return outcome;
    outcome.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    bool known = false;
    while (!Reap(pid, &status, &known)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            outcome.timedOut = true;
            return outcome;
        }
        // Real time on purpose: the child runs on the wall clock, whatever clock the
        // library's own pauses follow.
        std::this_thread::sleep_for(kPollInterval);
    }
    if (known && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

std::string HostProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_folder.empty())
            return g_folder.back() == '/' ? g_folder : g_folder + "/";
    }
    if (const char* named = std::getenv(kHostProgramDirVariable);
        named != nullptr && *named != '\0') {
        const std::string folder(named);
        return folder.back() == '/' ? folder : folder + "/";
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    const std::string self(path, static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

void SetHostProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folder = folder;
}

std::string HostProgramFileName(const std::string& name) {
    return name;
}

}  // namespace QUORCalibrationLibrary
