// The fifth CA generation's fast-hopping driver on the simulated bench. The CA V5 Tx power and
// Rx gain items calibrate band 1 of a generation-4 phone: Tx routes 4 and 6 (normal and CCA
// tables) and Rx type-1 route 600 (eLNA 0/0), whose route-table entry names antenna paths 4
// and 5, each of its own truth, through cables the library compensates (the diversity cable
// by the Rx item). A probe of the driver runs records of known entries and steps to show the
// merge, duration and split rules on the same bench, and the arrangement by car kit runs on a
// second, downlink-only band 29. Every expected figure comes from the configuration text, the
// bench's settings and the routes' truth.

#include "items/lte/lte_fhc_ca_v5_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_v5_class.h"
#include "items/lte/lte_agc_ca_v5_route_paths.h"
#include "items/lte/lte_apc_ca_v5_class.h"
#include "lte_agc_ca_v5_test_support.h"
#include "lte_apc_ca_route_test_support.h"
#include "lte_fhc_ca_driver_test_support.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/lte_fhc_ca_v3.h"
#include "quorsim/lte_rx.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

template <typename T>
T Copy(T value) {
    return value;
}

constexpr uint16_t kRxRoute = 600;        // type 1, eLNA 0/0, step table 0
constexpr uint16_t kRoutePaths = 0x0030;  // its antenna paths in the route table: 4 and 5
constexpr uint16_t kBand29Route = 601;    // band 29's type-1 route, same paths
constexpr uint8_t kBand29Index = 1;
const uint16_t kDownlinks[3] = {21200, 21400, 21600};
constexpr int kRxPort = 2;
constexpr double kRxCableDb = 2.2;
constexpr double kRxdCableDb = 1.5;
constexpr int kPowerDbm[7] = {-25, -35, -40, -45, -50, -55, -60};
const std::vector<uint8_t> kLpmModes{1, 4, 5, 6};
const std::vector<CaTxRoute> kV5Routes{{4, {0, 2}}, {6, {0, 2}}};

// The driver with its records and buffers in the test's hands.
class ProbeFhcCaV5 : public CLteFhcCaV5Class {
  public:
    ProbeFhcCaV5(IItemHandle* owner, uint32_t handleId)
        : CLteFhcCaV5Class(owner, handleId, nullptr, nullptr) {}
    using CLteFhcCaV5Class::TesterPreSetting;
    using CLteFhcCaV5Class::ToAbsoluteRxType1PathMask;
    using CLteFhcCaV5Class::ToAbsoluteRxType2PathMask;
    using CLteFhcCaV5Class::ToRelativeRxType1PathMask;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>>& Records() { return m_bandSequenceV5; }
    LteFhcCaV3Request& Request() { return *m_v3Request; }
    LteFhcCaV5InstrumentPlan& Plan() { return *m_instPlanV5; }
    const LteFhcCaV3Confirm& Confirm() const { return *m_v3Confirm; }
    const LteFhcCaV5InstrumentResult& Result() const { return *m_v3Result; }
    void Reset() { ResetV5Buffers(); }
    void Split() { ExecuteSplitPlan(&m_maxTxSteps, &m_maxRxSteps); }
};

