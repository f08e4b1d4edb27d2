// The GMSK Tx power item's second phase on a handle of the bench: the sub-band weighting
// against a PA whose output ripples across the band, and the closed loop against the phone's
// power detector (32 codes per dB), with what the bench's failures make of both.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

constexpr uint32_t kBand = 2;       // GSM900: C0 65 lies in sub-band 3 (53 < 65 <= 71)
constexpr uint32_t kTopLevel = 14;  // PCL 5, the flatness PCL without a configured one
constexpr int16_t kTopPcl = 5;
constexpr int32_t kC0Subband = 3;
constexpr const char kTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr uint32_t kClosedLoop = 0x200;
constexpr uint32_t kTemperatureCompensation = 0x800;

class Item : public CGSMApcClass {
  public:
    Item(IItemHandle* owner, uint32_t id) : CGSMApcClass(owner, id, true) {}
    using CGSMApcClass::m_txBlocks;
};

class GsmApcSecondPhaseTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kTxpcLid] = {300, 1};
        quorsim::phone::SetProfile(Id(), profile);
        truth_ = quorsim::truth::Of(Id());
        quorsim::TxChainTruth& chain = truth_.tx[{quorsim::SimRat::kGsm, int(kBand)}];
        chain.dbPerCode = 1.0 / 12.5;
        chain.p0Dbm = -8.0;
        chain.saturationDbm = 37.0;
        chain.kneeDb = 1.0;
        chain.tiltDbPer100MHz = 0.0;
        // About +-0.8 dB across the band's 35 MHz, well beyond the 0.3 dB tolerance.
        chain.rippleDb = 0.8;
        chain.ripplePeriodMHz = 14.0;
        chain.tempCoeffDbPerC = 0.0;
        chain.pdAtZeroDbm = 1000.0;
        chain.pdPerDb = 32.0;
        quorsim::truth::Set(Id(), truth_);
        UseCfg(Gsm900Cfg());
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }

    // GSM900's C0 and wanted powers are in the text, for the tests to take them from;
    // `txPclKeys` adds keys of the TX PCL table.
    static std::string Gsm900Cfg(const std::string& txPclKeys = "") {
        return "[Frequency Bank]\nbank=0x04\n[C0 for each Bank]\narfcn_C0_GSM=65\n"
               "[TX PCL table]\nGSM900_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n" +
               txPclKeys;
    }

    std::unique_ptr<Item> Make() { return std::make_unique<Item>(handle_, id_); }

    // The output of a code on an ARFCN of the band, as the instrument measures it.
    double ModelPowerDbm(uint32_t arfcn, int code) {
        return ModelGmskPowerDbm(id_, kBand, arfcn, code);
    }
    double ModelDetector(uint32_t arfcn, int code) {
        const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(kBand)});
        return std::round(tx.pdAtZeroDbm + tx.pdPerDb * ModelPowerDbm(arfcn, code));
    }

    // What the phone transmits now at the top PCL on an ARFCN: its live table and weights.
    double PhonePowerDbm(uint32_t arfcn) {
        EXPECT_EQ(platform::QUOR_Rf_SelectFrequencyBand1900_Ex_r(Id(), 1000, 0), 0);
        RfNbTxExReq request{};
        request.arfcn = static_cast<uint16_t>(arfcn);
        request.pcl = kTopPcl;
        request.frames = -99;
        request.burst = 4;
        EXPECT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(Id(), 2000, &request), 0);
        const auto powers = quorsim::rf::MeasuredSlotPowersDbm(Id());
        EXPECT_TRUE(powers.has_value());
        return powers ? powers->front() : NAN;
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(GsmApcSecondPhaseTest, SubbandWeightingFlattensTheRippleOnEverySubband) {
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
    const GsmRampTable& table = item->RampTable(kBand);
    const double wanted = CfgGmskWanted(*handle_->GetCfg(), kBand, kTopLevel);
    // The default GSM900 list: ten sub-bands, the rest unused.
    const int16_t maxima[10] = {17, 35, 53, 71, 89, 107, 124, 991, 1007, 1023};
    size_t outOfToleranceUnweighted = 0;
    for (size_t j = 0; j < 10; ++j) {
        SCOPED_TRACE(testing::Message() << "sub-band " << j);
        ASSERT_EQ(table.subbands[j].maxArfcn, maxima[j]);
        const auto arfcn = static_cast<uint32_t>(maxima[j]);
        // The ripple the weighting had to take out.
        outOfToleranceUnweighted +=
            std::fabs(ModelPowerDbm(arfcn, table.levelDac[kTopLevel]) - wanted) > 0.3;
        if (static_cast<int32_t>(j) == kC0Subband) {
            EXPECT_EQ(table.subbands[j].weightA, 16384);
            continue;
        }
        EXPECT_NEAR(PhonePowerDbm(arfcn), wanted, 0.3);
        // Without the low-weighting pass both weightings hold the same value.
        EXPECT_EQ(table.subbands[j].weightA, table.subbands[j].weightB);
    }
    EXPECT_GE(outOfToleranceUnweighted, 3u);
    EXPECT_EQ(table.subbands[10].maxArfcn, kGsmSubbandUnused);
    // The weightings reach the result file with the tables.
    const std::string weights = handle_->GetCalibrationResult()->ReadString(
        "GSM900 level, ramp", "Subband high weight", "");
    EXPECT_NE(weights.find("1.00000"), std::string::npos) << weights;
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r"), 0u);
}

