#include "items/multirat/multirat_max_pa_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../target/dynamic_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/power_limits.h"

namespace QUORCalibrationLibrary {
namespace {

using Entry = quorsim::power_limits::Entry;
constexpr uint16_t kLteCode = 5;
constexpr uint16_t kNrCode = 6;

bool SameBytes(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Entry)) == 0);
}

// An LTE phone of the newest interface: Tx verify indexes 10 (band 1), 11 (band 3), 12 and 13
// (band 7), with its power-limit table for three of them.
class MaxPaInputTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        handle_->ResetTargetInfo();
        phoneTable_ = {{10, 736, 752, 768, 0}, {11, -32, 0, 16, 0}, {12, 700, 701, 702, 0}};
        quorsim::power_limits::SetTable(Id(), kLteCode, phoneTable_);
        filePath_ = folder_.File("caldata.ini");
    }
    std::vector<Entry> phoneTable_;
    std::string filePath_;
    testing_support::TemporaryFolder folder_;
};

// Read, export, import into a fresh object and write give the phone back its table byte for
// byte; the routes come from the phone's Tx route list.
TEST_F(MaxPaInputTest, RoundTripKeepsThePhonesTable) {
    TIniFile file(filePath_.c_str());
    {
        CMultiRatMaxPaInput item(&Handle(), id_, 0);
        ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(item.ExportToFile(&file, nullptr), 0);
    }
    EXPECT_EQ(file.ReadString("LTE Max PA Input Limitation", "Path10_Limit_NT", ""), "23.500000");
    EXPECT_EQ(file.ReadString("LTE Max PA Input Limitation", "Path11_Limit_HT", ""), "-1.000000");
    quorsim::power_limits::SetTable(Id(), kLteCode, {});

    CMultiRatMaxPaInput item(&Handle(), id_, 0);
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    ASSERT_TRUE(item.GetRouteInfo(&pairs));
    EXPECT_EQ(pairs,
              (std::vector<std::pair<uint16_t, uint16_t>>{{1, 10}, {3, 11}, {7, 12}, {7, 13}}));
    ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    EXPECT_TRUE(SameBytes(quorsim::power_limits::Table(Id(), kLteCode), phoneTable_));
    EXPECT_TRUE(quorsim::power_limits::Table(Id(), kNrCode).empty());
}

// dB in the file become 1/32 dB truncated toward zero; a route with two of its keys is left
// out; a limit the 16-bit field cannot hold fails the import.
TEST_F(MaxPaInputTest, ImportConvertsAndSkipsIncompleteRoutes) {
    TIniFile file(filePath_.c_str());
    file.WriteString("LTE Max PA Input Limitation", "Path10_Limit_NT", "23.5");
    file.WriteString("LTE Max PA Input Limitation", "Path10_Limit_HT", "-0.03");
    file.WriteString("LTE Max PA Input Limitation", "Path10_Limit_LT", "-0.05");
    file.WriteString("LTE Max PA Input Limitation", "Path11_Limit_NT", "20");
    file.WriteString("LTE Max PA Input Limitation", "Path11_Limit_HT", "20");
    CMultiRatMaxPaInput item(&Handle(), id_, 0);
    ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(item.Table().size(), 1u);
    EXPECT_EQ(item.Table()[0].route, 10u);
    EXPECT_EQ(item.Table()[0].normalTemperature, 752);
    EXPECT_EQ(item.Table()[0].highTemperature, 0);
    EXPECT_EQ(item.Table()[0].lowTemperature, -1);

    file.WriteString("LTE Max PA Input Limitation", "Path10_Limit_NT", "1100");
    EXPECT_EQ(item.ImportFromFile(&file, nullptr), 1);
    EXPECT_FALSE(item.IsValid());
}

// A read followed by a failing import must not wipe the phone's table with an empty write;
// an import without the section or without any route fails, and an invalid table is neither
// written nor exported.
TEST_F(MaxPaInputTest, FailedImportNeverWritesAnEmptyTable) {
    CMultiRatMaxPaInput item(&Handle(), id_, 0);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    TIniFile empty(filePath_.c_str());
    EXPECT_EQ(item.ImportFromFile(&empty, nullptr), 1);
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    EXPECT_EQ(item.ExportToFile(&empty, nullptr), 1);
    EXPECT_FALSE(empty.SectionExists("LTE Max PA Input Limitation"));

    TIniFile other(folder_.File("other.ini").c_str());
    other.WriteString("LTE Max PA Input Limitation", "Path99_Limit_NT", "1");
    EXPECT_EQ(item.ImportFromFile(&other, nullptr), 1);
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);

    EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
    EXPECT_TRUE(SameBytes(quorsim::power_limits::Table(Id(), kLteCode), phoneTable_));
}

// Each failing phone command ends its operation with 1 and an empty, invalid table.
TEST_F(MaxPaInputTest, FailingCommandsReturnOne) {
    for (const char* function :
         {"QUOR_MMRf_QueryPowerLimitInfoCount_r", "QUOR_MMRf_GetPowerLimitInfo_r"}) {
        SCOPED_TRACE(function);
        CMultiRatMaxPaInput item(&Handle(), id_, 0);
        quorsim::failures::Inject({function, 1, 1, Id(), 7, "busy"});
        EXPECT_EQ(item.ReadFromTarget(nullptr), 1);
        EXPECT_TRUE(item.Table().empty());
        EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    }
    CMultiRatMaxPaInput item(&Handle(), id_, 1);
    item.AddPathLimit(4, 640, 656, 672);
    quorsim::failures::Inject({"QUOR_MMRf_WritePowerLimitInfo_r", 1, 1, Id(), 7, "busy"});
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    EXPECT_TRUE(SameBytes(quorsim::power_limits::Table(Id(), kNrCode), {{4, 640, 656, 672, 0}}));
}

// A count no phone's table has is refused before the table is asked for.
TEST_F(MaxPaInputTest, ImplausibleCountIsRefused) {
    quorsim::power_limits::SetTable(Id(), kLteCode, std::vector<Entry>(4097, Entry{1, 2, 3, 4, 0}));
    CMultiRatMaxPaInput item(&Handle(), id_, 0);
    EXPECT_EQ(item.ReadFromTarget(nullptr), 1);
    EXPECT_FALSE(item.IsValid());
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetPowerLimitInfo_r", Id()), 0u);
}

// The phone keeps the table when its word is valid with bit 24.
TEST_F(MaxPaInputTest, SupportFollowsTheCapabilityWord) {
    EXPECT_FALSE(CMultiRatMaxPaInput::IsMaxPaInputSupported(&Handle()));
    quorsim::capability::SetMmrfItem(Id(), 67, 1u | (1u << 24));
    handle_->ResetTargetInfo();
    EXPECT_TRUE(CMultiRatMaxPaInput::IsMaxPaInputSupported(&Handle()));
    quorsim::capability::SetMmrfItem(Id(), 67, 1u << 24);
    handle_->ResetTargetInfo();
    EXPECT_FALSE(CMultiRatMaxPaInput::IsMaxPaInputSupported(&Handle()));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
