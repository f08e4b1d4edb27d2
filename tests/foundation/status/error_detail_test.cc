#include "foundation/status/error_detail.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

TEST(ErrorDetail, Texts) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {ErrorDetailSection("LTE"), "Section:[LTE]"},
        {ErrorDetailSectionKeyword("LTE", "BAND"), "Section:[LTE], Keyword:BAND"},
        {ErrorDetailSectionKeywordValue("S", "K", "v"), "Section:[S], Keyword:K, value:v"},
        {ErrorDetailSectionKeywordValue("S", "K", -7), "Section:[S], Keyword:K, value:-7"},
        {ErrorDetailSectionKeywordValue("S", "K", 4000000000u),
         "Section:[S], Keyword:K, value:4000000000"},
        {ErrorDetailSectionKeywordValue("S", "K", static_cast<unsigned short>(65535)),
         "Section:[S], Keyword:K, value:65535"},
        {ErrorDetailSectionKeywordValue("S", "K", 0.1), "Section:[S], Keyword:K, value:0.1"},
        {ErrorDetailSectionKeywordValue("S", "K", 1234567.0),
         "Section:[S], Keyword:K, value:1.23457e+06"},
        {ErrorDetailSectionKeywordValue("S", "K", std::string("txt")),
         "Section:[S], Keyword:K, value:txt"},
        {ErrorDetailSectionKeywordValue("S", "K", 'A'), "Section:[S], Keyword:K, value:A"},
        {ErrorDetailSectionKeywordValue(nullptr, nullptr, static_cast<const char*>(nullptr)),
         "Section:[], Keyword:, value:"},
        {ErrorDetailInvalidEnum("E_BAND"), "Invalid ENUM:E_BAND"},
        {ErrorDetailIndexOutOfRange("band"), "Index out of range:band"},
        {ErrorDetailNullPointer("nsftErrorStatus"), "NULL pointer:nsftErrorStatus"},
        {ErrorDetailBufferTooSmall("ports"), "Buffer too small:ports"},
        {ErrorDetailCommand("QUOR_X", -3), "Command:QUOR_X, ReturnCode:-3"},
        {ErrorDetailCommandErrorString("QUOR_X", 5, "busy"),
         "Command:QUOR_X, ReturnCode:5, Error String: busy"},
        {ErrorDetailBandNotCalibrated("B3"), "Band B3 is not calibrated before testing"},
        {ErrorDetailCarkitNotFound("PATH1"), "Carkit not found, TestPath:PATH1"},
        {ErrorDetailPortNotDefined(3, 1, true),
         "RX port is not defined in the config for band3 and carkit1"},
        {ErrorDetailPortNotDefined(41, -1, false),
         "TX port is not defined in the config for band41 and carkit-1"},
        {ErrorDetailDeprecatedKeyword("OLD", "NEW"),
         "Deprecated keyword: 'OLD'. Please use the new keyword: 'NEW' instead."},
        {ErrorDetailDeprecatedKeyword("OLD", nullptr), "OLD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ErrorDetail, TestCaseShowsOnlyPresentParts) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {ErrorDetailTestCase(0, 0, nullptr, nullptr, 1, 255, 255), "Carkit:1/-/-"},
        {ErrorDetailTestCase(3, 41, "TX1", nullptr, 0, 2, 254),
         "Testcase:3, Band:41, TestPath:TX1, Carkit:0/2/254"},
        {ErrorDetailTestCase(0, 7, nullptr, "S", 255, 255, 255),
         "Band:7, SyncPath:S, Carkit:-/-/-"},
        {ErrorDetailTestCaseAwv(2, 257, 1, 3, 10, 20),
         "Testcase:2, Band:257, TestPath:Head:(1) Bank:(3), AWVSetting:V:(10) H:(20), "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
