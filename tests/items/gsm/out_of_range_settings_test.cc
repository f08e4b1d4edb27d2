// Settings and initial values outside the field they fill: each fails the item's
// configuration or initial-values step with 2002, names section, key and value, and sends
// nothing to the phone, instead of wrapping or clamping into what is written. A band mask that
// selects nothing fails the run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/gsm/edge_apc_test_support.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

enum class Item { kGmsk, kEpsk, kAfc };
enum class File { kCfg, kIni };

struct WrapCase {
    Item item;
    File file;
    const char* section;
    const char* key;
    const char* value;
};

// What each value used to become: -1 and 65536 an APC DC offset of 65535 and 0, 70000 a ramp
// byte or inter-slot DAC of 112, 40000 an AFC DAC offset of -25536, 1e30 a battery factor
// clamped to a field, 99999 a sub-band end of 0, C0 66236 channel 700, AFC_ARFCN 65601
// channel 65, DAC1 65536 DAC 0, N_AFC -1 a count of 65535, TSC 255 a code the phone never has.
const WrapCase kWrapCases[] = {
    {Item::kGmsk, File::kIni, "GSM900 level, ramp", "APC dc offset", "-1"},
    {Item::kGmsk, File::kIni, "GSM900 level, ramp", "APC dc offset", "65536"},
    {Item::kGmsk, File::kIni, "GSM900 level, ramp", "profile 0 ramp up", "0,70000"},
    {Item::kGmsk, File::kIni, "GSM900 level, ramp", "TX AFC DAC offset", "40000"},
    {Item::kGmsk, File::kIni, "GSM900 level, ramp",
     "Battery compensate, low voltage, low temperature", "1e30"},
    {Item::kGmsk, File::kIni, "GSM900 level, ramp", "Subband max arfcn", "17,99999,-1"},
    {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "Interslot lowest DAC", "70000"},
    {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "profile 0 ramp up", "70000"},
    {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "TX AFC DAC offset", "40000"},
    {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp",
     "Battery compensate, low voltage, low temperature", "1e30"},
    {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "Subband max arfcn", "99999"},
    {Item::kGmsk, File::kCfg, "C0 for each Bank", "arfcn_C0_DCS", "66236"},
    {Item::kAfc, File::kCfg, "AFC Calibration", "AFC_ARFCN", "65601"},
    {Item::kAfc, File::kCfg, "AFC Calibration", "DAC1", "65536"},
    {Item::kAfc, File::kCfg, "AFC Calibration", "N_AFC", "-1"},
    {Item::kEpsk, File::kCfg, "TX PCL table", "TSC", "255"},
};

class OutOfRangeSettingsTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        gsm_testing::PrepareGsmTxBench(Id());
    }
    // The commands that would have carried a value into the phone.
    size_t WritesToThePhone() const {
        size_t writes = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const std::string& f = entry.function;
            writes += f.find("Write") != std::string::npos ||
                      f.find("TxData") != std::string::npos || f.find("_Set") != std::string::npos;
        }
        return writes;
    }
    // Runs the item's configuration step, then its initial-values step; the refusal's detail,
    // or "" when both passed.
    std::string Refusal(const WrapCase& c) {
        const std::string line =
            "[" + std::string(c.section) + "]\n" + c.key + "=" + c.value + "\n";
        UseEdgeCfg("0x1E", "", c.file == File::kCfg ? line : "");
        UseEdgeIni(c.file == File::kIni ? line : "");
        quorsim::journal::Clear();
        try {
            switch (c.item) {
                case Item::kGmsk: {
                    CGSMApcClass item(handle_, id_, true);
                    item.ParseCalibrationConfig();
                    item.PopulateInitialValues();
                    break;
                }
                case Item::kEpsk: {
                    auto item = MakeEdgeItem();
                    item->ParseCalibrationConfig();
                    item->PopulateInitialValues();
                    break;
                }
                case Item::kAfc: {
                    CGsmAfcClass item(handle_, id_, true);
                    item.ParseCalibrationConfig();
                    break;
                }
            }
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.file == File::kCfg ? 1002 : 2002);
            return status.GetDetail();
        }
        return "";
    }
};

TEST_F(OutOfRangeSettingsTest, AValueBeyondItsFieldFailsInsteadOfWrappingIntoTheRecord) {
    for (const WrapCase& c : kWrapCases) {
        const std::string named =
            "Section:[" + std::string(c.section) + "], Keyword:" + c.key + ", value:" + c.value;
        SCOPED_TRACE(named);
        EXPECT_EQ(Refusal(c), named);
        EXPECT_EQ(WritesToThePhone(), 0u);
    }
}

TEST_F(OutOfRangeSettingsTest, TheFieldsEdgesStillReachThePhone) {
    // The last value each field holds passes, so the refusals above are the range's, not a
    // narrower guess.
    const WrapCase edges[] = {
        {Item::kGmsk, File::kIni, "GSM900 level, ramp", "APC dc offset", "1023"},
        {Item::kGmsk, File::kIni, "GSM900 level, ramp", "profile 0 ramp up",
         "0,0,0,0,0,0,0,0,0,12,41,102,172,224,248,255"},
        {Item::kGmsk, File::kIni, "GSM900 level, ramp", "TX AFC DAC offset", "-32768"},
        {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "Interslot lowest DAC", "255"},
        {Item::kEpsk, File::kIni, "EPSK GSM900 level, ramp", "TX AFC DAC offset", "32767"},
        {Item::kGmsk, File::kCfg, "C0 for each Bank", "arfcn_C0_DCS", "885"},
        {Item::kEpsk, File::kCfg, "TX PCL table", "TSC", "7"},
    };
    for (const WrapCase& c : edges) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        EXPECT_EQ(Refusal(c), "");
    }
}

TEST_F(OutOfRangeSettingsTest, ABandMaskThatSelectsNothingFailsTheRunInsteadOfPassingIt) {
    for (const char* mask : {"0", "0x01", "0x20", "zz", ""}) {
        SCOPED_TRACE(mask);
        UseEdgeCfg(mask);
        UseEdgeIni();
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        CGSMApcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  std::string("Section:[Frequency Bank], Keyword:bank, value:") + mask);
        EXPECT_EQ(WritesToThePhone(), 0u);
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
