#pragma once
// The bench of the V9r2 ET smart characterisation's item tests: the ET phone with band 1 CID 3
// (two blocks up to 20,000 kHz) and band 3 CID 5 (one block), its access table and Tx verify
// rows; the CFG of the CID sets; the item configured for a round, for the staged run, and for
// the RF KPI test on CID 3's PA with a known GC optimum. Expected values follow from the truth
// set here and the CFG text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../handle/handle_test_support.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "../../support/each_call_fails.h"
#include "et_smart_v9r2_gc_bench.h"
#include "et_smart_v9r2_test_sections.h"
#include "handle/library_handle.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/smart_char_test_support.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "portable/text_conversion.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2_bench {

namespace etdpd = quorsim::etdpd;
using et_smart_v9r2::EtTestBand;
using et_smart_v9r2::EtTestBw;
using et_smart_v9r2_testing::TempCalSection;
using et_smart_v9r2_testing::TempOffsetSetting;
using et_v9_testing::CalSetting;
using et_v9_testing::SectionText;
using lte_testing::LteItemTest;

inline constexpr uint16_t kLte = 16;

// The phone: band 1 CID 3 in one 20 MHz segment of two blocks, band 3 CID 5 in one of one
// block; access entries 11/12 the smart-characterisation bitmap, 17/18 the temperature one.
inline etdpd::EtV9Truth WpPhone(int handle) {
    return et_smart_v9r2_testing::GcBenchEtV9Truth(handle);
}

inline constexpr char kGeneral[] =
    "[Lab Tool Common Settings]\nRead_Initial_Tuning_Data_from_Device = 0\n"
    "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 3,5\n"
    "Performance check switch = 1\nVpa Lut Temp Comp Start Cal Timeout = 100\n";

// The spur settings and the six-LUT limits every RF KPI settings section needs; `limits`
// gives a limit's values by key (all six the same), the others read 0.
inline std::string KpiBlock(const std::vector<std::pair<const char*, const char*>>& limits = {}) {
    std::string s = "Spur_Test_FL_Scale = 1,1\nSpur_Test_FR_Scale = 1,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = 0,0\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 0,0\n";
    }
    for (const char* key : {"Power Tolerance(dB)", "EUTRA Spec(dBc)", "UTRA1 Spec(dBc)",
                            "UTRA2 Spec(dBc)", "SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)",
                            "SEM3 Margin Spec(dB)", "SEM4 Margin Spec(dB)", "EVM Spec(%)",
                            "Current Spec(mA)", "Spur Spec(dBm)", "De-sense Spec(dB)"}) {
        std::string value = "0";
        for (const auto& [name, given] : limits) {
            value = std::string(name) == key ? given : value;
        }
        s += std::string(key) + " = ";
        for (int l = 0; l < 6; ++l) {
            s += (l == 0 ? "" : ",") + value;
        }
        s += "\n";
    }
    return s;
}

// CID sets 1 and 3 of CID 3 (none numbered 2), each with its settings and one test case.
inline std::string GcCfg(const std::string& setA = "", const std::string& kpiA = "") {
    return std::string(kGeneral) +
           "[LTE ET Lab Tool General Settings GC search]\ngc_decision_rule_parameter = 0\n"
           "CID3_1 = SetA\nCID3_3 = SetB\n"
           "[LTE ET Lab Tool GC Search Settings_SetA]\nGC_Trial_Number = 4\n"
           "GC_VpaLUT0_Comp_Route_Default_Initial = 0.5\n"
           "GC_VpaLUT0_Comp_Route_Default_Delta = 0.5\nStart Cal Timeout = 40\n"
           "Group_Delay_Range_RBidx_Trial = 10,20,30,40,50,60\n" +
           setA + "[LTE ET Lab Tool RF KPI Meas NSFT Common Settings_SetA]\nRetry_Count = 0\n" +
           (kpiA.empty() ? KpiBlock() : kpiA) +
           "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_SetA]\nBAND Indicator = BAND1\n"
           "Downlink Bandwidth(MHz) = 20\nUplink Frequency(100KHz) = 19500\n"
           "Uplink Power(dBm) = 20\nRB Length = 100\nRB offset = 0\nMCS Mode = 16\n"
           "Tx Power Test Bit Map = 1\n"
           "[LTE ET Lab Tool GC Search Settings_SetB]\nGC_Trial_Number = 1\n"
           "[LTE ET Lab Tool RF KPI Meas NSFT Common Settings_SetB]\nRetry_Count = 0\n" +
           KpiBlock();
}

