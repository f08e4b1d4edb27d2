// The third CA generation's fast-hopping driver on the simulated bench. The CA V3 Rx gain and
// Tx power items calibrate band 1 of a generation-3 phone: Tx routes 4 and 6 (several path
// kinds), Rx type-1 routes 10 (eLNA 0/0) and 11 (the bypassing 3/3) and type-2 route 20 whose
// paths have different eLNA types (one entry for the main path, one for the diversity path),
// each of its own truth, through cables the library compensates (the diversity cable by the Rx
// item). A probe of the driver runs records of known entries and steps to show the merge and
// split rules on the same bench. Every expected figure comes from the configuration text, the
// bench's settings and the routes' truth.

#include "items/lte/lte_fhc_ca_v3_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "items/lte/lte_fhc_ca_v3_multi_port_class.h"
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

constexpr uint16_t kPlainRoute = 10;   // eLNA 0/0
constexpr uint16_t kBypassRoute = 11;  // eLNA 3/3
constexpr uint16_t kType2Route = 20;   // eLNA 0 main, 2 diversity
constexpr size_t kType1RowsAt = 13028;
constexpr size_t kType2RowsAt = 33128;
const uint16_t kDownlinks[3] = {21200, 21400, 21600};
constexpr int kRxPort = 2;
constexpr int kRxdPort = 5;
constexpr double kRxCableDb = 2.2;
constexpr double kRxdCableDb = 1.5;
constexpr uint16_t kInstrumentSetting = 0x1234;
// Cell powers in dBm by LNA mode; a gain-by-gain pair takes its higher mode's.
constexpr int kPowerDbm[7] = {-25, -35, -40, -45, -50, -55, -60};
const quorsim::lte_fhc_ca_v3::ModePairs kGbgHpm{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                                                {3, 0}, {4, 2}, {0, 4}, {1, 3}, {5, 1}};
const quorsim::lte_fhc_ca_v3::ModePairs kGbgLpm{{3, 3}, {4, 4}, {5, 5}};
constexpr uint8_t kPartialOnHpmSteps = 6;

// The driver with its records in the test's hands: records of known entries and steps, the
// split of a merged iteration, the buffers it leaves.
template <typename Driver>
class Probe : public Driver {
  public:
    Probe(IItemHandle* owner, uint32_t handleId) : Driver(owner, handleId, nullptr, nullptr) {}
    using Driver::GetRxPathMask;
    using Driver::TesterPreSetting;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>>& Records() { return this->m_v3Sequences; }
    // A record after the run, whole again (the sweep leaves it packed).
    const FhcCaV3BandSequence& Filed(size_t position) { return this->OpenRecord(position); }
    const LteFhcCaV3Confirm& Confirm() const { return *this->m_v3Confirm; }
    const LteFhcCaV3InstrumentResult& Result() const { return *this->m_v3Result; }
    LteFhcCaV3Request& Request() { return *this->m_v3Request; }
    LteFhcCaV3InstrumentPlan& Plan() { return *this->m_v3Plan; }
    void Reset() { this->ResetIterationBuffers(); }
    void Split() { this->ExecuteSplitPlan(&this->m_maxTxSteps, &this->m_maxRxSteps); }
};
using ProbeFhcCaV3 = Probe<CLteFhcCaV3Class>;
using ProbeFhcCaV3MultiPort = Probe<CLteFhcCaV3MultiPortClass>;

