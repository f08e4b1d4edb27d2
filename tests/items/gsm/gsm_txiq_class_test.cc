// The GSM baseband Tx I/Q item on a real handle of the simulated bench: its estimates against
// the phone's I/Q truth, the record in the phone's NVRAM and the result INI, its version
// detection and offset split, and the failures that must never pass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_txiq_class.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace {

using gsm_testing::g_gge;

constexpr char kLid[] = "NVRAM_EF_L1_TXIQ_LID";
constexpr uint32_t kPlainChip = 0x1000000D;
constexpr uint32_t kHighBandChip = 0x10000002;

// The item with its versions open to the tests that set them.
class ProbeTxIq : public CGsmTXIQClass {
  public:
    ProbeTxIq(IItemHandle* owner, uint32_t id) : CGsmTXIQClass(owner, id, true) {}
    using CGsmTXIQClass::m_configVersion;
};

const std::vector<std::string> kV5 = {"QUOR_Rf_SetBBTxCfg6"};
const std::vector<std::string> kV3 = {"QUOR_Rf_SetBBTxCfg2", "QUOR_Rf_SetBBTxCfg3",
                                      "QUOR_Rf_SetBBTxCfg4"};
const std::vector<std::string> kV1 = {"QUOR_Rf_SetBBTxCfg2"};
// Database layouts by the fields the phone's NVRAM database lacks.
const std::set<std::string> kDb3 = {};
const std::set<std::string> kDb1 = {"NVRAM_EF_L1_TXIQ_LID/BBTXParameters.bbtx_dccoarseI",
                                    "NVRAM_EF_L1_TXIQ_LID/BBTXParameters.bbtx_phsel"};

class GsmTxIqTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_gge.rfChipId = kPlainChip;
        handle_->ResetTargetInfo();
        UseCfg("[TX IQ table]\nTX_IQ_MEASUREMENT_COUNT=10\n");
    }

    // A phone with the multi-slot command, these BB TX generations and NVRAM layout, and the
    // EPSK bit when asked.
    void UsePhone(const std::vector<std::string>& generations, bool epsk,
                  const std::set<std::string>& absentFields = kDb3, bool multiSlot = true) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.supportedFunctions.clear();
        if (multiSlot) {
            profile.supportedFunctions.insert("QUOR_Rf_MultiSlot_TX_Ex_r");
        }
        profile.supportedFunctions.insert(generations.begin(), generations.end());
        profile.nvramRecords[kLid].length = sizeof(BBTXParameters);
        profile.absentRecordFields = absentFields;
        quorsim::phone::SetProfile(Id(), profile);
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.records["QUOR_Rf_QueryMSCapabilityEx_r"] = {
            static_cast<uint8_t>(epsk ? kMsCapabilityExEpsk : 0)};
        quorsim::capability::SetProfile(Id(), capability);
    }

    void UseInitialValues(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    std::unique_ptr<ProbeTxIq> MakeTxIq() {
        handle_->ResetTargetInfo();
        return std::make_unique<ProbeTxIq>(handle_, id_);
    }

    BBTXParameters Stored() {
        BBTXParameters stored{};
        const auto bytes = quorsim::phone::NvramRecord(Id(), kLid);
        EXPECT_TRUE(bytes && bytes->size() == sizeof stored);
        if (bytes && bytes->size() == sizeof stored) {
            std::memcpy(&stored, bytes->data(), sizeof stored);
        }
        return stored;
    }

    int ResultKey(const char* key) {
        TIniFile* result = handle_->GetCalibrationResult();
        return result != nullptr ? result->ReadInteger(kTxIqResultSection, key, -999) : -999;
    }
    bool HasResultKey(const char* key) {
        TIniFile* result = handle_->GetCalibrationResult();
        return result != nullptr && result->KeyExists(kTxIqResultSection, key);
    }
    // A fresh bench for the next case of a table, with this DUT's instrument connected again
    // and a result INI of the case's own.
    void StartCase(const std::string& name) {
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result_" + name).c_str()));
        ResetBenchKeepingInstrument();
    }
    void ResetBenchKeepingInstrument() {
        quorsim::ResetBench();
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    uint32_t LastStatusCode() const {
        return driver_testing::g_statuses.empty() ? 0 : driver_testing::g_statuses.back().code;
    }
};

int FullOffset(int8_t fine, int8_t coarse, int step) {
    return fine + coarse * step;
}

// Two seeded phones calibrated through the EPSK path at the two coarse-step generations, and
// a GMSK phone of the oldest layout: every estimate lands within one code of the model's
// optimum, and the phone's NVRAM and the result INI carry the same calibrated record.
TEST_F(GsmTxIqTest, EstimatesLandOnTheModelsOptimumAndReachTheNvramAndTheResultIni) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::string> generations;
        std::set<std::string> absentFields;
        bool epsk;
        int coarseStep;
    };
    // The oldest layout is written field by field: only the calibrated fields change there.
    const Case cases[] = {
        {11, kV5, kDb3, true, 30},
        {29, kV3, kDb3, true, 32},
        {47, kV1, kDb1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        StartCase("seed" + std::to_string(c.seed));
        quorsim::truth::SetSeed(Id(), c.seed);
        if (!c.epsk) {
            // Without the EPSK burst the phase is not calibrated: a phone that needs none.
            quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            truth.iq.phaseImbalanceDeg = 0.2;
            quorsim::truth::Set(Id(), truth);
        }
        UsePhone(c.generations, c.epsk, c.absentFields);
        const quorsim::TxIqOptimum optimum = quorsim::TxIqOptimumOf(quorsim::truth::Of(Id()).iq);
        auto item = MakeTxIq();

        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();

        const BBTXParameters stored = Stored();
        const BBTXParameters& kept = item->Parameters();
        if (c.absentFields.empty()) {
            EXPECT_EQ(std::memcmp(&stored, &kept, sizeof stored), 0);
            // The analogue settings come from the phone's own configuration, both bands.
            EXPECT_EQ(stored.bbtx_common_mode_voltage, 5);
            EXPECT_EQ(stored.bbtx_gain, 6);
            EXPECT_EQ(stored.bbtx_calrcsel, 7);
            EXPECT_EQ(stored.bbtx_calrcsel_h, 7);
        } else {
            EXPECT_EQ(stored.bbtx_trimI, kept.bbtx_trimI);
            EXPECT_EQ(stored.bbtx_trimQ, kept.bbtx_trimQ);
            EXPECT_EQ(stored.bbtx_offsetI, kept.bbtx_offsetI);
            EXPECT_EQ(stored.bbtx_offsetQ, kept.bbtx_offsetQ);
            EXPECT_EQ(stored.bbtx_common_mode_voltage, 0);
        }
        const int offsetI = FullOffset(stored.bbtx_offsetI, stored.bbtx_dccoarseI, c.coarseStep);
        const int offsetQ = FullOffset(stored.bbtx_offsetQ, stored.bbtx_dccoarseQ, c.coarseStep);
        EXPECT_NEAR(offsetI, optimum.i0, 1.0);
        EXPECT_NEAR(offsetQ, optimum.q0, 1.0);
        EXPECT_NEAR(stored.bbtx_trimI - stored.bbtx_trimQ, optimum.x0, 1.0);
        if (c.epsk) {
            EXPECT_NEAR(stored.bbtx_phsel, optimum.phi0, 1.0);
        }
        EXPECT_EQ(stored.bbtx_isCalibrated, kTxIqCalibratedMark);

        EXPECT_EQ(ResultKey("Offset I"), offsetI);
        EXPECT_EQ(ResultKey("Offset Q"), offsetQ);
        EXPECT_EQ(ResultKey("Trim I"), stored.bbtx_trimI);
        EXPECT_EQ(ResultKey("Trim Q"), stored.bbtx_trimQ);
        EXPECT_EQ(ResultKey("Calibrated flag"), 1);
        EXPECT_EQ(HasResultKey("BB TX phasesel"), c.generations != kV1);
        EXPECT_FALSE(HasResultKey("High band Trim I"));
        EXPECT_TRUE(HasResultKey("RF Chip ID"));

        // The phone kept the pass-through bytes of its configuration.
        const BbTxConfigRecord config = quorsim::phone::BbTxConfig(Id());
        if (c.generations != kV1) {
            EXPECT_EQ(config.passThrough1[0], 0x33);
        }
        EXPECT_EQ(config.passThrough0[1], 0x22);
    }
}

