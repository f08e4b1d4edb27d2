// Every key the GSM bases read, fed a value below its range, above it and one that does not
// read as its kind: each fails the configuration step with its file's code (1002 for the
// CFG, 2002 for the initial values) and names section, key and value. A run whose band mask selects
// nothing fails instead of passing.

#include <gtest/gtest.h>

#include <string>

#include "gsm_test_support.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::g_statuses;

enum class Step {
    kApcConfig,  // the Tx power base's configuration (the common GSM part included)
    kAfcConfig,  // the AFC base's configuration
    kDcOffsets,  // the DC offsets of the initial values
    kDriver,     // the driver of every item
};

struct KeyCase {
    Step step;
    const char* section;
    const char* key;
    const char* below;
    const char* above;
};

// The ranges: counts end where the field or counter that holds them would wrap (the 16-bit
// request fields of the AFC counts, a detector sweep's 32-bit time-out, a level's iterations
// in 32 bits), where the uplink plan's 100 steps end, or, for an item's retries, which a weak
// PA runs to their end, at 100; the APC DAC 10 bits, the AFC DAC 13 bits, the ADC limits, the
// PCLs and the temperatures signed 16 bits, a DAC sweep's range where its ends would leave
// 32 bits, the downlink power what its 1/8 dB fields hold for every set point, the training
// sequence 0..7 and each band's own channels. A level's target power and its tolerance are only
// compared. A boolean gives every integer a meaning (only 1 is on): it refuses only what is no
// 32-bit integer. A limit only compared refuses what is no finite number, or what a 32-bit float
// does not hold.
const KeyCase kKeys[] = {
    {Step::kApcConfig, "Downlink power", "P_DL", "-3996", "3896.5"},
    {Step::kApcConfig, "TX PCL table", "TSC", "-1", "8"},
    {Step::kApcConfig, "Frequency Bank", "bank", "0", "0x20"},
    {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_GSM850", "127", "252"},
    {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_GSM", "-1", "1024"},
    {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_DCS", "511", "886"},
    {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_PCS", "511", "811"},
    {Step::kApcConfig, "TX PCL table", "APC Delta", "-inf", "nan"},
    {Step::kApcConfig, "TX PCL table", "Recursive Times", "-1", "2147483648"},
    {Step::kApcConfig, "TX PCL table", "GSM850_C", "12,-32769", "12,32768"},
    {Step::kApcConfig, "TX PCL table", "GSM900_PCL", "19,-32769", "19,32768"},
    {Step::kApcConfig, "TX PCL table", "DCS1800_WANTED_P", "-inf", "nan"},
    {Step::kApcConfig, "TX PCL table", "TXPC_CAL_TEMP", "-32768.5", "32767.5"},
    {Step::kApcConfig, "GGE temperature ADC table", "GGE_TADC_CURRENT_TEMPERATURE", "-32768.5",
     "32767.5"},
    {Step::kApcConfig, "TX PCL table", "TXPC_MIN_SUBBAND_COMP", "-inf", "nan"},
    {Step::kApcConfig, "TX PCL table", "TXPC_MAX_SUBBAND_COMP", "-inf", "inf"},
    {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_RANGE", "-1073676289", "1073676289"},
    {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL", "-1073676289",
     "1073676289"},
    {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_SAMPLES", "-1", "101"},
    {Step::kApcConfig, "TX PCL table", "TX_SUBBAND_CALIBRATED_ON_MAX_ARFCN", "-4294967296", "0x1"},
    {Step::kApcConfig, "TX PCL table", "SUBBAND_LOW_WEIGHTING_CAL", "-4294967296", "0x1"},
    {Step::kApcConfig, "TX PCL table", "PCS1900_SUBBAND_FLATNESS_CHECK_PCL", "-32769", "32768"},
    {Step::kApcConfig, "TX PCL table", "GSM850_SUBBAND_FLATNESS_RANGE", "-3.5e38", "3.5e38"},
    {Step::kApcConfig, "TX PCL table", "GSM900_SUBBAND_FLATNESS_RANGE_MID_LEVEL", "-3.5e38",
     "3.5e38"},
    {Step::kApcConfig, "TX PCL table", "TX_PD_FRAMES", "-1", "17179862"},
    {Step::kApcConfig, "TX PCL table", "MAX_TEMP_ADC", "-32769", "32768"},
    {Step::kApcConfig, "TX PCL table", "MIN_TEMP_ADC", "-32769", "32768"},
    {Step::kApcConfig, "TX PCL table", "MAX_PD_ADC", "-32769", "32768"},
    {Step::kApcConfig, "TX PCL table", "MIN_PD_ADC", "-32769", "32768"},
    {Step::kApcConfig, "TX PCL table", "APC_DC_OFFSET_ADAPTIVE_C_ENABLED", "-4294967296", "Y"},
    {Step::kApcConfig, "GSM Common", "ENABLE_CSV_LOG", "-4294967296", "4294967296"},
    {Step::kAfcConfig, "AFC Calibration", "N_AFC", "0", "65536"},
    {Step::kAfcConfig, "AFC Calibration", "EXTRA_FB", "-1", "65536"},
    {Step::kAfcConfig, "AFC Calibration", "FINE_SYNC_SB", "-1", "65536"},
    {Step::kDcOffsets, "GSM900 level, ramp", "APC dc offset", "-1", "1024"},
    {Step::kDcOffsets, "PCS1900 level, ramp", "Low APC dc offset", "-1", "1024"},
    {Step::kDriver, "ShareLibrary Settings", "Calibration Retry Count", "-2147483649",
     "2147483647"},
};

class GsmConfigKeysTest : public GsmBaseTest {
  protected:
    // Runs the step on a file that holds only the key; the detail of its refusal, or the
    // empty text when it read the value.
    std::string Refusal(const KeyCase& c, const std::string& value) {
        const std::string text = "[" + std::string(c.section) + "]\n" + c.key + "=" + value + "\n";
        if (c.step == Step::kDcOffsets) {
            UseIni(text);
        } else {
            UseCfg(text);
        }
        try {
            switch (c.step) {
                case Step::kApcConfig:
                    MakeItem()->ParseCalibrationConfig();
                    break;
                case Step::kAfcConfig:
                    ProbeAfcItem(handle_, id_, true).ParseCalibrationConfig();
                    break;
                case Step::kDcOffsets:
                    MakeItem()->LoadApcDcOffset();
                    break;
                case Step::kDriver: {
                    g_statuses.clear();
                    auto item = MakeItem();
                    if (item->RunCalibration() == 0) {
                        return "";
                    }
                    EXPECT_EQ(item->calibrations, 0);  // nothing ran
                    if (g_statuses.empty()) {
                        return "refused without a status";
                    }
                    EXPECT_EQ(g_statuses.back().code, 1002u);
                    return g_statuses.back().detail;
                }
            }
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.step == Step::kDcOffsets ? 2002 : 1002);
            return status.GetDetail();
        }
        return "";
    }
};

TEST_F(GsmConfigKeysTest, EveryKeyRefusesAValueBelowAboveAndUnreadableWithSectionKeyAndValue) {
    for (const KeyCase& c : kKeys) {
        // "abc" would be a mask of its own: a text no key reads as a number.
        for (const std::string value : {c.below, c.above, "xyz"}) {
            SCOPED_TRACE(std::string(c.section) + " / " + c.key + " = " + value);
            const std::string detail = Refusal(c, value);
            EXPECT_EQ(detail, "Section:[" + std::string(c.section) + "], Keyword:" + c.key +
                                  ", value:" + value);
        }
    }
}

TEST_F(GsmConfigKeysTest, TheEdgesOfEveryRangeStillRead) {
    // The value just inside each end is taken: the ranges are not narrower than they say.
    const struct {
        Step step;
        const char* section;
        const char* key;
        const char* value;
    } edges[] = {
        // The power and its gain fill signed 16-bit fields in 1/8 dB.
        {Step::kApcConfig, "Downlink power", "P_DL", "-3995.875"},
        {Step::kApcConfig, "Downlink power", "P_DL", "3896"},
        {Step::kApcConfig, "TX PCL table", "TSC", "7"},
        {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_GSM", "975"},
        {Step::kApcConfig, "C0 for each Bank", "arfcn_C0_GSM850", "251"},
        {Step::kApcConfig, "TX PCL table", "Recursive Times", "2147483647"},
        {Step::kApcConfig, "TX PCL table", "Recursive Times", "0"},
        {Step::kApcConfig, "TX PCL table", "APC Delta", "0"},
        {Step::kApcConfig, "TX PCL table", "GSM900_PCL", "19,-32768,32767"},
        {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_RANGE", "-1073676288"},
        {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL", "1073676288"},
        {Step::kApcConfig, "TX PCL table", "PCS1900_SUBBAND_FLATNESS_CHECK_PCL", "-32768"},
        {Step::kApcConfig, "TX PCL table", "MIN_TEMP_ADC", "-32768"},
        {Step::kApcConfig, "TX PCL table", "MAX_PD_ADC", "32767"},
        // Values a factory's file may hold that no field or loop is harmed by.
        {Step::kApcConfig, "TX PCL table", "TXPC_CAL_TEMP", "200"},
        {Step::kApcConfig, "GGE temperature ADC table", "GGE_TADC_CURRENT_TEMPERATURE", "-60"},
        {Step::kApcConfig, "TX PCL table", "TX_PD_FRAMES", "17179861"},
        {Step::kApcConfig, "TX PCL table", "FHC_MAX_PCL_DAC_DELTA_SAMPLES", "100"},
        {Step::kApcConfig, "TX PCL table", "DCS1800_WANTED_P", "-100,60"},
        // Values only compared: a compensation limit of 41 dB, a flatness range of 10.5 dB or
        // of -1 dB (which no sub-band meets: it fails after its iterations).
        {Step::kApcConfig, "TX PCL table", "TXPC_MIN_SUBBAND_COMP", "-41"},
        {Step::kApcConfig, "TX PCL table", "TXPC_MAX_SUBBAND_COMP", "41"},
        {Step::kApcConfig, "TX PCL table", "GSM850_SUBBAND_FLATNESS_RANGE", "10.5"},
        {Step::kApcConfig, "TX PCL table", "GSM900_SUBBAND_FLATNESS_RANGE_MID_LEVEL", "-1"},
        {Step::kApcConfig, "Frequency Bank", "bank", "0x02"},
        // Bits past the four bands are the file's own: each item ignores them.
        {Step::kApcConfig, "Frequency Bank", "bank", "0x1004"},
        {Step::kApcConfig, "Frequency Bank", "bank", "0xFFFFFFFF"},
        {Step::kAfcConfig, "AFC Calibration", "N_AFC", "65535"},
        {Step::kAfcConfig, "AFC Calibration", "EXTRA_FB", "1000"},
        {Step::kDcOffsets, "GSM900 level, ramp", "APC dc offset", "1023"},
        {Step::kDriver, "ShareLibrary Settings", "Calibration Retry Count", "-3"},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(std::string(e.key) + " = " + e.value);
        EXPECT_EQ(Refusal({e.step, e.section, e.key, "", ""}, e.value), "");
    }
}

// An item that fails every try (a weak PA) runs all the tries it is given, however many; only a
// count whose tries no longer fit an int is refused with the CFG's 1002 before the first try.
TEST_F(GsmConfigKeysTest, ARetryCountIsRefusedOnlyWhereItsTriesWouldWrap) {
    UseCfg("[ShareLibrary Settings]\nCalibration Retry Count=1000\n");
    auto item = MakeItem();
    item->calibrate = [](ProbeApcItem& probe) { throw probe.ErrorStatus(); };
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->calibrations, 1001);

    // The largest count is taken: a try that passes ends the run at once.
    UseCfg("[ShareLibrary Settings]\nCalibration Retry Count=2147483646\n");
    g_statuses.clear();
    item = MakeItem();
    EXPECT_EQ(item->RunCalibration(), 0u);
    EXPECT_EQ(item->calibrations, 1);

    for (const char* count : {"2147483647", "4294967296"}) {
        SCOPED_TRACE(count);
        UseCfg(std::string("[ShareLibrary Settings]\nCalibration Retry Count=") + count + "\n");
        g_statuses.clear();
        item = MakeItem();
        item->calibrate = [](ProbeApcItem& probe) { throw probe.ErrorStatus(); };
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->calibrations, 0);
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_EQ(g_statuses.back().code, 1002u);
        EXPECT_EQ(g_statuses.back().detail,
                  std::string("Section:[ShareLibrary Settings], Keyword:Calibration Retry Count, "
                              "value:") +
                      count);
    }
}

TEST_F(GsmConfigKeysTest, ARecursionLimitOutsideItsFieldIsRefusedBeforeAnyIteration) {
    for (const char* limit : {"-1", "2147483648", "4294967296"}) {
        SCOPED_TRACE(limit);
        UseCfg(std::string("[TX PCL table]\nRecursive Times=") + limit + "\n");
        g_statuses.clear();
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->calibrations, 0);
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_EQ(g_statuses.back().code, 1002u);
        EXPECT_EQ(
            g_statuses.back().detail.rfind(
                std::string("Section:[TX PCL table], Keyword:Recursive Times, value:") + limit, 0),
            0u)
            << g_statuses.back().detail;
    }
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
