// A stand-in for the Android Debug Bridge program, for runs on the simulated bench. It keeps
// its state in the folder QUORSIM_ADB_DIR names, else in the folder it lives in:
//   adb_calls.log      one line per run: the arguments, separated by tabs
//   <serial>/          one folder per attached device (serial "quorsim-<n>" for phone n):
//     airplane_mode    "0" or "1", that phone's airplane-mode setting
//     WIFI             that phone's WiFi NVRAM file, when the bench has written it there
// The attached devices and their knobs come from a bench-format file: "fake_adb.ini" in that
// folder, else the bench file QUORSIM_BENCH_FILE names. Its [WCN n] sections hold phone
// n's knobs (the keys of the connectivity key table; only the Adb* keys are the bridge's);
// phone n is attached when its section says
// "AdbAttached = 1". A file that attaches no phone leaves its first phone attached (phone 0
// when it names none): the host of a single phone.
// As the real program, a command goes to the device "-s SERIAL" names, else the one
// ANDROID_SERIAL names, else the only one attached; with several attached and none named it
// fails with "adb: error: more than one device/emulator" and exit code 1, and a serial that is
// not attached fails with "device '<serial>' not found".
// "shell settings put global airplane_mode_on N" sets airplane mode, "shell settings get
// global airplane_mode_on" prints it, "pull <phone path> <folder or file>" writes the phone's
// file to the destination (the WiFi NVRAM file as the bench keeps it, else its name "WIFI");
// "devices" lists the attached ones; every other command succeeds doing nothing. Knobs:
// AdbExitCode (the exit code), AdbHang (the program sleeps until it is killed, so only the
// caller's time-out ends it) and AdbMissingFile ("pull" finds nothing and writes nothing).

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/file/ini_sections.h"
#include "bench/wcn/wcn_key_table.h"

namespace {

namespace fs = std::filesystem;
namespace wcn = quorsim::wcn;

std::string OwnFolder(const char* argv0) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string self = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv0;
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

std::string SerialOf(int phone) {
    return "quorsim-" + std::to_string(phone);
}

struct Device {
    int phone = 0;
    wcn::Knobs knobs;
    bool attached = false;
};

// The phones of the file ([WCN n] sections) and their knobs, in phone order.
std::map<int, Device> ReadDevices(const std::string& folder) {
    std::string path = folder + "/fake_adb.ini";
    if (!fs::exists(path)) {
        const char* bench = std::getenv("QUORSIM_BENCH_FILE");
        path = bench != nullptr ? bench : "";
    }
    std::vector<std::pair<std::string, quorsim::IniSection>> sections;
    std::string error;
    if (!path.empty() && !quorsim::ReadIniSections(path, &sections, &error)) {
        std::cerr << path << ": " << error << "\n";
    }
    std::map<int, quorsim::IniSection> own;
    for (const auto& [name, keys] : sections) {
        if (name.rfind("WCN ", 0) != 0) {
            continue;
        }
        char* end = nullptr;
        const long phone = std::strtol(name.c_str() + 4, &end, 10);
        if (end != name.c_str() + 4 && *end == '\0' && phone >= 0 && phone < 32) {
            own[static_cast<int>(phone)] = keys;
        }
    }
    if (own.empty()) {
        own[0];
    }
    std::map<int, Device> devices;
    for (const auto& [phone, keys] : own) {
        Device device;
        device.phone = phone;
        wcn::Truth unused;
        for (const auto& [key, value] : keys) {
            // The other keys of a [WCN n] section are the phone's, not the bridge's.
            if (key.rfind("Adb", 0) != 0) {
                continue;
            }
            std::string refused;
            if (!wcn::ApplyKey(key, value, &unused, &device.knobs, &refused)) {
                std::cerr << path << ": " << refused << "\n";
            }
        }
        device.attached = device.knobs.adbAttached != 0;
        devices[phone] = device;
    }
    const bool anyAttached = std::any_of(devices.begin(), devices.end(),
                                         [](const auto& d) { return d.second.attached; });
    if (!anyAttached) {
        devices.begin()->second.attached = true;
    }
    for (auto it = devices.begin(); it != devices.end();) {
        it = it->second.attached ? std::next(it) : devices.erase(it);
    }
    return devices;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The phone's file for a pull: the WiFi NVRAM file the bench keeps in the device's folder,
// else the file's name.
std::string PhoneFile(const std::string& deviceFolder, const std::string& phonePath) {
    std::ifstream kept(deviceFolder + "/" + BaseName(phonePath), std::ios::binary);
    if (!kept) {
        return BaseName(phonePath);
    }
    std::stringstream text;
    text << kept.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    // The state lives in the folder QUORSIM_ADB_DIR names (a run of its own), else beside the
    // program.
    const char* stateFolder = std::getenv("QUORSIM_ADB_DIR");
    const std::string folder =
        stateFolder != nullptr && *stateFolder != '\0' ? stateFolder : OwnFolder(argv[0]);
    fs::create_directories(folder);
    std::vector<std::string> args(argv + 1, argv + argc);
    {
        std::ofstream log(folder + "/adb_calls.log", std::ios::app);
        for (std::size_t i = 0; i < args.size(); ++i) {
            log << (i == 0 ? "" : "\t") << args[i];
        }
        log << "\n";
    }
    const std::map<int, Device> devices = ReadDevices(folder);
    std::string named;
    if (args.size() >= 2 && args[0] == "-s") {
        named = args[1];
        args.erase(args.begin(), args.begin() + 2);
    } else if (const char* serial = std::getenv("ANDROID_SERIAL");
               serial != nullptr && *serial != '\0') {
        named = serial;
    }
    if (!args.empty() && args[0] == "devices") {
        // A bridge that hangs hangs for its listing too.
        for (const auto& entry : devices) {
            while (entry.second.knobs.adbHang) {
                pause();
            }
        }
        std::cout << "List of devices attached\n";
        for (const auto& entry : devices) {
            std::cout << SerialOf(entry.first) << "\tdevice\n";
        }
        return 0;
    }
    const Device* device = nullptr;
    if (!named.empty()) {
        for (const auto& entry : devices) {
            if (SerialOf(entry.first) == named) {
                device = &entry.second;
            }
        }
        if (device == nullptr) {
            std::cerr << "adb: device '" << named << "' not found\n";
            return 1;
        }
    } else if (devices.size() > 1) {
        std::cerr << "adb: error: more than one device/emulator\n";
        return 1;
    } else {
        device = &devices.begin()->second;
    }
    const wcn::Knobs& knobs = device->knobs;
    const std::string deviceFolder = folder + "/" + SerialOf(device->phone);
    fs::create_directories(deviceFolder);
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
        std::ofstream(deviceFolder + "/airplane_mode") << args[5];
    } else if (args.size() == 5 &&
               std::equal(getAirplane.begin(), getAirplane.end(), args.begin())) {
        std::ifstream state(deviceFolder + "/airplane_mode");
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
        out << PhoneFile(deviceFolder, args[1]);
    }
    return knobs.adbExitCode;
}