TEST(GsmTxIqTrims, VertexRoundsAwayFromZeroAndClampsEachTrim) {
    struct Case {
        double xt;
        int32_t trimI;
        int32_t trimQ;
    };
    const Case cases[] = {
        {0.0, 0, 0}, {3.0, 2, -1}, {-3.0, -2, 1}, {18.0, 7, -8}, {-18.0, -8, 7}, {1e300, 7, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xt);
        int32_t trimI = 99;
        int32_t trimQ = 99;
        CGsmTXIQClass::TrimsFromVertex(c.xt, &trimI, &trimQ);
        EXPECT_EQ(trimI, c.trimI);
        EXPECT_EQ(trimQ, c.trimQ);
    }
}

// An optimum at offset 40 is held to 31 where the phone has no coarse step (close enough to
// pass), and stored whole, split into a coarse step, where it has one.
TEST_F(GsmTxIqTest, OffsetRangeFollowsTheConfigurationVersion) {
    struct Case {
        std::vector<std::string> generations;
        std::set<std::string> absentFields;
        int fullOffsetI;
        int8_t fineI;
        int8_t coarseI;
    };
    const Case cases[] = {
        {kV1, kDb1, 31, 31, 0},
        {kV3, kDb3, 40, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullOffsetI);
        StartCase("offset" + std::to_string(c.fullOffsetI));
        quorsim::truth::SetSeed(Id(), 11);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.iq.iDc = -40.0;
        truth.iq.phaseImbalanceDeg = 0.2;  // the oldest generation cannot correct phase
        quorsim::truth::Set(Id(), truth);
        UsePhone(c.generations, true, c.absentFields);
        auto item = MakeTxIq();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();
        const BBTXParameters stored = Stored();
        EXPECT_EQ(stored.bbtx_offsetI, c.fineI);
        EXPECT_EQ(item->Parameters().bbtx_dccoarseI, c.coarseI);
        EXPECT_EQ(ResultKey("Offset I"), c.fullOffsetI);
    }
}

// The CFG's band settings and the phone's AFC DAC reach every burst and the tester's set-up.
TEST_F(GsmTxIqTest, BurstsAndTheTesterFollowTheConfiguredBand) {
    for (bool epsk : {true, false}) {
        SCOPED_TRACE(epsk);
        StartCase(epsk ? "epsk" : "gmsk");
        UseCfg(
            "[TX IQ table]\nTX_IQ_MEASUREMENT_COUNT=12\nTX_IQ_ARFCN=40\nTX_IQ_PCL=8\n"
            "[TX PCL table]\nTSC=3\n");
        gsm_testing::g_afcDac = 4100;
        quorsim::truth::SetSeed(Id(), 29);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.iq.phaseImbalanceDeg = 0.2;
        quorsim::truth::Set(Id(), truth);
        UsePhone(kV5, epsk);
        auto item = MakeTxIq();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();

        std::vector<std::string> bursts;
        std::vector<std::string> tester;
        std::vector<std::string> selections;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_SelectFrequencyBand1900_Ex_r") {
                selections.push_back(entry.fields);
            }
            if (entry.function == "QUOR_Rf_MultiSlot_TX_Ex_r" ||
                entry.function == "QUOR_Rf_NB_TX_Ex_r") {
                bursts.push_back(entry.function + " " + entry.fields);
            } else if (entry.function.rfind("VANTIX_GGE_TXIQ_", 0) == 0) {
                tester.push_back(entry.fields);
            }
        }
        ASSERT_EQ(bursts.size(), 5u);  // four samples and the check
        const std::string burst =
            epsk ? "QUOR_Rf_MultiSlot_TX_Ex_r timeout=5000 arfcn=40 slots=1 pcl=8,8,8,8 "
                   "afcDac=4100"
                 : "QUOR_Rf_NB_TX_Ex_r timeout=5000 arfcn=40 pcl=8 afcDac=4100";
        for (const std::string& sent : bursts) {
            EXPECT_EQ(sent, burst);
        }
        // GSM900's ARFCN 40 is no PCS1900 channel; the selection waits a second.
        ASSERT_FALSE(selections.empty());
        for (const std::string& sent : selections) {
            EXPECT_EQ(sent, "timeout=1000 select1900=0");
        }
        ASSERT_GE(tester.size(), 2u);
        const std::string epskText = epsk ? "1" : "0";
        EXPECT_EQ(tester[0], "band=0 arfcn=0 pcl=0 tsc=3 mcs=5 epsk=" + epskText + " count=12");
        EXPECT_EQ(tester[1], "band=2 arfcn=40 pcl=8 tsc=3 mcs=5 epsk=" + epskText + " count=12");
    }
}