class LteFhcCaV3Test : public LteApcCaRouteTest {
  protected:
    void SetUp() override {
        LteApcCaRouteTest::SetUp();
        SetUpBench(kV3);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        SetLteItem(5, 1);  // the temperature information
        DescribeRoutes({kPlainRoute, kBypassRoute}, {kType2Route});
        LteCaV3RxStepArea steps{};
        steps.elnaRoutes[0][0].count = 2;
        steps.elnaRoutes[0][0].entry[0] = {kPlainRoute, 0, 0};
        steps.elnaRoutes[0][0].entry[1] = {kBypassRoute, 3, 3};
        steps.elnaRoutes[1][0].count = 1;
        steps.elnaRoutes[1][0].entry[0] = {kType2Route, 0, 2};
        FillType1Table(steps.type1[0][0], 6, 3);
        FillType1Table(steps.type1[3][3], 7, 4);
        for (int type : {0, 2}) {
            FillType2Table(steps.type2[type]);
        }
        std::memcpy(Area() + kLteCaV3RxStepAreaAt, &steps, sizeof steps);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const uint16_t routes[3] = {kPlainRoute, kBypassRoute, kType2Route};
        for (int r = 0; r < 3; ++r) {
            quorsim::MmrfRxRouteTruth route;
            route.band = 1;
            route.calIndex = routes[r];
            route.lowKhz = 2110000;
            route.highKhz = 2170000;
            route.lossDb[0] = 1.1 + 0.4 * r;
            route.lossDb[1] = 1.7 + 0.3 * r;
            route.lossSlopeDbPerMHz = 0.01 * (r + 1);
            route.rippleDb = 0.1;
            for (int n = 0; n < 7; ++n) {
                route.gainStepDb[n] = 0.1 * ((n * 2 + r) % 5) - 0.2;
            }
            route.lpmDeltaDb[0] = 6.0 + 0.5 * r;
            route.lpmDeltaDb[1] = 5.5 + 0.5 * r;
            truth.mmrf.rx[{0, routes[r]}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseRxCables();
        quorsim::lte_fhc_ca_v3::SetGainByGainPairs(Id(), kType2Route, kGbgHpm, kGbgLpm);
        quorsim::lte_fhc::SetSpecificSettings(Id(), quorsim::lte_fhc::SpecificSettings{});
        UseInstrument(1000, 1500, 1);
        UseCfg(V3Cfg());
        UseIni(V3Ini());
    }
    void UseInstrument(uint32_t maxTx, uint32_t maxRx, uint8_t bandCombine) {
        quorsim::mmrf_fhc_v7::InstrumentSettings settings;
        settings.maxTxSteps = maxTx;
        settings.maxRxSteps = maxRx;
        settings.bandCombine = bandCombine;
        settings.switchTime = 2;
        settings.txToRxSwitchTime = 2;
        settings.rxMeasurementOffset = kInstrumentSetting;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), settings);
    }
    // The main Rx cable on port 2 compensated by the instrument, the diversity cable on port 5
    // by the Rx item.
    void UseRxCables() {
        using quorsim::ports::kEveryCarkit;
        const auto kLte = quorsim::SimRat::kLte;
        const std::vector<quorsim::LossPoint> rx{{20000, kRxCableDb}, {22000, kRxCableDb}};
        const std::vector<quorsim::LossPoint> rxd{{20000, kRxdCableDb}, {22000, kRxdCableDb}};
        quorsim::ports::SetBandCarkit(kLte, 0, RF_PORT_TYPE_RX, 1);
        quorsim::ports::SetPort(kLte, 0, 1, RF_PORT_TYPE_RX, kRxPort);
        quorsim::ports::SetBandLoss(kLte, 0, 1, kEveryCarkit, rx);
        quorsim::ports::SetBandCarkit(kLte, 0, RF_PORT_TYPE_RXD, 1);
        quorsim::ports::SetPort(kLte, 0, 1, RF_PORT_TYPE_RXD, kRxdPort);
        quorsim::ports::SetBandLoss(kLte, 0, 2, kEveryCarkit, rxd);
        quorsim::rf::SetTrueLoss(Id(), kRxPort, 1, rx);
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, 2, rxd);
    }
    static void FillType1Table(LteCaV3Type1StepTable& table, uint8_t hpm, uint8_t lpm) {
        table.count[0] = hpm;
        table.count[1] = lpm;
        for (uint8_t i = 0; i < hpm; ++i) {
            table.cellPower[0][i] = static_cast<int16_t>(32 * kPowerDbm[i]);
        }
        for (uint8_t i = 0; i < lpm; ++i) {
            table.cellPower[1][i] = static_cast<int16_t>(32 * kPowerDbm[3 + i]);
        }
    }
    static void FillType2Table(LteCaV3Type2StepTable& table) {
        LteCaV3Type2StepMode& hpm = table.mode[0];
        LteCaV3Type2StepMode& lpm = table.mode[1];
        hpm.partialOnCount = kPartialOnHpmSteps;
        lpm.partialOnCount = 3;
        for (uint8_t i = 0; i < kPartialOnHpmSteps; ++i) {
            hpm.partialOnCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[i]);
        }
        for (uint8_t i = 0; i < 3; ++i) {
            lpm.partialOnCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[3 + i]);
        }
        hpm.gainByGainCount = static_cast<uint8_t>(kGbgHpm.size());
        for (size_t i = 0; i < kGbgHpm.size(); ++i) {
            hpm.pair[i][0] = static_cast<uint8_t>(kGbgHpm[i].first);
            hpm.pair[i][1] = static_cast<uint8_t>(kGbgHpm[i].second);
            hpm.gainByGainCellPower[i] =
                static_cast<int16_t>(32 * kPowerDbm[std::max(kGbgHpm[i].first, kGbgHpm[i].second)]);
        }
        lpm.gainByGainCount = static_cast<uint8_t>(kGbgLpm.size());
        for (size_t i = 0; i < kGbgLpm.size(); ++i) {
            lpm.pair[i][0] = static_cast<uint8_t>(kGbgLpm[i].first);
            lpm.pair[i][1] = static_cast<uint8_t>(kGbgLpm[i].second);
            lpm.gainByGainCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[kGbgLpm[i].first]);
        }
    }
    // The generation-3 route rows of band 1: Rx type 1 from 13,028 (routes at 68), type 2 from
    // 33,128 (band at 10, routes at 28).
    void DescribeRoutes(const std::vector<uint16_t>& type1, const std::vector<uint16_t>& type2) {
        Area()[kType1RowsAt] = static_cast<uint8_t>(type1.size());
        PutU16(kType1RowsAt + 2, 1);
        for (size_t k = 0; k < type1.size(); ++k) {
            PutU16(kType1RowsAt + 68 + 2 * k, type1[k]);
        }
        Area()[kType2RowsAt] = static_cast<uint8_t>(type2.size());
        PutU16(kType2RowsAt + 10, 1);
        for (size_t k = 0; k < type2.size(); ++k) {
            PutU16(kType2RowsAt + 28 + 2 * k, type2[k]);
        }
    }
    static std::string V3Cfg(const std::string& fhc = "") {
        std::string text = Cfg() + "[LTE RSSI/LNA table]\n";
        for (const char* limit :
             {"BAND1_MAX_RX_LOSS=12,12,12", "BAND1_MIN_RX_LOSS=-12,-12,-12",
              "BAND1_MAX_RXD_LOSS=12,12,12", "BAND1_MIN_RXD_LOSS=-12,-12,-12",
              "BAND1_MAX_NCCA_RX_LOSS=12,12,12", "BAND1_MIN_NCCA_RX_LOSS=-12,-12,-12",
              "BAND1_MAX_NCCA_RXD_LOSS=12,12,12", "BAND1_MIN_NCCA_RXD_LOSS=-12,-12,-12"}) {
            text += std::string(limit) + "\n";
        }
        return text + "[LTE FHC]\n" + fhc;
    }
    static std::string RxSection(const std::string& name, uint16_t route) {
        return "[" + name + "]\nRoute=" + std::to_string(route) +
               "\nDL Frequency=21200,21400,21600\nTemperature Offset=0.5,0.25,0,0,0,0,0,-0.5\n";
    }
    static std::string V3Ini() {
        std::string text = Ini(kRoutes);
        for (const char* path : {"RX loss", "RXD loss"}) {
            text += RxSection(std::string("LTE BAND1 ") + path, kPlainRoute) +
                    RxSection(std::string("LTE BAND1 Route CA0 ") + path, kBypassRoute) +
                    RxSection(std::string("LTE BAND1 Route NCCA0 ") + path, kType2Route);
        }
        return text;
    }

    template <typename Driver = CLteFhcCaV3Class>
    uint32_t RunV3() {
        CLteAgcCaV3Class rx(Handle(), id_, true);
        CLteApcCaV3Class tx(Handle(), id_);
        Driver fhc(Handle(), id_, &rx, &tx);
        const uint32_t result = fhc.RunCalibration(false);
        status_ = fhc.ErrorStatus().GetCode();
        text_ = fhc.ErrorStatus().GetStatusText();
        reportHeader_ = fhc.GetDisplayName();
        records_.clear();
        for (size_t position = 0; position < fhc.V3SequenceCount(); ++position) {
            records_.push_back(fhc.CopyOfRecord(position));
        }
        return result;
    }

    double RxTruth(uint16_t route, int path, int powerMode, int mode, uint16_t dl) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(Id()).mmrf.rx.at({0, route});
        return 32.0 * quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, mode, dl * 100u);
    }
    LteCaV3RouteRecord PhoneRxRoute(uint16_t route) {
        const auto record = quorsim::lte_rx::StoredCaV3Route(Id(), route);
        EXPECT_TRUE(record.has_value()) << route;
        return record.value_or(LteCaV3RouteRecord{});
    }
    // The measured Rx entries within `tolerance` of the truth, the derived LPM ones of the
    // lower modes within twice that.
    void ExpectRxAtTruth(double tolerance) {
        for (uint16_t route : {kPlainRoute, kBypassRoute}) {
            const LteCaV3Type1Record record = PhoneRxRoute(route).type1;
            const int modes = route == kBypassRoute ? 7 : 6;
            for (size_t f = 0; f < 3; ++f) {
                for (int path = 0; path < 2; ++path) {
                    for (int m = 0; m < modes; ++m) {
                        SCOPED_TRACE(testing::Message() << "route " << route << " f " << f
                                                        << " path " << path << " m " << m);
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Hpm],
                                    RxTruth(route, path, 0, m, kDownlinks[f]), tolerance);
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Lpm],
                                    RxTruth(route, path, 1, m, kDownlinks[f]),
                                    m < 3 ? 2 * tolerance : tolerance);
                    }
                }
            }
        }
        const LteCaV3Type2Record record = PhoneRxRoute(kType2Route).type2;
        for (size_t f = 0; f < 3; ++f) {
            for (int path = 0; path < 2; ++path) {
                const LteCaV3Type2Path& values = record.path[f][path];
                for (int s = 0; s < 2; ++s) {
                    for (int m = 0; m < kPartialOnHpmSteps; ++m) {
                        SCOPED_TRACE(testing::Message() << "partial on f " << f << " path " << path
                                                        << " srx " << s << " m " << m);
                        EXPECT_NEAR(values.partialOn[s][m][kLteCaV3Hpm],
                                    RxTruth(kType2Route, path, 0, m, kDownlinks[f]), tolerance);
                    }
                    for (const auto& pair : kGbgHpm) {
                        SCOPED_TRACE(testing::Message()
                                     << "gain by gain f " << f << " path " << path << " srx " << s
                                     << " pair " << pair.first << "," << pair.second);
                        const int own = s == 0 ? pair.first : pair.second;
                        EXPECT_NEAR(values.gainByGain[s][pair.first][pair.second][kLteCaV3Hpm],
                                    RxTruth(kType2Route, path, 0, own, kDownlinks[f]), tolerance);
                    }
                }
            }
        }
    }

    // Each call the good run made, failed on its own at its own occurrence on a fresh bench,
    // ends the run with a failure status.
    template <typename Driver>
    void ExpectEachFailedCallFailsTheRun(testing_support::SweepShard shard = {}) {
        const bool twoPort = handle_->StartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) != 0;
        lte_testing::ExpectEachFailedCallFailsTheRun(
            Id(), [this] { return RunV3<Driver>(); }, [this] { return status_; },
            [this, twoPort] {
                TearDown();
                SetUp();
                handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, twoPort ? 1 : 0);
            },
            {"QUOR_ERf_FHC_CaModeV3_r", "VANTIX_LTE_FHC_CA_V3_FetchResult_r"}, shard);
    }

    // ---- the probe's records ----

    struct Entries {
        uint8_t tx = 1;
        uint8_t type1 = 0;
        uint8_t type2 = 0;
        uint16_t txSteps = 10;
        uint16_t rxSteps = 0;
    };
    // A band-1 record of `e` entries and steps: one Tx and one Rx frequency, each Tx entry
    // sending one point of route 4, each Rx entry on route 10 or 20 at the band's first DL
    // frequency with one step.
    static std::unique_ptr<FhcCaV3BandSequence> Record(const Entries& e) {
        auto record = std::make_unique<FhcCaV3BandSequence>();
        std::memset(record.get(), 0, sizeof(FhcCaV3BandSequence));
        record->bandIndex = 0;
        record->driverByte = 1;
        record->rxHeader[0] = {1, e.type1, e.type2, e.tx, 1, 1};
        record->txPointCount = e.txSteps;
        record->rxStepCount = e.rxSteps;
        record->instrumentBand = 1;
        record->instrumentTxSubbandCount = 1;
        record->instrumentSubbandCount = 1;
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
        LteFhcCaV3InstrumentSubband& part = record->instrumentSubband[0];
        for (uint8_t i = 0; i < e.type1; ++i) {
            record->type1Record[i].route = kPlainRoute;
            record->type1Record[i].band = 1;
            record->type1Record[i].dlFrequency[0] = kDownlinks[0];
            record->type1Record[i].hpmSteps = 1;
            if (i < kLteCaV3InstrumentType1) {
                part.type1[i].count = 1;
                part.type1[i].cellPowerDbm[0] = -40.0;
                part.type1Count = static_cast<uint8_t>(i + 1);
            }
        }
        for (uint8_t i = 0; i < e.type2; ++i) {
            record->type2Record[i].route = kType2Route;
            record->type2Record[i].band = 1;
            record->type2Record[i].pathMask = 3;
            record->type2Record[i].dlFrequency[0] = kDownlinks[0];
            record->type2Record[i].partialOnHpmSteps = 1;
            if (i < kLteCaV3InstrumentType2) {
                part.type2[i].countA = 1;
                part.type2[i].countB = 1;
                part.type2[i].listA[0] = -40.0;
                part.type2[i].listB[0] = -40.0;
                part.type2Count = static_cast<uint8_t>(i + 1);
            }
        }
        return record;
    }
    // The probe runs without items, so without their switches.
    void UseProbe() {
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
    }
    // The probe runs `records` as its list: 0, or the failure's code.
    template <typename Driver = ProbeFhcCaV3>
    int32_t RunProbe(std::vector<std::unique_ptr<FhcCaV3BandSequence>> records,
                     Driver* keep = nullptr) {
        UseProbe();
        Driver local(Handle(), id_);
        Driver& probe = keep != nullptr ? *keep : local;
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
    // The band headers of each command the phone ran.
    std::vector<size_t> HeadersPerCommand() {
        std::vector<size_t> headers;
        for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
            headers.push_back(command.headerBands.size());
        }
        return headers;
    }

    // What the generations' suite reads.
    uint32_t RunGeneration() { return RunV3(); }
    static constexpr const char* kLeftOutResultDetail = "Band 1";
    static std::vector<std::unique_ptr<FhcCaV3BandSequence>> ARecordOfTxSteps(uint16_t steps) {
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(Record({1, 0, 0, steps, 0}));
        return records;
    }
    void ExpectTxAtTruth(double tolerance) { ExpectEveryTableAtTruth(tolerance); }

    int32_t status_ = 0;
    std::string text_;
    std::string reportHeader_;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records_;
};

// ---- the run on the real items ----

TEST_F(LteFhcCaV3Test, TheItemsTablesMatchTheTruthThroughCompensatedCables) {
    ASSERT_EQ(RunV3(), 0u) << text_;
    ExpectEveryTableAtTruth(1.0);
    ExpectRxAtTruth(1.0);
    EXPECT_EQ(reportHeader_, "[LTE FHC (TRX)]");
    // Band 1's Tx batch and Rx group make one record and one iteration on its ports.
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(Copy(records_[0]->planType), FHC_PLAN_NORMAL);
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].headerBands, std::vector<int>{1});
    EXPECT_EQ(commands[0].txEntries, 6u);
    EXPECT_EQ(commands[0].type1Entries, 2u);
    EXPECT_EQ(commands[0].type2Entries, 2u);
    EXPECT_EQ(commands[0].diversity, 0u);
    EXPECT_EQ(quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kLte, 2), kRxdPort);
}

TEST_F(LteFhcCaV3Test, TheMultiPortDriverRunsEveryRecordOnTheMainAndTheDiversityPort) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    testing_support::CapturedLog log;
    ASSERT_EQ(RunV3<CLteFhcCaV3MultiPortClass>(), 0u) << text_;
    EXPECT_EQ(reportHeader_, "[LTE FHC MulitPort V3 CA]");
    EXPECT_TRUE(Logged(log, "CLteFhcCaV3MultiPortClass::Main(1) TX\\RX"));
    EXPECT_TRUE(Logged(log, "CLteFhcCaV3MultiPortClass::Div(2) TX\\RX"));
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].diversity, 0u);
    EXPECT_EQ(commands[1].diversity, 1u);
    // The Tx tables come from the main pass, which the diversity pass leaves as they were.
    ExpectEveryTableAtTruth(1.0);
    const LteCaV3Type1Record plain = PhoneRxRoute(kPlainRoute).type1;
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            EXPECT_NEAR(plain.loss[f][0][m][kLteCaV3Hpm],
                        RxTruth(kPlainRoute, 0, 0, m, kDownlinks[f]), 1.0)
                << f << " " << m;
        }
    }
}

TEST_F(LteFhcCaV3Test, WithOnlyTheRxItemTheHeaderAndOutputNameTheRxSide) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
    testing_support::CapturedLog log;
    ASSERT_EQ(RunV3(), 0u) << text_;
    EXPECT_EQ(reportHeader_, "[LTE FHC (RX)]");
    EXPECT_TRUE(Logged(log, "LTE AGC is done."));
    EXPECT_FALSE(Logged(log, "LTE APC is done."));
}

// The main driver's sweep is split into shards, each failing its share of the calls.
constexpr size_t kSweepShards = 4;

class LteFhcCaV3SweepTest : public LteFhcCaV3Test, public ::testing::WithParamInterface<size_t> {};

TEST_P(LteFhcCaV3SweepTest, EachFailedPhoneOrInstrumentCallEndsTheRunWithAFailure) {
    ExpectEachFailedCallFailsTheRun<CLteFhcCaV3Class>({GetParam(), kSweepShards});
}

INSTANTIATE_TEST_SUITE_P(Shards, LteFhcCaV3SweepTest, testing_support::SweepShards(kSweepShards));

TEST_F(LteFhcCaV3Test, EachFailedCallEndsTheMultiPortRunWithAFailure) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    ExpectEachFailedCallFailsTheRun<CLteFhcCaV3MultiPortClass>();
}

// ---- the merge rules ----

TEST_F(LteFhcCaV3Test, RecordsMergeUpToTheSupportStepsAndTheRequestsRoom) {
    struct Case {
        const char* what;
        uint32_t maxTx;
        uint32_t maxRx;
        uint32_t extraRx;
        Entries first;
        Entries second;
        std::vector<size_t> headers;
    };
    const Case cases[] = {
        {"Tx total at the support step", 100, 1500, 0, {1, 0, 0, 60, 0}, {1, 0, 0, 40, 0}, {2}},
        {"Tx total one step over", 99, 1500, 0, {1, 0, 0, 60, 0}, {1, 0, 0, 40, 0}, {1, 1}},
        {"extra Rx steps at the support step",
         1000,
         100,
         10,
         {1, 1, 0, 10, 40},
         {1, 1, 0, 10, 40},
         {2}},
        {"extra Rx steps one over", 1000, 100, 11, {1, 1, 0, 10, 40}, {1, 1, 0, 10, 40}, {1, 1}},
        {"twelve Tx entries", 1000, 1500, 0, {6, 0, 0, 6, 0}, {6, 0, 0, 6, 0}, {2}},
        {"a thirteenth Tx entry", 1000, 1500, 0, {6, 0, 0, 6, 0}, {7, 0, 0, 7, 0}, {1, 1}},
        {"six Rx type-2 entries", 1000, 1500, 0, {1, 0, 3, 1, 6}, {1, 0, 3, 1, 6}, {2}},
        {"a seventh Rx type-2 entry", 1000, 1500, 0, {1, 0, 3, 1, 6}, {1, 0, 4, 1, 8}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseInstrument(c.maxTx, c.maxRx, 1);
        quorsim::lte_fhc_ca_v3::Faults faults;
        faults.extraRxSteps = c.extraRx;
        quorsim::lte_fhc_ca_v3::SetFaults(Id(), faults);
        testing_support::CapturedLog log;
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(Record(c.first));
        records.push_back(Record(c.second));
        ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
        EXPECT_EQ(HeadersPerCommand(), c.headers);
        if (c.maxTx == 99) {
            EXPECT_TRUE(Logged(log, "Current TX Step: 100 > MAX TX supported Step: 99"));
        }
    }
}

// The multi-port driver: band 1 in a main group of its Tx port and a diversity group of its
// diversity port; each group's pass merges while the total stays below the support step: 60
// and 40 merge under 101, a total of 100 closes the iteration under 100 (and 99), and that
// close logs no step line.
TEST_F(LteFhcCaV3Test, TheMultiPortDriverMergesEachGroupBelowTheSupportStep) {
    for (const uint32_t maxTx : {101u, 100u, 99u}) {
        SCOPED_TRACE(maxTx);
        TearDown();
        SetUp();
        UseInstrument(maxTx, 1500, 1);
        testing_support::CapturedLog log;
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(Record({1, 0, 0, 60, 0}));
        records.push_back(Record({1, 0, 0, 40, 0}));
        UseProbe();
        ProbeFhcCaV3MultiPort probe(Handle(), id_);
        ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
        ASSERT_EQ(probe.PortGroups().size(), 2u);
        EXPECT_EQ(probe.PortGroups()[0].port, static_cast<uint32_t>(kTxPort));
        EXPECT_EQ(probe.PortGroups()[1].port, static_cast<uint32_t>(kRxdPort));
        EXPECT_EQ(probe.PortGroups()[1].diversity, 1u);
        const std::vector<size_t> expected =
            maxTx == 101 ? std::vector<size_t>{2, 2} : std::vector<size_t>{1, 1, 1, 1};
        EXPECT_EQ(HeadersPerCommand(), expected);
        // The taken records log their totals; the refused one's total of 100 is not logged.
        EXPECT_EQ(Logged(log, "Current TX Step: 100"), maxTx == 101);
    }
}

// ---- the split execution ----

// One band with one Rx type-2 entry of 40 units, four Rx type-1 entries of 10 and six Tx
// entries of 10 (switch time 2): the first sub-command sends the type-2 entry with three
// type-1 entries and one Tx step, the second the type-2 entry again with three Tx entries, the
// last the remaining type-1 entry and three Tx entries.
TEST_F(LteFhcCaV3Test, TheSplitFillsEachSubCommandsBudget) {
    testing_support::CapturedLog log;
    UseProbe();
    ProbeFhcCaV3 probe(Handle(), id_);
    probe.ParseCalibrationConfig();
    probe.TesterPreSetting();
    probe.Reset();
    auto record = Record({6, 4, 1, 48, 40});
    LteFhcCaV3InstrumentBandPlan& band = probe.Plan().band[0];
    std::memcpy(&band, &record->instrumentBand, sizeof band);
    for (size_t e = 0; e < 6; ++e) {
        band.txSubband[0].entry[e].pointCount = 8;
        probe.Request().txEntry[e] = record->txStep[e];
        probe.Request().txEntry[e].pointCount[0] = 8;
    }
    // Each type-1 entry at a cell power of its own, 5 dB apart.
    for (size_t i = 0; i < 4; ++i) {
        band.rxSubband[0].type1[i].count = 8;
        band.rxSubband[0].type1[i].cellPowerDbm[0] = -40.0 - 5.0 * static_cast<double>(i);
        probe.Request().type1Entry[i] = record->type1Record[i];
    }
    LteFhcCaV3Type2SubRecord& type2 = band.rxSubband[0].type2[0];
    type2.countA = 9;
    type2.countB = 9;
    type2.countC = 1;
    type2.repeatC[0] = 15;
    type2.countD = 3;
    type2.flagD[0] = type2.flagD[1] = type2.flagD[2] = 1;
    type2.listC[0] = -45.0;  // a gain-by-gain HPM step 5 dB below the partial-on step
    type2.listD[0] = -50.0;  // and an LPM one
    band.rxSubband[0].secondOffset = 77;
    probe.Request().type2Entry[0] = record->type2Record[0];
    probe.Request().type2Entry[0].gainByGainHpmSteps = 1;
    probe.Request().type2Entry[0].gainByGainLpmSteps = 1;
    probe.Request().bandHeader[0] = record->rxHeader[0];
    probe.Request().bandHeaderCount = 1;
    probe.Request().switchTime = 2;
    probe.Plan().bandCount = 1;
    probe.Plan().txEnabled = 1;
    probe.Plan().rxEnabled = 1;
    probe.Split();
    for (const char* line :
         {"ucTxType1TotalStep = 60, ucRxType1TotalStep = 40, ucRxType2TotalStep = 40",
          "tx_type1_fill_in_num = 0, rx_type1_fill_in_num = 3", "(2) tx_type1_fill_in_num = 3",
          "(3) tx_type1_fill_in_num = 3, rx_type1_fill_in_num = 1",
          "Re-arrange TX one-step part"}) {
        EXPECT_TRUE(Logged(log, line)) << line;
    }
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 3u);
    // The one-step part: one Tx step of duration 1 on the instrument; then three entries of 8.
    EXPECT_EQ(commands[0].instrumentTxSteps, 1u);
    EXPECT_EQ(commands[1].instrumentTxSteps, 24u);
    EXPECT_EQ(commands[2].instrumentTxSteps, 24u);
    EXPECT_EQ(commands[0].txEntries, 1u);
    EXPECT_EQ(commands[0].type1Entries, 3u);
    EXPECT_EQ(commands[0].type2Entries, 1u);
    EXPECT_EQ(commands[1].txEntries, 3u);
    EXPECT_EQ(commands[1].type1Entries, 0u);
    EXPECT_EQ(commands[1].type2Entries, 1u);
    EXPECT_EQ(commands[1].rxSettingInUse, 77u);
    EXPECT_EQ(commands[2].txEntries, 3u);
    EXPECT_EQ(commands[2].type1Entries, 1u);
    EXPECT_EQ(commands[2].type2Entries, 0u);
    for (const auto& command : commands) {
        EXPECT_EQ(command.timeoutMs, 10001u + 1000u + 1500u);
    }
    // The merged results: every entry answered once, the buffers as merged.
    EXPECT_EQ(Copy(probe.Confirm().txCount), 6u);
    EXPECT_EQ(Copy(probe.Confirm().type1Count), 4u);
    EXPECT_EQ(Copy(probe.Confirm().type2Count), 1u);
    EXPECT_EQ(Copy(probe.Request().bandHeader[0].txEntryCount), 6u);
    EXPECT_EQ(Copy(probe.Plan().band[0].rxSubband[0].type1Count), 4u);
    // The merged band result counts its Tx part and the six steps merged into it.
    const LteFhcCaV2InstrumentBandResult& merged = probe.Result().band[0];
    uint32_t parts = 0;
    std::memcpy(&parts, merged.bytes + kLteCaV3ResultPartCountAt, sizeof parts);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(merged.bytes[kLteCaV3ResultPartsAt], 6u);
    // Each type-1 entry was measured at its own cell power, the last one in the third command.
    const LteFhcCaV3Confirm& confirm = probe.Confirm();
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(confirm.type1[i].subband[0].main[0] - confirm.type1[0].subband[0].main[0],
                    -32.0 * 5.0 * static_cast<double>(i), 32 * 0.2)
            << i;
    }
    // The type-2 entry keeps its partial-on readings of the first command and takes its
    // gain-by-gain readings from the second: pair (0,0) at -45 dBm and LPM pair (3,3) at -50.
    const LteFhcCaV3Type2Values& values = confirm.type2[0].subband[0][0];
    const double partialOn = values.partialOnHpm[0][0];
    EXPECT_NEAR(values.gainByGainHpm[0][0] - partialOn, -32.0 * 5.0, 32 * 0.2);
    EXPECT_NEAR(values.gainByGainLpm[0][0] - partialOn,
                -32.0 * 10.0 - (RxTruth(kType2Route, 0, 1, 3, kDownlinks[0]) -
                                RxTruth(kType2Route, 0, 0, 0, kDownlinks[0])),
                32 * 0.2);
}

// The iteration's duration, from its first band header and Rx part 0 (switch time 2, Tx-to-Rx
// time 5, one Tx frequency): the Tx steps per frequency, a switch time between Tx entries and
// the Tx-to-Rx time; then the type-1 step durations with a switch time between them, a switch
// time before the type-2 steps, and per type-2 step its two time components, one step for each
// LPM gain-by-gain item whatever its duration, its gain-by-gain durations and two switch times.
TEST_F(LteFhcCaV3Test, TheIterationsDurationCountsEachLowPowerItemOnce) {
    struct Case {
        const char* what;
        Entries entries;
        std::vector<uint8_t> type1Durations;
        const char* line;
    };
    const Case cases[] = {
        {"two type-1 steps", {1, 2, 0, 10, 2}, {6, 7}, "step: 30, tx step: 15, rx step: 15"},
        {"a type-2 step", {2, 0, 1, 20, 2}, {}, "step: 43, tx step: 27, rx step: 16"},
        {"a type-1 and a type-2 step", {1, 1, 1, 10, 3}, {6}, "step: 37, tx step: 15, rx step: 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::lte_fhc::SpecificSettings settings;
        settings.fddTxToRxSwitchTime = 3;
        settings.tddTxToRxSwitchTime = 5;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        auto record = Record(c.entries);
        LteFhcCaV3InstrumentSubband& part = record->instrumentSubband[0];
        for (size_t i = 0; i < c.type1Durations.size(); ++i) {
            part.type1[i].count = c.type1Durations[i];
        }
        if (c.entries.type2 > 0) {
            LteFhcCaV3Type2SubRecord& step = part.type2[0];
            step.countC = 1;
            step.repeatC[0] = 5;
            step.listC[0] = -40.0;
            step.countD = 3;
            for (size_t d = 0; d < 3; ++d) {
                step.flagD[d] = 4;
                step.listD[d] = -40.0;
            }
        }
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(std::move(record));
        testing_support::CapturedLog log;
        ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
        EXPECT_TRUE(Logged(log, c.line));
    }
}

// Results the phone tags with a band of no record of the iteration are not filed: band 1's
// record takes its own Tx report and Rx results behind band 7's.
TEST_F(LteFhcCaV3Test, ResultsOfABandOfNoRecordAreIgnored) {
    quorsim::lte_fhc_ca_v3::Faults faults;
    faults.leadingForeignBand = 7;
    quorsim::lte_fhc_ca_v3::SetFaults(Id(), faults);
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    records.push_back(Record({1, 1, 1, 10, 3}));
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_EQ(commands[0].foreignResults, 3u);
    const FhcCaV3BandSequence& filed = probe.Filed(0);
    EXPECT_EQ(Copy(filed.txResultCount), 1u);
    EXPECT_EQ(Copy(filed.txResult[0].band), 1u);
    EXPECT_EQ(Copy(filed.type1ResultCount), 1u);
    EXPECT_EQ(Copy(filed.type1Result[0].band), 1u);
    EXPECT_EQ(Copy(filed.type2ResultCount), 1u);
    EXPECT_EQ(Copy(filed.type2Result[0].band), 1u);
}

// A refused sweep command, in the one pass or in a sub-command of the split, ends the run with
// 4001, the command's code and the phone's text, and the iteration's results are not filed.
TEST_F(LteFhcCaV3Test, ARefusedSweepCommandEndsTheRunWithNothingFiled) {
    for (const int separate : {0, 1}) {
        SCOPED_TRACE(separate);
        TearDown();
        SetUp();
        quorsim::lte_fhc::SpecificSettings settings;
        settings.nccaSeparate = static_cast<uint8_t>(separate);
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        quorsim::FailureSpec spec;
        spec.function = "QUOR_ERf_FHC_CaModeV3_r";
        spec.handle = Id();
        // The split's second sub-command: the type-2 entry on the alternative Rx setting.
        spec.nthCall = separate == 1 ? 2 : 1;
        spec.result = 7;
        spec.errorText = "sweep aborted";
        quorsim::failures::Inject(spec);
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(Record({2, 1, 1, 20, 3}));
        testing_support::CapturedLog log;
        ProbeFhcCaV3 probe(Handle(), id_);
        EXPECT_EQ(RunProbe(std::move(records), &probe), 4001);
        EXPECT_EQ(text_,
                  "Command:QUOR_ERf_FHC_CaModeV3_r, ReturnCode:7, Error String: sweep aborted");
        EXPECT_TRUE(Logged(log, text_));
        EXPECT_FALSE(Logged(log, "Collect Results"));
        EXPECT_EQ(Copy(probe.Filed(0).type1ResultCount), 0u);
        EXPECT_EQ(Copy(probe.Filed(0).txResultCount), 0u);
        EXPECT_EQ(quorsim::lte_fhc_ca_v3::Commands(Id()).size(), static_cast<size_t>(separate));
    }
}

// A downlink-only band's record runs alone, its Rx entries once for each of its two band
// headers.
TEST_F(LteFhcCaV3Test, ADownlinkOnlyRecordRunsAloneWithBothBandHeaders) {
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    records.push_back(Record({1, 1, 0, 10, 2}));
    auto downlinkOnly = Record({1, 1, 0, 10, 2});
    downlinkOnly->rxHeaderSelector = 1;
    downlinkOnly->rxHeader[1] = {1, 1, 0, 0, 1, 1};
    records.push_back(std::move(downlinkOnly));
    records.push_back(Record({1, 1, 0, 10, 2}));
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    EXPECT_EQ(HeadersPerCommand(), (std::vector<size_t>{1, 2, 1}));
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1].type1Entries, 2u);
    EXPECT_EQ(commands[1].bandPlans, 1u);
    EXPECT_EQ(commands[1].rxOnly, 1u);
    EXPECT_EQ(Copy(probe.Filed(1).type1ResultCount), 2u);
}

// A downlink-only record (band 29, the phone's second band) sends its Tx entry under the band
// its first header borrows (band 1) and its Rx entries under its own: the phone's reports are
// filed by the record's own band, so the borrowed Tx report is not the record's.
TEST_F(LteFhcCaV3Test, ADownlinkOnlyRecordFilesOnlyTheResultsOfItsOwnBand) {
    PutU16(2, 29);
    // The iteration's ports are set up for its record's band.
    const auto kLte = quorsim::SimRat::kLte;
    const std::vector<quorsim::LossPoint> loss{{7000, 1.0}, {22000, 1.0}};
    const int ports[3] = {kTxPort, kRxPort, kRxdPort};
    const int types[3] = {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD};
    for (int p = 0; p < 3; ++p) {
        quorsim::ports::SetBandCarkit(kLte, 28, types[p], 1);
        quorsim::ports::SetPort(kLte, 28, 1, types[p], ports[p]);
        quorsim::ports::SetBandLoss(kLte, 28, p, quorsim::ports::kEveryCarkit, loss);
    }
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    auto downlinkOnly = Record({1, 1, 0, 10, 2});
    downlinkOnly->bandIndex = 1;
    downlinkOnly->rxHeaderSelector = 1;
    downlinkOnly->rxHeader[0] = {1, 0, 0, 1, 0, 1};
    downlinkOnly->rxHeader[1] = {29, 1, 0, 0, 1, 1};
    records.push_back(std::move(downlinkOnly));
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].headerBands, (std::vector<int>{1, 29}));
    EXPECT_EQ(commands[0].txEntries, 1u);
    EXPECT_EQ(Copy(probe.Filed(0).type1ResultCount), 1u);
    EXPECT_EQ(Copy(probe.Filed(0).type1Result[0].band), 29u);
    EXPECT_EQ(Copy(probe.Filed(0).txResultCount), 0u);
    EXPECT_EQ(Copy(probe.Filed(0).txResult[0].band), 0u);
}

// While the sweep works on other records a record waits packed: what comes back is every byte
// it was filled with (slots past its counts too, lone values between long runs of zeros), and
// the phone's answers in its result part. Three records of one band, so that each waits while
// the others are taken and filed.
TEST_F(LteFhcCaV3Test, ARecordWaitingPackedComesBackWithEveryByteItWasFilledWith) {
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    std::vector<std::vector<uint8_t>> filled;
    for (int r = 0; r < 3; ++r) {
        auto record = Record({1, 2, 1, 10, 4});
        // Slots neither the phone nor the instrument reads.
        record->txStep[11].paGain[3] = static_cast<uint16_t>(0x5A00 + r);
        record->type1Record[11].lpmCellPower[6] = static_cast<int16_t>(-1000 - r);
        record->instrumentSubband[14].type2[3].listD[3] = -71.5 - r;
        record->reserved3[2] = static_cast<uint8_t>(0xE0 + r);
        const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
        filled.emplace_back(bytes, bytes + sizeof(FhcCaV3BandSequence));
        records.push_back(std::move(record));
    }
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    // The first byte in [from, to) that differs from what the record was filled with.
    const auto firstChange = [](const FhcCaV3BandSequence& record,
                                const std::vector<uint8_t>& before, size_t from, size_t to) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        for (size_t at = from; at < to; ++at) {
            if (bytes[at] != before[at]) {
                return static_cast<long>(at);
            }
        }
        return -1L;
    };
    const double main = -40.0 - RxTruth(kType2Route, 0, 0, 0, kDownlinks[0]) / 32.0;
    for (size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const FhcCaV3BandSequence& filed = probe.Filed(r);
        // The header and the phone part, then the instrument band plan; the result part between
        // them and the band result behind are the answers.
        EXPECT_EQ(firstChange(filed, filled[r], 0, offsetof(FhcCaV3BandSequence, type1ResultCount)),
                  -1);
        EXPECT_EQ(firstChange(filed, filled[r], offsetof(FhcCaV3BandSequence, instrumentBand),
                              offsetof(FhcCaV3BandSequence, txInstrumentResult)),
                  -1);
        EXPECT_EQ(Copy(filed.type1ResultCount), 2u);
        EXPECT_EQ(Copy(filed.type2ResultCount), 1u);
        EXPECT_EQ(Copy(filed.txResultCount), 1u);
        EXPECT_NEAR(filed.type2Result[0].subband[0][0].partialOnHpm[0][0] / 32.0, main, 0.2);
    }
}

// With LTE_FHC_NCCA_SEPARATE: a merged iteration that needs the split runs its records one by
// one; an iteration without type-1 entries or with a type-1 step longer than the budget still
// ends with every entry answered; twelve Tx entries of 30 units keep their true average.
TEST_F(LteFhcCaV3Test, TheSplitRunsEveryIterationToItsEnd) {
    struct Case {
        const char* what;
        std::vector<Entries> records;
        uint8_t txPoints;    // of each Tx entry
        uint8_t type1Steps;  // of each type-1 entry
        std::vector<uint32_t> txPerCommand;
        std::vector<uint32_t> type1PerCommand;
        std::vector<uint8_t> rxEnabled;  // a command without type-1 or type-2 entries: 0
    };
    const Case cases[] = {
        {"two band plans",
         {{1, 1, 1, 1, 4}, {1, 1, 0, 1, 2}},
         1,
         1,
         {1, 1, 1},
         {1, 0, 1},
         {1, 1, 1}},
        {"no type-1 entries", {{3, 0, 0, 90, 0}}, 30, 1, {3}, {0}, {0}},
        {"a type-1 step past the budget",
         {{1, 2, 0, 1, 160}},
         1,
         80,
         {1, 1, 1},
         {0, 1, 1},
         {0, 1, 1}},
        {"twelve Tx entries of 30 units",
         {{12, 0, 1, 12 * 28, 6}},
         28,
         1,
         {2, 2, 8},
         {0, 0, 0},
         {1, 1, 0}},
        // Averages 12 and 6: four type-1 entries leave (72 - 48) / 6 = 4 Tx entries.
        {"type-1 entries beside twelve Tx entries",
         {{12, 4, 0, 48, 40}},
         4,
         10,
         {4, 8},
         {4, 0},
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::lte_fhc::SpecificSettings settings;
        settings.nccaSeparate = 1;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        testing_support::CapturedLog log;
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        for (const Entries& e : c.records) {
            auto record = Record(e);
            for (size_t i = 0; i < e.tx; ++i) {
                record->txInstrumentSubband[0].entry[i].pointCount = c.txPoints;
            }
            for (size_t i = 0; i < e.type1; ++i) {
                record->instrumentSubband[0].type1[i].count = c.type1Steps;
            }
            records.push_back(std::move(record));
        }
        ProbeFhcCaV3 probe(Handle(), id_);
        ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
        std::vector<uint32_t> tx;
        std::vector<uint32_t> type1;
        std::vector<uint8_t> rxEnabled;
        for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
            tx.push_back(command.txEntries);
            type1.push_back(command.type1Entries);
            rxEnabled.push_back(command.rxEnabled);
        }
        EXPECT_EQ(tx, c.txPerCommand);
        EXPECT_EQ(type1, c.type1PerCommand);
        EXPECT_EQ(rxEnabled, c.rxEnabled);
        for (size_t position = 0; position < probe.Records().size(); ++position) {
            const FhcCaV3BandSequence& record = probe.Filed(position);
            EXPECT_EQ(Copy(record.type1ResultCount), record.rxHeader[0].type1Count);
            EXPECT_EQ(Copy(record.txResultCount), record.rxHeader[0].txEntryCount);
        }
        if (c.records.size() > 1) {
            EXPECT_TRUE(Logged(log, "Split of 2 band plans: each band runs on its own"));
        }
    }
}

// A downlink-only band may have more Rx frequencies than the Tx frequencies it borrows: in
// every sub-command of a split each of its Rx parts holds just the type-1 steps the phone
// sweeps (two Rx parts, one Tx part; four type-1 entries of 30 steps go two a command).
TEST_F(LteFhcCaV3Test, EachRxPartOfASplitHoldsOnlyTheStepsThePhoneSweeps) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.nccaSeparate = 1;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    auto record = Record({1, 4, 0, 1, 240});
    record->rxHeader[0].subbandCount = 2;
    record->instrumentSubbandCount = 2;
    for (size_t i = 0; i < 4; ++i) {
        record->type1Record[i].dlFrequency[1] = kDownlinks[1];
        record->instrumentSubband[0].type1[i].count = 30;
    }
    record->instrumentSubband[1] = record->instrumentSubband[0];
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    records.push_back(std::move(record));
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    std::vector<uint32_t> type1;
    std::vector<uint32_t> instrumentRx;
    for (const auto& command : quorsim::lte_fhc_ca_v3::Commands(Id())) {
        type1.push_back(command.type1Entries);
        instrumentRx.push_back(command.instrumentRxSteps);
    }
    EXPECT_EQ(type1, (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(instrumentRx, (std::vector<uint32_t>{2 * 2 * 30, 2 * 2 * 30}));
    EXPECT_EQ(Copy(probe.Filed(0).type1ResultCount), 4u);
}

// A path kind names the type-2 entry's Rx path mask: both paths for kind 2, else path bit k in
// 16 bits (main 1, diversity 2), none for a kind past them; band and reported path play no part.
TEST_F(LteFhcCaV3Test, APathKindNamesItsRxPathMask) {
    ProbeFhcCaV3 probe(Handle(), id_);
    const struct {
        uint32_t kind;
        uint16_t mask;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 8}, {15, 0x8000}, {16, 0}, {17, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(probe.GetRxPathMask(0, 0, c.kind), c.mask) << c.kind;
        EXPECT_EQ(probe.GetRxPathMask(40, 7, c.kind), c.mask) << c.kind;
    }
}

TEST_F(LteFhcCaV3Test, ADiversityOnlyEntryFillsOnlyTheSecondHalves) {
    auto record = Record({1, 0, 2, 10, 4});
    record->type2Record[0].pathMask = 1;
    record->type2Record[1].pathMask = 2;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    records.push_back(std::move(record));
    UseProbe();
    ProbeFhcCaV3 probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    const FhcCaV3BandSequence& filed = probe.Filed(0);
    ASSERT_EQ(Copy(filed.type2ResultCount), 2u);
    // The phone measured both paths of both entries at the cell's -40 dBm.
    const double main = -40.0 - RxTruth(kType2Route, 0, 0, 0, kDownlinks[0]) / 32.0;
    const double diversity = -40.0 - RxTruth(kType2Route, 1, 0, 0, kDownlinks[0]) / 32.0;
    EXPECT_NEAR(filed.type2Result[0].subband[0][0].partialOnHpm[0][0] / 32.0, main, 0.2);
    EXPECT_NEAR(filed.type2Result[0].subband[0][1].partialOnHpm[0][0] / 32.0, diversity,
                kRxdCableDb + 0.2);
    EXPECT_EQ(Copy(filed.type2Result[1].subband[0][0].partialOnHpm[0][0]), 0);
    EXPECT_NEAR(filed.type2Result[1].subband[0][1].partialOnHpm[0][0] / 32.0, diversity,
                kRxdCableDb + 0.2);
    EXPECT_EQ(Copy(filed.type2Result[1].route), kType2Route);
    EXPECT_EQ(Copy(filed.type2Result[1].band), 1u);
}

// The multi-port passes file a type-2 entry by the path it asks for: a main-only entry in the
// main pass (whole), a diversity-only entry in the diversity pass (its second halves only);
// the Tx reports come from the main pass.
TEST_F(LteFhcCaV3Test, TheMultiPortPassesFileEachEntryOnItsOwnPath) {
    auto record = Record({1, 0, 2, 10, 4});
    record->type2Record[0].pathMask = 1;
    record->type2Record[1].pathMask = 2;
    std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
    records.push_back(std::move(record));
    UseProbe();
    ProbeFhcCaV3MultiPort probe(Handle(), id_);
    ASSERT_EQ(RunProbe(std::move(records), &probe), 0) << text_;
    const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].diversity, 1u);
    const FhcCaV3BandSequence& filed = probe.Filed(0);
    const double main = -40.0 - RxTruth(kType2Route, 0, 0, 0, kDownlinks[0]) / 32.0;
    const double diversity = -40.0 - RxTruth(kType2Route, 1, 0, 0, kDownlinks[0]) / 32.0;
    EXPECT_NEAR(filed.type2Result[0].subband[0][0].partialOnHpm[0][0] / 32.0, main, 0.2);
    EXPECT_EQ(Copy(filed.type2Result[1].subband[0][0].partialOnHpm[0][0]), 0);
    EXPECT_NEAR(filed.type2Result[1].subband[0][1].partialOnHpm[0][0] / 32.0, diversity,
                kRxdCableDb + 0.2);
    EXPECT_EQ(Copy(filed.txResultCount), 1u);
    EXPECT_EQ(Copy(filed.txResult[0].band), 1u);
}

TEST_F(LteFhcCaV3Test, TheRequestCarriesTheInstrumentSettingOnlyWhenThePhoneTakesIt) {
    for (const bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        TearDown();
        SetUp();
        SetLteItem(29, takes ? 1u : 0u);
        quorsim::lte_fhc::SpecificSettings settings;
        settings.fddTxToRxSwitchTime = 3;
        settings.tddTxToRxSwitchTime = 5;
        quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        std::vector<std::unique_ptr<FhcCaV3BandSequence>> records;
        records.push_back(Record({}));
        ASSERT_EQ(RunProbe(std::move(records)), 0) << text_;
        const auto commands = quorsim::lte_fhc_ca_v3::Commands(Id());
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].instrumentSetting, takes ? kInstrumentSetting : 0u);
        EXPECT_EQ(commands[0].txToRxTime, 5u);
        EXPECT_EQ(commands[0].switchTime, 2u);
    }
}

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(LteFhcCaV3, LteFhcCaGenerations, LteFhcCaV3Test);

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
