#pragma once
// The bench the LTE traditional NSFT V7 tests share: the Elva bench phone with band 1's Tx
// routes 3 and 5 (PA gains off by +0.3 and -0.2 dB, two steps at 10 and 23 dBm) and its Rx
// route 20, the link's cables per direction, the car-kit station, and the journal helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "handle_view/target_information.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "quorsim/nsft.h"
#include "support/carkit_switch_recorder.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_v7_bench {

inline constexpr uint16_t kRoute3 = 3, kRoute5 = 5;
inline constexpr double kStepDbm[] = {10.0, 23.0};
inline constexpr double kMaxDbm = 23.0;
inline constexpr uint16_t kUl = 19500, kDl = 21400;  // band 1: 1950 and 2140 MHz
inline constexpr char kPusch[] = "QUOR_ERf_TxPusch_V5_r";
inline constexpr char kSfftPusch[] = "QUOR_ERf_TxSfftPusch_V7_r";
inline constexpr char kUpdate[] = "QUOR_ERf_TxCfgUpdate_r";
inline constexpr char kStop[] = "QUOR_ERf_StopTestMode_r";
inline constexpr char kConfigTx[] = "VANTIX_LTE_NSFT_ConfigTxMeasure_r";

struct BandRow {
    uint8_t index;
    uint16_t band;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
};
inline const BandRow kBand1[] = {{0, 1, 1920000, 1980000, 2110000, 2170000}};

struct BenchCase {
    const char* what;
    lte_nsft_bench::Link link;
    double noiseDb;
    double withinDb;
};
inline const BenchCase kBenches[] = {
    {"matched cables", {}, 0.0, 0.01},
    {"lossy compensated cables", {{6.0, 5.7}, {2.5, 2.5}, {1.5, 1.5}}, 0.0, 0.01},
    {"noise", {}, 0.15, 0.75},
};

inline std::string Cfg(const std::string& common = "", const std::string& caseKeys = "") {
    return "[LTE NSFT Common Settings]\n"
           "Enable Query Adjusted Tx Power Info From Target=0\n"
           "TX Measurement Bandwidth(MHz)=10\n" +
           common +
           "[LTE NSFT Test Case_1]\n"
           "BAND Indicator=BAND1\n"
           "Uplink Frequency(100Khz)=19500\n"
           "Downlink Frequency(100Khz)=21400\n"
           "Uplink Bandwidth(MHz)=10\n"
           "Uplink Power(dBm)=10,23\n"
           "Uplink MCS=0,0\n"
           "RB Length=12,12\n"
           "TX Power Delta High Range (dBm)=1,1\n"
           "TX Power Delta Low Range (dBm)=1,1\n"
           "EVM Test Bit Map=0,0\nACLR Test Bit Map=0,0\nSEM Test Bit Map=0,0\n"
           "Flatness Test Bit Map=0,0\nGain Error Test Bit Map=0,0\n"
           "Phase Error Test Bit Map=0,0\n" +
           caseKeys;
}