class LteFhcCaV5Test : public LteApcCaRouteTest {
  protected:
    void SetUp() override {
        LteApcCaRouteTest::SetUp();
        SetUpV5Bench(kV5Routes, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        SetLteItem(5, 1);                          // the temperature information
        SetLteItem(43, mmrf_testing::Capable(4));  // the Rx calibration version
        PutType1Record(0, 1, kRxRoute, kRoutePaths);
        PutLteCaV5Type1StepTable(Area(), 0, kPowerDbm, kLpmModes);
        Phone().carkits.lteRx = {{kRxRoute, 1, 0, 0}};
        PutRxTruth(kRxRoute, 1, 2110000, 2170000);
        UseCables();
        quorsim::lte_fhc::SetSpecificSettings(Id(), quorsim::lte_fhc::SpecificSettings{});
        UseInstrument(1000, 1500, 1);
        UseCfg(V5Cfg());
        UseIni(Ini(kV5Routes) + RxIni(1, kRxRoute, "21200,21400,21600"));
    }
    void UseInstrument(uint32_t maxTx, uint32_t maxRx, uint8_t bandCombine) {
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        settings.maxTxSteps = maxTx;
        settings.maxRxSteps = maxRx;
        settings.bandCombine = bandCombine;
        settings.switchTime = 2;
        settings.txToRxSwitchTime = 2;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
    }
    // Type-1 route record `k` (band number, route, antenna-path bits; eLNA 0/0, step table 0).
    void PutType1Record(size_t k, uint16_t band, uint16_t route, uint16_t paths) {
        const size_t at = kLteCaV5Type1RouteRecordsAt + kLteCaV5Type1RouteRecordBytes * k;
        PutU16(at, band);
        PutU16(at + 2, route);
        PutU16(at + kLteCaV5RouteRecordPathMaskAt, paths);
    }
    // A route whose loss does not depend on the LNA mode, so that every step measures it.
    void PutRxTruth(uint16_t route, uint16_t band, uint32_t lowKhz, uint32_t highKhz) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfRxRouteTruth rx;
        rx.band = band;
        rx.calIndex = route;
        rx.lowKhz = lowKhz;
        rx.highKhz = highKhz;
        rx.lossDb[0] = 1.3;
        rx.lossDb[1] = 1.9;
        rx.lossSlopeDbPerMHz = 0.02;
        rx.rippleDb = 0.1;
        rx.lpmDeltaDb[0] = 6.0;
        rx.lpmDeltaDb[1] = 5.5;
        truth.mmrf.rx[{0, route}] = rx;
        quorsim::truth::Set(Id(), truth);
    }
    // Without "2PortCal" the driver switches car kit 0: the Tx and main Rx cables there are
    // compensated by the instrument, the diversity cable by the Rx item.
    void UseCables() {
        using quorsim::ports::kEveryCarkit;
        const auto kLte = quorsim::SimRat::kLte;
        const std::vector<quorsim::LossPoint> rx{{20000, kRxCableDb}, {22000, kRxCableDb}};
        const std::vector<quorsim::LossPoint> rxd{{20000, kRxdCableDb}, {22000, kRxdCableDb}};
        for (const int carkit : {0, 2}) {
            quorsim::ports::SetPort(kLte, 0, carkit, RF_PORT_TYPE_TX, kTxPort);
            quorsim::ports::SetPort(kLte, 0, carkit, RF_PORT_TYPE_RX, kRxPort);
        }
        quorsim::ports::SetBandLoss(kLte, 0, 1, kEveryCarkit, rx);
        quorsim::ports::SetBandLoss(kLte, 0, 2, kEveryCarkit, rxd);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, rx);
        quorsim::rf::SetTrueLoss(Id(), 0, 2, rxd);
    }
    static std::string Limits(int band) {
        std::string text;
        for (const char* limit : {"_MAX_RX_LOSS=12,12,12", "_MIN_RX_LOSS=-12,-12,-12",
                                  "_MAX_RXD_LOSS=12,12,12", "_MIN_RXD_LOSS=-12,-12,-12"}) {
            text += "BAND" + std::to_string(band) + limit + "\n";
        }
        return text;
    }
    static std::string V5Cfg(const std::string& bands = "1") {
        std::string text = Cfg();
        text.replace(text.find("LTE_BAND=1"), 10, "LTE_BAND=" + bands);
        return text + "[LTE RSSI/LNA table]\n" + Limits(1) + Limits(29) + "[LTE FHC]\n";
    }
    static std::string RxIni(int band, uint16_t route, const std::string& downlinks) {
        std::string text;
        for (const char* path : {"RX loss", "RXD loss"}) {
            text += "[LTE BAND" + std::to_string(band) + " " + path +
                    "]\nRoute=" + std::to_string(route) + "\nDL Frequency=" + downlinks +
                    "\nTemperature Offset=0.5,0.25,0,0,0,0,0,-0.5\n";
        }
        return text;
    }

    uint32_t RunV5() {
        CLteAgcCaV5Class rx(Handle(), id_, true);
        CLteApcCaV5Class tx(Handle(), id_);
        CLteFhcCaV5Class fhc(Handle(), id_, &rx, &tx);
        const uint32_t result = fhc.RunCalibration(false);
        status_ = fhc.ErrorStatus().GetCode();
        text_ = fhc.ErrorStatus().GetStatusText();
        records_.clear();
        for (const auto& record : fhc.V5Sequences()) {
            records_.push_back(std::make_unique<FhcCaV5BandSequence>(*record));
        }
        return result;
    }
    // The arrangement alone, on the real items.
    void ArrangeV5() {
        CLteAgcCaV5Class rx(Handle(), id_, true);
        CLteApcCaV5Class tx(Handle(), id_);
        CLteFhcCaV5Class fhc(Handle(), id_, &rx, &tx);
        fhc.ParseCalibrationConfig();
        fhc.PopulateInitialValues();
        fhc.ArrangeCalibrationPlan();
        records_.clear();
        for (const auto& record : fhc.V5Sequences()) {
            records_.push_back(std::make_unique<FhcCaV5BandSequence>(*record));
        }
    }

    double RxTruth(uint16_t route, int path, int powerMode, uint16_t dl) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(Id()).mmrf.rx.at({0, route});
        return 32.0 * quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, 0, dl * 100u);
    }
    void ExpectRxAtTruth(double tolerance) {
        const auto stored = quorsim::lte_rx::StoredCaV3Route(Id(), kRxRoute);
        ASSERT_TRUE(stored.has_value());
        const LteCaV3Type1Record& record = stored->type1;
        for (size_t f = 0; f < 3; ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int m = 0; m < 7; ++m) {
                    SCOPED_TRACE(testing::Message() << "f " << f << " path " << path << " m " << m);
                    EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Hpm],
                                RxTruth(kRxRoute, path, 0, kDownlinks[f]), tolerance);
                    // The low-power losses the phone does not measure derive from a reference.
                    EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Lpm],
                                RxTruth(kRxRoute, path, 1, kDownlinks[f]), 2 * tolerance);
                }
            }
        }
    }
    void ExpectTxAtTruth(double tolerance) {
        for (const uint16_t route : {4, 6}) {
            for (const uint8_t kind : {uint8_t{0}, uint8_t{2}}) {
                ExpectTableAtTruth(route, kind, tolerance);
            }
        }
    }

    // ---- the probe's records ----

    struct Entries {
        uint8_t tx = 1;
        uint8_t type1 = 0;
        uint8_t type2 = 0;
        uint16_t txSteps = 10;
        uint16_t rxSteps = 0;
        uint8_t carkit = 4;
    };
    // A band-1 record of `e` entries and steps: one Tx and one Rx frequency, each Tx entry one
    // point of route 4 (duration 1), each Rx entry on route 600 at the band's first DL
    // frequency with one step of duration 1.
    static std::unique_ptr<FhcCaV5BandSequence> Record(const Entries& e) {
        auto record = std::make_unique<FhcCaV5BandSequence>();
        std::memset(record.get(), 0, sizeof(FhcCaV5BandSequence));
        record->bandIndex = 0;
        record->driverByte = 1;
        record->txCarkit = e.carkit;
        record->rxCarkit = e.carkit;
        record->band = 1;
        record->rxType1Count = e.type1;
        record->rxType2Count = e.type2;
        record->txStepCount = e.tx;
        record->rxSubbandCount = 1;
        record->subbandCount = 1;
        record->txPointCount = e.txSteps;
        record->rxStepCount = e.rxSteps;
        record->instrumentBand = 1;
        record->instrumentSubbandCount = 1;
        record->rxInstrumentSubbandCount = 1;
        record->txInstrumentSubband[0].entryCount = e.tx;
        for (uint8_t i = 0; i < e.tx; ++i) {
            LteFhcCaV3TxStep& step = record->txStep[i];
            step.route = 4;
            step.band = 1;
            step.pointCount[0] = 1;
            step.table.compensation.subbandFrequency[0] = kMiddle;
            record->txInstrumentSubband[0].entry[i].ulFrequency = kMiddle;
            record->txInstrumentSubband[0].entry[i].pointCount = 1;
        }
        LteFhcCaV5RxInstrumentSubband& part = record->rxInstrumentSubband[0];
        for (uint8_t i = 0; i < e.type1; ++i) {
            record->type1Record[i].route = kRxRoute;
            record->type1Record[i].band = 1;
            record->type1Record[i].pathMask = kRoutePaths;
            record->type1Record[i].dlFrequency[0] = kDownlinks[0];
            record->type1Record[i].hpmSteps = 1;
            part.type1[i].count = 1;
            part.type1[i].cellPowerDbm[0] = -40.0;
        }
        part.type1Count = e.type1;
        for (uint8_t i = 0; i < e.type2; ++i) {
            record->type2Record[i].route = kRxRoute;
            record->type2Record[i].band = 1;
            record->type2Record[i].pathMask = kRoutePaths;
            record->type2Record[i].dlFrequency[0] = kDownlinks[0];
            record->type2Record[i].partialOnHpmSteps = 1;
            part.type2[i].countA = 1;
            part.type2[i].countB = 1;
            part.type2[i].listA[0] = -40.0;
            part.type2[i].listB[0] = -40.0;
        }
        part.type2Count = e.type2;
        return record;
    }
    void UseProbe() {
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
    }
    int32_t RunProbe(std::vector<std::unique_ptr<FhcCaV5BandSequence>> records,
                     ProbeFhcCaV5* keep = nullptr) {
        UseProbe();
        ProbeFhcCaV5 local(Handle(), id_);
        ProbeFhcCaV5& probe = keep != nullptr ? *keep : local;
        try {
            probe.ParseCalibrationConfig();
            probe.TesterPreSetting();
            probe.Records() = std::move(records);
            probe.ExecuteCalibrationPlan();
            return 0;
        } catch (const CQuorErrorStatus& status) {
            text_ = status.GetDetail();
            return status.GetCode();
        }
    }
    std::vector<size_t> HeadersPerCommand() {
        std::vector<size_t> headers;
        for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
            headers.push_back(command.headerBands.size());
        }
        return headers;
    }

    // What the generations' suite reads.
    uint32_t RunGeneration() { return RunV5(); }
    static constexpr const char* kLeftOutResultDetail = "Band 1 results Rx type 1 0/1";
    static std::vector<std::unique_ptr<FhcCaV5BandSequence>> ARecordOfTxSteps(uint16_t steps) {
        std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
        records.push_back(Record({1, 0, 0, steps}));
        return records;
    }

    int32_t status_ = 0;
    std::string text_;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records_;
};

