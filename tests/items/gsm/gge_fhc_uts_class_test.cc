// The uplink fast-hopping item on the bench's PA model: the middle-channel sweep and its power
// check, the plan header and the DAC sweep, the execution on the phone and the tester, and
// the failures of either.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gge_fhc_uts_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace uts_testing {
namespace {

using driver_testing::LinesWith;

// The steps of the sweeps the phone was sent, from the journal's "first=" field.
std::vector<std::string> SentSweeps(int handle) {
    std::vector<std::string> sweeps;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == "QUOR_Rf_StartFdtUL_r") {
            sweeps.push_back(entry.fields);
        }
    }
    return sweeps;
}

TEST_F(UtsTest, TheMiddleChannelSweepFitsTheEpskTablesAndPassesTheirPowerCheck) {
    struct Case {
        const char* table;
    } const cases[] = {
        {"FHC_UTS_EPSK_APC_DAC_MODE=0\nFHC_UTS_DCS1800_EPSK_POWER_COMPENSATE=0\n"
         "FHC_UTS_GSM850_EPSK_POWER_COMPENSATE=0\nFHC_UTS_GSM900_EPSK_POWER_COMPENSATE=0\n"
         "FHC_UTS_PCS1900_EPSK_POWER_COMPENSATE=0\n"},
        // A logarithmic sweep with the compensation's default of 1 dB.
        {"FHC_UTS_EPSK_APC_DAC_MODE=1\n"},
    };
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);  // the EPSK power check
    for (const Case& c : cases) {
        UseUtsCfg("0x1E", c.table);
        UseEdgeIni();
        quorsim::journal::Clear();
        CGgeFhcUtsClass* item = MakeUts(false, true);
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

        const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            const int n = band <= 2 ? 15 : 16;
            for (int i = 0; i < n; ++i) {
                const uint16_t dac = edge_->RampTable(band).powerLevel[i];
                EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)),
                            TrueEpskTarget(band, static_cast<size_t>(i)), 0.2)
                    << c.table << " band " << band << " level " << i;
                EXPECT_EQ(phone.blocks[3 + band].levelDac[i], dac) << "band " << band;
            }
        }
        // Per band one middle-channel sweep and one PCL sweep of the check, each stopped after.
        const std::vector<std::string> sweeps = SentSweeps(Id());
        ASSERT_EQ(sweeps.size(), 8u);
        EXPECT_NE(sweeps[0].find("steps=50 first=900,"), std::string::npos) << sweeps[0];
        EXPECT_NE(sweeps[4].find("steps=15 first=5,0,0,0"), std::string::npos) << sweeps[4];
        EXPECT_GE(quorsim::journal::Count("QUOR_Rf_Stop_Ex_r", Id()), 8u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_GGE_FHC_UTS_StartIteration_r", Id()), 8u);
    }
}

TEST_F(UtsTest, AWeakPaPassesTheEvaluationAndFailsTheEpskCheck) {
    // The EPSK top levels want more than the PA gives: the evaluation still calculates the
    // table (it judges no power), and the check, its switch on, measures the levels and fails.
    truth_.faults.paSaturationDbm = 24.0;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    UseUtsCfg("0x0C", "", "[GSM Common]\nENABLE_CSV_LOG=1\n");
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts(false, true);
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "EPSK TX power");
    EXPECT_FALSE(LinesWith("Start Check").empty());
    EXPECT_EQ(LinesWith("EPSK TX power check failed").size(), 1u);
}