inline constexpr char kBand1[] = "LTE BAND1 CID3 BW0 ET Tuning Data";
inline constexpr char kBand3[] = "LTE BAND3 CID5 BW0 ET Tuning Data";

class MmrfEtSmartCharV9r2SetupTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UsePhone(WpPhone(Id()));
        UseIni(SectionText(kBand1, CalSetting({}, 2)) + SectionText(kBand3, CalSetting({}, 1)));
        gc_.gcSearch = true;
    }
    void UsePhone(const etdpd::EtV9Truth& truth) {
        etdpd::UseEtV9Phone(Id(), truth);
        // The TX verify rows: CIDs 3 and 5 are calibration CIDs, 7 is not.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        for (const auto& [cid, verify, kind] :
             {std::array<uint16_t, 3>{3, 12, 0}, {5, 14, 0}, {7, 99, 1}}) {
            MMTST_VERIFY_IDX_INFO_V9_T row{};
            row.verifyIndex = verify;
            row.cid = cid;
            row.cidKind = static_cast<uint8_t>(kind);
            quorsim::dynamic::Append(&profile.lists[0][1], row);
        }
        quorsim::dynamic::SetProfile(Id(), profile);
        // The handle reads the capability words the phone now announces.
        const quorsim::capability::CapabilityProfile words = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, words.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, words.mmrf.data(), sizeof Phone().mmrf);
        // Another phone: the handle asks it afresh.
        Handle()->GetTargetHelpers().Clear();
    }
    CMmrfEtSmartCharV9r2& Item(const EtSmartV9r2Items& items) {
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, kLte);
        item_->SetTuningItems(items);
        return *item_;
    }
    int32_t Code(const std::function<void()>& step) {
        return smart_char_testing::ErrorCode(step, &detail_);
    }
    const EtTestBw& Bw(size_t band) const {
        return item_->TestBands()[band].routes[0].bandwidths[0];
    }

    EtSmartV9r2Items gc_;
    std::unique_ptr<CMmrfEtSmartCharV9r2> item_;
    std::string detail_;
};

// The delay settings of the initial search, and the configured run of band 1 ready for its
// rounds: the phone's smart-characterisation commands in use.
inline constexpr char kInitialDelay[] =
    "[LTE ET Lab Tool General Settings Initial Delay]\nStart Cal Timeout = 40\n"
    "Fast_Search_Flag = 1\nFast_Search_Offset_Lower_Bound = -3\n"
    "Group_Delay_Range_Comp_Route_Default_RBidx_Start = -10,-11,-12,-13,-14,-15\n";

class MmrfEtSmartCharV9r2RoundTest : public MmrfEtSmartCharV9r2SetupTest {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV9r2SetupTest::SetUp();
        UseCfg(GcCfg() + kInitialDelay);
        Configure();
    }
    void Configure() {
        ASSERT_EQ(Code([&] {
                      Item(gc_).ParseCalibrationConfig();
                      item_->PopulateInitialValues();
                      // The phone's tuning runs on the calibration waveform.
                      item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion);
                  }),
                  0)
            << detail_;
        item_->SetStageDataInfo(item_->CurrentSetDataInfo(), {0x40 + 12, 0x0801});
        item_->SetStartSettings(40000, 1);
        item_->SetCurrentRoute(0, 0);
    }
    // The bench's phone afresh, with the smart-characterisation mode, and the item on it.
    void FreshPhoneWithMode() {
        UsePhone(WpPhone(Id()));
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
        UseIni(SectionText(kBand1, CalSetting({}, 2)) + SectionText(kBand3, CalSetting({}, 1)));
        Configure();
    }
    std::string Kinds() {
        std::string kinds;
        for (const etdpd::EtV9Exchange& e : etdpd::EtV9Exchanges(Id())) {
            kinds += e.kind;
        }
        return kinds;
    }
    etdpd::EtV9Exchange Last(char kind) {
        etdpd::EtV9Exchange last;
        for (const etdpd::EtV9Exchange& e : etdpd::EtV9Exchanges(Id())) {
            if (e.kind == kind) {
                last = e;
            }
        }
        return last;
    }
};