TEST_F(GsmApcSecondPhaseTest, ASubbandStepTheBenchRefusesFailsTheRun) {
    struct Case {
        const char* name;
        std::string ini;
        InjectedFailure failure;
        int32_t code;
    } const cases[] = {
        // No sub-band holds C0: there is nothing to weight against.
        {"C0 outside the list",
         "[GSM900 level, ramp]\nSubband max arfcn=17,35,-1\n",
         {"none", 0, 0},
         2002},
        {"refused live table", "", {"QUOR_Rf_SetRampTable_r", 0, 1}, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseIni(c.ini);
        quorsim::failures::Clear();
        if (c.failure.nth != 0) {
            InjectAlone(Id(), c.failure);
        }
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
    }
    quorsim::failures::Clear();
}

TEST_F(GsmApcSecondPhaseTest, ALevelWithoutDacHasNoWeightingAndFails) {
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    item->m_txBlocks[kBand].levelDac[kTopLevel] = 0;
    try {
        item->GSMSubBandCalibration();
        FAIL() << "a weighting against DAC 0 was calibrated";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

TEST_F(GsmApcSecondPhaseTest, ASubbandThePaCannotReachFailsAfterItsLastIteration) {
    // The PA saturates below PCL 5's wanted 32.2 dBm: no weighting brings sub-band 0 (max
    // ARFCN 17) there within Recursive Times.
    quorsim::TxChainTruth& chain = truth_.tx[{quorsim::SimRat::kGsm, int(kBand)}];
    chain.saturationDbm = 30.5;
    chain.kneeDb = 0.5;
    chain.rippleDb = 0.0;
    quorsim::truth::Set(Id(), truth_);
    UseCfg(Gsm900Cfg("Recursive Times=3\n"));
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    try {
        item->GSMSubBandCalibration();
        FAIL() << "a sub-band 1.7 dB beyond the PA was calibrated";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_NE(std::string(status.GetStatusText()).find("(measure power)"), std::string::npos);
    }
    // Three weightings were tried on sub-band 0, none on a later one.
    EXPECT_EQ(LinesWith("new weighting = ").size(), 3u);
    const auto failed = LinesWith("( Out of Range ), read TX power = ");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find(", check range = 0.3"), std::string::npos) << failed[0];
    // The report row: band, ARFCN, PCL, measured, wanted, weighting and the verdict.
    handle_->FlushReports(false);
    std::vector<std::string> rows;
    for (const std::string& line :
         testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
        if (line.find("GSM900, 17, 5, ") != std::string::npos) {
            rows.push_back(line);
        }
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find(", 32.20000, "), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find(", ( Out of Range )"), std::string::npos) << rows[0];
}

class GsmApcClosedLoopTest : public GsmApcSecondPhaseTest {
  protected:
    void SetUp() override {
        GsmApcSecondPhaseTest::SetUp();
        g_gge.capability = kClosedLoop | kTemperatureCompensation;
        g_gge.rfChipId = 0x1000000D;  // a detector of 32 codes per dB
        handle_->ResetTargetInfo();
        std::vector<uint8_t> before(300, 0xAB);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kTxpcLid, 1, before));
    }
};