// A phone whose PA cannot serve its levels is judged by the check alone: with the GMSK
// power-check switch off the run passes on what the sweep gave; with it on, the check fails
// it (4000, "GSM TX power").
TEST_F(UtsTest, APhoneWhoseSweepCannotMeetItsLimitsIsFailedByTheGmskCheck) {
    struct Case {
        const char* name;
        std::function<void(quorsim::PhoneTruth&)> fault;
        const char* table;  // more of the CFG's Tx PCL table
    } const cases[] = {
        {"saturating at 20 dBm", [](quorsim::PhoneTruth& t) { t.faults.paSaturationDbm = 20.0; },
         ""},
        // A healthy phone, but the first wanted power lies above its PA's saturation (37 dBm).
        {"40 dBm wanted", [](quorsim::PhoneTruth&) {},
         "GSM900_WANTED_P=40,7,9,11,13,15,17,19,21,23,25,27,29,31,33,\n"},
    };
    for (const Case& c : cases) {
        for (const bool checked : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (checked ? ", checked" : ", unchecked"));
            quorsim::PhoneTruth truth = truth_;
            c.fault(truth);
            quorsim::truth::Set(Id(), truth);
            handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_1, checked ? 1 : 0);
            UseUtsCfg("0x04", c.table, "[GSM Common]\nENABLE_CSV_LOG=1\n");
            UseEdgeIni();
            driver_testing::g_lines.clear();
            CGgeFhcUtsClass* item = MakeUts(true, false);
            if (!checked) {
                EXPECT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
                continue;
            }
            EXPECT_EQ(item->RunCalibration(), 1u);
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
            EXPECT_STREQ(item->ErrorStatus().GetDetail(), "GSM TX power");
            EXPECT_EQ(LinesWith("GSM TX power check failed").size(), 1u);
        }
    }
}

// Burst powers that are no number are no measurement to evaluate: the sweep's reading fails
// the item naming the iteration.
TEST_F(UtsTest, ASweepWithoutANumberForItsPowersFailsNamingTheIteration) {
    quorsim::PhoneTruth truth = truth_;
    truth.tx[{quorsim::SimRat::kGsm, 2}].dbPerCode = std::nan("");
    quorsim::truth::Set(Id(), truth);
    UseUtsCfg("0x04", "", "[GSM Common]\nENABLE_CSV_LOG=1\n");
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts(true, false);
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
    EXPECT_EQ(std::string(item->ErrorStatus().GetDetail())
                  .rfind("Call:VANTIX_GGE_FHC_UTS_StartIteration_r, Reading:", 0),
              0u)
        << item->ErrorStatus().GetDetail();
}

TEST_F(UtsTest, APlanStepCountFollowsTheSamplesAndSlotsWithinTheResultPlaces) {
    struct Case {
        int samples;
        int slots;
        int32_t steps;  // -1: refused with 1002
    } const cases[] = {{100, 1, 50}, {7, 2, 4}, {8, 2, 4}, {200, 4, -1}, {40, 4, 10}};
    for (const Case& c : cases) {
        UseUtsCfg("0x04", "FHC_UTS_EPSK_GSM900_MEASURE_SAMPLES=" + std::to_string(c.samples) +
                              "\nFHC_UTS_SLOT_NUM=" + std::to_string(c.slots) + "\n");
        CGgeFhcUtsClass* item = MakeUts(false, true);
        item->ParseCalibrationConfig();
        GgeUtsPlan plan;
        if (c.steps < 0) {
            try {
                item->TesterPreSetting(2, kUtsEpsk, 0, plan);
                ADD_FAILURE() << c.samples << " samples of " << c.slots << " slots";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 1002);
            }
            continue;
        }
        item->TesterPreSetting(2, kUtsEpsk, 0, plan);
        EXPECT_EQ(plan.stepCount, c.steps) << c.samples << "/" << c.slots;
        EXPECT_EQ(plan.slotCount, c.slots);
        EXPECT_EQ(plan.repeatCount, c.slots);
        EXPECT_EQ(plan.band, 2);
        EXPECT_EQ(plan.modulation, kUtsEpsk);
    }
}

// A configuration without the sweep keys: 100 bursts measured per modulation, DACs 0 to 900,
// linear fits without offset.
TEST_F(UtsTest, TheSweepKeysTakeTheirDefaults) {
    UseUtsCfg("0x1E");
    CGgeFhcUtsClass* item = MakeUts(true, true);
    item->ParseCalibrationConfig();
    for (int32_t band = 1; band <= 4; ++band) {
        for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
            SCOPED_TRACE(std::to_string(band) + " " + std::to_string(modulation));
            EXPECT_EQ(item->GetMeasureSamples(band, modulation), 100);
            EXPECT_EQ(item->GetMinApcDac(band, modulation), 0);
            EXPECT_EQ(item->GetMaxApcDac(band, modulation), 900);
            EXPECT_EQ(item->GetMathMode(band, modulation), 0);
            EXPECT_EQ(item->GetApcLogSpaceOffset(band, modulation, false), 0.0);
        }
    }
}

