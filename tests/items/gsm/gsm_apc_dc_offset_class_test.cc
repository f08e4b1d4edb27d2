// The GMSK APC DC-offset item on a handle of the bench: the pedestal search against the
// phone's pedestal model, its clipping, ping-pong and iteration-limit ends, the bands it
// calibrates and what an injected failure makes of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "items/gsm/gsm_apc_dc_offset_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

// The offset each band's pedestal needs for -4 dBm: all some way from the defaults 200/100.
constexpr double kTrueDc0[5] = {0.0, 262.0, 245.0, 318.0, 171.0};

class GsmApcDcOffsetClassTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        SetTrueDc0(kTrueDc0);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseCfg("[Frequency Bank]\nbank=0x1E\n");
    }

    void SetTrueDc0(const double (&dc0)[5]) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 1; band <= 4; ++band) {
            truth.tx[{quorsim::SimRat::kGsm, band}].pedestalDc0 = dc0[band];
        }
        quorsim::truth::Set(Id(), truth);
    }

    std::unique_ptr<CGSMApcDcOffsetClass> Make() {
        return std::make_unique<CGSMApcDcOffsetClass>(handle_, id_, true);
    }

    // The pedestal the bench's model gives for an offset of the band.
    static double TruePedestalDbm(uint32_t band, int offset) {
        return -4.0 + (offset - kTrueDc0[band]) / 20.0;
    }

    GsmRampTable RampRecord(uint32_t band) { return ReadRampRecord(Id(), band); }

    // The write command goes through and the phone answers its next record write with a
    // non-zero status.
    void RefuseNextRecordWrite() {
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = "QUOR_NVRAM_4Bytes_LID_Write_Ex_r";
        spec.handle = Id();
        spec.result = 0;
        quorsim::failures::Inject(spec);
    }

    int32_t Code(const std::unique_ptr<CGSMApcDcOffsetClass>& item, bool expectThrow) {
        try {
            item->StartCalibration();
        } catch (const CQuorErrorStatus& status) {
            EXPECT_TRUE(expectThrow);
            return status.GetCode();
        }
        EXPECT_FALSE(expectThrow);
        return 0;
    }
};

TEST_F(GsmApcDcOffsetClassTest, ARunFromTheDefaultsPutsEveryPedestalAtMinusFourDbm) {
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
    TIniFile* result = handle_->GetCalibrationResult();
    for (uint32_t band = 1; band <= 4; ++band) {
        SCOPED_TRACE(band);
        const int high = item->GetApcDcOffset(band);
        const int low = item->GetLowApcDcOffset(band);
        EXPECT_NEAR(TruePedestalDbm(band, high), -4.0, 0.1 + 0.05);
        EXPECT_NEAR(TruePedestalDbm(band, low), -4.0, 0.1 + 0.05);
        // The phone's ramp record and the result carry what was found.
        const GsmRampTable record = RampRecord(band);
        EXPECT_EQ((record.packed >> 8) & 0x3FF, uint32_t(high));
        EXPECT_EQ((record.packed >> 18) & 0x3FF, uint32_t(low));
        EXPECT_EQ(record.packed & 0xFF, 12u);
        EXPECT_EQ(record.levelDac[0], 0);
        const char* section = kGsmLevelRampSection[band];
        EXPECT_EQ(result->ReadInteger(section, "APC dc offset", -1), high);
        EXPECT_EQ(result->ReadInteger(section, "Low APC dc offset", -1), low);
        EXPECT_EQ(result->ReadInteger(section, "APC lowest power", -1), 12);
    }
    EXPECT_EQ(LinesWith("FAIL: TX power").size(), 0u);
    EXPECT_EQ(LinesWith("PASS: TX power").size(), 8u);
    // Each verdict names the pedestal's window, -4.5 to -3.5 dBm by default for either offset.
    for (const std::string& line : LinesWith("PASS: TX power = ")) {
        EXPECT_NE(line.find(" , min power = -4.500, max power = -3.500"), std::string::npos)
            << line;
    }
}

TEST_F(GsmApcDcOffsetClassTest, TheBankMaskAndTheLowestPowerChooseTheSearches) {
    // GSM850, DCS1800 and PCS1900; GSM850's lowest level (5 dBm) reaches a lowest power of 5.
    UseCfg("[Frequency Bank]\nbank=0x1A\n");
    UseIni("[GSM850 level, ramp]\nAPC lowest power=5\n");
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        EXPECT_EQ(entry.fields.find(std::string("lid=") + kRampLid[2] + " "), std::string::npos)
            << entry.function;
    }
    EXPECT_EQ(LinesWith("HIGH APC offset").size(), 3u);
    EXPECT_EQ(LinesWith("LOW APC offset").size(), 2u);
    EXPECT_EQ(item->GetLowApcDcOffset(1), 100);  // never searched
    EXPECT_EQ(item->GetApcDcOffset(2), 200);     // a disabled band keeps its start
    EXPECT_EQ(item->GetLowApcDcOffset(2), 100);
    for (uint32_t band : {1u, 3u, 4u}) {
        EXPECT_NEAR(TruePedestalDbm(band, item->GetApcDcOffset(band)), -4.0, 0.15) << band;
    }
}

TEST_F(GsmApcDcOffsetClassTest, AStepMovesAtLeastOneCodeTowardsTheWantedPower) {
    struct Case {
        double measured;
        double c;
        int16_t change;
    } cases[] = {
        {-6.3, 1.0, 3}, {-4.3, 1.0, 1}, {-3.0, 1.0, -2}, {-4.0, 1.0, -1}, {-5.0, 20.0, 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGSMApcDcOffsetClass::OffsetChange(-4.0, c.measured, c.c), c.change)
            << c.measured;
    }
}