TEST_F(GsmApcClosedLoopTest, TheClosedLoopWritesTheDetectorTablesAndCompensatesEverySubband) {
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << testing::PrintToString(LinesWith("[*Error*]"));
    const GsmTxpcRecord& txpc = item->TxpcRecord();
    const GsmRampTable& table = item->RampTable(kBand);
    EXPECT_EQ(static_cast<int>(txpc.is_calibrated), 2);
    // The phone read its detector per level on the band's middle channel (36).
    for (uint32_t level = 0; level < 15; ++level) {
        EXPECT_EQ(static_cast<int>(txpc.pdValue[kBand][level]),
                  ModelDetector(36, table.levelDac[level]))
            << level;
    }
    // The record the phone keeps: the table in front, its own bytes behind it.
    const auto record = quorsim::phone::NvramRecord(Id(), kTxpcLid, 1);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 300u);
    EXPECT_EQ(std::memcmp(record->data(), &txpc, sizeof txpc), 0);
    EXPECT_EQ((*record)[sizeof txpc], 0xAB);

    // Each sub-band's compensation is its detector at the wanted power against the C0 one's.
    const double wanted = CfgGmskWanted(*handle_->GetCfg(), kBand, kTopLevel);
    const uint32_t centres[10] = {8, 26, 44, 62, 80, 98, 115, 983, 999, 1015};
    const int code = table.levelDac[kTopLevel];
    const double reference = ModelDetector(centres[kC0Subband], code);
    for (size_t j = 0; j < 10; ++j) {
        SCOPED_TRACE(testing::Message() << "sub-band " << j);
        const double power = ModelPowerDbm(centres[j], code);
        const double ideal = ModelDetector(centres[j], code) + 32.0 * (wanted - power);
        const int expected = static_cast<int32_t>(j) == kC0Subband
                                 ? 4096
                                 : 4096 + static_cast<int>(std::trunc(ideal - reference));
        EXPECT_EQ(static_cast<int>(table.subbands[j].weightA), expected);
    }
    // The closed loop replaces the weighting step.
    EXPECT_EQ(Sent("QUOR_Rf_SetRampTable_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r"), 1u);
    // The result file: the detector tables, and the detector form of the sub-band keys.
    TIniFile* result = handle_->GetCalibrationResult();
    EXPECT_FALSE(result->ReadString("GMSK Closed-Loop TXPC", "GSM900 TXPC", "").empty());
    EXPECT_EQ(result->ReadInteger("GMSK Closed-Loop TXPC", "calibrated", 0), 2);
    EXPECT_TRUE(result->KeyExists("GSM900 level, ramp", "Detector Subband Compensation (dB)"));
    EXPECT_FALSE(result->KeyExists("GSM900 level, ramp", "Subband high weight"));
}

TEST_F(GsmApcClosedLoopTest, AClosedLoopStepTheBenchRefusesFailsTheRun) {
    struct Case {
        InjectedFailure failure;
        int32_t code;
    } const cases[] = {
        {{"QUOR_Rf_GetTXPCDetectorValueGMSK_r", 0, 1}, 4001},
        {{"QUOR_Rf_GetTXPCDetectorValueByPCLGMSK_r", 0, 1}, 4001},
        {{"QUOR_Rf_GetTXPCSubbandCompensationGMSK_r", 0, 1}, 4001},
        {{"QUOR_NVRAM_Compose_ClosedLoopTXPC_r", 0, 1}, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure.function);
        InjectAlone(Id(), c.failure);
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find(c.failure.function),
                  std::string::npos);
    }
    quorsim::failures::Clear();
}

TEST_F(GsmApcClosedLoopTest, OnlyMoreThanOneDetectorFrameSettlesTheDetectorFirst) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.supportedFunctions.insert("QUOR_Rf_TXPC_CL_ResetPdData_r");
    quorsim::phone::SetProfile(Id(), profile);
    struct Case {
        int frames;
        size_t resets;  // the guard's closing reset comes on top of the settling ones
        size_t sweeps;
    } const cases[] = {{0, 1, 0}, {1, 1, 0}, {5, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TX_PD_FRAMES " << c.frames);
        UseCfg("[Frequency Bank]\nbank=0x04\n[TX PCL table]\nTX_PD_FRAMES=" +
               std::to_string(c.frames) + "\n");
        auto item = Make();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        item->StartCalibration();
        EXPECT_EQ(Sent("QUOR_Rf_TXPC_CL_ResetPdData_r"), c.resets);
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtUL_r"), c.sweeps);
    }
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