TEST_F(UtsTest, ASlotNumberOrSampleCountTheRecordsCannotTakeIsRefused) {
    for (const char* table :
         {"FHC_UTS_SLOT_NUM=0\n", "FHC_UTS_SLOT_NUM=5\n", "FHC_MAX_PCL_DAC_DELTA_SAMPLES=1\n"}) {
        UseUtsCfg("0x04", table);
        CGgeFhcUtsClass* item = MakeUts(false, true);
        try {
            item->ParseCalibrationConfig();
            ADD_FAILURE() << table;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002) << table;
        }
    }
}

TEST_F(UtsTest, TheDacSweepRunsFromTheMaximumDownAndLaterSlotsStayAtTheMinimum) {
    struct Case {
        const char* table;
        int32_t steps;
        std::vector<uint16_t> slot0;  // by step
        uint16_t minimum;             // where the later slots end
    } const cases[] = {
        {"MIN_EPSK_GSM900_APC_DAC=100\nMAX_EPSK_GSM900_APC_DAC=400\n",
         4,
         {400, 300, 200, 100},
         100},
        // Logarithmic from 900 down, the minimum 0 taking the offset 1: e^(ln 901 (1 - j/4)) - 1.
        {"FHC_UTS_EPSK_APC_DAC_MODE=1\n", 4, {900, 163, 29, 4}, 0},
        // From 300 to 200 in 3 steps.
        {"MIN_EPSK_GSM900_APC_DAC=200\nMAX_EPSK_GSM900_APC_DAC=300\n", 3, {300, 250, 200}, 200},
    };
    for (const Case& c : cases) {
        UseUtsCfg("0x04", c.table);
        CGgeFhcUtsClass* item = MakeUts(false, true);
        item->ParseCalibrationConfig();
        GgeUtsPlanEntry entry;
        entry.request.stepCount = static_cast<uint8_t>(c.steps);
        for (int32_t i = 0; i < c.steps; ++i) {
            entry.request.uss[i].band = 2;
            item->FillStepApcDacs(entry, kUtsEpsk, i);
            EXPECT_EQ(entry.request.uss[i].apc_dac_pcl_value[0], c.slot0[i]) << c.table << i;
        }
        EXPECT_EQ(entry.request.uss[0].apc_dac_pcl_value[1], c.minimum) << c.table;
        EXPECT_EQ(entry.request.uss[c.steps - 1].apc_dac_pcl_value[3], c.minimum) << c.table;
    }
    // A negative step and a linear sweep of one step have no DAC to take.
    UseUtsCfg("0x04");
    CGgeFhcUtsClass* item = MakeUts(false, true);
    item->ParseCalibrationConfig();
    GgeUtsPlanEntry entry;
    entry.request.stepCount = 1;
    entry.request.uss[0].band = 2;
    for (int32_t step : {-1, 0}) {
        try {
            item->FillStepApcDacs(entry, kUtsEpsk, step);
            ADD_FAILURE() << step;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), step < 0 ? 3000 : 1002) << step;
        }
    }
}

TEST(UtsRoundNearest, AHalfGoesTowardZero) {
    struct Case {
        double x;
        double rounded;
    } const cases[] = {{2.5, 2}, {2.6, 3},     {2.4, 2},     {0.5, 0},
                       {3.0, 3}, {899.5, 899}, {163.44, 163}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGgeFhcUtsClass::RoundNearest(c.x), c.rounded) << c.x;
    }
}

