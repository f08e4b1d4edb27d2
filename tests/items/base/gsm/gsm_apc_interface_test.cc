// The Tx power base: configuration, DC offsets, the low-power split, the temperature, the DAC
// curve and the TX block, the TX data record and the sweeps, on a handle of the bench.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "gsm_test_support.h"
#include "items/base/gsm/gsm_txpc_pd_reset_helper.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_low_power_mode_helper.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_sine_wave_detection_helper.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

// Frees the three arrays of a curve fit.
struct Fit {
    // The fit hands out arrays that must be freed with the array form of delete. Doing it here
    // also covers a test that an ASSERT leaves early. After a refused fit the pointers are still
    // null, which delete[] accepts. Use a new Fit for each call, or the arrays of the earlier one
    // are lost.
    ~Fit() {
        delete[] y2;
        delete[] powers;
        delete[] dacs;
    }
    // Before a successful fit the pointer is null and m is 0, which gives an empty vector.
    std::vector<double> Powers() const { return std::vector<double>(powers, powers + m); }
    double* y2 = nullptr;
    double* powers = nullptr;
    uint16_t* dacs = nullptr;
    int32_t m = 0;
};

using GsmApcTest = GsmBaseTest;

TEST_F(GsmApcTest, ConfigurationDefaultsComeFromTheHooks) {
    // Three keys are given; the other values checked below are defaults. Band indices run 1
    // GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900.
    UseCfg(
        "[TX PCL table]\nGSM850_SUBBAND_FLATNESS_RANGE=0.7\nMAX_TEMP_ADC=3000\n"
        "DCS1800_PCL=3,2,1\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    // GSM850: 15 levels from the default lists; level 15 is not set from them.
    EXPECT_EQ(item->GetPcl(1, 0), 19);
    // Levels count from the lowest power upwards: level 0 is PCL 19 and level 14 is PCL 19 - 14 =
    // 5.
    EXPECT_EQ(item->GetPcl(1, 14), 5);
    EXPECT_EQ(item->GetPcl(1, 15), 0);
    EXPECT_DOUBLE_EQ(item->GetWantedPower(2, 14), 32.2);
    EXPECT_DOUBLE_EQ(item->GetWantedPower(4, 15), 29.2);
    EXPECT_DOUBLE_EQ(item->GetC(3, 7), 12.0);
    EXPECT_EQ(item->GetPcl(3, 0), 3);  // the configured list wins
    EXPECT_EQ(item->GetPcl(3, 2), 1);
    EXPECT_DOUBLE_EQ(item->GetTxpcTemperature(), 25.0);
    EXPECT_FLOAT_EQ(item->m_flatnessRange[1].range, 0.7f);
    EXPECT_FLOAT_EQ(item->m_flatnessRange[1].rangeMidLevel, 0.7f);  // defaults to the range
    // GSM900 has no flatness key in this CFG, so its default of 0.3 is seen and GSM850's 0.7 has
    // not spread to it.
    EXPECT_FLOAT_EQ(item->m_flatnessRange[2].rangeMidLevel, 0.3f);
    EXPECT_EQ(item->m_maxPdAdc, 3000);  // defaults to MAX_TEMP_ADC
    EXPECT_EQ(item->m_adaptiveCEnabled, 1);
    // The CFG has no section for the frequency bank, so 4 is the default mask.
    EXPECT_EQ(item->GetBankMask(), 4u);  // the GSM settings are read too
}

// The C values are read as signed 16-bit numbers and kept as doubles: a negative one and one
// beyond the DAC's range are taken; one that a 16-bit number cannot hold is refused.
TEST_F(GsmApcTest, CValuesAreSixteenBitNumbers) {
    // The four values fill levels 0 to 3; the last two are the bounds of a signed 16-bit number.
    UseCfg("[TX PCL table]\nGSM900_C=-5,2000,32767,-32768\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    EXPECT_DOUBLE_EQ(item->GetC(2, 0), -5.0);
    EXPECT_DOUBLE_EQ(item->GetC(2, 1), 2000.0);
    EXPECT_DOUBLE_EQ(item->GetC(2, 2), 32767.0);
    EXPECT_DOUBLE_EQ(item->GetC(2, 3), -32768.0);

    UseCfg("[TX PCL table]\nDCS1800_C=12,40000\n");
    // A new item, so that nothing parsed from the first CFG can carry over.
    auto refused = MakeItem();
    try {
        refused->ParseCalibrationConfig();
        ADD_FAILURE() << "a C value past 16 bits must be refused";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        // Only the keyword is looked for here; the next test compares the whole text of such a
        // refusal.
        EXPECT_NE(std::string(status.GetDetail()).find("Keyword:DCS1800_C"), std::string::npos)
            << status.GetDetail();
    }
}

// The settings are read as the numbers they are: a tolerance of 0, a long iteration limit,
// a PCL or a power the band lacks, a wide DAC range, a negative ADC limit are all taken
// (each is only compared, counted or sent); only what their fields cannot hold is refused.
TEST_F(GsmApcTest, SettingsAreTakenAsFarAsTheirFieldsHoldThem) {
    // The lists are shorter than the band's level count, and the checks below look only at the
    // levels they give.
    UseCfg(
        "[TX PCL table]\nAPC Delta=0\nRecursive Times=250\nGSM900_PCL=19,40,-2\n"
        "GSM900_WANTED_P=-70,45.5\nFHC_MAX_PCL_DAC_DELTA_RANGE=2000\n"
        "FHC_MAX_PCL_DAC_DELTA_RANGE_MID_LEVEL=-3\nGSM900_SUBBAND_FLATNESS_CHECK_PCL=40\n"
        "MAX_TEMP_ADC=32767\nMIN_TEMP_ADC=-32768\nMIN_PD_ADC=-5\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    EXPECT_DOUBLE_EQ(item->m_apcDelta, 0.0);
    EXPECT_EQ(item->m_recursiveTimes, 250u);
    EXPECT_EQ(item->GetPcl(2, 1), 40);
    EXPECT_EQ(item->GetPcl(2, 2), -2);
    EXPECT_DOUBLE_EQ(item->GetWantedPower(2, 0), -70.0);
    EXPECT_DOUBLE_EQ(item->GetWantedPower(2, 1), 45.5);
    EXPECT_EQ(item->m_fhcPclDacDeltaRange, 2000);
    EXPECT_EQ(item->m_fhcPclDacDeltaRangeMidLevel, -3);
    EXPECT_EQ(item->m_flatnessCheckPcl[2], 40);
    EXPECT_EQ(item->m_maxTempAdc, 32767);
    EXPECT_EQ(item->m_minTempAdc, -32768);
    EXPECT_EQ(item->m_maxPdAdc, 32767);  // defaults to MAX_TEMP_ADC
    EXPECT_EQ(item->m_minPdAdc, -5);

    // Past 16 bits an ADC limit, a PCL or a check PCL would wrap on its way to the phone.
    for (const char* line : {"MAX_PD_ADC=32768", "GSM900_PCL=19,32768",
                             "GSM900_SUBBAND_FLATNESS_CHECK_PCL=-32769", "Recursive Times=-1"}) {
        // Names the setting in a failure message, as the same checks run for four of them.
        SCOPED_TRACE(line);
        UseCfg(std::string("[TX PCL table]\n") + line + "\n");
        auto refused = MakeItem();
        try {
            refused->ParseCalibrationConfig();
            ADD_FAILURE() << "refused";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            // The key is the text before '='. The value in the message is the whole text after it:
            // "GSM900_PCL=19,32768" is reported with "19,32768", not just with the entry that does
            // not fit.
            const std::string key(line, std::strchr(line, '=') - line);
            EXPECT_EQ(std::string(status.GetDetail()),
                      "Section:[TX PCL table], Keyword:" + key +
                          ", value:" + std::string(std::strchr(line, '=') + 1));
        }
    }
}

TEST_F(GsmApcTest, DcOffsetsComeFromTheIniUnlessTheDcOffsetItemRuns) {
    auto item = MakeItem();
    item->LoadApcDcOffset();  // no INI file at all
    // With no INI file the four bands get the defaults, 200 for the high range and 100 for the low
    // one.
    for (uint32_t band = 1; band <= 4; ++band) {
        EXPECT_EQ(item->GetApcDcOffset(band), 200);
        EXPECT_EQ(item->GetLowApcDcOffset(band), 100);
    }
    UseIni("[GSM900 level, ramp]\nAPC dc offset=321\nLow APC dc offset=123\n");
    item->LoadApcDcOffset();
    EXPECT_EQ(item->GetApcDcOffset(2), 321);
    EXPECT_EQ(item->GetLowApcDcOffset(2), 123);
    // A band without a section gets the default again, even though another band was configured.
    EXPECT_EQ(item->GetApcDcOffset(3), 200);
    // The start flag of the DC offset item is not set, so the phone is not asked.
    EXPECT_EQ(Sent("QUOR_Rf_GetTxData_r"), 0u);
}

TEST_F(GsmApcTest, DcOffsetsFromTheTxDataTakeBitsEightToTwentySeven) {
    // This flag makes the phone's data the source in place of the INI file.
    handle_->StartConfig().SetFlag(START_FLAG_GSM_APC_DC_OFFSET, 1);
    g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
    auto seed = std::make_unique<GsmTxDataSetRequest>();
    for (uint32_t k = 0; k < 4; ++k) {
        // The high offset sits in bits 8 to 17 and the low one in bits 18 to 27. The set bits
        // around them, 0xF0000000 above and 0xAB below, must be masked off. For k = 3 the fields
        // are 403 and 103.
        seed->data.blocks[k].packed = 0xF0000000u | (100u + k) << 18 | (400u + k) << 8 | 0xAB;
    }
    ASSERT_EQ(platform::QUOR_Rf_SetTxData_r(Id(), 5000, seed.get()), 0);
    auto item = MakeItem();
    item->LoadApcDcOffset();
    for (uint32_t band = 1; band <= 4; ++band) {
        // Band b reads block b - 1, so band 4 gets 400 + 3 = 403 and 100 + 3 = 103.
        EXPECT_EQ(item->GetApcDcOffset(band), 400 + band - 1);
        EXPECT_EQ(item->GetLowApcDcOffset(band), 100 + band - 1);
    }
    // One read serves the four bands.
    EXPECT_EQ(Sent("QUOR_Rf_GetTxData_r"), 1u);

    // The wide form reads its blocks at 696-byte steps.
    g_gge.calibrationItems[kGgeItemTelematicsVoltTempEnhance] = 1;
    // A new item for the changed capability. The data seeded through the normal command is now
    // read back through the wide one.
    auto wide = MakeItem();
    wide->LoadApcDcOffset();
    EXPECT_EQ(wide->GetApcDcOffset(4), 403);
    EXPECT_EQ(Sent("QUOR_Rf_GetTxDataWideTemp_r"), 1u);
}

// Unlike the test before, this one does not switch on the TX set/get command, and the offsets come
// from one NVRAM record per band.
TEST_F(GsmApcTest, DcOffsetsFromTheRampTableRecordsAndAFailingRead) {
    handle_->StartConfig().SetFlag(START_FLAG_GSM_APC_DC_OFFSET, 1);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    for (const char* lid :
         {"NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
          "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"}) {
        // Sized for a whole band block, which is the form of the record stored below.
        profile.nvramRecords[lid].length = sizeof(GsmTxBandBlock);
    }
    quorsim::phone::SetProfile(Id(), profile);
    std::vector<uint8_t> record(sizeof(GsmTxBandBlock), 0);
    // The packed word lies at the start of the block: 555 in bits 8 to 17 and 77 in bits 18 to 27.
    const uint32_t packed = 77u << 18 | 555u << 8;
    std::memcpy(record.data(), &packed, sizeof packed);
    ASSERT_TRUE(
        quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", 1, record));
    auto item = MakeItem();
    item->LoadApcDcOffset();
    EXPECT_EQ(item->GetApcDcOffset(3), 555);
    EXPECT_EQ(item->GetLowApcDcOffset(3), 77);
    // Zero and not the default of 200: the GSM900 record was sized but given no content, and what
    // it holds is taken as it is.
    EXPECT_EQ(item->GetApcDcOffset(2), 0);

    FailNext("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", 9);
    try {
        item->Get_ApcDcOffset_from_NVram(3);
        ADD_FAILURE() << "no throw";
    } catch (const CQuorErrorStatus& status) {
        // The phone's answer of 9 is not passed on as the code; a failed call to the phone becomes
        // 4001.
        EXPECT_EQ(status.GetCode(), 4001);
    }
    EXPECT_EQ(item->GetApcDcOffset(3), 555);  // kept
}

TEST_F(GsmApcTest, LowPowerSplitFollowsTheMinimumPower) {
    auto item = MakeItem();
    // 255 is the state before a minimum power has been set; the first split turns it into 1.
    EXPECT_EQ(item->GetLowPowerSplitFlag(), 255);
    item->SetMinimumPower(2, 10);
    // PCL numbers rise as power falls, so the lowest power still allowed has the highest number.
    // PCL 17 is already below 10 dBm.
    EXPECT_EQ(item->GetLowestPclAboveMinPower(2), 16);  // 11 dBm is the last at or above 10
    EXPECT_EQ(item->GetLowPowerSplitFlag(), 1);
    EXPECT_EQ(item->GetApcDcOffsetRangeCount(2), 2u);
    // PCL 16 belongs to the high range and PCL 17 to the low one, so the two calls write the two
    // different offsets.
    item->SetApcDcOffsetForPcl(2, 16, 300);
    item->SetApcDcOffsetForPcl(2, 17, 150);
    EXPECT_EQ(item->GetApcDcOffset(2), 300);
    EXPECT_EQ(item->GetLowApcDcOffset(2), 150);
    // PCL 19 was not written itself; it shares the low offset set through PCL 17.
    EXPECT_EQ(item->GetApcDcOffsetForPcl(2, 19), 150);
    EXPECT_EQ(item->GetApcDcOffsetByRange(2, false), 150);
    item->SetMinimumPower(3, 0);
    EXPECT_EQ(item->GetLowestPclAboveMinPower(3), 15);
    // No level of the band falls below 0 dBm, so a single range is left.
    EXPECT_EQ(item->GetApcDcOffsetRangeCount(3), 1u);

    // A PCL whose power equals the minimum belongs to the high range, read and written.
    item->SetMinimumPower(2, 11);
    EXPECT_EQ(item->GetApcDcOffsetForPcl(2, 16), 300);
    EXPECT_EQ(item->GetApcDcOffsetForPcl(2, 17), 150);
    item->SetApcDcOffsetForPcl(2, 16, 310);
    EXPECT_EQ(item->GetApcDcOffset(2), 310);
    EXPECT_EQ(item->GetLowApcDcOffset(2), 150);
    // Puts 300 back, which the check after clearing the flag relies on.
    item->SetApcDcOffsetForPcl(2, 16, 300);

    item->SetLowPowerSplitFlag(0);
    // With the flag cleared the low range is gone: PCL 19 now reads the high offset, 300, where it
    // read 150 before.
    EXPECT_EQ(item->GetApcDcOffsetForPcl(2, 19), 300);
    EXPECT_EQ(item->GetApcDcOffsetRangeCount(2), 1u);
    // A band index that does not exist gives -1 and no throw.
    EXPECT_EQ(item->GetLowestPclAboveMinPower(7), -1);
}

TEST_F(GsmApcTest, TemperatureFromThePhoneIsAveragedWithTheConfiguredOne) {
    UseCfg("[GGE temperature ADC table]\nGGE_TADC_CURRENT_TEMPERATURE=31.8\n");
    {
        auto item = MakeItem();  // neither temperature ADC: the configured TADC temperature
        item->ParseCalibrationConfig();
        // 31.8 becomes 31: the fraction is dropped, not rounded.
        EXPECT_EQ(item->SelectTXPCTemperature(false), 31);
        EXPECT_EQ(Sent("QUOR_Rf_GetTemperatureInfo_r"), 0u);
    }
    g_gge.capability = kGgeCapabilityAuxTempAdc;
    g_gge.calibrationItems[kGgeItemTemperatureInfo] = 1;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // With no self-heating the phone reads the chamber's 41 degrees exactly, which the averages
    // below depend on.
    truth.thermal.chamberC = 41.0;
    truth.thermal.selfHeatingC = 0.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    // The item starts from its default TXPC temperature of 25: (25 + 41) / 2 = 33. The result is
    // kept, so the order of these calls matters. The next one gives (33 + 41) / 2 = 37, and `true`
    // takes the reading of 41 without averaging.
    EXPECT_EQ(item->SelectTXPCTemperature(false), 33);
    EXPECT_DOUBLE_EQ(item->m_txpcTemperature, 33.0);
    EXPECT_EQ(item->SelectTXPCTemperature(false), 37);
    EXPECT_EQ(item->SelectTXPCTemperature(true), 41);
    EXPECT_EQ(LinesWith("IGsmInterface::SelectTXPCTemperature() temperature = 37").size(), 1u);

    FailNext("QUOR_Rf_GetTemperatureInfo_r", 12);
    EXPECT_THROW(item->SelectTXPCTemperature(true), CQuorErrorStatus);
    // The log keeps the phone's own answer, 12.
    EXPECT_EQ(LinesWith("QUOR_Rf_GetTemperatureInfo_r (12)").size(), 1u);
}

TEST_F(GsmApcTest, FitSelectsTheRisingRangeBetweenTheLimits) {
    auto item = MakeItem();
    const struct {
        std::vector<double> powers;  // highest first
        double upper;
        double lower;
        std::vector<double> fitted;
    } cases[] = {
        {{25, 20, 12, 8, 5}, 25, 10, {8, 12, 20, 25}},
        {{25, 20, 7, 8, 5}, 30, 0, {7, 20, 25}},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> dacs;
        for (size_t i = 0; i < c.powers.size(); ++i) {
            // DACs fall along with the powers: 800 for the highest, then 700, 600 and so on.
            dacs.push_back(static_cast<uint16_t>(800 - 100 * i));
        }
        Fit fit;
        ASSERT_TRUE(item->FitApcDacCurve(c.powers.data(), dacs.data(),
                                         static_cast<int16_t>(c.powers.size()), c.upper, c.lower,
                                         &fit.y2, &fit.powers, &fit.dacs, &fit.m));
        // The fit turns the points round to rising power. The first case keeps 8, the first point
        // at or below the lower limit of 10. In the second, 5, 8, 7, 20, 25 stops rising between 8
        // and 7, so the range starts at 7.
        EXPECT_EQ(fit.Powers(), c.fitted);
        // The DACs are turned round together with the powers, so 800 is now the last.
        EXPECT_EQ(fit.dacs[fit.m - 1], 800);
    }
    // Too few or too many points, or a selection of one point: 3000, nothing allocated.
    const double flat[2] = {10, 10};
    // As long as the largest point count passed below, so that the count stays within the array.
    const uint16_t dacs[1025] = {};
    std::vector<double> many(1025, 1.0);
    const struct {
        const double* powers;
        int16_t n;
    } refused[] = {{flat, 0}, {flat, 1}, {many.data(), 1025}, {flat, 2}};
    for (const auto& r : refused) {
        Fit fit;
        // A code of another value, so that the 3000 checked below must come from this call.
        item->ErrorStatus().SetError(999, "");
        EXPECT_FALSE(item->FitApcDacCurve(r.powers, dacs, r.n, 30, 0, &fit.y2, &fit.powers,
                                          &fit.dacs, &fit.m))
            << r.n;
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_EQ(fit.powers, nullptr);
        EXPECT_EQ(fit.m, 0);
    }
}

TEST_F(GsmApcTest, LinearRoundsUpAHalfStepTwiceAndSplineToTheNearest) {
    auto item = MakeItem();
    GsmTxBandBlock* block = item->GetBandTxBlock(2);
    const double falling[2] = {20.0, 10.0};
    // Mode 0, the linear one, gets its points highest power first, and mode 1, the spline, lowest
    // first. Each mode therefore has its own pair of arrays.
    const int16_t fallingDacs[2] = {200, 100};
    const double rising[2] = {10.0, 20.0};
    const int16_t risingDacs[2] = {100, 200};
    // Second derivatives of zero reduce the spline to straight segments, so both modes read the
    // same curve.
    const double y2[2] = {0.0, 0.0};
    double wanted[16] = {};
    double correction[16] = {};
    wanted[0] = 10.03;  // 100.3 on both curves
    wanted[1] = 120.0;  // far above: clamped
    wanted[2] = -30.0;  // far below: clamped, never a negative DAC
    item->CalculateApcDac(2, block, falling, fallingDacs, wanted, correction, 0, 2, 62, 2, 2, 0, y2,
                          0);
    // The linear reading is 100.3 and already carries half a step, 100.8; the store rounds it once
    // more, giving 101. The spline below rounds 100.3 once, to 100.
    EXPECT_EQ(block->levelDac[0], 101);
    // Going on along the last segment, 120 dBm would need DAC 1200 and -30 dBm would need -300.
    // They are held at 1023 and 0.
    EXPECT_EQ(block->levelDac[1], 1023);
    EXPECT_EQ(block->levelDac[2], 0);
    EXPECT_FALSE(LinesWith("is bigger than max DAC 1023, so change value.").empty());
    item->CalculateApcDac(2, block, rising, risingDacs, wanted, correction, 0, 2, 62, 2, 2, 0, y2,
                          1);
    EXPECT_EQ(block->levelDac[0], 100);
    EXPECT_EQ(block->levelDac[1], 1023);
    EXPECT_EQ(block->levelDac[2], 0);

    // One point has no slope; another math mode is refused.
    EXPECT_EQ(item->InterpolateApcDacLinear(15.0, 0.0, 1.0, falling, fallingDacs, 1, 0.0), 0.0);
    EXPECT_EQ(item->InterpolateApcDacLinear(15.0, 0.0, 0.0, falling, fallingDacs, 2, 0.0), 0.0);
    // Two points but mode 2: the mode is what is refused, with 1002.
    EXPECT_THROW(item->EvaluateApcDac(15.0, 0, 1.0, rising, risingDacs, 2, y2, 2, 0.0),
                 CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
    // A known mode but one point: the curve is refused, with 3000.
    EXPECT_THROW(item->EvaluateApcDac(15.0, 0, 1.0, rising, risingDacs, 1, y2, 1, 0.0),
                 CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
}

TEST_F(GsmApcTest, LevelDacsTakeTheSubbandWeightUnlessClosedLoopControlIsReported) {
    const double rising[2] = {10.0, 20.0};
    const int16_t dacs[2] = {100, 200};
    const double y2[2] = {0.0, 0.0};
    double wanted[16] = {};
    double correction[16] = {};
    for (int i = 0; i < 16; ++i) {
        wanted[i] = 15.0;
    }
    // Level 3 wants 15 + 1 = 16 dBm, which lies at 160 on the line from 100 to 200.
    correction[3] = 1.0;
    GsmTxBandBlock table{};
    // Leaves the first entry as the one in use; ARFCN 62 lies below its maximum of 124.
    for (auto& entry : table.subbands) {
        entry.maxArfcn = kGsmSubbandUnused;
    }
    // Weights are scaled so that 16384 is 1.0; 8192 is a half.
    table.subbands[0] = {124, 10, 8192, 16384};  // PCLs below 10: half weight (double DAC)
    for (const uint32_t capability : {0u, kGgeCapabilityGmskClosedLoop}) {
        g_gge.capability = capability;
        auto item = MakeItem();
        item->SetBandTxBlock(2, &table);
        GsmTxBandBlock* block = item->GetBandTxBlock(2);
        // A marker value that shows whether the calculation touches a level the band lacks.
        block->levelDac[15] = 777;
        item->CalculateApcDac(2, block, rising, dacs, wanted, correction, 0, 2, 62, 0, 15, 0, y2,
                              1);
        EXPECT_EQ(block->levelDac[15], 777) << "GSM900 has no level 15";
        EXPECT_EQ(block->levelDac[3], 160);  // PCL 16, weight B 1.0, 16 dBm
        // 15 dBm reads 150. PCL 5 is below the border of 10 and takes the half weight: 150 / 0.5 =
        // 300. With closed-loop control reported, the weight is left out and 150 stays.
        EXPECT_EQ(block->levelDac[14], capability == 0 ? 300 : 150);  // PCL 5
    }
}

TEST_F(GsmApcTest, SubbandLookupsOnTheTxBlock) {
    auto item = MakeItem();
    GsmTxBandBlock table{};
    for (auto& entry : table.subbands) {
        entry.maxArfcn = kGsmSubbandUnused;
    }
    const struct {
        uint32_t band;
        std::vector<int16_t> maxArfcns;
        uint32_t subband;
        uint16_t center;
    } cases[] = {
        {2, {1000}, 0, 987},     {2, {40}, 0, 20},   {2, {100, 1010}, 1, 992},
        {2, {40, 90}, 1, 65},    {1, {180}, 0, 154}, {3, {600, 700}, 0, 556},
        {4, {600, 700}, 1, 650},
    };
    for (const auto& c : cases) {
        // A new copy per case, so that no subband of the case before is left in the block.
        GsmTxBandBlock block = table;
        for (size_t k = 0; k < c.maxArfcns.size(); ++k) {
            block.subbands[k].maxArfcn = c.maxArfcns[k];
        }
        item->SetBandTxBlock(c.band, &block);
        uint16_t center = 0;
        // The center is halfway between the subband's lower edge and its maximum, rounded down.
        // The lower edge is the maximum of the subband before, as in (40 + 90) / 2 = 65, or the
        // band's first ARFCN, as in (512 + 600) / 2 = 556. In GSM900 the ARFCNs from 975 up form a
        // run of their own: (975 + 1010) / 2 = 992.
        EXPECT_EQ(item->GetSubbandCenterArfcn(c.band, c.subband, &center), 1u);
        EXPECT_EQ(center, c.center) << c.band << "/" << c.subband;
    }
    uint16_t untouched = 5;
    // Band 0 is refused with 0, and the output keeps its value.
    EXPECT_EQ(item->GetSubbandCenterArfcn(0, 0, &untouched), 0u);
    EXPECT_EQ(untouched, 5);

    GsmTxBandBlock block = table;
    block.subbands[0].maxArfcn = 200;
    block.subbands[1].maxArfcn = 400;
    item->SetBandTxBlock(3, &block);
    // 150 is below the DCS1800 ARFCNs, yet it lands in subband 0: the lookup compares with the
    // maxima and sets no lower bound for the first entry.
    EXPECT_EQ(item->FindSubbandOfArfcn(3, 150), 0);
    EXPECT_EQ(item->FindSubbandOfArfcn(3, 300), 1);
    EXPECT_EQ(item->FindSubbandOfArfcn(3, 401), -1);
    EXPECT_TRUE(item->IsArfcnInSubband(3, 1, 400));
    // The upper edge belongs to a subband and the lower one does not, so 200 is part of subband 0.
    EXPECT_FALSE(item->IsArfcnInSubband(3, 1, 200));
}

TEST_F(GsmApcTest, AdaptiveCIsLimitedAndUnchangedForTheSameDac) {
    auto item = MakeItem();
    double c = 3.0;
    // Equal powers leave no slope to divide by, so C is kept and nothing is logged.
    EXPECT_TRUE(item->UpdateAdaptiveC(10.0, 200, 10.0, 250, &c));
    EXPECT_EQ(c, 3.0);
    EXPECT_TRUE(LinesWith("[Adaptive C]").empty());
    // With equal DACs the slope would be zero; C is kept here too, but a line is logged.
    EXPECT_TRUE(item->UpdateAdaptiveC(10.0, 200, 12.0, 200, &c));
    EXPECT_EQ(c, 3.0);
    EXPECT_EQ(LinesWith("[Adaptive C]").size(), 1u);
    EXPECT_TRUE(item->UpdateAdaptiveC(10.0, 200, 12.0, 250, &c));
    // C is the DAC step per dB: (250 - 200) / (12 - 10) = 25.
    EXPECT_EQ(c, 25.0);
    EXPECT_TRUE(item->UpdateAdaptiveC(10.0, 200, 11.0, 300, &c));
    // (300 - 200) / (11 - 10) = 100 is held at the limit of 50.
    EXPECT_EQ(c, 50.0);
}

TEST_F(GsmApcTest, TemperatureAdcTableFollowsTheReferenceCurve) {
    auto item = MakeItem();
    const int16_t reference[8] = {100, 200, 300, 400, 500, 600, 700, 800};
    int16_t table[8] = {};
    // Eight 16-bit entries, 16 bytes, for each band index from 0 to 4, behind the first 164 bytes.
    std::vector<uint8_t> target(164 + 16 * 5, 0);
    // 27 C lies on the segment 20 to 35: ref = 300 + 100 * 7 / 15 = 346.
    EXPECT_TRUE(item->Common_Temperature_Compensation_Calculate(2, 27, 356, 0, 1000, reference,
                                                                table, target.data()));
    EXPECT_EQ(LinesWith("Current temperature is in 20 ~ 35").size(), 1u);
    // The measured 356 is 10 above the reference of 346, and that difference is added to the whole
    // curve: 100 becomes 110 and 800 becomes 810.
    EXPECT_EQ(table[0], 110);
    EXPECT_EQ(table[7], 810);
    int16_t stored[8];
    // 32 is two steps of 16 bytes, the place of band 2. The bytes are copied out, as the target is
    // a plain byte buffer.
    std::memcpy(stored, target.data() + 164 + 32, sizeof stored);
    EXPECT_EQ(stored[3], 410);
    // Outside the limits: tables written, 4000, false.
    EXPECT_FALSE(item->Common_Temperature_Compensation_Calculate(1, 27, 356, 150, 1000, reference,
                                                                 table, target.data()));
    // The reading of 356 is within 150 to 1000, but the shifted first entry of 110 is not, and
    // that makes the call fail.
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_EQ(table[0], 110);
    // At or below the first point and above the last: 1002, nothing written.
    for (const int16_t temperature : {int16_t{-10}, int16_t{66}}) {
        int16_t untouched[8] = {};
        EXPECT_FALSE(item->Common_Temperature_Compensation_Calculate(
            3, temperature, 356, 0, 1000, reference, untouched, target.data()));
        EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
        EXPECT_EQ(untouched[0], 0);
    }
}

TEST_F(GsmApcTest, WideTxDataCarriesThisHandlesExtensionEntries) {
    g_gge.calibrationItems[kGgeItemTelematicsVoltTempEnhance] = 1;
    auto item = MakeItem();
    // A reference to the tables kept for this handle, so that the item, working on the same
    // handle, sees what is filled in here.
    GsmWideTemperatureTables& tables = GsmWideTemperatureTables::Of(*handle_);
    // The tables are indexed by band, the record by block: GMSK band b goes to block b - 1 and
    // EPSK band b to block b + 3. GSM900 GMSK is block 1 and PCS1900 EPSK is block 7.
    std::memset(tables.gmsk[2], 0x22, kGsmWideExtensionSize);
    std::memset(tables.epsk[4], 0x44, kGsmWideExtensionSize);
    auto request = std::make_unique<GsmTxDataSetRequest>();
    request->selector = 3;
    request->data.gmskRampPresent = 1u << 8;  // the GSM900 block is present
    request->data.epskRampPresent = 0x12345678;
    request->data.txpcReferenceTemperature = 0xBEEF;
    request->data.blocks[1].levelDac[4] = 345;
    request->data.blocks[5].subbands[0].maxArfcn = 124;
    // Filled so that the check on the phone's tail below can tell it was left out.
    std::memset(request->data.blocks[1].tail, 0x99, sizeof request->data.blocks[1].tail);
    item->SetTxData(request.get());
    EXPECT_EQ(Sent("QUOR_Rf_SetTxDataWideTemp_r"), 1u);
    // The capability replaces the normal command; the two are not both sent.
    EXPECT_EQ(Sent("QUOR_Rf_SetTxData_r"), 0u);

    const GsmTxDataRecordWide phone = quorsim::phone::GsmTxDataWide(Id());
    EXPECT_EQ(phone.epskRampPresent, 0x12345678u);
    EXPECT_EQ(phone.txpcReferenceTemperature, 0xBEEF);
    GsmTxBandBlock common{};
    // The wide record keeps the shared part of a block as bytes, so it is copied into a typed
    // block to read its fields.
    std::memcpy(&common, phone.blocks[1].common, sizeof phone.blocks[1].common);
    EXPECT_EQ(common.levelDac[4], 345);
    EXPECT_EQ(phone.blocks[1].extension[0], 0x22);   // GMSK GSM900
    EXPECT_EQ(phone.blocks[7].extension[49], 0x44);  // EPSK PCS1900
    // No extension was filled in for GSM850, so its block carries zeros.
    EXPECT_EQ(phone.blocks[0].extension[0], 0);
    std::memcpy(&common, phone.blocks[5].common, sizeof phone.blocks[5].common);
    EXPECT_EQ(common.subbands[0].maxArfcn, 124);
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).blocks[1].tail[0], 0);  // the tail is not carried

    FailNext("QUOR_Rf_SetTxDataWideTemp_r", 21);
    EXPECT_THROW(item->SetTxData(request.get()), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(LinesWith("QUOR_Rf_SetTxDataWideTemp_r(21)").size(), 1u);
}

TEST_F(GsmApcTest, ComputedDacsGiveTheWantedPowersOnTheBenchsPa) {
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    const uint16_t arfcn = 62;
    // The instrument measures bursts of a DAC sweep through the DUT's link, highest first.
    std::vector<double> powers;
    std::vector<uint16_t> dacs;
    // 900 down to 200 in steps of 50 gives 15 points, with the highest power first as the fit
    // expects.
    for (int dac = 900; dac >= 200; dac -= 50) {
        quorsim::PhoneRfState state;
        state.rat = quorsim::SimRat::kGsm;
        state.band = 2;
        state.channel = arfcn;
        // The GSM900 uplink frequency of the ARFCN: 890.0 + 0.2 x 62 = 902.4 MHz.
        state.frequencyMHz = 890.0 + 0.2 * arfcn;
        state.transmitting = true;
        quorsim::TxCommand command;
        command.code = dac;
        state.slots.push_back(command);
        quorsim::phone::SetRf(Id(), state);
        const auto measured = quorsim::rf::MeasuredSlotPowersDbm(Id());
        // An ASSERT, because the value is dereferenced right after it.
        ASSERT_TRUE(measured.has_value());
        powers.push_back(measured->front());
        dacs.push_back(static_cast<uint16_t>(dac));
    }
    Fit fit;
    ASSERT_TRUE(item->FitApcDacCurve(powers.data(), dacs.data(),
                                     static_cast<int16_t>(powers.size()), 26.0, 5.0, &fit.y2,
                                     &fit.powers, &fit.dacs, &fit.m));
    ASSERT_GE(fit.m, 2);
    // The fit delivers unsigned DACs and the calculation takes signed ones; the swept values, up
    // to 900, fit both.
    std::vector<int16_t> fittedDacs(fit.dacs, fit.dacs + fit.m);
    double correction[16] = {};
    auto request = std::make_unique<GsmTxDataSetRequest>();
    GsmTxBandBlock* block = &request->data.blocks[1];
    request->data.gmskRampPresent = 1u << 8;  // the GSM900 block is present
    // Mode 1, the spline, because the fitted points rise in power and come with their second
    // derivatives.
    item->CalculateApcDac(2, block, fit.powers, fittedDacs.data(), item->m_wantedPower[2],
                          correction, 0, static_cast<int16_t>(fit.m), arfcn, 2, 14, 0, fit.y2, 1);
    item->SetTxData(request.get());
    // The phone now transmits each level at its DAC; the instrument sees the wanted power.
    for (int level = 0; level <= 12; ++level) {
        // Levels 0 to 12 are PCL 19 down to 7.
        const int pcl = 19 - level;
        RfNbTxExReq burst{};
        burst.arfcn = arfcn;
        burst.pcl = static_cast<int16_t>(pcl);
        burst.frames = 1;
        ASSERT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(Id(), 1000, &burst), 0);
        const auto measured = quorsim::rf::MeasuredSlotPowersDbm(Id());
        ASSERT_TRUE(measured.has_value());
        // This closes the loop: the curve came from measured bursts, so a burst sent at a computed
        // DAC must measure as the wanted power, here within 0.3 dB.
        EXPECT_NEAR(measured->front(), item->m_wantedPower[2][level], 0.3) << "PCL " << pcl;
    }
}

TEST_F(GsmApcTest, PclSweepSendsEveryLevelOfTheBandOnItsC0) {
    UseCfg("[Frequency Bank]\nbank=0x02\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    ASSERT_TRUE(item->TXPCL_FastPCLSweep(1, 4, false));
    ASSERT_EQ(Sent("QUOR_Rf_StartFdtUL_r"), 1u);
    const auto entries = quorsim::journal::EntriesOf(Id());
    // Without this flag the loop would pass silently if no entry carried that function name.
    bool found = false;
    for (const auto& entry : entries) {
        if (entry.function == "QUOR_Rf_StartFdtUL_r") {
            // One step per level of GSM850, 15 of them, in each of four slots. Slot s runs from 5
            // + 15 x s to 19 + 15 x s, so the last one covers 50 to 64.
            EXPECT_EQ(entry.fields, "timeout=2300 steps=15 first=5,20,35,50 last=19,34,49,64");
            found = true;
        }
    }
    EXPECT_TRUE(found);
    const auto steps = quorsim::phone::GsmSweepSteps(Id());
    ASSERT_EQ(steps.size(), 15u);
    EXPECT_EQ(steps[0].channel, 190u);
    EXPECT_EQ(steps[0].slots.size(), 4u);
    EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);  // silent after the sweep

    ASSERT_TRUE(item->TXPCL_FastPCLSweep(3, 4, true));
    // DCS1800 has 16 levels, one more than GSM850.
    EXPECT_EQ(quorsim::phone::GsmSweepSteps(Id()).size(), 16u);

    FailNext("QUOR_Rf_StartFdtUL_r", 17);
    // A failed sweep is reported through the return value and the error status, not thrown.
    EXPECT_FALSE(item->TXPCL_FastPCLSweep(2, 4, false));
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
}

TEST_F(GsmApcTest, ChannelSweepIsBoundedToElevenSubbandsAndANonNegativeDac) {
    auto item = MakeItem();
    GsmTxBandBlock block{};
    for (size_t k = 0; k < kGsmSubbandCount; ++k) {
        // The maxima are 540, 570, 600 and so on, which gives the centers checked below.
        block.subbands[k].maxArfcn = static_cast<int16_t>(540 + 30 * k);
    }
    item->SetBandTxBlock(3, &block);
    item->SetSubbandCount(3, 0);
    ASSERT_TRUE(item->TXPCL_FastChannelSweep(3, 4, false, 300));
    // A subband count of zero is not an error: the call succeeds without a step.
    EXPECT_TRUE(quorsim::phone::GsmSweepSteps(Id()).empty());
    // More than the table holds; the sweep must stop at kGsmSubbandCount and not read past the
    // entries.
    item->SetSubbandCount(3, 60);
    ASSERT_TRUE(item->TXPCL_FastChannelSweep(3, 4, false, -5));
    const auto steps = quorsim::phone::GsmSweepSteps(Id());
    ASSERT_EQ(steps.size(), kGsmSubbandCount);
    // The first subband starts at 512, the first ARFCN of DCS1800, giving 526. The second lies
    // between 540 and 570, giving 555.
    EXPECT_EQ(steps[0].channel, (540u + 512u) / 2);
    EXPECT_EQ(steps[1].channel, (540u + 570u) / 2);
    // The requested DAC of -5 is held at 0.
    EXPECT_EQ(steps[0].slots.front().code, 0);
}

TEST_F(GsmApcTest, NvramWriteStopsAtAnIncompleteRecordAndFollowsTheModemServer) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords["NVRAM_EF_L1_RAMPTABLE_GSM900_LID"].length = 4;
    quorsim::phone::SetProfile(Id(), profile);
    auto item = MakeItem();
    uint8_t first[4] = {1, 2, 3, 4};
    const char* ids[2] = {"NVRAM_EF_L1_RAMPTABLE_GSM900_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID"};
    const uint16_t numbers[2] = {1, 1};
    // The second record has no length and counts as incomplete. The first is written before it is
    // reached and stays in the phone, so the sequence is not all or nothing.
    const uint32_t lengths[2] = {4, 0};
    uint8_t* buffers[2] = {first, first};
    EXPECT_EQ(item->WriteToNvramByNum(2, ids, numbers, lengths, buffers), 1);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 1u);
    EXPECT_EQ(*quorsim::phone::NvramRecord(Id(), ids[0]), (std::vector<uint8_t>{1, 2, 3, 4}));
    // No records to write is a success.
    EXPECT_EQ(item->WriteToNvramByNum(0, ids, numbers, lengths, buffers), 0);
    // A record the phone takes but does not store is a failed write.
    const uint32_t tooShort[1] = {3};
    EXPECT_NE(item->WriteToNvramByNum(1, ids, numbers, tooShort, buffers), 0);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);

    // Makes the C2K modem server the active one; the same write then goes out through the C2K
    // command.
    profile.modemServer = 3;
    quorsim::phone::SetProfile(Id(), profile);
    EXPECT_TRUE(item->IsActiveModemServerC2k());
    EXPECT_EQ(item->WriteToNvramByNum(1, ids, numbers, lengths, buffers), 0);
    EXPECT_EQ(Sent("QUOR_C2K_WriteNvramEx_r"), 1u);

    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(item->AllocNvramRecordBuffer(ids[0], &buffer, &length), 0);
    // The buffer belongs to the caller and was allocated as an array, hence the array form of
    // unique_ptr.
    std::unique_ptr<uint8_t[]> owned(buffer);
    EXPECT_EQ(length, 4u);
    // A pointer that is already set is left alone and counts as success, so even an unknown LID is
    // not noticed. Set the pointer to null before asking for another record.
    EXPECT_EQ(item->AllocNvramRecordBuffer("NO_SUCH_LID", &buffer, &length), 0);  // set already
    buffer = nullptr;
    EXPECT_NE(item->AllocNvramRecordBuffer("NO_SUCH_LID", &buffer, &length), 0);
}

TEST_F(GsmApcTest, RfStopHelperStopsWhileAnExceptionUnwinds) {
    quorsim::PhoneRfState on;
    on.rat = quorsim::SimRat::kGsm;
    on.transmitting = true;
    quorsim::phone::SetRf(Id(), on);
    // The first round lets the stop succeed, the second makes it fail with 5.
    for (const int stopAnswer : {0, 5}) {
        if (stopAnswer != 0) {
            FailNext("QUOR_Rf_Stop_Ex_r", stopAnswer);
        }
        try {
            CQUORCalLibTargetGsmRfStopHelper stop(id_);
            // The count is still that of the rounds before, so the constructor sends nothing; the
            // stop belongs to the destructor.
            EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), stopAnswer == 0 ? 0u : 1u);
            throw CQuorErrorStatus(4321, "item failure");
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4321);  // the item's own error passes on
        }
    }
    EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 2u);
    // The failed stop is logged and not thrown: an exception that left a destructor during
    // unwinding would end the program.
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)").size(), 1u);
    EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
}