TEST_F(GsmTxIqTest, ReportGivesTheStoredBytesAsUnsignedValues) {
    quorsim::truth::SetSeed(Id(), 11);
    UsePhone(kV5, true);
    auto item = MakeTxIq();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetDetail();
    const BBTXParameters& p = item->Parameters();
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d, %d, %d, %d, %d",
                  static_cast<uint8_t>(p.bbtx_trimI), static_cast<uint8_t>(p.bbtx_trimQ),
                  static_cast<uint8_t>(p.bbtx_offsetI), static_cast<uint8_t>(p.bbtx_offsetQ),
                  static_cast<uint8_t>(p.bbtx_phsel));
    handle_->FlushReports(false);
    const std::vector<std::string> lines =
        testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    // This run's lines are the last under the header.
    std::string values;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].find("Trim I, Trim Q, Offset I, Offset Q, phase") != std::string::npos) {
            values = lines[i + 1];
        }
    }
    EXPECT_NE(values.find(expected), std::string::npos) << values;
}

TEST_F(GsmTxIqTest, VersionsFollowTheCommandsAndFieldsThePhoneHas) {
    struct Case {
        std::vector<std::string> generations;
        std::set<std::string> absentFields;
        int32_t configVersion;
        int32_t databaseVersion;
    };
    const std::string prefix = std::string(kLid) + "/BBTXParameters.";
    const Case cases[] = {
        {{"QUOR_Rf_SetBBTxCfg2", "QUOR_Rf_SetBBTxCfg4"}, {}, 3, 3},
        {{"QUOR_Rf_SetBBTxCfg6", "QUOR_Rf_SetBBTxCfg2", "QUOR_Rf_SetBBTxCfg4"}, {}, 5, 3},
        // The queries run Cfg3, Cfg2, Cfg4: with Cfg2 and Cfg3 the later Cfg2 wins.
        {{"QUOR_Rf_SetBBTxCfg3", "QUOR_Rf_SetBBTxCfg2"}, {prefix + "bbtx_dccoarseI"}, 1, 2},
        {{"QUOR_Rf_SetBBTxCfg3"}, {prefix + "bbtx_dccoarseI", prefix + "bbtx_phsel"}, 2, 1},
        {{}, {prefix + "bbtx_dccoarseI", prefix + "bbtx_phsel", prefix + "bbtx_calrcsel"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configVersion);
        UsePhone(c.generations, false, c.absentFields);
        auto item = MakeTxIq();
        item->ParseCalibrationConfig();
        EXPECT_EQ(item->ConfigVersion(), c.configVersion);
        EXPECT_EQ(item->DatabaseVersion(), c.databaseVersion);
        EXPECT_EQ(item->EpskFlag(), 0u);
    }
}

TEST_F(GsmTxIqTest, OffsetsSplitIntoCoarseStepsAndJoinBack) {
    struct Case {
        int32_t configVersion;
        int8_t full;
        int8_t fine;
        int8_t coarse;
    };
    const Case cases[] = {
        {3, 40, 8, 1},     {5, 40, 10, 1}, {3, -40, -8, -1}, {4, 63, 31, 1},
        {5, -60, -30, -1}, {3, 31, 31, 0}, {3, -32, -32, 0}, {2, 40, 40, 0},
    };
    auto item = MakeTxIq();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.configVersion) + " " + std::to_string(c.full));
        item->m_configVersion = c.configVersion;
        int8_t i = c.full;
        int8_t q = c.full;
        int8_t coarseI = 7;
        int8_t coarseQ = 7;
        item->Compose_TxOffsetIQ(&i, &q, &coarseI, &coarseQ);
        EXPECT_EQ(i, c.fine);
        EXPECT_EQ(coarseI, c.coarse);
        EXPECT_EQ(q, c.fine);
        EXPECT_EQ(static_cast<uint8_t>(coarseQ), static_cast<uint8_t>(c.coarse));
        item->Decompose_TxOffsetIQ(&i, &q, coarseI, coarseQ);
        EXPECT_EQ(i, c.full);
        EXPECT_EQ(q, c.full);
    }
}