inline int16_t I16At(const std::vector<uint8_t>& record, size_t at) {
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}
// The staged run on the bench: stage files in the start configuration's result folder, the
// phone with the smart-characterisation mode.
class MmrfEtSmartCharV9r2StagedRunTest : public MmrfEtSmartCharV9r2RoundTest {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV9r2RoundTest::SetUp();
        cal_ = Utf8ToWide(folder_.Path() + "/unit1.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        UseCfg(GcCfg() + kInitialDelay + kFinalDelay);
        Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = 1;
    }
    // The run over band 1 alone.
    int32_t RunStages(const EtSmartV9r2Items& items) {
        gc_ = items;
        Configure();
        KeepFirstBand();
        return Start();
    }
    void KeepFirstBand() {
        std::vector<EtTestBand> bands = item_->TestBands();
        bands.resize(1);
        item_->SetTestBands(bands);
    }
    int32_t Start() {
        quorsim::journal::Clear();
        from_ = etdpd::EtV9Exchanges(Id()).size();
        return Code([&] { item_->StartCalibration(); });
    }
    // The phone's exchanges since the run started.
    std::vector<etdpd::EtV9Exchange> RunExchanges() {
        const std::vector<etdpd::EtV9Exchange> all = etdpd::EtV9Exchanges(Id());
        return std::vector<etdpd::EtV9Exchange>(all.begin() + std::min(from_, all.size()),
                                                all.end());
    }
    std::string RunKinds() {
        std::string kinds;
        for (const etdpd::EtV9Exchange& e : RunExchanges()) {
            kinds += e.kind;
        }
        return kinds;
    }
    // A field of the run's tuning starts, in order: their calibration types or time-outs.
    std::vector<uint32_t> Starts(uint32_t etdpd::EtV9Exchange::*field) {
        std::vector<uint32_t> values;
        for (const etdpd::EtV9Exchange& e : RunExchanges()) {
            if (e.kind == 'C') {
                values.push_back(e.*field);
            }
        }
        return values;
    }
    std::vector<uint32_t> CalTypes() { return Starts(&etdpd::EtV9Exchange::type); }
    std::vector<uint32_t> CalTimeouts() { return Starts(&etdpd::EtV9Exchange::timeoutMs); }
    bool StageFile(int band, const char* stage) const {
        const std::string path =
            folder_.Path() + "/unit1_LTE_band_" + std::to_string(band) + "_" + stage + ".csv";
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (file != nullptr) {
            std::fclose(file);
        }
        return file != nullptr;
    }
    static constexpr const char* kFinalDelay =
        "[LTE ET Lab Tool General Settings Final Delay]\nStart Cal Timeout = 50\n";
    std::wstring cal_;
    std::wstring results_;
    size_t from_ = 0;
};

// The RF KPI test on the bench: CID 3's PA (band 1) at 20 dBm with an E-UTRA ACLR of
// -45 dBc at its optimal GC g* and 0.02 dB more per squared 1/16 dB away from it, no supply
// clipping and no delay error; its receiver's sensitivity -100 dBm at the uplink off and
// 1.5 dB worse at 20 dBm. The phone names CID 3's path by verify index 3.
inline constexpr int kGcStar = 28;  // 1.75 dB
inline constexpr double kFloorDbc = -45.0;
inline constexpr double kDbPerCode2 = 0.02;
inline constexpr double kKpiDbm = 20.0;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;

inline std::string KpiCfg(int retries, bool desense) {
    std::string s = kGeneral;
    s += "[LTE ET Lab Tool General Settings GC search]\ngc_decision_rule_parameter = 0\n"
         "CID3_1 = SetA\n[LTE ET Lab Tool GC Search Settings_SetA]\nGC_Trial_Number = 1\n";
    s += "[LTE ET Lab Tool RF KPI Meas NSFT Common Settings_SetA]\nRetry_Count = " +
         std::to_string(retries) + "\nDe-sense_Test_Delay = 0\nDe-sense_Test_Report_Period = 0\n";
    s += KpiBlock({{"Power Tolerance(dB)", "1"},
                   {"EUTRA Spec(dBc)", "-40"},
                   {"UTRA1 Spec(dBc)", "-40"},
                   {"UTRA2 Spec(dBc)", "-40"},
                   {"EVM Spec(%)", "5"},
                   {"Spur Spec(dBm)", "-20"},
                   {"De-sense Spec(dB)", "3"}});
    s += "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_SetA]\nBAND Indicator = BAND1\n"
         "Downlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n"
         "Uplink Frequency(100KHz) = 19500\nDownlink Frequency(100KHz) = 21400\n"
         "Downlink Power(dBm) = -70\nUplink Power(dBm) = 20\nRB Length = 12\nRB offset = 0\n"
         "MCS Mode = 16\nTx Power Test Bit Map = 1\nACLR Test Bit Map = 1\nEVM Test Bit Map = 1\n"
         "Spur Test Bit Map = 1\n";
    if (desense) {
        s += "De-sense Test Bit Map = 1\nDe-sense Search DL Power Initial = -95\n"
             "De-sense Search DL Power Step = 1\nDe-sense Search Count = 10\n";
    }
    s += "[ET Factory Tuning General Settings]\nACLR_Tolerance(dB) = 1\nGC_Step = 0.25\n"
         "GC_Limit = 0,3\nInitial_GC_Offset = 0\n2nd_Round_GC_Offset = 2\n";
    return s;
}

class MmrfEtSmartCharV9r2KpiTest : public MmrfEtSmartCharV9r2SetupTest {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV9r2SetupTest::SetUp();
        // CID 3's PA: its GC optimum and ACLR rise, no delay, supply or bias effects.
        et_smart_v9r2_testing::SetGcTruth(Id(), 3, {kGcStar, kDbPerCode2, 0.0});
        etdpd::DesenseTruth rx;
        rx.refSensDbm = -100.0;
        rx.desenseDb = 1.5;
        rx.ulQuietDbm = 0.0;
        rx.ulTestDbm = kKpiDbm;
        rx.waterfallDb = 1.0;
        etdpd::SetDesenseTruth(Id(), rx);
        et_smart_v9r2_testing::UseTxVerifyRows(
            Id(), {{3, 1, 3, 1920000, 1980000}, {14, 3, 5, 1710000, 1785000}});
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, kRxPort);
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    }
    // The item configured from `cfg`, at the GC stage on CID 3's set with its one power step,
    // the instrument preset, and the PA at GC g* + `gcOffset` (1/16 dB).
    void Ready(const std::string& cfg, int gcOffset, bool factory = false) {
        UseCfg(cfg);
        EtSmartV9r2Items items;
        items.gcSearch = !factory;
        items.factoryGcSearch = factory;
        ASSERT_EQ(Code([&] {
                      Item(items).ParseCalibrationConfig();
                      item_->SetStage(1);
                      item_->SetCurrentRoute(0, 0);
                      item_->SetCurrentSet(0);
                      item_->SetCurrentTest(0, 0);
                      item_->SetBlanks({{2, 1, 0x01000002, 0x00000010}});
                      item_->FillPowerStep(1.0, 0.5, kKpiDbm, kKpiDbm);
                      item_->LTEPresettingInstrument(3, 1, 0);
                  }),
                  0)
            << detail_;
        for (int s = 0; s < etdpd::kSubBands; ++s) {
            for (int l = 0; l < etdpd::kLuts; ++l) {
                ASSERT_TRUE(etdpd::HoldGc(Id(), etdpd::EtRat::kLte, 3, s, l, kGcStar + gcOffset));
            }
        }
    }
    int32_t Test(bool* pass, bool tx = true, bool rx = false) {
        return Code([&] { *pass = item_->RfKpiTest(0, tx, rx, static_cast<float>(kKpiDbm)); });
    }
    // The truth's worst E-UTRA ACLR (right side, 0.5 dB above the left) at a GC offset.
    static double TrueWorstEutra(int gcOffset) {
        return kFloorDbc + 0.5 + kDbPerCode2 * gcOffset * gcOffset;
    }
    void LossyLink(double trueDb, double compensatedDb) {
        smart_char_testing::UseLossyLink(Id(), {1}, kTxPort, kRxPort, trueDb, compensatedDb);
    }
    static std::string LastLines() { return smart_char_testing::LastLogLines(8); }
    std::vector<std::string> ReportLines(const char* section) {
        return smart_char_testing::ReportSection(handle_, folder_, section);
    }
};

inline constexpr size_t kAdjustedTxPowerQueryItem = 87;

}  // namespace et_smart_v9r2_bench
}  // namespace QUORCalibrationLibrary