// ---- the run on the real items ----

TEST_F(LteFhcCaV5Test, TheItemsTablesMatchTheTruthThroughCompensatedCables) {
    testing_support::CapturedLog log;
    ASSERT_EQ(RunV5(), 0u) << text_;
    // Each report the record takes is logged with its position and route; none of another band.
    EXPECT_TRUE(Logged(log, "rx_type1_rpt[0] route 600"));
    EXPECT_TRUE(Logged(log, "tx_type1_rpt[0] route 4"));
    EXPECT_FALSE(Logged(log, "Band inconsistent"));
    ExpectTxAtTruth(1.0);
    ExpectRxAtTruth(1.0);
    // Band 1's Tx batch and Rx group make one record on car kit 4 and one iteration.
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(Copy(records_[0]->planType), FHC_PLAN_NORMAL);
    EXPECT_EQ(Copy(records_[0]->txCarkit), 4u);
    EXPECT_EQ(Copy(records_[0]->rxCarkit), 4u);
    EXPECT_EQ(Copy(records_[0]->dummyBand), 0u);
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].generation, 5);
    EXPECT_EQ(commands[0].headerBands, std::vector<int>{1});
    // The phone got the route table's paths; the items evaluated the relative mask again.
    ASSERT_EQ(commands[0].type1PathMasks.size(), 1u);
    EXPECT_EQ(commands[0].type1PathMasks[0], kRoutePaths);
    EXPECT_EQ(Copy(records_[0]->type1Record[0].pathMask), 3u);
}

