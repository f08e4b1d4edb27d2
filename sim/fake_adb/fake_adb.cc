// A stand-in for the Android Debug Bridge program, for runs on the simulated bench. It lives
// in a folder of its own and keeps its state there:
//   adb_calls.log      one line per run: the arguments, separated by tabs
//   airplane_mode      "0" or "1", the phone's airplane-mode setting
//   fake_adb.ini       knobs, one "Key=value" a line, keys of the connectivity key table
// "shell settings put global airplane_mode_on N" sets airplane mode, "shell settings get
// global airplane_mode_on" prints it, "pull <phone path> <folder or file>" writes the
// phone's file (its text "WIFI" for the WiFi NVRAM file) to the destination; every other
// command succeeds doing nothing. Knobs: AdbExitCode (the exit code), AdbHang (the program
// sleeps until it is killed, so only the caller's time-out ends it) and AdbMissingFile
// ("pull" finds nothing and writes nothing).

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/wcn/wcn_key_table.h"

namespace {

std::string OwnFolder(const char* argv0) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string self = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv0;
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

quorsim::wcn::Knobs ReadKnobs(const std::string& folder) {
    quorsim::wcn::Knobs knobs;
    quorsim::wcn::Truth unused;
    std::ifstream file(folder + "/fake_adb.ini");
    std::string line;
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        std::string error;
        if (equals != std::string::npos &&
            !quorsim::wcn::ApplyKey(line.substr(0, equals), line.substr(equals + 1), &unused,
                                    &knobs, &error)) {
            std::cerr << "fake_adb.ini: " << error << "\n";
        }
    }
    return knobs;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = OwnFolder(argv[0]);
    std::vector<std::string> args(argv + 1, argv + argc);
    {
        std::ofstream log(folder + "/adb_calls.log", std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) {
            log << (i == 0 ? "" : "\t") << args[i];
        }
        log << "\n";
    }
    const quorsim::wcn::Knobs knobs = ReadKnobs(folder);
    if (knobs.adbHang) {
        for (;;) {
            pause();
        }
    }
    const std::vector<std::string> setAirplane = {"shell", "settings", "put", "global",
                                                  "airplane_mode_on"};
    const std::vector<std::string> getAirplane = {"shell", "settings", "get", "global",
                                                  "airplane_mode_on"};
    if (args.size() == 6 && std::equal(setAirplane.begin(), setAirplane.end(), args.begin()) &&
        (args[5] == "0" || args[5] == "1")) {
        std::ofstream(folder + "/airplane_mode") << args[5];
    } else if (args.size() == 5 && std::equal(getAirplane.begin(), getAirplane.end(), args.begin())) {
        std::ifstream state(folder + "/airplane_mode");
        std::string value = "0";
        state >> value;
        std::cout << value << "\n";
    } else if (args.size() == 3 && args[0] == "pull") {
        if (knobs.adbMissingFile) {
            std::cerr << "adb: error: remote object '" << args[1] << "' does not exist\n";
            return knobs.adbExitCode != 0 ? knobs.adbExitCode : 1;
        }
        std::string target = args[2];
        if (!target.empty() && (target.back() == '/' || target.back() == '\\')) {
            target.pop_back();
            target += "/" + BaseName(args[1]);
        }
        std::ofstream out(target, std::ios::binary);
        if (!out) {
            return 1;
        }
        out << BaseName(args[1]);
    }
    return knobs.adbExitCode;
}
