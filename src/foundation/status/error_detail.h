#pragma once
// Detail texts of error statuses. The message of a code says what kind of failure it is; the
// detail says where. Every thrower builds its detail with these so that the operator and the
// log integration always see the same patterns. Values are written with a text stream's
// default format (six significant digits for floating point, a char as the character). A null
// text argument is written as nothing.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// "Section:[<section>]"
std::string ErrorDetailSection(const char* section);
// "Section:[<section>], Keyword:<keyword>"
std::string ErrorDetailSectionKeyword(const char* section, const char* keyword);
// "Section:[<section>], Keyword:<keyword>, value:<value>"
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           const char* value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, int value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           unsigned int value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           unsigned short value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, double value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword,
                                           const std::string& value);
std::string ErrorDetailSectionKeywordValue(const char* section, const char* keyword, char value);

// The present parts "Testcase:<n>, ", "Band:<n>, ", "TestPath:<p>, ", "SyncPath:<p>, " (test
// case and band when not 0, paths when not null), then "Carkit:<a>/<b>/<c>" where a carkit of
// 255 shows as "-".
std::string ErrorDetailTestCase(uint32_t testCase, uint16_t band, const char* testPath,
                                const char* syncPath, uint8_t carkit1, uint8_t carkit2,
                                uint8_t carkit3);
// "Testcase:<n>, Band:<n>, TestPath:Head:(<h>) Bank:(<b>), AWVSetting:V:(<v>) H:(<h>), "
std::string ErrorDetailTestCaseAwv(uint32_t testCase, uint16_t band, uint16_t head, uint16_t bank,
                                   uint16_t awvV, uint16_t awvH);

std::string ErrorDetailInvalidEnum(const char* enumName);  // "Invalid ENUM:<name>"
std::string ErrorDetailIndexOutOfRange(const char* what);  // "Index out of range:<what>"
std::string ErrorDetailNullPointer(const char* what);      // "NULL pointer:<what>"
std::string ErrorDetailBufferTooSmall(const char* what);   // "Buffer too small:<what>"

// "Command:<command>, ReturnCode:<code>"
std::string ErrorDetailCommand(const char* command, int returnCode);
// "Command:<command>, ReturnCode:<code>, Error String: <text>"
std::string ErrorDetailCommandErrorString(const char* command, int returnCode,
                                          const char* errorString);

// "Band <band> is not calibrated before testing"
std::string ErrorDetailBandNotCalibrated(const char* band);
// "Carkit not found, TestPath:<path>"
std::string ErrorDetailCarkitNotFound(const char* testPath);
// "RX port is not defined in the config for band<band> and carkit<carkit>" ("TX" unless rx)
std::string ErrorDetailPortNotDefined(uint16_t band, int16_t carkit, bool rx);
// With a new key: "Deprecated keyword: '<old>'. Please use the new keyword: '<new>' instead.";
// with a null new key the old key alone.
std::string ErrorDetailDeprecatedKeyword(const char* oldKey, const char* newKey);

}  // namespace QUORCalibrationLibrary