// A report of another band uses up its position: the record takes its own reports from the
// positions after it, so that one short of each kind fails the run naming what it lacks.
TEST_F(LteFhcCaV5Test, AReportOfAnotherBandUsesUpItsPosition) {
    quorsim::lte_fhc_ca_v3::Faults faults;
    faults.leadingForeignBand = 7;
    quorsim::lte_fhc_ca_v3::SetFaults(Id(), faults);
    testing_support::CapturedLog log;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
    records.push_back(Record({2, 2, 1, 10, 4}));
    EXPECT_EQ(RunProbe(std::move(records)), 4005);
    EXPECT_NE(text_.find("Band 1 results Rx type 1 1/2, Rx type 2 0/1, Tx 1/2"), std::string::npos)
        << text_;
    EXPECT_TRUE(Logged(log, "[Warning] Band inconsistent, rx_type1_rpt[0].band = 7"));
    EXPECT_TRUE(Logged(log, "[Warning] Band inconsistent, rx_type2_rpt[0].band = 7"));
    EXPECT_TRUE(Logged(log, "[Warning] Band inconsistent, tx_type1_rpt[0].band = 7"));
    EXPECT_TRUE(Logged(log, "rx_type1_rpt[1] route 600"));
    EXPECT_TRUE(Logged(log, "tx_type1_rpt[1] route 4"));
}

TEST_F(LteFhcCaV5Test, EachFailedPhoneOrInstrumentCallEndsTheRunWithAFailure) {
    lte_testing::ExpectEachFailedCallFailsTheRun(
        Id(), [this] { return RunV5(); }, [this] { return status_; },
        [this] {
            TearDown();
            SetUp();
        },
        {"QUOR_ERf_FHC_CaModeV3_r", "VANTIX_LTE_FHC_CA_V5_GetStepLimit_r",
         "VANTIX_LTE_FHC_CA_V5_StartIteration_r", "VANTIX_LTE_FHC_CA_V5_FetchResult_r"});
}

// ---- the antenna-path masks ----

