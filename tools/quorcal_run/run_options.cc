#include "run_options.h"

#include <algorithm>

#include "item_flags.h"

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// Decimal digits only: a leading 0 does not make a number octal, and "0x" is refused.
bool ParseUnsigned(const std::string& text, unsigned long long max, unsigned long long* value) {
    if (text.empty() || text.size() > 20) {
        return false;
    }
    unsigned long long parsed = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned long long digit = static_cast<unsigned long long>(c - '0');
        if (parsed > (max - digit) / 10) {
            return false;
        }
        parsed = parsed * 10 + digit;
    }
    *value = parsed;
    return true;
}

// Splits "a,b,c" into its non-empty parts.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

bool AddItem(const std::string& text, RunOptions* options, std::string* error) {
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const ItemFlag* flag = FindItemFlag(name);
    if (flag == nullptr) {
        *error = "unknown item flag \"" + name + "\" (--list-items shows the names)";
        return false;
    }
    unsigned long long value = 1;
    if (equals != std::string::npos && !ParseUnsigned(text.substr(equals + 1), 255, &value)) {
        *error = "item flag value of \"" + text + "\" is not a decimal number from 0 to 255";
        return false;
    }
    if (flag->lab) {
        options->labTuning = true;
        if (value != 0) {
            options->labFlags.push_back(flag->offset);
        }
        return true;
    }
    options->itemFlags[flag->offset] = static_cast<uint8_t>(value);
    return true;
}

bool AddDeviceType(const std::string& text, RunOptions* options, std::string* error) {
    const std::size_t equals = text.find('=');
    const std::string number = equals == std::string::npos ? text : text.substr(equals + 1);
    unsigned long long type = 0;
    if (!ParseUnsigned(number, UINT32_MAX, &type)) {
        *error = "device type of \"" + text + "\" is not a decimal number from 0 to 4294967295";
        return false;
    }
    if (equals == std::string::npos) {
        for (const DeviceTypeField* f = DeviceTypeFieldsBegin(); f != DeviceTypeFieldsEnd(); ++f) {
            options->deviceTypes[f->rat] = static_cast<uint32_t>(type);
        }
        return true;
    }
    const DeviceTypeField* field = FindDeviceTypeField(text.substr(0, equals));
    if (field == nullptr) {
        *error = "unknown RAT in device type \"" + text + "\"";
        return false;
    }
    options->deviceTypes[field->rat] = static_cast<uint32_t>(type);
    return true;
}