TEST_F(GsmApcDcOffsetClassTest, SearchEndsAndVerdicts) {
    // GSM900's pedestal needs an offset beyond the range: from 1022 it stays near -12.9 dBm.
    const double dc0[5] = {0.0, 0.0, 1200.0, 0.0, 0.0};
    SetTrueDc0(dc0);
    struct Case {
        const char* name;
        const char* cfg;
        int32_t code;         // of the calibration
        int offset;           // GSM900's high offset afterwards
        size_t measurements;  // pedestals measured
        const char* line;     // a line the end leaves
    } cases[] = {
        // 1022 + 8 is clipped; the next positive change repeats 1023.
        {"ping-pong at the top", "", 4000, 1023, 2, "ping-pong effect is detected"},
        // Nothing is measured: the start stays and 0.0 dBm is judged.
        {"no iterations", "Recursive Times=0\n", 4000, 1022, 0, "FAIL: TX power = 0.000"},
        // One pedestal measured, the next offset only computed: the measured one is kept.
        {"limit reached", "Recursive Times=1\n", 4000, 1022, 1, "FAIL: TX power = -12.9"},
        // A pedestal inside the wide window but outside the limits passes with the warning.
        {"window only", "DC offset Delta=50.0\n", 0, 1022, 1, "Please check your delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_lines.clear();
        UseCfg(std::string("[Frequency Bank]\nbank=0x04\n[TX PCL table]\n") + c.cfg);
        UseIni("[GSM900 level, ramp]\nAPC dc offset=1022\nAPC lowest power=5\n");
        auto item = Make();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        EXPECT_EQ(Code(item, c.code != 0), c.code);
        EXPECT_EQ(item->GetApcDcOffset(2), c.offset);
        EXPECT_EQ(Sent("VANTIX_GGE_Pedestal_DCOffset_Iteration_r"), c.measurements);
        EXPECT_FALSE(LinesWith(c.line).empty());
        // Only the runs that stepped clipped at the top of the range.
        EXPECT_EQ(LinesWith("calibrated DC offset over 1023, clipping to 1023").empty(),
                  c.code == 0 || c.measurements == 0);
    }
}

TEST_F(GsmApcDcOffsetClassTest, AnInjectedFailureFailsTheRun) {
    const InjectedFailure cases[] = {
        {"QUOR_Rf_NB_TX_Ex_r", 4001, 2},
        {"QUOR_Rf_SetRampTable_r", 4001, 3},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4001, 9},
        {"VANTIX_GGE_Pedestal_DCOffset_Iteration_r", 5002, 3},
        {"VANTIX_GGE_APCDCOffset_PreSettings_r", 5009, 1},
        {"VANTIX_GGE_APCDCOffset_ChangeCellBand_r", 5011, 2},
    };
    for (const InjectedFailure& c : cases) {
        SCOPED_TRACE(c.function);
        InjectAlone(Id(), c);
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
    }
}

TEST_F(GsmApcDcOffsetClassTest, ARampRecordThePhoneRefusesFailsWithTheItemsOwnText) {
    // The write command goes through and the phone answers a non-zero status for the first
    // ramp record of the result write (GSM850's).
    const char* const refused =
        "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, sNVRAM_WriteCnf.status != 0";
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    driver_testing::g_lines.clear();
    quorsim::journal::Clear();
    RefuseNextRecordWrite();
    try {
        item->WriteCalibrationData();
        ADD_FAILURE() << "a refused ramp record passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetDetail(), refused);
    }
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    EXPECT_FALSE(LinesWith(refused).empty());
    // Nothing after the refused record: the other bands' records are not written.
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 1u);
}

// Each guarded step logs a failure under its own qualified name: a "DC offset Delta" that is
// no number refuses the configuration; a ramp record the phone refuses fails the initial
// values and the data write.
TEST_F(GsmApcDcOffsetClassTest, EachStepLogsItsFailureUnderItsQualifiedName) {
    const char* const parse =
        "QUORCalibrationLibrary::CGSMApcDcOffsetClass::ParseCalibrationConfig() ";
    const char* const populate =
        "QUORCalibrationLibrary::CGSMApcDcOffsetClass::PopulateInitialValues() ";
    const char* const write =
        "QUORCalibrationLibrary::CGSMApcDcOffsetClass::WriteCalibrationData() ";
    UseCfg("[Frequency Bank]\nbank=0x1E\n[TX PCL table]\nDC offset Delta=x\n");
    auto refused = Make();
    driver_testing::g_lines.clear();
    EXPECT_THROW(refused->ParseCalibrationConfig(), CQuorErrorStatus);
    EXPECT_EQ(refused->ErrorStatus().GetCode(), 1002);
    EXPECT_EQ(LinesWith(parse).size(), 1u);

    UseCfg("[Frequency Bank]\nbank=0x1E\n");
    for (const char* step : {populate, write}) {
        SCOPED_TRACE(step);
        auto item = Make();
        item->ParseCalibrationConfig();
        if (step == write) {
            item->PopulateInitialValues();
        }
        driver_testing::g_lines.clear();
        RefuseNextRecordWrite();
        EXPECT_THROW(step == write ? item->WriteCalibrationData() : item->PopulateInitialValues(),
                     CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(LinesWith(step).size(), 1u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