TEST_F(GsmApcTest, ScopedHelpersSendTheirClosingCommandEvenAfterAFailedOpening) {
    {
        CGsmTxpcPdResetHelper reset(id_, 1);  // the phone lacks the command
    }
    EXPECT_EQ(Sent("QUOR_Rf_TXPC_CL_ResetPdData_r"), 0u);
    EXPECT_TRUE(LinesWith("PD Reset failed").empty());
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    // Adding the command to the phone's supported functions is what makes the helper send it.
    profile.supportedFunctions.insert("QUOR_Rf_TXPC_CL_ResetPdData_r");
    quorsim::phone::SetProfile(Id(), profile);
    {
        CGsmTxpcPdResetHelper reset(id_, 1);
        EXPECT_EQ(Sent("QUOR_Rf_TXPC_CL_ResetPdData_r"), 0u);  // nothing before its end
    }
    EXPECT_EQ(Sent("QUOR_Rf_TXPC_CL_ResetPdData_r"), 1u);
    // The helper has no one to report to when it ends, so the failure shows as a log line.
    FailNext("QUOR_Rf_TXPC_CL_ResetPdData_r", 6);
    { CGsmTxpcPdResetHelper reset(id_, 0); }
    EXPECT_EQ(
        LinesWith("PD Reset failed: please reset target. The next calibration may failed").size(),
        1u);

    // Makes the opening command fail.
    FailNext("QUOR_Rf_SetLowPowerMode_r", 8);
    {
        CQUORCalLibTargetGsmLowPowerModeHelper lowPower(id_);
        EXPECT_EQ(LinesWith("Eneter low power mode failed").size(), 1u);
    }
    // The failed opening and the closing command: the helper asks for full power whatever the
    // answer to the first was.
    EXPECT_EQ(Sent("QUOR_Rf_SetLowPowerMode_r"), 2u);
    EXPECT_EQ(LinesWith("Enter full power mode <==").size(), 1u);
    { CQUORCalLibTargetGsmSineWaveDetectionHelper sineWave(id_); }
    // One command when the helper is made and one when it ends, both within the braces above.
    EXPECT_EQ(Sent("QUOR_Rf_SetSineWaveDetection_r"), 2u);
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
