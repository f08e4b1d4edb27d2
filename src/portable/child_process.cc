#include "portable/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Reads what the child wrote so far, keeping the first kKeptOutputBytes; the rest is dropped.
void Drain(int fd, std::string* kept) {
    char buffer[1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            const size_t room = kKeptOutputBytes - std::min(kKeptOutputBytes, kept->size());
            kept->append(buffer, std::min(room, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return;  // nothing more for now, or the end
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

    // Standard output and error go to one pipe; both ends close on exec, the child's copies
    // made by dup2 stay open.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.noPipe = true;
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return outcome;
    }
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    const int readEnd = pipeEnds[0];
    if (spawned != 0) {
        close(readEnd);
        return outcome;
    }
    outcome.started = true;
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    bool known = false;
    while (!Reap(pid, &status, &known)) {
        Drain(readEnd, &outcome.output);
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(readEnd);
            outcome.timedOut = true;
            return outcome;
        }
        // Real time on purpose: the child runs on the wall clock, whatever clock the
        // library's own pauses follow.
        std::this_thread::sleep_for(kPollInterval);
    }
    // What it wrote before it ended (a program it left running may hold the pipe open: only
    // what is there now is read).
    Drain(readEnd, &outcome.output);
    close(readEnd);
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