ParsedOptions Failure(std::string error) {
    ParsedOptions parsed;
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

namespace {

// "0x4F" or "4F": a lab flag offset.
bool ParseHexOffset(const std::string& text, unsigned long long* value) {
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    *value = std::stoull(digits, nullptr, 16);
    return true;
}

// "6:1:18300,6:3:19575": RAT number, band and channel of each entry.
bool ParseFrequencies(const std::string& text, std::vector<S_TEST_FREQUENCY>* entries) {
    for (const std::string& item : SplitList(text)) {
        const std::size_t first = item.find(':');
        const std::size_t second =
            first == std::string::npos ? std::string::npos : item.find(':', first + 1);
        unsigned long long rat = 0;
        unsigned long long band = 0;
        unsigned long long channel = 0;
        if (second == std::string::npos || !ParseUnsigned(item.substr(0, first), 11, &rat) ||
            !ParseUnsigned(item.substr(first + 1, second - first - 1), 0xFFFF, &band) ||
            !ParseUnsigned(item.substr(second + 1), 0xFFFFFFFFull, &channel) || rat < 2) {
            return false;
        }
        S_TEST_FREQUENCY entry{};
        entry.rat = static_cast<uint32_t>(rat);
        entry.band = static_cast<uint16_t>(band);
        entry.channel = static_cast<uint32_t>(channel);
        entries->push_back(entry);
    }
    return !entries->empty() && entries->size() <= 0xFFFF;
}

}  // namespace

ParsedOptions ParseRunOptions(const std::vector<std::string>& args) {
    RunOptions options;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (name.rfind("--", 0) != 0) {
            return Failure("unexpected argument \"" + name + "\"");
        }
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }

        // Switches take no value.
        bool* flag = nullptr;
        if (name == "--reset-instrument") {
            flag = &options.resetInstrument;
        } else if (name == "--echo-log") {
            flag = &options.echoLog;
        } else if (name == "--list-items") {
            flag = &options.listItems;
        } else if (name == "--help") {
            flag = &options.help;
        }
        if (flag != nullptr) {
            if (hasValue) {
                return Failure(name + " takes no value");
            }
            *flag = true;
            continue;
        }

        std::string* path = nullptr;
        if (name == "--library") {
            path = &options.libraryDir;
        } else if (name == "--cfg") {
            path = &options.cfgPath;
        } else if (name == "--ini") {
            path = &options.iniPath;
        } else if (name == "--golden") {
            path = &options.goldenPath;
        } else if (name == "--log") {
            path = &options.logPath;
        } else if (name == "--result") {
            path = &options.resultPath;
        } else if (name == "--result-dir") {
            path = &options.resultDir;
        } else if (name == "--cal-data") {
            path = &options.calDataMode;
        } else if (name == "--cal-data-file") {
            path = &options.calDataFile;
        } else if (name != "--item" && name != "--device-type" && name != "--duts" &&
                   name != "--cal-data-items" && name != "--tasks" && name != "--test-frequency" &&
                   name != "--lab-items" && name != "--psu-type") {
            return Failure("unknown option " + name);
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                return Failure(name + " needs a value");
            }
            value = args[++i];
        }
        if (value.empty()) {
            return Failure(name + " needs a non-empty value");
        }

        if (path != nullptr) {
            *path = value;
        } else if (name == "--item") {
            const std::vector<std::string> items = SplitList(value);
            if (items.empty()) {
                return Failure("--item needs at least one flag name");
            }
            for (const std::string& item : items) {
                if (!AddItem(item, &options, &error)) {
                    return Failure(error);
                }
            }
        } else if (name == "--cal-data-items") {
            for (const std::string& item : SplitList(value)) {
                unsigned long long id = 0;
                if (!ParseUnsigned(item, 83, &id)) {
                    return Failure("--cal-data-items needs item ids from 0 to 83");
                }
                options.calDataItems.push_back(static_cast<uint8_t>(id));
            }
            if (options.calDataItems.empty()) {
                return Failure("--cal-data-items needs at least one item id");
            }
        } else if (name == "--device-type") {
            if (!AddDeviceType(value, &options, &error)) {
                return Failure(error);
            }
        } else if (name == "--tasks") {
            // "default" asks for the target's own sequence.
            options.taskList = true;
            options.taskSequence = value == "default" ? "" : value;
        } else if (name == "--test-frequency") {
            options.frequencyTest = true;
            if (value != "all" && !ParseFrequencies(value, &options.frequencies)) {
                return Failure("--test-frequency needs all or RAT:BAND:CHANNEL entries");
            }
        } else if (name == "--lab-items") {
            options.labTuning = true;
            for (const std::string& item : SplitList(value)) {
                unsigned long long offset = 0;
                if (!ParseHexOffset(item, &offset) || offset < QUORCAL_LAB_FLAGS_OFFSET ||
                    offset >= QUORCAL_LAB_FLAGS_OFFSET + QUORCAL_LAB_FLAGS_COUNT) {
                    return Failure("--lab-items needs lab flag offsets from 0x40 to 0x73");
                }
                options.labFlags.push_back(static_cast<uint8_t>(offset));
            }
        } else if (name == "--psu-type") {
            unsigned long long type = 0;
            if (!ParseUnsigned(value, 0xFFFFFFFFull, &type)) {
                return Failure("--psu-type needs a decimal number");
            }
            options.psuDeviceType = static_cast<uint32_t>(type);
        } else {
            unsigned long long count = 0;
            if (!ParseUnsigned(value, kMaxDuts, &count) || count == 0) {
                return Failure("--duts needs a decimal number from 1 to " +
                               std::to_string(kMaxDuts));
            }
            options.dutCount = static_cast<unsigned int>(count);
        }
    }

    if (static_cast<int>(options.taskList) + static_cast<int>(options.frequencyTest) +
                static_cast<int>(options.labTuning) >
            1 &&
        !(options.taskList && options.frequencyTest)) {
        return Failure("--tasks, --test-frequency and --lab-items are different run forms");
    }
    if (!options.calDataMode.empty() && !options.help) {
        if (options.calDataMode != "list" && options.calDataMode != "read" &&
            options.calDataMode != "write") {
            return Failure("--cal-data needs list, read or write");
        }
        if (options.calDataMode != "list" && options.calDataFile.empty()) {
            return Failure("--cal-data " + options.calDataMode + " needs --cal-data-file");
        }
    } else if (!options.help && !options.listItems) {
        if (options.cfgPath.empty()) {
            return Failure("--cfg is required");
        }
        if (options.logPath.empty()) {
            return Failure("--log is required");
        }
        if (options.resultPath.empty()) {
            return Failure("--result is required");
        }
    }
    ParsedOptions parsed;
    parsed.ok = true;
    parsed.options = std::move(options);
    return parsed;
}