// The power check sweeps every PCL of the band at C0, one burst each; the EPSK powers carry
// the band's own compensation (2.5 dB here against the tester's 1 dB under-read), through a
// lossy cable the library compensates and with the tester's noise.
TEST_F(UtsTest, TheChecksPclSweepAddsTheBandsEpskCompensationToEveryBurst) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);  // the EPSK power check
    UseUtsCfg("0x04", "FHC_UTS_GSM900_EPSK_POWER_COMPENSATE=2.5\n");
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts(false, true);
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    // The last plan is the check's: PCL 5 to 19 of GSM900 on C0 (65, 903.0 MHz uplink).
    ASSERT_EQ(item->Plan().entries.size(), 1u);
    const GgeUtsPlanEntry& entry = item->Plan().entries.front();
    const uint32_t modeFlags = (g_gge.capability & 0x2u) != 0 ? 8u : 4u;
    EXPECT_EQ(entry.request.stepCount, 15);
    EXPECT_EQ(entry.request.apcDcOffset[2], 0);
    EXPECT_EQ(entry.instrument.stepCount, 15);
    EXPECT_EQ(entry.instrument.stepCount2, 15);
    EXPECT_EQ(entry.instrument.modulation, 1);
    EXPECT_EQ(entry.instrument.channelSweep, 0);
    EXPECT_EQ(entry.instrument.repeat_cnt, 1u);
    EXPECT_DOUBLE_EQ(entry.instrument.targetPower, CfgEpskWanted(2, 14));
    // The phone sends each PCL with the DAC its EPSK table holds for the PCL's level.
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    const double compensation = 2.5 - quorsim::instrument::UtsEpskUnderReadDb(2);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const USS& uss = entry.request.uss[i];
        EXPECT_EQ(uss.band, 2u);
        EXPECT_EQ(uss.arfcn, 65);
        EXPECT_EQ(uss.slots, 1);
        EXPECT_EQ(uss.dacSweep, 0);
        EXPECT_EQ(uss.apc_dac_pcl_value[0], 5 + i);
        EXPECT_EQ(uss.modulationCode[0], 11u);
        EXPECT_EQ(uss.modulationCode[1], 0u) << "the PCL sweep codes slot 0 only";
        EXPECT_EQ(uss.repeat_cnt, 1u);
        EXPECT_EQ(uss.modeFlags, modeFlags);
        const GgeUtsInstrumentStep& step = entry.instrument.step[i];
        EXPECT_EQ(step.band, 2);
        EXPECT_EQ(step.arfcn, 65u);
        EXPECT_NEAR(step.uplinkMHz, 903.0, 1e-9);
        EXPECT_EQ(step.slots, 1);
        EXPECT_EQ(step.repeat, 1u);
        EXPECT_EQ(entry.dac[i], 5 + i);
        const uint16_t dac = phone.blocks[3 + 2].levelDac[14 - i];  // PCL 5 is the top level
        EXPECT_NEAR(entry.power[i], ModelOutputDbm(2, dac, 65) + compensation, 0.3);
    }
    // The execution gives every step record of the request the block's repeat count.
    for (size_t i = 15; i < sizeof entry.request.uss / sizeof entry.request.uss[0]; ++i) {
        EXPECT_EQ(entry.request.uss[i].repeat_cnt, 1u) << i;
    }
    EXPECT_EQ(LinesWith(" CGgeFhcUtsClass::FHC_UTS_PCLSweep").size(), 1u);
    EXPECT_FALSE(LinesWith(" Target FHC UTS Settings: repeat_cnt(1)").empty());
    EXPECT_FALSE(LinesWith(" Setting instrument FHC iterations.... (start)").empty());
    EXPECT_FALSE(LinesWith(" MS FHC iterations.... (end)").empty());
    const std::vector<std::string> last = LinesWith("d_all_burst_power[14]  = ");
    ASSERT_FALSE(last.empty());
    char expected[64];
    std::snprintf(expected, sizeof expected, "d_all_burst_power[14]  = %f", entry.power[14]);
    EXPECT_NE(last.back().find(expected), std::string::npos) << last.back();
}

