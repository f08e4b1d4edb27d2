#include "foundation/status/error_detail.h"

#include <sstream>

namespace QUORCalibrationLibrary {
namespace {

// A null text writes nothing (a stream given a null char pointer would fail instead).
const char* Text(const char* text) {
    return text != nullptr ? text : "";
}

template <typename T>
std::string SectionKeywordValue(const char* section, const char* keyword, const T& value) {
    std::ostringstream out;
    out << "Section:[" << Text(section) << "], Keyword:" << Text(keyword) << ", value:" << value;
    return out.str();
}

std::string Joined(const char* prefix, const char* text) {
    return std::string(prefix) + Text(text);
}

void WriteCarkit(std::ostringstream& out, uint8_t carkit) {
    if (carkit < 255) {
        out << static_cast<unsigned>(carkit);
    } else {
        out << '-';
    }
}

}  // namespace

std::string ErrorDetailSection(const char* section) {
    return "Section:[" + std::string(Text(section)) + "]";
}

std::string ErrorDetailSectionKeyword(const char* section, const char* keyword) {
    return "Section:[" + std::string(Text(section)) + "], Keyword:" + Text(keyword);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           const char* value) {
    return SectionKeywordValue(section, keyword, Text(value));
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, int value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           unsigned int value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           unsigned short value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, double value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           const std::string& value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, char value) {
    return SectionKeywordValue(section, keyword, value);
}

std::string ErrorDetailTestCase(uint32_t testCase, uint16_t band, const char* testPath,
                                const char* syncPath, uint8_t carkit1, uint8_t carkit2,
                                uint8_t carkit3) {
    std::ostringstream out;
    if (testCase != 0) {
        out << "Testcase:" << testCase << ", ";
    }
    if (band != 0) {
        out << "Band:" << band << ", ";
    }
    if (testPath != nullptr) {
        out << "TestPath:" << testPath << ", ";
    }
    if (syncPath != nullptr) {
        out << "SyncPath:" << syncPath << ", ";
    }
    out << "Carkit:";
    WriteCarkit(out, carkit1);
    out << '/';
    WriteCarkit(out, carkit2);
    out << '/';
    WriteCarkit(out, carkit3);
    return out.str();
}

std::string ErrorDetailTestCaseAwv(uint32_t testCase, uint16_t band, uint16_t head, uint16_t bank,
                                   uint16_t awvV, uint16_t awvH) {
    std::ostringstream out;
    out << "Testcase:" << testCase << ", "
        << "Band:" << band << ", "
        << "TestPath:"
        << "Head:(" << head << ") Bank:(" << bank << "), "
        << "AWVSetting:"
        << "V:(" << awvV << ") H:(" << awvH << "), ";
    return out.str();
}

std::string ErrorDetailInvalidEnum(const char* enumName) {
    return Joined("Invalid ENUM:", enumName);
}

std::string ErrorDetailIndexOutOfRange(const char* what) {
    return Joined("Index out of range:", what);
}

std::string ErrorDetailNullPointer(const char* what) {
    return Joined("NULL pointer:", what);
}

std::string ErrorDetailBufferTooSmall(const char* what) {
    return Joined("Buffer too small:", what);
}

std::string ErrorDetailCommand(const char* command, int returnCode) {
    std::ostringstream out;
    out << "Command:" << Text(command) << ", ReturnCode:" << returnCode;
    return out.str();
}

std::string ErrorDetailCommandErrorString(const char* command, int returnCode,
                                          const char* errorString) {
    return ErrorDetailCommand(command, returnCode) + ", Error String: " + Text(errorString);
}

std::string ErrorDetailBandNotCalibrated(const char* band) {
    return "Band " + std::string(Text(band)) + " is not calibrated before testing";
}

std::string ErrorDetailCarkitNotFound(const char* testPath) {
    return Joined("Carkit not found, TestPath:", testPath);
}

std::string ErrorDetailPortNotDefined(uint16_t band, int16_t carkit, bool rx) {
    std::ostringstream out;
    out << (rx ? "RX" : "TX") << " port is not defined in the config for band" << band
        << " and carkit" << carkit;
    return out.str();
}

std::string ErrorDetailDeprecatedKeyword(const char* oldKey, const char* newKey) {
    if (newKey == nullptr) {
        return Text(oldKey);
    }
    return "Deprecated keyword: '" + std::string(Text(oldKey)) +
           "'. Please use the new keyword: '" + newKey + "' instead.";
}

}  // namespace QUORCalibrationLibrary
