#include "run_checks.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "dut_paths.h"
#include "item_flags.h"
#include "portable/dynamic_library.h"
#include "portable/file_system.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

constexpr const char* kSiblingDirectoryVariable = "QUORCAL_SIBLING_DIR";
constexpr const char* kInstrumentLibraryFileName = "libQUORInstrumentLibrary.so";
constexpr const char* kUnknownTypeName = "Unknown instrument type";

std::string DutName(unsigned int dut, unsigned int count) {
    return count > 1 ? " of DUT" + std::to_string(dut) : "";
}

struct NamedPath {
    std::string what;
    std::string path;
};

std::vector<NamedPath> InputFilesOf(const RunOptions& options) {
    std::vector<NamedPath> inputs = {{"--cfg", options.cfgPath}};
    if (!options.iniPath.empty()) {
        inputs.push_back({"--ini", options.iniPath});
    }
    if (!options.goldenPath.empty()) {
        inputs.push_back({"--golden", options.goldenPath});
    }
    return inputs;
}

}  // namespace

std::vector<OutputFile> OutputFilesOf(const RunOptions& options) {
    std::vector<OutputFile> outputs;
    const unsigned int count = options.dutCount;
    for (unsigned int dut = 0; dut < count; ++dut) {
        const std::string of = DutName(dut, count);
        const std::string result = PerDutPath(options.resultPath, dut, count);
        const ReportPaths reports = ReportPathsFor(result);
        outputs.push_back({"--log" + of, PerDutPath(options.logPath, dut, count)});
        outputs.push_back({"--result" + of, result});
        outputs.push_back({"the report" + of, reports.main});
        outputs.push_back({"the second report" + of, reports.velmarion});
    }
    return outputs;
}

std::string CheckRunPaths(const RunOptions& options) {
    const std::vector<NamedPath> inputs = InputFilesOf(options);
    const std::vector<OutputFile> outputs = OutputFilesOf(options);
    std::vector<NamedPath> all = inputs;
    for (const OutputFile& output : outputs) {
        all.push_back({output.what, output.path});
    }
    all.push_back({"--result-dir", options.resultDir});
    all.push_back({"--library", options.libraryDir});
    for (const NamedPath& named : all) {
        if (!IsCleanUtf8(named.path)) {
            return named.what + " path \"" + named.path +
                   "\" is not valid UTF-8: it would be changed on its way to the library";
        }
    }

    // Each output against every input and every output before it.
    std::map<std::string, std::string> seen;  // identity -> what
    for (const NamedPath& input : inputs) {
        seen.emplace(FileIdentity(input.path), input.what);
    }
    for (const OutputFile& output : outputs) {
        const std::string identity = FileIdentity(output.path);
        const auto [earlier, inserted] = seen.emplace(identity, output.what);
        if (!inserted) {
            return output.what + " \"" + output.path + "\" is the same file as " + earlier->second +
                   ": refused, so that no file is written over another";
        }
    }
    return std::string();
}

std::string CheckDeviceTypes(const RunOptions& options, const std::string& libraryDir,
                             std::string* warning) {
    if (options.deviceTypes.empty()) {
        return std::string();
    }
    const char* named = std::getenv(kSiblingDirectoryVariable);
    const std::string folder = named != nullptr && named[0] != '\0' ? named : libraryDir;
    const std::string path = folder + "/" + kInstrumentLibraryFileName;
    void* library = LoadLibraryAnsi(path.c_str());
    using TypeName = const char* (*)(int, unsigned int);
    const auto typeName = reinterpret_cast<TypeName>(
        library != nullptr ? GetProcAddressOf(library, "VANTIX_Common_GetInstrumentTypeName")
                           : nullptr);
    if (typeName == nullptr) {
        *warning = "cannot check the device types: " + path +
                   " or its VANTIX_Common_GetInstrumentTypeName cannot be loaded";
        return std::string();
    }
    for (const auto& [rat, type] : options.deviceTypes) {
        const char* name = typeName(0, type);
        if (name == nullptr || name[0] == '\0' || std::string(name) == kUnknownTypeName) {
            return "--device-type " + rat + "=" + std::to_string(type) +
                   ": the instrument library does not know this type (\"" +
                   (name != nullptr ? name : "") + "\")";
        }
    }
    return std::string();
}

std::string CreateOutputFolders(const RunOptions& options) {
    std::vector<NamedPath> folders;
    if (!options.resultDir.empty()) {
        folders.push_back({"--result-dir", options.resultDir});
    }
    for (const OutputFile& output : OutputFilesOf(options)) {
        const std::string parent = std::filesystem::path(output.path).parent_path().string();
        if (!parent.empty()) {
            folders.push_back({"the folder of " + output.what, parent});
        }
    }
    for (const NamedPath& folder : folders) {
        std::string reason;
        if (!CreateFolders(folder.path, &reason)) {
            return "cannot create " + folder.what + " \"" + folder.path + "\": " + reason;
        }
    }
    return std::string();
}

std::vector<std::string> UnbuiltItemWarnings(const RunOptions& options) {
    std::vector<std::string> warnings;
    for (const ItemFlag* flag = ItemFlagsBegin(); flag != ItemFlagsEnd(); ++flag) {
        const auto set = options.itemFlags.find(flag->offset);
        if (set != options.itemFlags.end() && set->second != 0 && !IsItemFlagBuilt(*flag)) {
            warnings.push_back(std::string("warning: --item ") + flag->name +
                               ": the library does not build this item yet; the flag has no "
                               "effect");
        }
    }
    return warnings;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