// An entry without steps costs neither the tester nor the phone a command.
TEST_F(UtsTest, AnEntryWithoutStepsIsSkippedWithoutACommand) {
    UseUtsCfg("0x04");
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts(false, true);
    item->ParseCalibrationConfig();
    item->MutablePlan().entries.assign(2, GgeUtsPlanEntry{});
    quorsim::journal::Clear();
    driver_testing::g_lines.clear();
    item->ExecuteCalibrationPlan(2, kUtsEpsk);
    EXPECT_EQ(LinesWith("Empty Arrangement... Skip").size(), 2u);
    for (const char* call : {"VANTIX_GGE_FHC_UTS_SetIteration_r", "QUOR_Rf_StartFdtUL_r",
                             "VANTIX_GGE_FHC_UTS_StartIteration_r"}) {
        EXPECT_EQ(quorsim::journal::Count(call, Id()), 0u) << call;
    }
}

TEST_F(UtsTest, ARefusedSweepOrMeasurementFailsTheItemAndStopsThePhone) {
    struct Case {
        const char* function;
        int32_t code;
    } const cases[] = {
        {"QUOR_Rf_StartFdtUL_r", 4001},
        {"VANTIX_GGE_FHC_UTS_StartIteration_r", 5123},
        {"VANTIX_GGE_FHC_UTS_SetIteration_r", 5124},
        {"VANTIX_GGE_FHC_UTS_FetchResult_r", 5125},
    };
    for (const Case& c : cases) {
        UseUtsCfg("0x04");
        UseEdgeIni();
        CGgeFhcUtsClass* item = MakeUts(false, true);
        gsm_testing::InjectAlone(Id(), {c.function, c.code, 1});
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(), 1u) << c.function;
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << c.function;
        if (c.code == 4001) {
            EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find("QUOR_Rf_StartFdtUL_r"),
                      std::string::npos);
        }
        // No phone sweep is left running.
        const auto entries = quorsim::journal::EntriesOf(Id());
        size_t lastSweep = 0;
        size_t lastStop = 0;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].function == "QUOR_Rf_StartFdtUL_r") {
                lastSweep = k + 1;
            }
            if (entries[k].function == "QUOR_Rf_Stop_Ex_r") {
                lastStop = k + 1;
            }
        }
        EXPECT_GE(lastStop, lastSweep) << c.function;
        quorsim::failures::Clear();
    }
}

// A link whose loss makes every burst power absurd (no number, infinite, beyond any
// transmitter): the sweep's readings fail the item with 5011 naming the iteration, and
// nothing reaches the phone's records after the sweep (the initial values went before it).
TEST_F(UtsTest, AbsurdBurstPowersFailTheSweepBeforeAnyTable) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), edge_testing::kTxPort, 0,
                                 {{8000, absurd.value}, {19000, absurd.value}});
        UseUtsCfg("0x04");
        UseEdgeIni();
        CGgeFhcUtsClass* item = MakeUts(false, true);
        quorsim::journal::Clear();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5011);
        // An infinite loss against a finite cable loss reads as no number.
        const std::string reading =
            std::string("Call:VANTIX_GGE_FHC_UTS_StartIteration_r, Reading:") +
            (std::isfinite(absurd.value) ? absurd.asLoss : "");
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        bool swept = false;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            swept = swept || entry.function == "VANTIX_GGE_FHC_UTS_StartIteration_r";
            if (swept) {
                EXPECT_NE(entry.function, "QUOR_Rf_SetTxData_r");
                EXPECT_NE(entry.function, "QUOR_NVRAM_4Bytes_LID_Write_Ex_r");
            }
        }
        EXPECT_TRUE(swept);
    }
}

