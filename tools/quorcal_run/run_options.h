#pragma once
// Command-line options of the host program: the files of the run, the item flags and device
// types of the start record, and how many DUTs run at once.

#include <cstdint>
#include <map>
#include <string>

#include <vector>
#include "QUORCalibrationLibrary.h"

namespace QUORCalibrationLibrary {
namespace host {

inline constexpr unsigned int kMaxDuts = 32;

struct RunOptions {
    std::string libraryDir;  // empty: the program's own folder
    std::string cfgPath;
    std::string iniPath;     // optional
    std::string goldenPath;  // optional
    std::string logPath;
    std::string resultPath;
    std::string resultDir;                        // optional
    std::map<uint8_t, uint8_t> itemFlags;         // flag offset -> value
    std::map<std::string, uint32_t> deviceTypes;  // RAT name -> instrument type number
    bool resetInstrument = false;
    unsigned int dutCount = 1;
    bool echoLog = false;
    bool listItems = false;
    bool help = false;
    // The calibration-data mode: the phone of handle 0 outside a run.
    std::string calDataMode;            // empty (a run), "list", "read" or "write"
    std::string calDataFile;            // read: the file written; write: the file read
    std::vector<uint8_t> calDataItems;  // item ids; empty: every item the phone lists
    // The run form: the production start (default), a task list, the test-with-frequency life
    // cycle or lab tuning.
    bool taskList = false;
    std::string taskSequence;  // empty: the target's default sequence
    bool frequencyTest = false;
    std::vector<S_TEST_FREQUENCY> frequencies;  // empty: every test case of the CFG
    bool labTuning = false;
    std::vector<uint8_t> labFlags;  // lab flag offsets 0x40 to 0x73
    uint32_t psuDeviceType = 0;
};

struct ParsedOptions {
    bool ok = false;
    RunOptions options;
    std::string error;  // what was wrong, when not ok
};

// Parses the arguments after the program name. "--name value" and "--name=value" are the same.
ParsedOptions ParseRunOptions(const std::vector<std::string>& args);

std::string UsageText(const std::string& programName);
// One line per item flag: name, offset and meaning.
std::string ItemListText();

}  // namespace host
}  // namespace QUORCalibrationLibrary