// The bytes of a record the phone received, from its journal entry's "bytes=" hex.
inline std::vector<uint8_t> BytesOf(const std::string& fields) {
    std::vector<uint8_t> bytes;
    const size_t at = fields.find("bytes=");
    for (size_t i = at + 6; at != std::string::npos && i + 1 < fields.size() &&
                            std::isxdigit(static_cast<unsigned char>(fields[i])) != 0;
         i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(fields.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline unsigned FieldOf(const std::string& fields, const std::string& name) {
    const std::string wanted = name + "=";
    size_t at = fields.rfind(wanted, 0) == 0 ? 0 : fields.find(" " + wanted);
    if (at == std::string::npos) {
        return 9999u;
    }
    at += fields[at] == ' ' ? 1 : 0;
    return static_cast<unsigned>(std::stoul(fields.substr(at + wanted.size())));
}

inline unsigned U16At(const std::vector<uint8_t>& b, size_t at) {
    return b.size() > at + 1 ? b[at] | (b[at + 1] << 8) : 9999u;
}

using testing_support::g_rxSwitches;
using testing_support::KeepRxSwitch;

class LteTradNsftV7BenchTest : public target_testing::DynamicPhoneTest {
  protected:
    LteTradNsftV7BenchTest() : DynamicPhoneTest(27) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            quorsim::dynamic::Rows& paths = profile.lists[0][1];
            paths.clear();
            for (uint16_t route : {kRoute3, kRoute5}) {
                MMTST_VERIFY_IDX_INFO_V9_T row{};
                row.verifyIndex = route;
                row.band = 1;
                row.fe = route == kRoute3 ? 1 : 2;
                row.feLayoutGroup = 1;
                row.rfRoute = 0x300u + route;
                row.startFrequency = 1920000;
                row.endFrequency = 1980000;
                row.defaultPath = 1;
                quorsim::dynamic::Append(&paths, row);
            }
        });
        // The AFC DAC the driver reads before the test: 4096.
        quorsim::PhoneProfile phone = quorsim::phone::Profile(Id());
        phone.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {8, 1};
        quorsim::phone::SetProfile(Id(), phone);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_L1_AFCDATA_LID", 1,
                                                   {0x00, 0x10, 0, 0, 0x10, 0, 0, 0}));
        handle_->ResetTargetInfo();
        SetGainErrors({{kRoute3, 0.3}, {kRoute5, -0.2}});
        UseBench(kBenches[0]);
        UseCfg(Cfg());
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 0);
        // The instrument connected: the sync phases need it.
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        DynamicPhoneTest::TearDown();
    }
    void Fresh() {
        TearDown();
        SetUp();
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    void UseBench(const BenchCase& bench) {
        bench_ = bench;
        lte_nsft_bench::SetLink(Id(), bench.link, kBand1);
        quorsim::rf::SetNoise({bench.noiseDb, 0.0, 0.0, 0.0});
    }
    // Each route flat over band 1 with its PA gain `error` dB above the nominal one.
    void SetGainErrors(const std::map<uint16_t, double>& errors) {
        errors_ = errors;
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        for (const auto& [route, error] : errors) {
            quorsim::MmrfTxRouteTruth tx;
            tx.band = 1;
            tx.lowKhz = 1920000;
            tx.highKhz = 1980000;
            for (double& gain : tx.paGainDb) {
                gain = tx.nominalPaGainDb + error;
            }
            tx.gainSlopeDbPerMHz = 0.0;
            tx.saturationDbm = 45.0;
            tx.rippleDb = 0.0;
            truth.mmrf.tx[{0, route}] = tx;
        }
        quorsim::truth::Set(Id(), truth);
    }
    // What the instrument should read of step `k` on the route: min(P, Pmax) + e, less what the
    // Tx cable loses beyond its compensation.
    double Expected(uint16_t route, size_t k) const {
        const lte_nsft_bench::Cable& c = bench_.link.tx;
        return std::min(kStepDbm[k], kMaxDbm) + errors_.at(route) - (c.trueDb - c.compensatedDb);
    }
    // The car-kit station of the car-kit tests: route 3 on Tx car kit 2 (port 12), route 5 on
    // car kit 3 (port 13); the sync route 20 on RXM car kit 6 (port 26) and RXD car kit 7
    // (port 27).
    void UseCarkitStation() {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const S_CARKIT_MAP_ROUTE_ENTRY tx[] = {{kRoute3, 1, 2, 2}, {kRoute5, 1, 3, 3}};
        const S_CARKIT_MAP_ROUTE_ENTRY rx[] = {{20, 1, 6, 7}};
        profile.carkitLists[4].resize(sizeof tx);
        std::memcpy(profile.carkitLists[4].data(), tx, sizeof tx);
        profile.carkitLists[5].resize(sizeof rx);
        std::memcpy(profile.carkitLists[5].data(), rx, sizeof rx);
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::capability::SetMmrfItem(Id(), 27, (3u << 2) | 1u);
        handle_->ResetTargetInfo();
        quorsim::ports::SetCarkitMode(true);
        quorsim::ports::SetCarkitLossAlways(true);
        const struct {
            uint8_t carkit;
            int port, direction;
            double trueDb, compensatedDb;
        } cables[] = {
            {2, 12, 0, 4.0, 3.8}, {3, 13, 0, 5.0, 4.5}, {6, 26, 1, 2.0, 2.0}, {7, 27, 1, 2.0, 2.0}};
        for (const auto& k : cables) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, k.carkit, k.direction, k.port);
            quorsim::ports::SetCarkitLoss(k.direction, k.carkit, {{17000, k.compensatedDb}});
            quorsim::rf::SetTrueLoss(Id(), k.port, k.direction, {{17000, k.trueDb}});
        }
    }
    void SetCapability(size_t item, uint32_t word) {
        quorsim::capability::CapabilityProfile p = quorsim::capability::Profile(Id());
        p.lte[quorsim::capability::kLteFirstCalibrationItem + item] = word;
        quorsim::capability::SetProfile(Id(), p);
        handle_->ResetTargetInfo();
    }
    // The driver's run; the item's code when it failed (0 when it passed).
    // A run's journal and log start empty.
    static void ClearRecords() {
        quorsim::journal::Clear();
        target_testing::g_lines.clear();
    }
    int32_t Run(CLteTradNsftV7Class& test) {
        ClearRecords();
        return test.Run() == 0 ? 0 : test.ICommonInterface::ErrorStatus().GetCode();
    }
    static size_t LogLinesWith(const std::string& part) {
        return static_cast<size_t>(std::count_if(
            target_testing::g_lines.begin(), target_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    // The log's error lines, for a failure message.
    static std::string ErrorLines() {
        std::string text;
        for (const std::string& line : target_testing::g_lines) {
            if (line.find("rror") != std::string::npos) {
                text += line + "\n";
            }
        }
        return text;
    }
    int32_t Run() {
        CLteTradNsftV7Class test(handle_, id_);
        return Run(test);
    }
    void ExpectReports(CLteTradNsftV7Class& test, double withinDb) {
        const std::vector<LteNsftTestCase>& list = test.TestCaseList();
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].txRouteReports.size(), 2u);
        const uint16_t routes[] = {kRoute3, kRoute5};
        for (size_t r = 0; r < 2; ++r) {
            const LteNsftTxRouteReport& report = list[0].txRouteReports[r];
            EXPECT_EQ(report.txRoute, routes[r]);
            ASSERT_EQ(report.stepReports.size(), 2u);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_NEAR(report.stepReports[k].txPower, Expected(routes[r], k), withinDb)
                    << "route " << routes[r] << " step " << k;
                EXPECT_TRUE(report.stepReports[k].errorInfo.empty());
            }
        }
    }
    // After a passing run, each distinct call of it failed on its own (but those in `unfailed`
    // and the driver's sync mark, instrument release and barrier, which only log their
    // refusals, and the RF stop, which only logs its own) fails the run.
    void ExpectEachCallFailsTheRun(std::set<std::string> unfailed = {}) {
        const auto run = [this] { return Run(); };
        ASSERT_EQ(run(), 0) << ErrorLines();
        unfailed.insert({kStop, "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r",
                         "VANTIX_Common_WaitOtherDuts_r"});
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(Id(), unfailed);
        ASSERT_FALSE(calls.empty());
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [this] { Fresh(); };
        sweep.times = 0;
        sweep.expectFailed = [&run](const testing_support::JournalCall& call) {
            EXPECT_NE(run(), 0) << call.function;
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }
    std::vector<quorsim::JournalEntry> Entries(const std::vector<std::string>& functions) const {
        std::vector<quorsim::JournalEntry> kept;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (std::find(functions.begin(), functions.end(), e.function) != functions.end()) {
                kept.push_back(e);
            }
        }
        return kept;
    }

    testing_support::TemporaryFolder folder_;
    BenchCase bench_ = kBenches[0];
    std::map<uint16_t, double> errors_;
};

}  // namespace lte_trad_v7_bench
}  // namespace QUORCalibrationLibrary