TEST_F(LteFhcCaV5Test, RelativeMasksBecomeTheRoutesPathBitsAndBack) {
    PutType1Record(1, 1, 602, 0x0010);  // one path only
    UseProbe();
    ProbeFhcCaV5 probe(Handle(), id_);
    probe.ParseCalibrationConfig();
    const uint16_t absolute[4] = {0, 0x0010, 0x0020, 0x0030};
    for (uint16_t relative = 0; relative < 4; ++relative) {
        uint16_t mask = relative;
        probe.ToAbsoluteRxType1PathMask(0, kRxRoute, &mask);
        EXPECT_EQ(mask, absolute[relative]) << relative;
        probe.ToRelativeRxType1PathMask(0, kRxRoute, &mask);
        EXPECT_EQ(mask, relative);
    }
    // A route with one path sends only its first; a route missing from its table fails.
    uint16_t mask = 3;
    probe.ToAbsoluteRxType1PathMask(0, 602, &mask);
    EXPECT_EQ(mask, 0x0010);
    try {
        mask = 1;
        probe.ToAbsoluteRxType2PathMask(0, kRxRoute, &mask);
        ADD_FAILURE() << "route 600 has no type-2 entry";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_NE(std::string(status.GetDetail()).find("Band 1 route 600"), std::string::npos);
    }
    // The type-2 table's paths answer the path selectors.
    const size_t at = kLteCaV5Type2RouteRecordsAt;
    PutU16(at, 1);
    PutU16(at + 2, 700);
    PutU16(at + kLteCaV5RouteRecordPathMaskAt, kRoutePaths);
    ProbeFhcCaV5 again(Handle(), id_);
    const uint16_t selected[4] = {0x0010, 0x0020, 0x0030, 0};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(again.GetRxPathMask(0, 700, kind), selected[kind]) << kind;
    }
}

// ---- the arrangement by car kit ----

// Bands 1 and 29 (downlink only) by car kit: band 29's records borrow a Tx step from band 1,
// the one of their own car kit when it has one, else the first of all car kits; the records
// run car kit by car kit.
TEST_F(LteFhcCaV5Test, TwoPortCalBorrowsADownlinkOnlyBandsTxStepFromAnotherBand) {
    for (const uint8_t band29Carkit : {uint8_t{2}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(band29Carkit));
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        PutU16(4 * kBand29Index, 29);
        SetBandMap(kLteBandMapSupport, {0, kBand29Index});
        PutType1Record(1, 29, kBand29Route, kRoutePaths);
        Phone().carkits.lteRx = {{kRxRoute, 1, 2, 2},
                                 {kBand29Route, 29, band29Carkit, band29Carkit}};
        for (auto& entry : Phone().carkits.lteTx) {
            entry = {entry.route, 1, 2, 0};
        }
        PutRxTruth(kBand29Route, 29, 717000, 728000);
        UseCfg(V5Cfg("1,29"));
        UseIni(Ini(kV5Routes) + RxIni(1, kRxRoute, "21200,21400,21600") +
               RxIni(29, kBand29Route, "7180,7225,7270"));
        testing_support::CapturedLog log;
        ArrangeV5();
        ASSERT_EQ(records_.size(), 2u);
        // Car kit 1's records come before car kit 2's.
        const bool ownKit = band29Carkit == 2;
        const FhcCaV5BandSequence& normal = *records_[ownKit ? 0 : 1];
        const FhcCaV5BandSequence& borrowed = *records_[ownKit ? 1 : 0];
        EXPECT_EQ(Copy(normal.bandIndex), 0u);
        EXPECT_EQ(Copy(normal.planType), FHC_PLAN_NORMAL);
        EXPECT_EQ(Copy(normal.txCarkit), 2u);
        EXPECT_EQ(Copy(normal.rxCarkit), 2u);
        EXPECT_EQ(Copy(borrowed.bandIndex), kBand29Index);
        EXPECT_EQ(Copy(borrowed.planType), FHC_PLAN_DUMMY_TX);
        EXPECT_EQ(Copy(borrowed.dummyBand), 1u);
        EXPECT_EQ(Copy(borrowed.dummyBandIndex), 0u);
        EXPECT_EQ(Copy(borrowed.txRouteCount), 1u);
        EXPECT_EQ(Copy(borrowed.txRoutes[0].route), Copy(normal.txRoutes[0].route));
        // The Tx car kit is that of the borrowed step's route.
        EXPECT_EQ(Copy(borrowed.txCarkit), 2u);
        EXPECT_EQ(Copy(borrowed.rxCarkit), band29Carkit);
        // Its Rx entry, counted by its second band header, goes out on the route's own paths.
        const uint16_t mask = Copy(borrowed.type1Record[0].pathMask);
        EXPECT_NE(mask & kRoutePaths, 0) << mask;
        EXPECT_EQ(mask & ~kRoutePaths, 0) << mask;
        EXPECT_TRUE(
            Logged(log, "First TX route 4 carkit 2 for carkit " + std::to_string(band29Carkit)));
    }
}