// The initial values reach the phone split and marked, and are written back whole; the
// high-band keys only for a chip with a high band.
TEST_F(GsmTxIqTest, InitialValuesReachThePhoneAndComeBackWhole) {
    struct Case {
        uint32_t chip;
        bool highBand;
    };
    for (const Case& c : {Case{kPlainChip, false}, Case{kHighBandChip, true}}) {
        SCOPED_TRACE(c.chip);
        StartCase("chip" + std::to_string(c.chip));
        g_gge.rfChipId = c.chip;
        UsePhone(kV3, true);
        UseInitialValues(
            "[BB TX Parameters]\nTrim I=3\nTrim Q=-2\nOffset I=40\nOffset Q=-40\n"
            "Calibrated flag=1\nBB TX phasesel=2\nHigh band Trim I=4\nHigh band Offset I=-50\n");
        auto item = MakeTxIq();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();

        const BBTXParameters stored = Stored();
        EXPECT_EQ(stored.bbtx_trimI, 3);
        EXPECT_EQ(stored.bbtx_trimQ, -2);
        EXPECT_EQ(stored.bbtx_offsetI, 8);
        EXPECT_EQ(stored.bbtx_dccoarseI, 1);
        EXPECT_EQ(stored.bbtx_offsetQ, -8);
        EXPECT_EQ(static_cast<uint8_t>(stored.bbtx_dccoarseQ), 0xFF);
        EXPECT_EQ(stored.bbtx_isCalibrated, 0xBF);
        EXPECT_EQ(stored.bbtx_phsel, 2);
        EXPECT_EQ(stored.bbtx_trimI_h, c.highBand ? 4 : 0);
        EXPECT_EQ(stored.bbtx_offsetI_h, c.highBand ? -18 : 0);

        item->WriteCalibrationData();
        EXPECT_EQ(ResultKey("Offset I"), 40);
        EXPECT_EQ(ResultKey("Offset Q"), -40);
        EXPECT_EQ(ResultKey("Calibrated flag"), 1);
        EXPECT_EQ(ResultKey("BB TX phasesel"), 2);
        EXPECT_EQ(HasResultKey("High band Trim I"), c.highBand);
        if (c.highBand) {
            EXPECT_EQ(ResultKey("High band Trim I"), 4);
            EXPECT_EQ(ResultKey("High band Offset I"), -50);
        }
    }
}