std::string UsageText(const std::string& programName) {
    return "Usage: " + programName +
           " --cfg FILE --log FILE --result FILE [options]\n"
           "Runs a production run of one or more DUTs through the calibration library.\n"
           "\n"
           "Files of the run:\n"
           "  --cfg FILE            configuration: items, bands, limits, instrument address\n"
           "  --ini FILE            initial values (optional)\n"
           "  --golden FILE         golden calibration-data INI (optional)\n"
           "  --log FILE            log file of the run (appended to)\n"
           "  --result FILE         calibration result file; its name without extension gives\n"
           "                        the two CSV reports FILE.csv and FILE_Velmarion.csv\n"
           "  --result-dir DIR      result folder (optional)\n"
           "  With --duts above 1 each DUT's log and result paths get \"_DUT<index>\" before\n"
           "  the extension; their folders are created when missing. An output that is an\n"
           "  input, two outputs that are one file, a path that is not valid UTF-8 and a\n"
           "  folder that cannot be created are refused before anything is written.\n"
           "\n"
           "Start record:\n"
           "  --item NAME[=VALUE]   set an item flag (1 unless VALUE 0-255 is given); repeat\n"
           "                        the option or separate names with commas; a flag of an\n"
           "                        item the library does not build yet is warned about\n"
           "  --list-items          list the item flag names and exit\n"
           "  --device-type [RAT=]N instrument type N for every RAT, or for one of GGE, WCDMA,\n"
           "                        TDSCDMA, LTE, NR, NRFR2, C2K, BT, WLAN, GPS (default 0);\n"
           "                        a type the instrument library does not know is refused\n"
           "  --reset-instrument    reset the instrument after connecting it\n"
           "\n"
           "Run:\n"
           "  Numbers are decimal.\n"
           "  --duts N              run N DUTs (1-32) at once on their own threads, handle ids\n"
           "                        0 to N-1, with the multi-thread start (default 1)\n"
           "  --library DIR         folder of libQUORCalibrationLibrary.so (default: the\n"
           "                        program's own folder)\n"
           "  --echo-log            print every log line of the run\n"
           "  --help                show this text\n"
           "\n"
           "Other run forms (one DUT at a time, each on a slot it initialises):\n"
           "  --tasks LIST          run the task ids LIST (commas between them) instead of the\n"
           "                        run chain; \"default\" takes the target's default list\n"
           "  --test-frequency E    initialise, calibrate, test only the CFG test cases of the\n"
           "                        entries E (RAT:BAND:CHANNEL, commas between them; \"all\"\n"
           "                        for every case), de-initialise; the --item flags serve\n"
           "                        both phases; with --tasks the test phase is that task list\n"
           "  --lab-items LIST      a lab-tuning run with the lab flags LIST (hex offsets 0x40\n"
           "                        to 0x73); --psu-type N is the power supply's type\n"
           "\n"
           "Calibration data of the phone at handle 0, outside a run (generation-7 phones):\n"
           "  --cal-data list       list the phone's calibration-data items\n"
           "  --cal-data read       read the items from the phone into --cal-data-file\n"
           "  --cal-data write      write the items of --cal-data-file to the phone\n"
           "  --cal-data-file FILE  the calibration-data file (INI) read or written\n"
           "  --cal-data-items LIST item ids, commas between them (default: every item the\n"
           "                        phone lists); --log FILE takes the library's log lines\n"
           "  Exit status 0 when every item passed, else 1.\n"
           "\n"
           "Exit status: 0 when every DUT passed; otherwise the run result of the first failing\n"
           "DUT (results above 63 give 63); 64 for bad options; 69 when the library or one of\n"
           "its functions cannot be loaded; 70 when a DUT's handle cannot be set up.\n";
}

std::string ItemListText() {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const ItemFlag* flag = ItemFlagsBegin(); flag != ItemFlagsEnd(); ++flag) {
        std::string line = flag->name;
        line.resize(std::max<std::size_t>(line.size() + 1, 25), ' ');
        line += "0x";
        line += kHex[flag->offset >> 4];
        line += kHex[flag->offset & 0x0F];
        line += "  ";
        line += flag->meaning;
        text += line + "\n";
    }
    return text;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