// Band 1's Tx on car kit 2 and its Rx on car kit 1, band 29's Rx on car kit 2: band 1's Tx
// record on car kit 2 borrows car kit 2's first Rx step, that of band 29, and is filed under
// band 29 with band 1 as its second band; car kit 1's Rx record borrows the first Tx step of
// all car kits.
TEST_F(LteFhcCaV5Test, TwoPortCalBorrowsAnRxStepFromTheCarkitsFirstBand) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    PutU16(4 * kBand29Index, 29);
    SetBandMap(kLteBandMapSupport, {0, kBand29Index});
    PutType1Record(1, 29, kBand29Route, kRoutePaths);
    Phone().carkits.lteRx = {{kRxRoute, 1, 1, 1}, {kBand29Route, 29, 2, 2}};
    for (auto& entry : Phone().carkits.lteTx) {
        entry = {entry.route, 1, 2, 0};
    }
    PutRxTruth(kBand29Route, 29, 717000, 728000);
    UseCfg(V5Cfg("1,29"));
    UseIni(Ini(kV5Routes) + RxIni(1, kRxRoute, "21200,21400,21600") +
           RxIni(29, kBand29Route, "7180,7225,7270"));
    ArrangeV5();
    ASSERT_EQ(records_.size(), 3u);
    // Car kit 1: band 1's Rx with the borrowed Tx step.
    const FhcCaV5BandSequence& kit1 = *records_[0];
    EXPECT_EQ(Copy(kit1.planType), FHC_PLAN_DUMMY_TX);
    EXPECT_EQ(Copy(kit1.bandIndex), 0u);
    EXPECT_EQ(Copy(kit1.rxCarkit), 1u);
    EXPECT_EQ(Copy(kit1.txCarkit), 2u);
    // Car kit 2, band 1: its Tx with band 29's Rx step, the bands swapped.
    const FhcCaV5BandSequence& kit2 = *records_[1];
    EXPECT_EQ(Copy(kit2.planType), FHC_PLAN_DUMMY_RX);
    EXPECT_EQ(Copy(kit2.dummyBand), 1u);
    EXPECT_EQ(Copy(kit2.bandIndex), kBand29Index);
    EXPECT_EQ(Copy(kit2.dummyBandIndex), 0u);
    ASSERT_EQ(Copy(kit2.rxRouteCount), 1u);
    EXPECT_EQ(Copy(kit2.rxRoutes[0].route), kBand29Route);
    EXPECT_EQ(Copy(kit2.txCarkit), 2u);
    EXPECT_EQ(Copy(kit2.rxCarkit), 2u);
    // Car kit 2, band 29: its Rx with band 1's Tx step.
    const FhcCaV5BandSequence& kit2Band29 = *records_[2];
    EXPECT_EQ(Copy(kit2Band29.planType), FHC_PLAN_DUMMY_TX);
    EXPECT_EQ(Copy(kit2Band29.bandIndex), kBand29Index);
    EXPECT_EQ(Copy(kit2Band29.dummyBandIndex), 0u);
}

// ---- the merge rules ----

TEST_F(LteFhcCaV5Test, RecordsMergeUpToTheSupportStepsTheRequestsRoomAndTheirCarkits) {
    struct Case {
        const char* what;
        uint32_t maxTx;
        uint8_t bandCombine;
        bool twoPort;
        Entries first;
        Entries second;
        std::vector<size_t> headers;
    };
    const Case cases[] = {
        {"Tx total at the support step", 100, 1, false, {1, 0, 0, 60}, {1, 0, 0, 40}, {2}},
        {"Tx total one step over", 99, 1, false, {1, 0, 0, 60}, {1, 0, 0, 40}, {1, 1}},
        {"six and six Tx entries", 1000, 1, false, {6, 0, 0, 6}, {6, 0, 0, 6}, {2}},
        {"seven and seven Tx entries", 1000, 1, false, {7, 0, 0, 7}, {7, 0, 0, 7}, {1, 1}},
        {"no band combining", 1000, 0, false, {1, 0, 0, 6}, {1, 0, 0, 6}, {1, 1}},
        {"car kits not compared", 1000, 1, false, {1, 0, 0, 6, 0, 1}, {1, 0, 0, 6, 0, 2}, {2}},
        {"same car kits with 2PortCal", 1000, 1, true, {1, 0, 0, 6, 0, 2}, {1, 0, 0, 6, 0, 2}, {2}},
        {"another car kit with 2PortCal",
         1000,
         1,
         true,
         {1, 0, 0, 6, 0, 0},
         {1, 0, 0, 6, 0, 2},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseInstrument(c.maxTx, 1500, c.bandCombine);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.twoPort ? 1 : 0);
        testing_support::CapturedLog log;
        std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
        records.push_back(Record(c.first));
        records.push_back(Record(c.second));
        quorsim::journal::Clear();
        ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
        EXPECT_EQ(HeadersPerCommand(), c.headers);
        if (c.maxTx == 99) {
            EXPECT_TRUE(Logged(log, "Current TX Step: 100 > MAX TX supported Step: 99"));
        }
        // The time-out counts the steps of the records merged, and those of a record that closed
        // the iteration by its steps.
        const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
        ASSERT_FALSE(commands.empty());
        const bool closedBySteps = c.maxTx == 99;
        EXPECT_EQ(commands[0].timeoutMs,
                  10001u + (c.headers[0] == 2 || closedBySteps ? c.first.txSteps + c.second.txSteps
                                                               : c.first.txSteps));
    }
}

// The ports of an iteration: with "2PortCal" the first record's Tx and Rx car kits, else car
// kit 0, each for band 1 (the port calls' band argument 0).
TEST_F(LteFhcCaV5Test, ThePortsFollowTheFirstRecordsCarkitsWithTwoPortCal) {
    for (const bool twoPort : {false, true}) {
        SCOPED_TRACE(twoPort);
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, twoPort ? 1 : 0);
        auto record = Record({1, 1, 0, 10, 1});
        record->txCarkit = 2;
        record->rxCarkit = 3;
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, 3, RF_PORT_TYPE_RX, kRxPort);
        std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
        records.push_back(std::move(record));
        quorsim::journal::Clear();
        ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
        std::vector<std::string> ports;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_LTE_GetRfPortByCarkit_r") {
                ports.push_back(entry.fields);
            }
        }
        const std::vector<std::string> expected =
            twoPort ? std::vector<std::string>{"band=0 carkit=2 portType=0",
                                               "band=0 carkit=3 portType=1"}
                    : std::vector<std::string>{"band=0 carkit=0 portType=0",
                                               "band=0 carkit=0 portType=1"};
        EXPECT_EQ(ports, expected);
    }
}

// ---- the duration and the split ----

TEST_F(LteFhcCaV5Test, TheDurationAddsTheStepsAndTheSwitchTimes) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.fddTxToRxSwitchTime = 3;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    auto record = Record({4, 3, 0, 40, 18});
    record->subbandCount = 4;
    const uint8_t durations[3] = {5, 6, 7};
    for (size_t i = 0; i < 3; ++i) {
        record->rxInstrumentSubband[0].type1[i].count = durations[i];
    }
    testing_support::CapturedLog log;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
    records.push_back(std::move(record));
    ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
    // Tx (4 - 1) x 2 + 40 / 4 + 3 = 19; Rx 5 + 2 + 6 + 2 + 7 = 22.
    EXPECT_TRUE(Logged(log, "step: 41, tx step: 19, rx step: 22"));
}

// One Rx type-2 step of 30 units, three Rx type-1 steps of 10 and twelve Tx steps of 1 (switch
// time 2): the first sub-command takes the type-2 entry with three type-1 entries (42, 54, 66)
// and two Tx entries (69, 72), the second the type-2 entry again on the alternative setting
// with the ten Tx entries left (30 + 10 x 3 = 60).
TEST_F(LteFhcCaV5Test, TheSplitFillsEachSubCommandByTheStepsOwnDurations) {
    testing_support::CapturedLog log;
    UseProbe();
    ProbeFhcCaV5 probe(Handle(), id_);
    probe.ParseCalibrationConfig();
    probe.TesterPreSetting();
    probe.Reset();
    auto record = Record({12, 3, 1, 12, 60});
    LteFhcCaV5InstrumentBandPlan& band = probe.Plan().band[0];
    std::memcpy(&band, &record->instrumentBand, sizeof band);
    for (size_t i = 0; i < 3; ++i) {
        band.rxSubband[0].type1[i].count = 10;
        probe.Request().type1Entry[i] = record->type1Record[i];
    }
    for (size_t e = 0; e < 12; ++e) {
        probe.Request().txEntry[e] = record->txStep[e];
    }
    LteFhcCaV5Type2InstrumentEntry& type2 = band.rxSubband[0].type2[0];
    type2.countA = 10;
    type2.countB = 10;
    type2.countC = 1;
    type2.repeatC[0] = 6;
    band.rxSubband[0].secondOffset = 77;
    probe.Request().type2Entry[0] = record->type2Record[0];
    probe.Request().bandHeader[0] = {1, 3, 1, 12, 1, 1};
    probe.Request().bandHeaderCount = 1;
    probe.Plan().bandCount = 1;
    probe.Plan().txEnabled = 1;
    probe.Plan().rxEnabled = 1;
    probe.Plan().rxPorts = kLteCaV5AllPorts;
    probe.Plan().txPorts = kLteCaV5AllPorts;
    probe.Split();
    EXPECT_TRUE(Logged(
        log, "tx_type1_fill_in_num = 2, rx_type1_fill_in_num = 3, rx_type2_fill_in_num = 1"));
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].txEntries, 2u);
    EXPECT_EQ(commands[0].type1Entries, 3u);
    EXPECT_EQ(commands[0].type2Entries, 1u);
    EXPECT_EQ(commands[1].txEntries, 10u);
    EXPECT_EQ(commands[1].type1Entries, 0u);
    EXPECT_EQ(commands[1].type2Entries, 1u);
    EXPECT_EQ(commands[1].rxSettingInUse, 77u);
    for (const auto& command : commands) {
        EXPECT_EQ(command.timeoutMs, 10001u + 1000u + 1500u);
    }
    EXPECT_EQ(Copy(probe.Confirm().txCount), 12u);
    EXPECT_EQ(Copy(probe.Confirm().type1Count), 3u);
    EXPECT_EQ(Copy(probe.Confirm().type2Count), 1u);
    EXPECT_EQ(Copy(probe.Request().bandHeader[0].txEntryCount), 12u);
    // The merged band result counts its Tx part and the twelve steps merged into it.
    uint32_t parts = 0;
    std::memcpy(&parts, probe.Result().band[0].bytes + kLteCaV3ResultPartCountAt, sizeof parts);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(probe.Result().band[0].bytes[kLteCaV3ResultPartsAt], 12u);
}

// With LTE_FHC_NCCA_SEPARATE, a merged iteration that needs the split runs its records one by
// one, each record answered in full.
TEST_F(LteFhcCaV5Test, AMergedIterationThatNeedsTheSplitRunsRecordByRecord) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.nccaSeparate = 1;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    testing_support::CapturedLog log;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
    records.push_back(Record({1, 1, 1, 1, 4}));
    records.push_back(Record({1, 1, 0, 1, 2}));
    ProbeFhcCaV5 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    EXPECT_TRUE(Logged(log, "Split of 2 band plans: each band runs on its own"));
    std::vector<uint32_t> bandPlans;
    for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
        bandPlans.push_back(command.bandPlans);
    }
    // The first record's type-2 entry takes two sub-commands; the second runs in one pass.
    EXPECT_EQ(bandPlans, (std::vector<uint32_t>{1, 1, 1}));
    for (const auto& record : probe.Records()) {
        EXPECT_EQ(Copy(record->type1ResultCount), record->rxType1Count);
        EXPECT_EQ(Copy(record->type2ResultCount), record->rxType2Count);
        EXPECT_EQ(Copy(record->evaluationCount), record->txStepCount);
    }
}

// Four Tx steps of 70 points (switch time 2) fill four sub-commands of exactly 72; their
// 288 units show as the 8-bit total 32.
TEST_F(LteFhcCaV5Test, TheSplitsTotalsShowAsEightBitSums) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.nccaSeparate = 1;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    auto record = Record({4, 0, 0, 280, 0});
    for (size_t e = 0; e < 4; ++e) {
        record->txInstrumentSubband[0].entry[e].pointCount = 70;
    }
    testing_support::CapturedLog log;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
    records.push_back(std::move(record));
    ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
    EXPECT_TRUE(
        Logged(log, "ucTxType1TotalStep = 32, ucRxType1TotalStep = 0, ucRxType2TotalStep = 0"));
    std::vector<uint32_t> txEntries;
    for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
        txEntries.push_back(command.txEntries);
    }
    EXPECT_EQ(txEntries, (std::vector<uint32_t>{1, 1, 1, 1}));
}

// A Tx step longer than any sub-command holds ends the split with a failure, not a loop.
TEST_F(LteFhcCaV5Test, AStepNoSubCommandHoldsFailsTheSplit) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.nccaSeparate = 1;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    auto record = Record({1, 0, 0, 80, 0});
    record->txInstrumentSubband[0].entry[0].pointCount = 80;
    std::vector<std::unique_ptr<FhcCaV5BandSequence>> records;
    records.push_back(std::move(record));
    EXPECT_EQ(RunProbe(std::move(records)), 3000);
    EXPECT_NE(text_.find("Band 1 TX step of 82 units exceeds a sub-command"), std::string::npos)
        << text_;
}

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(LteFhcCaV5, LteFhcCaGenerations, LteFhcCaV5Test);

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