TEST_F(UtsTest, CompanionsDecideTheModulationsAndTheTxDataRecord) {
    UseUtsCfg("0x04");
    UseEdgeIni();
    // Without a companion nothing is arranged, measured or sent.
    CGgeFhcUtsClass* none = MakeUts(false, false);
    quorsim::journal::Clear();
    EXPECT_EQ(none->RunCalibration(), 0u) << none->ErrorStatus().GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_SetTxData_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_StartFdtUL_r", Id()), 0u);

    // The GMSK companion alone: GMSK sweeps only, and one record for the initial values and
    // one for the results.
    UseEdgeIni(GmskSubbandIni());
    CGgeFhcUtsClass* gmsk = MakeUts(true, false);
    quorsim::journal::Clear();
    ASSERT_EQ(gmsk->RunCalibration(), 0u) << gmsk->ErrorStatus().GetStatusText();
    size_t lists = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_GGE_FHC_UTS_SetIteration_r") {
            EXPECT_NE(entry.fields.find("modulation=0"), std::string::npos) << entry.fields;
            ++lists;
        }
    }
    EXPECT_GE(lists, 1u);
    std::vector<std::string> selectors;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_Rf_SetTxData_r") {
            selectors.push_back(entry.fields.substr(entry.fields.find("selector=")));
        }
    }
    // The initial values set the record, the check's write (no second phase) and the final
    // write store it.
    EXPECT_EQ(selectors, (std::vector<std::string>{"selector=0", "selector=1", "selector=1"}));
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    for (int i = 0; i < 15; ++i) {
        const uint16_t dac = gmsk_->RampTable(2).levelDac[i];
        EXPECT_EQ(phone.blocks[1].levelDac[i], dac) << i;
        EXPECT_NEAR(GmskOutputDbm(2, dac, CfgC0(2)), CfgGmskWanted(2, i), 0.2) << i;
    }
}

// A gain-RF EDGE companion: its own sweep of DACs at C0 (400, 410, ...), the results it was
// handed, and its own check.
class GainRfEdge : public CEdgeApcClass {
  public:
    using CEdgeApcClass::CEdgeApcClass;
    bool IsGainRfCal() override { return true; }
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override {
        CEdgeApcClass::ArrangeCalibrationPlan(plan);
        for (GgeUtsPlanEntry& entry : plan.entries) {
            for (int i = 0; i < entry.request.stepCount; ++i) {
                entry.request.uss[i].apc_dac_pcl_value[0] = static_cast<uint16_t>(400 + 10 * i);
            }
        }
    }
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override {
        evaluated.push_back(plan.entries.front());
    }
    void StartCheck() override { ++checks; }

    std::vector<GgeUtsPlanEntry> evaluated;
    int checks = 0;
};

TEST_F(UtsTest, AGainRfCompanionGetsOnlyItsOwnEpskSweepAndItsOwnCheck) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_1, 1);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    UseUtsCfg("0x04", "FHC_UTS_EPSK_GSM900_MEASURE_SAMPLES=20\n");
    UseEdgeIni();
    gmsk_ = std::make_unique<CGSMApcClass>(handle_, id_, true);
    auto gainRf = std::make_unique<GainRfEdge>(handle_, id_, true);
    GainRfEdge* edge = gainRf.get();
    edge_ = std::move(gainRf);
    uts_ = std::make_unique<CGgeFhcUtsClass>(handle_, id_, gmsk_.get(), edge_.get(), true);
    quorsim::journal::Clear();
    ASSERT_EQ(uts_->RunCalibration(), 0u) << uts_->ErrorStatus().GetStatusText();

    ASSERT_EQ(edge->evaluated.size(), 1u);
    const GgeUtsPlanEntry& entry = edge->evaluated.front();
    ASSERT_EQ(entry.request.stepCount, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(entry.dac[i], 400 + 10 * i);
        // The EPSK compensation is added to what the tester measured: the output less the
        // tester's 8PSK under-read.
        EXPECT_NEAR(entry.power[i],
                    ModelOutputDbm(2, 400 + 10 * i, CfgC0(2)) -
                        quorsim::instrument::UtsEpskUnderReadDb(2) + CfgEpskCompensation(2),
                    1e-6)
            << i;
    }
    EXPECT_EQ(edge->checks, 1);
    // One sweep, no GMSK step, no sub-band phase and no sweep of the item's own check.
    EXPECT_EQ(SentSweeps(Id()).size(), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_GGE_FHC_UTS_SetIteration_r", Id()), 1u);
}

}  // namespace
}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary
