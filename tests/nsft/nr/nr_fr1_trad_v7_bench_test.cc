// The NR FR1 traditional test run by its driver on the bench: a phone with the bands n78 (TDD),
// n1 and n3 (FDD), two Tx routes and one Rx route each, measured through lossy compensated
// cables. What each step must read is foreseen from the bench's truth (what the PA sends of
// the configured power, 0.2 dB over it, the Rx route's losses, the cable the
// compensation misses) and the limits of the CFG text, never from what the instrument read or
// the test logged.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_nr.h"
#include "support/carkit_switch_recorder.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;

struct BandPlan {
    uint16_t band;
    uint32_t ulKhz, dlKhz;  // the case's frequencies (FDD: the band's duplex distance)
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    uint16_t txRoutes[2];
    uint16_t rxRoute;
    int txPort, rxPort;
    int scsKhz;         // both directions
    double channelRbs;  // 20 MHz at that spacing
};
// Parsed in this order; FDD before TDD, each ascending, is n1, n3, n78.
const BandPlan kPlans[] = {
    {78, 3500000, 3500000, 3300000, 3800000, 3300000, 3800000, {15, 16}, 25, 5, 6, 30, 51},
    {1, 1950000, 2140000, 1920000, 1980000, 2110000, 2170000, {11, 12}, 21, 7, 8, 15, 106},
    {3, 1747500, 1842500, 1710000, 1785000, 1805000, 1880000, {13, 14}, 23, 9, 10, 15, 106},
};
constexpr double kRouteErrorDb = 0.2;  // every Tx route's PA gains this much over its nominal
constexpr double kRxLossDb[2] = {1.5, 2.5};
constexpr float kTxPowers[2] = {10.0f, 20.0f};
constexpr float kRssiDbm = -60.0f;
constexpr float kBerDbm = -70.0f;
// The NR capability words of the sync-free test and of its Tx form's version.
constexpr size_t kNrSyncFreeWord = 10;
constexpr size_t kNrTxSfftVersionWord = 16;
constexpr size_t kNrRxSfftVersionWord = 17;
// A sync-free version word: version 1, then the phone's default, least and most downlink power
// (signed bytes, dBm).
constexpr uint32_t SfftWord(int8_t defaultDbm, int8_t minDbm, int8_t maxDbm) {
    return mmrf_testing::Capable(1) | static_cast<uint32_t>(static_cast<uint8_t>(defaultDbm)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(minDbm)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(maxDbm)) << 24;
}
constexpr double kSensitivityDbm[2] = {-98.0, -96.0};  // each band's receivers, at 52 RBs
constexpr double kSfftRxDbm = -85.0;

const BandPlan& PlanOf(uint16_t band) {
    for (const BandPlan& plan : kPlans) {
        if (plan.band == band) {
            return plan;
        }
    }
    return kPlans[0];
}

std::string CaseSection(int n, const BandPlan& p) {
    char text[768];
    std::snprintf(text, sizeof text,
                  "[NR NSFT Test Case_%d]\nBAND Indicator=n%u\nUplink Frequency(1KHz)=%u\n"
                  "Downlink Frequency(1KHz)=%u\nUplink Bandwidth(MHz)=20\n"
                  "Uplink SCS(KHz)=%d\nDownlink SCS(KHz)=%d\n"
                  "Downlink Bandwidth(MHz)=20\nUplink Power (dBm)=%.1f, %.1f\nRB offset=0, 0\n"
                  "RB Length=50, 50\nDownlink Power (dBm)=%.1f, %.1f\nRSSI Test Bit Map=1, 0\n"
                  "BER Test Bit Map=0, 1\n",
                  n, static_cast<unsigned>(p.band), p.ulKhz, p.dlKhz, p.scsKhz, p.scsKhz,
                  kTxPowers[0], kTxPowers[1], kRssiDbm, kBerDbm);
    return text;
}

// A field "name=value" of a journal entry's text.
long Field(const std::string& fields, const std::string& name) {
    const size_t at = fields.find(name + "=");
    return at == std::string::npos ? -1 : std::atol(fields.c_str() + at + name.size() + 1);
}

std::vector<std::string> g_rows;
void KeepRow(char* text) {
    g_rows.emplace_back(text);
}
// The distinct check rows that failed (a retry's checks write a row again), by their item
// (the header's last part).
std::map<std::string, int> FailedItems() {
    std::set<std::string> headers;
    for (const std::string& row : g_rows) {
        if (row.find("FAIL") != std::string::npos) {
            headers.insert(row.substr(0, row.find(' ')));
        }
    }
    std::map<std::string, int> failed;
    for (const std::string& header : headers) {
        failed[header.substr(header.rfind('_') + 1)] += 1;
    }
    return failed;
}

using testing_support::g_rxSwitches;
using testing_support::KeepRxSwitch;

class NrTradNsftV7BenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        // The crystal 0.05 ppm off at the phone's AFC setting, inside the 0.1 ppm limit.
        truth.crystal.offsetPpb = 50.0;
        truth.crystal.ppbPerDacStep = 2.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        MmrfRfCapabilityTables& tables = Phone().nrTables;
        for (const BandPlan& p : kPlans) {
            tables.bands.push_back({p.band, 0, 0});
            tables.rxType1Routes.push_back({p.band, p.rxRoute});
            for (const uint16_t route : p.txRoutes) {
                tables.txRoutes.push_back({p.band, route, 1, 0, {20000, 0, 0, 0}});
                tables.txRxSyncRoutes.push_back({p.band, route, p.rxRoute});
                quorsim::MmrfTxRouteTruth tx;
                tx.band = p.band;
                tx.lowKhz = p.ulLowKhz;
                tx.highKhz = p.ulHighKhz;
                tx.bandwidthsKhz = {20000};
                for (double& gain : tx.paGainDb) {
                    gain = 20.0 + kRouteErrorDb;
                }
                tx.nominalPaGainDb = 20.0;
                tx.saturationDbm = 30.0;
                truth.mmrf.tx[{1, route}] = tx;
            }
            quorsim::MmrfRxRouteTruth rx;
            rx.band = p.band;
            rx.lowKhz = p.dlLowKhz;
            rx.highKhz = p.dlHighKhz;
            rx.lossDb[0] = kRxLossDb[0];
            rx.lossDb[1] = kRxLossDb[1];
            rx.saturationDbm = 0.0;
            truth.mmrf.rx[{1, p.rxRoute}] = rx;
            quorsim::ports::SetPort(SimRat::kNr, p.band, 0, 0, p.txPort);
            quorsim::ports::SetPort(SimRat::kNr, p.band, 0, 1, p.rxPort);
        }
        quorsim::truth::Set(Id(), truth);
        UseCables(4.0, 4.0);
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_RX, 1);
        UseCommon("");
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }

    // Every NR cable loses `trueDb`; the instrument compensates `compensatedDb`. The Rx port's
    // cable reaches the main receive path only; the diversity path hears the instrument without
    // a cable (nothing lost, nothing compensated), so a miss shows on the main path alone.
    void UseCables(double trueDb, double compensatedDb) {
        trueLinkDb_ = trueDb - compensatedDb;
        for (const BandPlan& p : kPlans) {
            for (int direction = 0; direction < 2; ++direction) {
                quorsim::ports::SetBandLoss(SimRat::kNr, p.band, direction,
                                            quorsim::ports::kEveryCarkit,
                                            {{10000, compensatedDb}, {40000, compensatedDb}});
            }
            quorsim::rf::SetTrueLoss(Id(), p.txPort, 0, {{10000, trueDb}, {40000, trueDb}});
            quorsim::rf::SetTrueLoss(Id(), p.rxPort, 1, {{10000, trueDb}, {40000, trueDb}});
        }
    }
    // The common section with `lines`, then the three cases.
    void UseCommon(const std::string& lines) {
        std::string text = "[NR NSFT Common Settings]\n" + bandwidths_ + lines;
        int n = 1;
        for (const BandPlan& p : kPlans) {
            text += CaseSection(n++, p);
        }
        UseCfg(text + extraCfg_);
    }

    // What reaches the instrument of a configured power on a route: the phone without tables
    // sends it at the PA's true gain over the nominal one (the route's 0.2 dB), through the
    // compression; the link adds what the compensation misses.
    double ForeseenTxDbm(uint16_t route, double powerDbm) {
        const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(Id()).mmrf.tx.at({1, route});
        const uint32_t ulKhz = PlanOf(tx.band).ulKhz;
        return quorsim::mmrf_truth::CompressedTxDbm(
                   tx, powerDbm + quorsim::mmrf_truth::TxGainDb(tx, 0, 20000, ulKhz) -
                           tx.nominalPaGainDb) -
               trueLinkDb_;
    }

    struct Outcome {
        uint32_t result = 0;
        int32_t code = 0;
        NrNsftTestCaseList cases;
    };
    // A run on a fresh journal with the phone's faults.
    Outcome RunWith(const quorsim::NrNsftFaults& faults) {
        quorsim::nsft::SetNrFaults(Id(), faults);
        quorsim::journal::Clear();
        return RunTest();
    }
    Outcome RunTest() {
        CNrTradNsftV7Class test(Handle(), static_cast<uint32_t>(Id()));
        test.CheckReports().SetReportTypeEnable(REPORT_TYPE_UT_REPORT, true);
        test.CheckReports().SetUtReportCallback(&KeepRow);
        g_rows.clear();
        Outcome outcome;
        outcome.result = test.Run();
        outcome.code = test.ErrorStatus().GetCode();
        outcome.cases = test.Cases();
        return outcome;
    }

    // Every Tx step read what the truth foresees (within `tolerance`), every Rx step the
    // downlink less its path's loss and the miss of the cable, BER steps their blocks.
    void ExpectTruth(const Outcome& outcome, double tolerance) {
        ASSERT_EQ(outcome.cases.size(), 3u);
        for (const NrNsftTestCase& c : outcome.cases) {
            SCOPED_TRACE("n" + std::to_string(c.bandNo));
            ASSERT_EQ(c.txReport.size(), 2u);
            for (const NrNsftTxRouteReport& route : c.txReport) {
                ASSERT_EQ(route.stepReports.size(), 2u);
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(route.stepReports[s].txPowerDbm,
                                ForeseenTxDbm(route.route, kTxPowers[s]), tolerance)
                        << "route " << route.route << " step " << s;
                }
            }
            ASSERT_EQ(c.rxReport.size(), 1u) << "one result per route";
            const NrNsftRxRouteReport& rx = c.rxReport.front();
            EXPECT_EQ(rx.route, PlanOf(c.bandNo).rxRoute);
            ASSERT_EQ(rx.stepReports.size(), 2u);
            for (const NrNsftRxStepReport& step : rx.stepReports) {
                EXPECT_EQ(step.pathMask, 3);
                if (step.kpiType == kNrRxRssi) {
                    EXPECT_NEAR(step.rssiMain, kRssiDbm - kRxLossDb[0] - trueLinkDb_, tolerance);
                    // The diversity path's cable is wired and lossless.
                    EXPECT_NEAR(step.rssiDiv, kRssiDbm - kRxLossDb[1], tolerance);
                } else {
                    EXPECT_EQ(step.kpiType, kNrRxBer);
                    EXPECT_GE(step.crcOkMain, 100u) << "BER Test Blocks";
                    EXPECT_EQ(step.crcFailMain, 0u);
                    EXPECT_GE(step.crcOkDiv, 100u);
                }
            }
        }
    }
    // The bands of the Tx measurements, in the order the instrument was set up.
    std::vector<long> MeasuredBands() {
        std::vector<long> bands;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r" &&
                (bands.empty() || bands.back() != Field(e.fields, "band"))) {
                bands.push_back(Field(e.fields, "band"));
            }
        }
        return bands;
    }

    // A phone capable of the sync-free Rx test, its receivers' sensitivities set as truth.
    void UseSyncFreeRxPhone() {
        Phone().nr.capability.calibrationItems[kNrSyncFreeWord] = mmrf_testing::Capable(0);
        Phone().nr.capability.calibrationItems[kNrRxSfftVersionWord] = SfftWord(-80, -100, -60);
        handle_->ResetTargetInfo();
        for (const BandPlan& p : kPlans) {
            for (int path = 0; path < 2; ++path) {
                quorsim::nsft::SetSensitivityDbm(Id(), SimRat::kNr, p.band, path,
                                                 kSensitivityDbm[path]);
            }
        }
    }

    // A sync-free Rx run with `common` lines, the phone's searches answering `status`: true when
    // it passed as expected; otherwise false with its failure checked (for 4000, the FDD bands'
    // main receivers, at 106 RBs less sensitive than the -97 dBm the failing cases set).
    bool RunSyncFreeRx(const std::string& common, std::optional<uint32_t> status, uint32_t result,
                       int32_t code, Outcome& outcome) {
        UseCommon("Enable SyncFree Rx=1\n" + common +
                  "SFFT RX Downlink Sensitivity Power (dBm)=-85\n");
        quorsim::NrNsftFaults faults;
        faults.sensitivityStatus = status;
        outcome = RunWith(faults);
        EXPECT_EQ(outcome.result, result);
        if (result == 0) {
            return true;
        }
        EXPECT_EQ(outcome.code, code);
        if (code == 4000) {
            EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"PRxSensitivity", 2}}));
        }
        return false;
    }

    // A sync-free Rx phone of this Rx SFFT version, in the library's view and the bench's.
    void UseFourTonePhone(uint32_t version) {
        UseSyncFreeRxPhone();
        Phone().nr.capability.calibrationItems[kNrRxSfftVersionWord] =
            (SfftWord(-80, -100, -60) & ~0xFFu) | mmrf_testing::Capable(version);
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        std::vector<uint8_t> record(4 * (3 + kNrRxSfftVersionWord + 1), 0);
        const uint32_t word = quorsim::capability::Capable(version);
        std::memcpy(record.data() + 4 * (3 + kNrRxSfftVersionWord), &word, sizeof word);
        capability.records["QUOR_NRf_GetRfCapability_r"] = record;
        quorsim::capability::SetProfile(Id(), capability);
        handle_->ResetTargetInfo();
    }

    // A sync-free Rx run's phone and common lines: the one-tone search for version 0, else the
    // four-tone search of that Rx SFFT version.
    void UseSensitivitySearch(uint32_t fourToneVersion) {
        if (fourToneVersion != 0) {
            UseFourTonePhone(fourToneVersion);
            UseCommon(
                "Enable SyncFree Rx=1\nSensitivity Tone Count=4\n"
                "SFFT RX Downlink Sensitivity Power (dBm)=-85\n");
        } else {
            UseSyncFreeRxPhone();
            UseCommon("Enable SyncFree Rx=1\nSFFT RX Downlink Sensitivity Power (dBm)=-85\n");
        }
    }

    // The multi-port car-kit bench: each band's Tx routes on one Tx car kit, its Rx route's
    // main and diversity paths on two more, each car kit with its own instrument port and
    // cable. `missDb` is what the instrument's table of each car kit falls short of its cable,
    // by band and role (0 Tx, 1 RXM, 2 RXD).
    static uint8_t CarkitOf(size_t plan, int role) {
        return static_cast<uint8_t>(1 + 3 * plan + static_cast<size_t>(role));
    }
    static int PortOf(uint8_t carkit, int role) { return (role == 0 ? 20 : 40) + carkit; }
    void UseCarkits(const std::map<std::pair<uint16_t, int>, double>& missDb = {}) {
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_MULTIPORT, 1);
        Phone().carkits.nrTx.clear();
        Phone().carkits.nrRx.clear();
        for (size_t i = 0; i < std::size(kPlans); ++i) {
            const BandPlan& p = kPlans[i];
            for (const uint16_t route : p.txRoutes) {
                Phone().carkits.nrTx.push_back({route, p.band, CarkitOf(i, 0), 0xFF});
            }
            Phone().carkits.nrRx.push_back({p.rxRoute, p.band, CarkitOf(i, 1), CarkitOf(i, 2)});
            for (int role = 0; role < 3; ++role) {
                const uint8_t carkit = CarkitOf(i, role);
                const int port = PortOf(carkit, role);
                // Each cable loses a different amount: 3, 5 and 6 dB plus 0.5 dB per band.
                const double trueDb = (role == 0 ? 3.0 : role == 1 ? 5.0 : 6.0) + 0.5 * i;
                const auto miss = missDb.find({p.band, role});
                const double compensated = trueDb - (miss != missDb.end() ? miss->second : 0.0);
                // Both Rx car kits name their port as an Rx port; the bench wires the
                // diversity car kit's cable to the diversity antenna.
                quorsim::ports::SetPort(SimRat::kNr, p.band, carkit, role == 0 ? 0 : 1, port);
                quorsim::ports::SetBandLoss(SimRat::kNr, p.band, role == 0 ? 0 : 1, carkit,
                                            {{10000, compensated}, {40000, compensated}});
                quorsim::rf::SetTrueLoss(Id(), port, role, {{10000, trueDb}, {40000, trueDb}});
            }
        }
        carkitMissDb_ = missDb;
        trueLinkDb_ = 0.0;
        handle_->ResetTargetInfo();
    }
    double CarkitMissDb(uint16_t band, int role) const {
        const auto miss = carkitMissDb_.find({band, role});
        return miss != carkitMissDb_.end() ? miss->second : 0.0;
    }
    // Every Tx step at the truth through its car kit's cable, every RSSI the downlink less the
    // path's loss and what the compensation of that path's own car kit misses.
    void ExpectCarkitTruth(const Outcome& outcome, double tolerance) {
        ASSERT_EQ(outcome.cases.size(), 3u);
        for (const NrNsftTestCase& c : outcome.cases) {
            SCOPED_TRACE("n" + std::to_string(c.bandNo));
            ASSERT_EQ(c.txReport.size(), 2u);
            for (const NrNsftTxRouteReport& route : c.txReport) {
                for (size_t s = 0; s < 2; ++s) {
                    EXPECT_NEAR(
                        route.stepReports.at(s).txPowerDbm,
                        ForeseenTxDbm(route.route, kTxPowers[s]) - CarkitMissDb(c.bandNo, 0),
                        tolerance);
                }
            }
            ASSERT_EQ(c.rxReport.size(), 1u);
            const NrNsftRxRouteReport& rx = c.rxReport.front();
            ASSERT_EQ(rx.stepReports.size(), 2u);
            for (const NrNsftRxStepReport& step : rx.stepReports) {
                EXPECT_EQ(step.pathMask, 3) << "each path measured on its own car kit";
                if (step.kpiType == kNrRxRssi) {
                    EXPECT_NEAR(step.rssiMain, kRssiDbm - kRxLossDb[0] - CarkitMissDb(c.bandNo, 1),
                                tolerance);
                    EXPECT_NEAR(step.rssiDiv, kRssiDbm - kRxLossDb[1] - CarkitMissDb(c.bandNo, 2),
                                tolerance);
                } else {
                    EXPECT_GE(step.crcOkMain, 100u);
                    EXPECT_GE(step.crcOkDiv, 100u);
                    EXPECT_EQ(step.crcFailMain + step.crcFailDiv, 0u);
                }
            }
        }
    }
    // The ports each call of `function` listed, in order.
    std::vector<std::string> PortLists(const char* function) {
        std::vector<std::string> lists;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                const size_t at = e.fields.find("ports=");
                lists.push_back(at == std::string::npos ? "" : e.fields.substr(at + 6));
            }
        }
        return lists;
    }

    std::map<std::pair<uint16_t, int>, double> carkitMissDb_;
    double trueLinkDb_ = 0.0;
    std::string extraCfg_;
    // The common section's measurement bandwidth keys.
    std::string bandwidths_ =
        "TX Measurement Bandwidth(MHz)=20\nRX Measurement Bandwidth(MHz)=20\n";

    // The journalled fields of every call of `function`, in order.
    std::vector<std::string> FieldsOf(const char* function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
};

TEST_F(NrTradNsftV7BenchTest, CasesRunFddBandsFirstAndPassAtTheBenchTruth) {
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    EXPECT_EQ(MeasuredBands(), (std::vector<long>{1, 3, 78}));
    ExpectTruth(outcome, 0.02);
    // Two steps on each of six routes, each one PUSCH; each Rx step is measured on both paths.
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 12u);
    // The instrument measures both paths together, so each Rx step starts once.
    EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 6u);
    EXPECT_TRUE(FailedItems().empty());
    // Both spacings name the 20 MHz measurement channel to the phone in kHz, not in RBs.
    for (const std::string& fields : FieldsOf("QUOR_NRf_TxPusch_V7_r")) {
        EXPECT_NE(fields.find(" rbs=20000 "), std::string::npos) << fields;
    }
    for (const std::string& fields : FieldsOf("QUOR_NRf_StartMixRx_V7_r")) {
        EXPECT_NE(fields.find(" bw=20000 "), std::string::npos) << fields;
    }
}

// n1's Rx route left out of the Rx test still syncs n1's Tx routes: its band is the phone's
// capability's, not the Rx route table's the bypass emptied.
TEST_F(NrTradNsftV7BenchTest, ABypassedRxRouteStillSyncsItsBandsTxTest) {
    UseCommon("NR NSFT bypass RX route list=21\n");
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    // Two steps on each of six Tx routes; n1 has no Rx step left.
    EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 12u);
    EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 4u);
    EXPECT_TRUE(FailedItems().empty());

    // A sync route the capability gives no band (n1's first Tx route syncing on route 99)
    // fails the run naming the path before that route transmits.
    for (auto& sync : Phone().nrTables.txRxSyncRoutes) {
        if (sync.txRoute == 11) {
            sync.rxRoute = 99;
        }
    }
    handle_->ResetTargetInfo();
    UseCommon("");
    mmrf_testing::g_lines.clear();
    const Outcome unknown = RunTest();
    EXPECT_EQ(unknown.result, 1u);
    EXPECT_EQ(unknown.code, 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("GetTxTestSyncRxBand() DUT - Invalid info(Get Rx test "
                                      "path band info failed)"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[Fail Cause] Find RX band by "), 1u);
}

TEST_F(NrTradNsftV7BenchTest, NoiseAveragedStillPassesNearTheTruth) {
    quorsim::rf::SetNoise({0.15, 0.0, 0.15, 0.0});
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    ExpectTruth(outcome, 0.6);
}

TEST_F(NrTradNsftV7BenchTest, CablesTheInstrumentCompensatesOrMissesShiftTheReadings) {
    {
        SCOPED_TRACE("9 dB compensated");
        UseCables(9.0, 9.0);
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 0u) << outcome.code;
        ExpectTruth(outcome, 0.02);
    }
    {
        // 3 dB the compensation misses: every Tx step reads 3 dB low (outside the 2 dB
        // margin), every RSSI 3 dB low as well, and the check fails.
        SCOPED_TRACE("3 dB under-compensated");
        UseCables(9.0, 6.0);
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4000);
        ExpectTruth(outcome, 0.02);
    }
}

TEST_F(NrTradNsftV7BenchTest, AStepOffInTheFirstAttemptIsRetriedByStepAndAPersistentOneFails) {
    struct Case {
        unsigned int glitches;
        uint32_t result;
        size_t failedSteps;  // what the first attempt leaves for the retry
    };
    const Case cases[] = {{1, 0, 1}, {1000, 1, 2}};
    // Without retries by step the first attempt's failure stands, nothing is sent again.
    {
        UseCommon("");
        quorsim::NrNsftFaults faults;
        faults.puschGlitch = {13, 3.0, 1};
        const Outcome outcome = RunWith(faults);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4000);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 12u);
        EXPECT_EQ(mmrf_testing::LinesWith("Check And Retry Start"), 0u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glitches);
        UseCommon("NSFT Retry Count By Step=1\n");
        quorsim::NrNsftFaults faults;
        // Route 13 (n3) sends its first transmissions 3 dB high.
        faults.puschGlitch = {13, 3.0, c.glitches};
        const Outcome outcome = RunWith(faults);
        EXPECT_EQ(outcome.result, c.result);
        if (c.result != 0) {
            EXPECT_EQ(outcome.code, 4000);
            EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"TxPower", 2}}));
        }
        // Only the failed steps run again: 12 transmissions and those.
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 12u + c.failedSteps);
        for (const NrNsftTestCase& n : outcome.cases) {
            for (const NrNsftTxRouteReport& route : n.txReport) {
                const bool glitched = route.route == 13;
                ASSERT_EQ(route.retryNumbers.size(), 2u);
                EXPECT_EQ(route.retryNumbers[0], glitched && c.glitches == 1 ? 1 : 0);
                EXPECT_EQ(route.retryNumbers[1], 0);
                for (size_t s = 0; s < 2; ++s) {
                    const double off = glitched && c.glitches > 1 ? 3.0 : 0.0;
                    EXPECT_NEAR(route.stepReports[s].txPowerDbm,
                                ForeseenTxDbm(route.route, kTxPowers[s]) + off, 0.02)
                        << route.route << " step " << s;
                }
            }
        }
    }
}

TEST_F(NrTradNsftV7BenchTest, ErrorTolerantModeRunsTheOtherStepsAndEndsWithTheSyncFailure) {
    struct Case {
        const char* driverRetry;
        uint32_t result;
        size_t transmissions;
    };
    // The third transmission fails to sync once; with a second attempt that one passes.
    const Case cases[] = {{"", 1, 12}, {"[ShareLibrary Settings]\nNSFT Retry Count=1\n", 0, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverRetry);
        extraCfg_ = c.driverRetry;
        UseCommon("Error Tolerant Mode=1\n");
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = "QUOR_NRf_TxPusch_V7_r";
        spec.handle = Id();
        spec.nthCall = 3;
        quorsim::failures::Inject(spec);
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), c.transmissions) << "the other steps ran";
        EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), c.transmissions / 2) << "and the Rx test";
        if (c.result != 0) {
            EXPECT_EQ(outcome.code, 4008);
            // The failed step is n1's second route, first step: unmeasured, with the failure.
            const NrNsftTxStepReport& failed = outcome.cases.front().txReport.at(1).stepReports[0];
            EXPECT_EQ(failed.txPowerDbm, 999.0);
            EXPECT_NE(std::string(failed.errorInfo).find("Sync failed before uplink"),
                      std::string::npos)
                << failed.errorInfo;
        } else {
            ExpectTruth(outcome, 0.02);
        }
    }
}

// A step that throws, in the first pass or inside a retry, leaves this DUT in none of the sync
// phases the other DUTs on the instrument wait in, and ready.
TEST_F(NrTradNsftV7BenchTest, AStepThatThrowsLeavesNoSyncPhaseOpen) {
    struct Case {
        const char* what;
        unsigned int failingTransmission;
        int32_t code;  // a failed retry leaves the glitched step failing its check
        bool retried;
    };
    // The 13th transmission is the retry of the glitched step.
    const Case cases[] = {{"first pass", 3, 4008, false}, {"retry", 13, 4000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseCommon("NSFT Retry Count By Step=1\n");
        quorsim::NrNsftFaults faults;
        faults.puschGlitch = {13, 3.0, 1};
        quorsim::nsft::SetNrFaults(Id(), faults);
        quorsim::FailureSpec spec;
        spec.function = "QUOR_NRf_TxPusch_V7_r";
        spec.handle = Id();
        spec.nthCall = c.failingTransmission;
        quorsim::failures::Inject(spec);
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, c.code);
        const quorsim::SyncState sync = quorsim::instrument::Sync(Id());
        EXPECT_EQ(
            sync.entered.count({3, 5}) + sync.entered.count({3, 6}) + sync.entered.count({3, 1}),
            0u);
        EXPECT_EQ(sync.enterCount, sync.leaveCount);
        EXPECT_EQ(sync.ready, c.retried) << "ready again after the retry's phase";
    }
}

TEST_F(NrTradNsftV7BenchTest, SyncFreeTxPutsTheInstrumentDownlink600KhzAboveThePhones) {
    Phone().nr.capability.calibrationItems[kNrSyncFreeWord] = mmrf_testing::Capable(0);
    Phone().nr.capability.calibrationItems[kNrTxSfftVersionWord] = SfftWord(-76, -90, -60);
    handle_->ResetTargetInfo();
    UseCommon("Enable SyncFree Tx=1\n");
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    size_t steps = 0;
    std::vector<std::string> pusch;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "QUOR_NRf_TxPusch_V7_r") {
            pusch.push_back(e.fields);
        }
    }
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function != "VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r") {
            continue;
        }
        const BandPlan& plan = PlanOf(static_cast<uint16_t>(Field(e.fields, "band")));
        EXPECT_EQ(Field(e.fields, "dl"), static_cast<long>(plan.dlKhz + 600)) << e.fields;
        EXPECT_EQ(Field(e.fields, "syncFree"), 1);
        ASSERT_LT(steps, pusch.size());
        // The phone's own request carries the downlink it answered, unchanged.
        EXPECT_EQ(Field(pusch[steps], "form"), 2);
        EXPECT_EQ(Field(pusch[steps], "syncDl"), static_cast<long>(plan.dlKhz));
        EXPECT_EQ(Field(pusch[steps], "syncRoute"), plan.rxRoute);
        ++steps;
    }
    EXPECT_EQ(steps, 12u);
}

// Sync-free Rx: the sensitivity search runs first over every case, on the instrument's tone
// 600 kHz above the downlink, then the RSSI steps (no BER without a sync); the search reads each
// receiver's sensitivity truth (given at 52 RBs) at the channel's RBs and the SNR of the tone.
TEST_F(NrTradNsftV7BenchTest, SyncFreeRxSearchesEachReceiversSensitivity) {
    UseSyncFreeRxPhone();
    struct Case {
        const char* lines;  // common lines
        std::optional<uint32_t> status;
        uint32_t result;
        int32_t code;
    };
    const Case cases[] = {
        {"", std::nullopt, 0, 0},
        {"", 2, 0, 0},  // a status other than 1 passes with its values
        // The FDD bands' main receivers (at 106 RBs) are less sensitive than -97 dBm, n78's (at
        // 51 RBs) is not; every diversity receiver is within -90 dBm.
        {"MAX Sensitivity Level (dBm)=-97\nDRX MAX Sensitivity Level (dBm)=-90\n", std::nullopt, 1,
         4000},
        {"", 1, 1, 4013},
        // Below the least downlink power the phone can search at.
        {"SFFT RX Downlink Sensitivity Power (dBm)=-101\n", std::nullopt, 1, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + std::to_string(c.status.value_or(0)));
        Outcome outcome;
        if (!RunSyncFreeRx(c.lines, c.status, c.result, c.code, outcome)) {
            continue;
        }
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "VANTIX_NR_NSFT_RxInitialize_r" && Field(e.fields, "snr") == 1) {
                const BandPlan& plan = PlanOf(static_cast<uint16_t>(Field(e.fields, "band")));
                EXPECT_EQ(Field(e.fields, "dl"), static_cast<long>(plan.dlKhz + 600));
            }
            // The request names its downlink by the RBs of 20 MHz at the case's spacing.
            if (e.function == "QUOR_NRf_StartSensRxEx_V7_r") {
                const BandPlan& plan = PlanOf(static_cast<uint16_t>(Field(e.fields, "band")));
                EXPECT_EQ(Field(e.fields, "rbs"), static_cast<long>(plan.channelRbs));
            }
        }
        EXPECT_EQ(Sent("QUOR_NRf_StartSensRxEx_V7_r"), 3u);
        for (const NrNsftTestCase& n : outcome.cases) {
            SCOPED_TRACE(n.bandNo);
            const double atChannel = 10.0 * std::log10(PlanOf(n.bandNo).channelRbs / 52.0);
            ASSERT_EQ(n.rxReport.size(), 1u);
            const std::vector<NrNsftRxStepReport>& steps = n.rxReport.front().stepReports;
            ASSERT_EQ(steps.size(), 2u) << "the search, then the RSSI step";
            EXPECT_EQ(steps[0].kpiType, kNrRxSnr);
            EXPECT_NEAR(steps[0].sensitivityMain, kSensitivityDbm[0] + atChannel, 1.0 / 64);
            EXPECT_NEAR(steps[0].sensitivityDiv, kSensitivityDbm[1] + atChannel, 1.0 / 64);
            EXPECT_EQ(steps[0].snrMain, std::lround(kSfftRxDbm - kSensitivityDbm[0] - atChannel));
            EXPECT_EQ(steps[1].kpiType, kNrRxRssi);
            EXPECT_NEAR(steps[1].rssiMain, kRssiDbm - kRxLossDb[0], 0.02);
        }
    }
}

// A desense level the requests' 1/256 dBm field cannot hold is refused with the case's key
// before anything is sent, instead of reaching the phone as another level.
TEST_F(NrTradNsftV7BenchTest, ASearchLevelPastItsFieldIsRefusedWithTheCasesKey) {
    struct Case {
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {"Desense Sensitivity Power=128",
         "Section:[NR NSFT Test Case_1], Keyword:Desense Sensitivity Power, value:128"},
        {"Desense Sensitivity Power=-200",
         "Section:[NR NSFT Test Case_1], Keyword:Desense Sensitivity Power, value:-200"},
        {"Desense RSSI Power=1e300",
         "Section:[NR NSFT Test Case_1], Keyword:Desense RSSI Power, value:1e300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UseSyncFreeRxPhone();
        extraCfg_ = std::string("[NR NSFT Test Case_1]\n") + c.line + "\n";
        Outcome outcome;
        UseCommon("Enable SyncFree Rx=1\nSFFT RX Downlink Sensitivity Power (dBm)=-85\n");
        quorsim::journal::Clear();
        CNrTradNsftV7Class test(Handle(), static_cast<uint32_t>(Id()));
        EXPECT_EQ(test.Run(), 1u);
        EXPECT_EQ(test.ErrorStatus().GetCode(), 1002);
        EXPECT_STREQ(test.ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
        EXPECT_EQ(Sent("QUOR_NRf_StartSensRxEx_V7_r"), 0u);
    }
    // The field's last whole level still searches.
    extraCfg_ = "[NR NSFT Test Case_1]\nDesense Sensitivity Power=127\n";
    UseCommon("Enable SyncFree Rx=1\nSFFT RX Downlink Sensitivity Power (dBm)=-85\n");
    CNrTradNsftV7Class test(Handle(), static_cast<uint32_t>(Id()));
    EXPECT_EQ(test.Run(), 0u) << test.ErrorStatus().GetStatusText();
}

// An enabled direction whose measurement bandwidth key holds no number would run none of its
// steps and pass; it is refused naming the key and its text before anything is sent. A
// direction that is not enabled keeps its key unread; a direction listing only bandwidths no
// case has runs no step of it and passes; a bandwidth of 0 is read, not refused.
TEST_F(NrTradNsftV7BenchTest, AnEnabledDirectionWithNoMeasurementBandwidthIsRefused) {
    struct Case {
        const char* what;
        const char* tx;
        const char* rx;
        bool txOn;
        const char* detail;  // nullptr: the run measures and passes
        int code = 1002;
    };
    const Case cases[] = {
        {"Tx empty", "", "20", true,
         "Section:[NR NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:"},
        {"Tx nan", "nan", "20", true,
         "Section:[NR NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:nan"},
        {"Rx empty", "20", "", true,
         "Section:[NR NSFT Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:"},
        {"Rx inf", "20", "inf", true,
         "Section:[NR NSFT Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:inf"},
        // The file reads the "-" of "-inf" as 0, but no number is written: refused.
        {"Tx -inf", "-inf", "20", true,
         "Section:[NR NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:-inf"},
        {"Rx -inf", "20", "-inf", true,
         "Section:[NR NSFT Common Settings], Keyword:RX Measurement Bandwidth(MHz), value:-inf"},
        {"Tx a lone sign after a bandwidth", "20, -", "20", true,
         "Section:[NR NSFT Common Settings], Keyword:TX Measurement Bandwidth(MHz), value:20, -"},
        // 0 is taken as written; the instrument cannot preset a channel of 0 MHz, and the run
        // ends there before anything is sent.
        {"Tx 0", "0", "20", true, "VANTIX_NR_TRAD_NSFT_PreSetting_r", 5009},
        {"Tx not enabled, its key empty", "", "20", false, nullptr},
        // "x7" lists 7 MHz, a bandwidth none of the cases has: no Tx step, as for any listed
        // bandwidth without a case.
        {"Tx a bandwidth no case has", "x7", "20", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handle_->StartConfig().SetFlag(START_FLAG_NR_NSFT_TX, c.txOn ? 1 : 0);
        bandwidths_ = std::string("TX Measurement Bandwidth(MHz)=") + c.tx +
                      "\nRX Measurement Bandwidth(MHz)=" + c.rx + "\n";
        UseCommon("");
        quorsim::journal::Clear();
        CNrTradNsftV7Class test(Handle(), static_cast<uint32_t>(Id()));
        if (c.detail == nullptr) {
            EXPECT_EQ(test.Run(), 0u) << test.ErrorStatus().GetStatusText();
            EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
            EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 6u);
            continue;
        }
        EXPECT_EQ(test.Run(), 1u);
        EXPECT_EQ(test.ErrorStatus().GetCode(), c.code);
        EXPECT_STREQ(test.ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u);
        EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 0u);
    }
}

// A phone whose sync-free Rx version announces the four-tone search (from 2; tone reports from
// 3) searches with it: one tone 600 kHz above the carrier, or at 20 MHz the four tones at
// -7.5, -2.58, +2.58 and +7.5 MHz around the carrier the instrument sends unshifted. Each tone's
// SNR is the level at the antenna over the receiver's truth; the sensitivity is the configured
// level less it.
TEST_F(NrTradNsftV7BenchTest, FourToneSearchReadsEachReceiversSensitivityTruth) {
    struct Case {
        const char* what;
        int version;
        int tones;
        double trueDb, compensatedDb;
        const char* common = "";
        std::optional<uint32_t> status = std::nullopt;
        uint32_t result = 0;
        int32_t code = 0;
        double rxMissDb = 0.0;  // what the Rx compensation alone misses of the cable
        // On car kits, each path moves by what its own car kit's compensation misses.
        bool carkits = false;
        std::map<std::pair<uint16_t, int>, double> carkitMissDb = {};
    };
    const Case cases[] = {
        {"four tones", 2, 4, 4.0, 4.0},
        {"one tone", 2, 1, 4.0, 4.0},
        {"four tones with reports, 7 dB cable compensated", 3, 4, 7.0, 7.0},
        // 1.5 dB of the Rx cable uncompensated (7 dB lost, 5.5 dB compensated): the main
        // path's SNR falls and its sensitivity reads higher by that much; the diversity path,
        // which that cable does not reach, stays at its truth. The RSSI step reads 1.5 dB
        // lower too, inside a 4 dB window.
        {"four tones with reports, 7 dB Rx cable 5.5 dB compensated", 3, 4, 7.0, 7.0,
         "RSSI Delta Range (dBm)=4\n", std::nullopt, 0, 0, 1.5},
        // The FDD bands' main receivers (at 106 RBs) are less sensitive than -97 dBm.
        {"over the common limit", 3, 4, 4.0, 4.0,
         "MAX Sensitivity Level (dBm)=-97\nDRX MAX Sensitivity Level (dBm)=-90\n", std::nullopt, 1,
         4000},
        {"a failed search", 2, 4, 4.0, 4.0, "", 1, 1, 4013},
        // The same miss on n78's main car kit, whose cable loses 5 dB; last, as it switches
        // the test to car kits.
        {"four tones on car kits, n78's main car kit 1.5 dB short",
         3,
         4,
         4.0,
         4.0,
         "RSSI Delta Range (dBm)=4\n",
         std::nullopt,
         0,
         0,
         0.0,
         true,
         {{{78, 1}, 1.5}}},
    };
    // A crystal 50 ppb fast whatever its control: each tone errs by 50 ppb of its frequency.
    constexpr double kCrystalPpb = 50.0;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.offsetPpb = kCrystalPpb;
    truth.crystal.ppbPerDacStep = 0.0;
    truth.crystal.cubicPpb = 0.0;
    truth.crystal.tempC3PpbPerC3 = 0.0;
    quorsim::truth::Set(Id(), truth);
    quorsim::rf::SetNoise({0.0, 0.0, 0.1, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFourTonePhone(c.version);
        UseCables(c.trueDb, c.compensatedDb);
        for (const BandPlan& p : kPlans) {
            const double rx = c.compensatedDb - c.rxMissDb;
            quorsim::ports::SetBandLoss(SimRat::kNr, p.band, 1, quorsim::ports::kEveryCarkit,
                                        {{10000, rx}, {40000, rx}});
        }
        if (c.carkits) {
            UseCarkits(c.carkitMissDb);
        }
        Outcome outcome;
        if (!RunSyncFreeRx("Sensitivity Tone Count=" + std::to_string(c.tones) + "\n" + c.common,
                           c.status, c.result, c.code, outcome)) {
            continue;
        }
        EXPECT_TRUE(FailedItems().empty());
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
        const bool reports = c.version >= 3;
        const char* used =
            reports ? "QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r" : "QUOR_NRf_StartSensRx_V9_r";
        EXPECT_EQ(Sent(used), 3u);
        EXPECT_EQ(Sent("QUOR_NRf_StartSensRxEx_V7_r"), 0u);
        const std::vector<long> offsets =
            c.tones == 4 ? std::vector<long>{-7500, -2580, 2580, 7500} : std::vector<long>{600};
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            const BandPlan* plan = nullptr;
            if (e.function == used ||
                (e.function == "VANTIX_NR_NSFT_RxInitialize_r" && Field(e.fields, "snr") == 1)) {
                plan = &PlanOf(static_cast<uint16_t>(Field(e.fields, "band")));
            }
            if (plan == nullptr) {
                continue;
            }
            if (e.function == used) {
                EXPECT_EQ(Field(e.fields, "dl"), static_cast<long>(plan->dlKhz));
                EXPECT_EQ(Field(e.fields, "rbs"), static_cast<long>(plan->channelRbs));
                EXPECT_EQ(Field(e.fields, "tones"), c.tones);
                for (size_t t = 0; t < 4; ++t) {
                    EXPECT_EQ(Field(e.fields, "offset" + std::to_string(t)),
                              t < offsets.size() ? offsets[t] : 0);
                }
            } else {
                EXPECT_EQ(Field(e.fields, "dl"),
                          static_cast<long>(plan->dlKhz + (c.tones == 4 ? 0 : 600)));
            }
        }
        for (const NrNsftTestCase& n : outcome.cases) {
            SCOPED_TRACE(n.bandNo);
            const double atChannel = 10.0 * std::log10(PlanOf(n.bandNo).channelRbs / 52.0);
            ASSERT_EQ(n.rxReport.size(), 1u);
            const NrNsftRxStepReport& search = n.rxReport.front().stepReports.at(0);
            EXPECT_EQ(search.kpiType, kNrRxSnr);
            const double sensitivity[2] = {search.sensitivityMain, search.sensitivityDiv};
            const uint16_t snr[2] = {search.snrMain, search.snrDiv};
            const double rssi[2] = {search.rssiMain, search.rssiDiv};
            for (int path = 0; path < 2; ++path) {
                const double truth = kSensitivityDbm[path] + atChannel;
                const double miss = c.carkits   ? CarkitMissDb(n.bandNo, path + 1)
                                    : path == 0 ? trueLinkDb_ + c.rxMissDb
                                                : 0.0;
                // The tones' noise averages over the count; one reading is within 0.5 dB.
                EXPECT_NEAR(sensitivity[path], truth + miss, 0.5) << path;
                EXPECT_NEAR(snr[path], kSfftRxDbm - miss - truth, 1.0) << path;
                if (reports) {
                    EXPECT_NEAR(rssi[path], kSfftRxDbm - miss - kRxLossDb[path], 0.5) << path;
                    for (int t = 0; t < c.tones; ++t) {
                        const double toneMhz = (PlanOf(n.bandNo).dlKhz + offsets[t]) / 1000.0;
                        EXPECT_NEAR(search.toneFreqError[2 * t + path],
                                    kCrystalPpb * toneMhz / 1000.0, 1.0)
                            << t;
                    }
                } else {
                    EXPECT_EQ(search.toneFreqError, (std::array<int32_t, 8>{}));
                }
            }
        }
    }
}

// What the configuration refuses before anything is sent, and what it switches off with its
// remedy line and then runs without.
TEST_F(NrTradNsftV7BenchTest, ConfigurationRefusesOrSwitchesOffWhatThePhoneCannot) {
    struct Case {
        const char* what;
        std::string common;
        std::string extraCase;
        uint32_t result;
        int32_t code;
        const char* detailOrLine;  // the refusal's detail, or the remedy line of a run
    };
    const Case cases[] = {
        {"a band without routes", "", "[NR NSFT Test Case_4]\nBAND Indicator=n41\n", 1, 4005,
         "Band 41 not support"},
        {"sync-free Rx without the capability", "Enable SyncFree Rx=1\n", "", 0, 0,
         "[Remedy] 'Enable SyncFree Rx' will be disabled. DUT doesn't support sync free test."},
        {"update Rx without the capability", "Enable Update Rx Config=1\n", "", 0, 0,
         "'Enable Update Rx Config' will be disabled. DUT not support rx config update."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        extraCfg_ = c.extraCase;
        UseCommon(c.common);
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        CNrTradNsftV7Class test(Handle(), static_cast<uint32_t>(Id()));
        EXPECT_EQ(test.Run(), c.result);
        if (c.result != 0) {
            EXPECT_EQ(test.ErrorStatus().GetCode(), c.code);
            EXPECT_NE(std::string(test.ErrorStatus().GetDetail()).find(c.detailOrLine),
                      std::string::npos)
                << test.ErrorStatus().GetDetail();
            EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 0u) << "refused before anything is sent";
            continue;
        }
        EXPECT_EQ(mmrf_testing::LinesWith(c.detailOrLine), 1u);
        // The synchronised Rx test with its BER steps ran, no sensitivity search.
        EXPECT_EQ(Sent("QUOR_NRf_StartSensRxEx_V7_r") + Sent("QUOR_NRf_StartSensRx_V7_r"), 0u);
        EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 6u);
        EXPECT_FALSE(test.IsSyncFreeRx());
    }
}

// The instrument fetch's own failure (-1, no last error) is the step's 5002; a report that never
// counts enough blocks ends its step with 4012 after ten reads.
TEST_F(NrTradNsftV7BenchTest, AFailedFetchOrAReportThatNeverCompletesFailsItsStep) {
    {
        quorsim::NrNsftInstrumentFaults faults;
        faults.fetchFailsWithoutRecord = true;
        quorsim::nsft::SetNrInstrumentFaults(Id(), faults);
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 5002);
        quorsim::nsft::SetNrInstrumentFaults(Id(), {});
    }
    {
        quorsim::NrNsftFaults faults;
        faults.mixRxCountsStuck = true;
        const Outcome outcome = RunWith(faults);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4012);
        // The first BER step reads ten times, then gives up.
        EXPECT_GE(Sent("QUOR_NRf_GetMixRxReport_V7_r"), 10u);
        EXPECT_EQ(mmrf_testing::LinesWith("Try to get DUT RX report too many times(10)"), 1u);
    }
}

// A sensitivity search the phone refuses fails its step with 4013 after a line that names the
// command sent, in that command's own words.
TEST_F(NrTradNsftV7BenchTest, ARefusedSensitivitySearchIsLoggedByTheCommandSent) {
    struct Case {
        const char* what;
        uint32_t fourToneVersion;  // 0: the one-tone search
        const char* command;
        const char* line;
    };
    const Case cases[] = {
        {"one tone", 0, "QUOR_NRf_StartSensRxEx_V7_r",
         "QUORCalibrationLibrary::CNrTradNsftV7Class::DutRxSensTestByStep() "
         "g_quorApi->API_QUOR_NRf_StartSensRxEx_V7_r(1) "},
        {"four tones", 3, "QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r",
         "QUORCalibrationLibrary::CNrTradNsftV7Class::DutRxSens4ToneTestByStep() "
         "QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r(1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSensitivitySearch(c.fourToneVersion);
        mmrf_testing::g_lines.clear();
        quorsim::FailureSpec refusal;
        refusal.function = c.command;
        refusal.handle = Id();
        refusal.result = 1;
        quorsim::failures::Inject(refusal);
        const Outcome outcome = RunTest();
        quorsim::failures::Clear();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4013);
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
    }
}

// Update-Rx mode on a phone that can: a case's later step updates the running Rx test instead
// of a new sync, and reads the same truth.
TEST_F(NrTradNsftV7BenchTest, UpdateRxModeUpdatesTheRunningTestForACasesLaterSteps) {
    constexpr size_t kNrRxAntMaskUpdateWord = 12;
    Phone().nr.capability.calibrationItems[kNrRxAntMaskUpdateWord] = mmrf_testing::Capable(0);
    handle_->ResetTargetInfo();
    UseCommon("Enable Update Rx Config=1\n");
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    EXPECT_TRUE(FailedItems().empty());
    ExpectTruth(outcome, 0.02);
    // One sync per case, its second step an update of route and paths.
    EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 3u);
    EXPECT_EQ(Sent("QUOR_NRf_TrxCfgUpdateCfg_r"), 3u);
    EXPECT_EQ(Sent("VANTIX_NR_NSFT_RxInitialize_r"), 3u);
    // Before its Rx steps each case configures the broadcast Rx loss of its band for every car
    // kit the bench can wire, 0 to 13, so that whichever the routes use is compensated.
    std::vector<std::string> broadcast;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_NR_ConfigMultiRxCableLoss_r") {
            broadcast.push_back(e.fields);
        }
    }
    const std::string everyCarkit = "rxCount=14 rxCarkits=0,1,2,3,4,5,6,7,8,9,10,11,12,13";
    std::vector<std::string> expected;
    for (const uint16_t band : {1, 3, 78}) {
        expected.push_back("band=" + std::to_string(band) + " " + everyCarkit);
    }
    std::sort(broadcast.begin(), broadcast.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(broadcast, expected);
}

TEST_F(NrTradNsftV7BenchTest, AReportClaimingMoreThanTenSamplesAveragesTheTenItHolds) {
    quorsim::NrNsftFaults faults;
    faults.mixRxReportCount = 20;
    quorsim::nsft::SetNrFaults(Id(), faults);
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    ExpectTruth(outcome, 0.02);
}

TEST_F(NrTradNsftV7BenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    struct Case {
        const char* what;
        bool syncFreeRx;
        std::vector<const char*> mustInclude;
        uint32_t fourToneVersion = 0;  // 0: the one-tone search
        bool multiPort = false;
    };
    const Case cases[] = {
        {"traditional",
         false,
         {"QUOR_NRf_GetPuschTxDLFreq_V7_r", "QUOR_NRf_TxPusch_V7_r",
          "VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r", "VANTIX_NR_TRAD_NSFT_FetchTxResult_r",
          "QUOR_NRf_StartMixRx_V7_r", "QUOR_NRf_GetMixRxReport_V7_r",
          "VANTIX_NR_NSFT_RxInitialize_r", "VANTIX_NR_TRAD_NSFT_StartRxTest_r",
          "QUOR_NRf_TestStop_V7_r"}},
        {"sync-free Rx", true, {"QUOR_NRf_StartSensRxEx_V7_r", "VANTIX_NR_NSFT_ChangeCellPower_r"}},
        {"four tones", true, {"QUOR_NRf_StartSensRx_V9_WithFoeAndRssi_r"}, 3},
        {"multi-port",
         false,
         {"VANTIX_NR_OpenRxPort_r", "VANTIX_NR_CloseRxPort_r", "VANTIX_NR_ConfigMultiRxCableLoss_r",
          "VANTIX_NR_GetRfPort_r"},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fourToneVersion != 0 || c.syncFreeRx) {
            UseSensitivitySearch(c.fourToneVersion);
        } else if (c.multiPort) {
            UseCommon("");
            UseCarkits();
        }
        quorsim::journal::Clear();
        ASSERT_EQ(RunTest().result, 0u);
        // The driver's phase marks, unlock and wait are cleanup whose failure is only logged.
        const auto calls = testing_support::DistinctJournalCalls(
            Id(), {"VANTIX_Common_IsCarkitMode_r", "VANTIX_Common_MarkSyncPhase_r",
                   "VANTIX_Instrument_UNLOCK_r", "VANTIX_Common_WaitOtherDuts_r"});
        for (const char* call : c.mustInclude) {
            EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            const Outcome outcome = RunTest();
            EXPECT_EQ(outcome.result, 1u);
            EXPECT_NE(outcome.code, 0);
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

// Multi-port: the Tx test opens the sync route's main car kit port for each Tx route; the Rx
// test opens both paths' car kit ports together (broadcast) or each path's port in turn, the
// main one first, and closes them again. What each path hears comes through its own car kit's
// cable (3, 5 and 6 dB plus 0.5 dB a band) and the instrument's table for that car kit.
TEST_F(NrTradNsftV7BenchTest, MultiPortRunReadsEachPathThroughItsOwnCarkitsCable) {
    struct Case {
        const char* what;
        const char* common;
        quorsim::NoiseSigma noise;
        std::map<std::pair<uint16_t, int>, double> missDb;
        double tolerance;
    };
    const char* const kSinglePort = "Disable RX Port Broadcast=1\n";
    const Case cases[] = {
        {"compensated car kits", "", {}, {}, 0.02},
        {"noise averaged", "", {0.15, 0.0, 0.15, 0.0}, {}, 0.6},
        // n1's diversity table 1 dB over its cable: only that path reads higher.
        {"n1's diversity car kit over-compensated", "", {}, {{{1, 2}, -1.0}}, 0.02},
        {"each path on its own port", kSinglePort, {}, {}, 0.02},
        {"each path on its own port, n3's main car kit short",
         kSinglePort,
         {},
         {{{3, 1}, 0.5}},
         0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quorsim::rf::SetNoise(c.noise);
        UseCommon(c.common);
        UseCarkits(c.missDb);
        handle_->RegisterCarkitSwitchHandler(nullptr, &KeepRxSwitch);
        g_rxSwitches.clear();
        quorsim::journal::Clear();
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 0u) << outcome.code;
        // The handler routes each opened car kit to its port: the sync route's main car kit
        // for every Tx route, then each Rx route's main and diversity car kits.
        EXPECT_EQ(g_rxSwitches, (std::vector<std::string>{"5/1/45", "5/1/45", "8/1/48", "8/1/48",
                                                          "2/1/42", "2/1/42", "5/1/45", "6/2/46",
                                                          "8/1/48", "9/2/49", "2/1/42", "3/2/43"}));
        EXPECT_TRUE(FailedItems().empty());
        ExpectCarkitTruth(outcome, c.tolerance);
        EXPECT_EQ(MeasuredBands(), (std::vector<long>{1, 3, 78}));
        // n1's car kits 4-6, n3's 7-9, n78's 1-3; Rx ports 40 + car kit.
        const bool broadcast = std::string(c.common).empty();
        std::vector<std::string> opened = {"45", "45", "48", "48", "42", "42"};
        const std::vector<std::vector<std::string>> rxPorts = {
            {"45", "46"}, {"48", "49"}, {"42", "43"}};
        for (const std::vector<std::string>& ports : rxPorts) {
            if (broadcast) {
                opened.push_back(ports[0] + "," + ports[1]);
            } else {
                opened.insert(opened.end(), ports.begin(), ports.end());
            }
        }
        EXPECT_EQ(PortLists("VANTIX_NR_OpenRxPort_r"), opened);
        EXPECT_EQ(PortLists("VANTIX_NR_CloseRxPort_r"), opened);
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 12u);
        EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), broadcast ? 6u : 12u);
    }
}

// A bypassed car kit is left out of the multi-port run. n1's Tx car kit 4 takes its Tx routes
// with it; without n1's diversity car kit 6 its Rx route is measured on the main path alone;
// without its main car kit 5 the Tx routes sync through the diversity car kit's port and the Rx
// route is measured on the diversity path alone.
TEST_F(NrTradNsftV7BenchTest, ABypassedCarkitIsLeftOutOfTheMultiPortRun) {
    struct Case {
        const char* bypassed;
        std::vector<long> txBands;
        const char* n1SyncPort;  // opened for each of n1's Tx routes; none when they are skipped
        uint8_t n1RxMask;
    };
    const Case cases[] = {{"4,6", {3, 78}, nullptr, 1}, {"5", {1, 3, 78}, "46", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bypassed);
        extraCfg_ = std::string("[Bypass Setting]\nBypassCarkitNumber=") + c.bypassed + "\n";
        UseCommon("");
        UseCarkits();
        quorsim::journal::Clear();
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 0u) << outcome.code;
        EXPECT_TRUE(FailedItems().empty());
        EXPECT_EQ(MeasuredBands(), c.txBands);
        EXPECT_EQ(Sent("QUOR_NRf_TxPusch_V7_r"), 4u * c.txBands.size());
        const std::vector<std::string> opened = PortLists("VANTIX_NR_OpenRxPort_r");
        ASSERT_FALSE(opened.empty());
        if (c.n1SyncPort != nullptr) {
            EXPECT_EQ(opened[0], c.n1SyncPort);
            EXPECT_EQ(opened[1], c.n1SyncPort);
        }
        // n1's Rx route opens only the path left.
        EXPECT_EQ(opened.at(opened.size() - 3), c.n1RxMask == 1 ? "45" : "46");
        ASSERT_EQ(outcome.cases.size(), 3u);
        const NrNsftTestCase& n1 = outcome.cases.front();
        ASSERT_EQ(n1.bandNo, 1);
        EXPECT_EQ(n1.txReport.size(), c.n1SyncPort != nullptr ? 2u : 0u);
        ASSERT_EQ(n1.rxReport.size(), 1u);
        for (const NrNsftRxStepReport& step : n1.rxReport.front().stepReports) {
            EXPECT_EQ(step.pathMask, c.n1RxMask);
            if (step.kpiType == kNrRxRssi) {
                EXPECT_NEAR(c.n1RxMask == 1 ? step.rssiMain : step.rssiDiv,
                            kRssiDbm - kRxLossDb[c.n1RxMask - 1], 0.02);
            }
        }
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
    }
}

// Update-Rx mode on car kits: a route's close keeps its own ports open and closes every other
// car kit's (all 14 wired here). The next route closes those kept ports before it opens its own
// (open beside them they would add the downlink through the other car kits' cables to what its
// paths hear), and the ports the last route kept are closed when the Rx test ends.
TEST_F(NrTradNsftV7BenchTest, UpdateRxOnCarkitsKeepsARoutesPortsOnlyUntilTheRxTestEnds) {
    constexpr size_t kNrRxAntMaskUpdateWord = 12;
    Phone().nr.capability.calibrationItems[kNrRxAntMaskUpdateWord] = mmrf_testing::Capable(0);
    UseCommon("Enable Update Rx Config=1\n");
    UseCarkits();
    for (size_t i = 0; i < std::size(kPlans); ++i) {
        for (uint8_t carkit = 0; carkit < 14; ++carkit) {
            if (carkit != CarkitOf(i, 1) && carkit != CarkitOf(i, 2)) {
                quorsim::ports::SetPort(SimRat::kNr, kPlans[i].band, carkit, 1, PortOf(carkit, 1));
            }
        }
    }
    const Outcome outcome = RunTest();
    EXPECT_EQ(outcome.result, 0u) << outcome.code;
    EXPECT_TRUE(FailedItems().empty());
    ExpectCarkitTruth(outcome, 0.02);
    EXPECT_EQ(Sent("QUOR_NRf_StartMixRx_V7_r"), 3u) << "one start per case, then an update";
    EXPECT_EQ(Sent("QUOR_NRf_TrxCfgUpdateCfg_r"), 3u);
    // Every car kit's port but the route's own two, the route's before the next route opens,
    // n78's at the end.
    const auto others = [](int kept) {
        std::string list;
        for (int carkit = 0; carkit < 14; ++carkit) {
            if (carkit != kept && carkit != kept + 1) {
                list += (list.empty() ? "" : ",") + std::to_string(40 + carkit);
            }
        }
        return list;
    };
    EXPECT_EQ(PortLists("VANTIX_NR_CloseRxPort_r"),
              (std::vector<std::string>{"45", "45", "48", "48", "42", "42", others(5), "45,46",
                                        others(8), "48,49", others(2), "42,43"}));
    EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
}

// The bench makes the multi-port run fail: n3's diversity car kit table 4 dB short of its
// cable fails exactly that path's RSSI row; a route whose phone names no diversity car kit
// opens only its main port, and its diversity path, which hears nothing, fails its own row.
// Every other reading is at the truth.
TEST_F(NrTradNsftV7BenchTest, ACarkitTheBenchGetsWrongFailsOnlyItsPathsRows) {
    {
        SCOPED_TRACE("n3's diversity car kit 4 dB short");
        UseCarkits({{{3, 2}, 4.0}});
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4000);
        EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"DRxRSSI", 1}}));
        ExpectCarkitTruth(outcome, 0.02);
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
    }
    {
        SCOPED_TRACE("n1 without a diversity car kit");
        UseCarkits();
        Phone().carkits.nrRx.at(1).carkit2 = 0xFF;
        handle_->ResetTargetInfo();
        quorsim::journal::Clear();
        const Outcome outcome = RunTest();
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4000);
        EXPECT_EQ(PortLists("VANTIX_NR_OpenRxPort_r").at(6), "45");
        EXPECT_EQ(FailedItems(), (std::map<std::string, int>{{"DRxRSSI", 1}}));
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
    }
}

// However the multi-port run ends, no car kit port stays open on the instrument.
TEST_F(NrTradNsftV7BenchTest, MultiPortRunClosesItsPortsHoweverItEnds) {
    struct Case {
        const char* what;
        const char* function;
        unsigned int nthCall;
        int32_t code;
    };
    const Case cases[] = {
        {"a Tx step's sync fails", "QUOR_NRf_TxPusch_V7_r", 3, 4008},
        {"the Tx port's cable loss refused after the open", "VANTIX_NR_ConfigMultiRxCableLoss_r", 2,
         0},
        {"an Rx step's start fails", "QUOR_NRf_StartMixRx_V7_r", 2, 4009},
        {"an Rx report fails", "QUOR_NRf_GetMixRxReport_V7_r", 5, 4011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseCarkits();
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.handle = Id();
        spec.nthCall = c.nthCall;
        quorsim::failures::Inject(spec);
        const Outcome outcome = RunTest();
        quorsim::failures::Clear();
        EXPECT_EQ(outcome.result, 1u);
        if (c.code != 0) {
            EXPECT_EQ(outcome.code, c.code);
        } else {
            EXPECT_NE(outcome.code, 0);
        }
        EXPECT_GT(Sent("VANTIX_NR_OpenRxPort_r"), 0u);
        EXPECT_TRUE(quorsim::nsft::NrRxPortsOpen(Id()).empty());
        const quorsim::SyncState sync = quorsim::instrument::Sync(Id());
        EXPECT_EQ(sync.enterCount, sync.leaveCount);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