// Every way the calibration can go wrong gives a failure status, keeps the initial record in
// the phone and writes no result.
TEST_F(GsmTxIqTest, FailuresNeverPass) {
    struct Case {
        const char* name;
        std::function<void(int handle)> arrange;
        uint32_t code;
        const char* detailPart;
    };
    auto setTruth = [](int handle, std::function<void(quorsim::IqTruth&)> change) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
        change(truth.iq);
        quorsim::truth::Set(handle, truth);
    };
    auto inject = [](int handle, const char* function, unsigned int nth, uint32_t errorCode,
                     int result = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = nth;
        spec.handle = handle;
        spec.errorCode = errorCode;
        spec.result = result;
        quorsim::failures::Inject(spec);
    };
    const Case cases[] = {
        {"DC optimum beyond the offset range",
         [&](int handle) { setTruth(handle, [](quorsim::IqTruth& iq) { iq.iDc = -100.0; }); }, 4000,
         "txiq"},
        {"trim optimum beyond the trim range",
         [&](int handle) {
             setTruth(handle, [](quorsim::IqTruth& iq) { iq.gainImbalanceDb = -1.8; });
         },
         4000, "txiq"},
        {"instrument fetch fails",
         [&](int handle) { inject(handle, "VANTIX_GGE_TXIQ_FetchResult_r", 3, 5003); }, 5003, ""},
        {"phone refuses its configuration",
         [&](int handle) { inject(handle, "QUOR_Rf_SetBBTxCfg6_r", 2, 0); }, 4001,
         "QUOR_Rf_SetBBTxCfg6_r"},
        {"multi-slot burst refused",
         [&](int handle) { inject(handle, "QUOR_Rf_MultiSlot_TX_Ex_r", 1, 0); }, 4001,
         "QUOR_Rf_MultiSlot_TX_Ex_r"},
        // The burst command answers but nothing goes on air: the instrument has no result.
        {"burst silently missing",
         [&](int handle) { inject(handle, "QUOR_Rf_MultiSlot_TX_Ex_r", 2, 0, 0); }, 4000,
         "I/Q offset"},
        {"parameter record unreadable",
         [&](int handle) { inject(handle, "QUOR_NVRAM_Decompose_BBTXParameters_r", 1, 0); }, 4001,
         "QUOR_NVRAM_Decompose_BBTXParameters_r"},
        // The second shot's candidates are sent like any sample: a burst the phone refuses
        // at either ends the run with the phone's failure, not a verdict on the offsets.
        {"first second-shot candidate refused",
         [&](int handle) {
             setTruth(handle, [](quorsim::IqTruth& iq) { iq.iDc = -100.0; });
             inject(handle, "QUOR_Rf_MultiSlot_TX_Ex_r", 7, 0);
         },
         4001, "QUOR_Rf_MultiSlot_TX_Ex_r"},
        {"second second-shot candidate refused",
         [&](int handle) {
             setTruth(handle, [](quorsim::IqTruth& iq) { iq.iDc = -100.0; });
             inject(handle, "QUOR_Rf_MultiSlot_TX_Ex_r", 8, 0);
         },
         4001, "QUOR_Rf_MultiSlot_TX_Ex_r"},
        {"capability query unanswered",
         [&](int handle) { inject(handle, "QUOR_Rf_QueryMSCapabilityEx_r", 1, 0); }, 4001,
         "QUOR_Rf_QueryMSCapabilityEx_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.name);
        quorsim::truth::SetSeed(Id(), 11);
        UsePhone(kV5, true);
        c.arrange(Id());
        auto item = MakeTxIq();

        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(LastStatusCode(), c.code);
        EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find(c.detailPart),
                  std::string::npos)
            << item->ErrorStatus().GetDetail();
        EXPECT_NE(item->Parameters().bbtx_isCalibrated, kTxIqCalibratedMark);
        EXPECT_FALSE(HasResultKey("Trim I"));
        const auto bytes = quorsim::phone::NvramRecord(Id(), kLid);
        if (bytes) {
            EXPECT_NE((*bytes)[9], kTxIqCalibratedMark);
        }
    }
}

// A modulator whose carrier leakage the instrument reads as no number, an infinity or beyond
// any suppression fails the item 5011 naming the fetch (before: a NaN went through the
// estimates' clamps into their integer casts); the record is not marked calibrated and the
// result file gains no trim.
TEST_F(GsmTxIqTest, AbsurdSuppressionReadingsFailNamingTheFetchAndMarkNothing) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        StartCase(std::to_string(absurd.value));
        quorsim::truth::SetSeed(Id(), 11);
        UsePhone(kV5, true);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.iq.iDc = absurd.value;
        quorsim::truth::Set(Id(), truth);
        auto item = MakeTxIq();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(LastStatusCode(), 5011u);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind("Call:VANTIX_GGE_TXIQ_FetchResult_r, Reading:", 0), 0u) << detail;
        EXPECT_EQ(Sent("VANTIX_GGE_TXIQ_FetchResult_r"), 1u) << "the first sample ends the run";
        EXPECT_NE(item->Parameters().bbtx_isCalibrated, kTxIqCalibratedMark);
        EXPECT_FALSE(HasResultKey("Trim I"));
        const auto bytes = quorsim::phone::NvramRecord(Id(), kLid);
        if (bytes) {
            EXPECT_NE((*bytes)[9], kTxIqCalibratedMark);
        }
    }
}

TEST_F(GsmTxIqTest, OutOfRangeOptimumTakesTheSecondShotAndStillFails) {
    quorsim::truth::SetSeed(Id(), 11);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.iq.iDc = -100.0;
    quorsim::truth::Set(Id(), truth);
    UsePhone(kV5, true);
    auto item = MakeTxIq();
    EXPECT_EQ(item->RunCalibration(), 1u);
    // Four samples, the check, the reference and the two candidates.
    EXPECT_EQ(Sent("VANTIX_GGE_TXIQ_FetchResult_r"), 8u);
    // The last candidate the phone ran holds the offset at the range's edge.
    EXPECT_EQ(quorsim::phone::BbTxConfig(Id()).offsetI, 60);
}

TEST_F(GsmTxIqTest, TrimsBeyondTheirRangeAreClampedBeforeTheCheck) {
    quorsim::truth::SetSeed(Id(), 11);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.iq.gainImbalanceDb = -1.8;  // trim difference 18: trim I 9, trim Q -9
    quorsim::truth::Set(Id(), truth);
    UsePhone(kV5, true);
    auto item = MakeTxIq();
    EXPECT_EQ(item->RunCalibration(), 1u);
    const BbTxConfigRecord checked = quorsim::phone::BbTxConfig(Id());
    EXPECT_EQ(checked.trimI, 7);
    EXPECT_EQ(checked.trimQ, -8);
}

TEST_F(GsmTxIqTest, WithoutTheMultiSlotCommandNothingIsSent) {
    UsePhone(kV5, true, kDb3, false);
    auto item = MakeTxIq();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(LastStatusCode(), 4001u);
    EXPECT_EQ(Sent("QUOR_Rf_QueryMSCapabilityEx_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_SetBBTxCfg6_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_GGE_TXIQ_PreSettings_r"), 0u);
}

// The second shot's geometry on an exact leakage paraboloid: one candidate lands on the
// true minimum off the line through the reference; a flat leakage gives no candidates.
TEST_F(GsmTxIqTest, AssessmentFindsTheMinimumBesideTheLine) {
    struct Case {
        int32_t offsetI, offsetQ, referenceI, referenceQ;
        double trueI, trueQ;
    };
    const Case cases[] = {
        {0, 0, 0, 15, 6.0, 20.0},      // reference on the Q axis: B is (0, 30)
        {20, 10, 40, 20, 25.0, 20.0},  // along the calibrated direction
        {-12, 18, 12, -18, -4.0, 9.0},
        {20, 0, 40, 0, 30.0, 6.0},  // reference on the I axis: the line is that axis
    };
    auto item = MakeTxIq();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetI);
        auto oos = [&c](double i, double q) {
            return 10.0 * std::log10(1e-6 * ((i - c.trueI) * (i - c.trueI) +
                                             (q - c.trueQ) * (q - c.trueQ)) +
                                     1e-12);
        };
        CGsmTXIQClass::OffsetHistory history;
        history.oos[0] = oos(0, 30);
        history.oos[1] = oos(0, 0);
        history.oos[2] = oos(c.offsetI, c.offsetQ);
        history.oos[3] = oos(c.referenceI, c.referenceQ);
        int32_t candidates[4] = {};
        ASSERT_TRUE(item->TXIqAssessment(c.offsetI, c.offsetQ, c.referenceI, c.referenceQ,
                                         candidates, history));
        auto near = [&c](int32_t i, int32_t q) {
            return std::fabs(i - c.trueI) <= 1.0 && std::fabs(q - c.trueQ) <= 1.0;
        };
        EXPECT_TRUE(near(candidates[0], candidates[1]) || near(candidates[2], candidates[3]))
            << candidates[0] << "," << candidates[1] << " " << candidates[2] << ","
            << candidates[3];
    }
    CGsmTXIQClass::OffsetHistory flat;
    for (double& value : flat.oos) {
        value = -30.0;
    }
    int32_t candidates[4] = {1, 1, 1, 1};
    EXPECT_FALSE(item->TXIqAssessment(20, 10, 40, 20, candidates, flat));
}

// The four trial settings go to the phone in their order, then the calibrated point's check.
// When that check finds too much carrier leakage the second shot measures at the reference
// point: (0, 15) when both calibrated offsets are 0, twice the offsets when the origin leaked
// at least as much as the calibrated point. On the bench's exact leakage paraboloid the
// candidates lie on the perpendicular through the point of the line nearest the modulator's
// optimum, at its distance from the line: for (1, 2), reference (2, 4) and the optimum
// (1.3, 2.4) that nearest point is (1.22, 2.44) and the distance 0.089, so both candidates,
// (1.14, 2.48) and (1.30, 2.40), cut to (1, 2).
TEST_F(GsmTxIqTest, TheTrialSettingsAndTheSecondShotsPointsReachThePhoneInOrder) {
    struct Case {
        const char* name;
        double iDc, qDc;  // the calibrated offsets round the negated optimum
        const char* maxDcOffset;
        std::vector<std::string> afterCheck;  // reference, first and second candidate
    };
    const Case cases[] = {
        {"offsets 0, 0",
         0.2,
         0.2,
         "-80",
         {"offsetI=0 offsetQ=15", "offsetI=0 offsetQ=0", "offsetI=0 offsetQ=0"}},
        {"offsets 1, 2",
         -1.3,
         -2.4,
         "-70",
         {"offsetI=2 offsetQ=4", "offsetI=1 offsetQ=2", "offsetI=1 offsetQ=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.name);
        UseCfg(std::string("[TX IQ table]\nTX_IQ_MEASUREMENT_COUNT=10\nTX_IQ_DC_OFFSET_MAX=") +
               c.maxDcOffset + "\n");
        quorsim::truth::SetSeed(Id(), 11);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.iq = quorsim::IqTruth{};
        truth.iq.iDc = c.iDc;
        truth.iq.qDc = c.qDc;
        quorsim::truth::Set(Id(), truth);
        UsePhone(kV5, true);
        auto item = MakeTxIq();
        item->RunCalibration();

        std::vector<std::string> sent;
        bool iterating = false;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_GGE_TXIQ_Iteration_r") {
                iterating = true;
            } else if (iterating && entry.function == "QUOR_Rf_SetBBTxCfg6_r") {
                sent.push_back(entry.fields);
            }
        }
        ASSERT_EQ(sent.size(), 8u);
        EXPECT_EQ(sent[0].substr(sent[0].find(" trimI=")),
                  " trimI=0 trimQ=0 offsetI=0 offsetQ=0 phsel=0");
        EXPECT_EQ(sent[1].substr(sent[1].find(" trimI=")),
                  " trimI=7 trimQ=-7 offsetI=0 offsetQ=30 phsel=0");
        EXPECT_EQ(sent[2].substr(sent[2].find(" trimI=")),
                  " trimI=-7 trimQ=7 offsetI=30 offsetQ=-30 phsel=0");
        EXPECT_EQ(sent[3].substr(sent[3].find(" trimI=")),
                  " trimI=0 trimQ=0 offsetI=-30 offsetQ=-30 phsel=3");
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NE(sent[5 + k].find(c.afterCheck[k]), std::string::npos) << sent[5 + k];
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
