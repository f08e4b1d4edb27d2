#pragma once
// The LTE phone the TAS run tests measure. Band 1 (FDD) has three verify entries: Tx car kit 0
// in TAS state (0,0), and Tx car kit 1 in states (1,0) and (1,1), which differ only in the Rx
// state; band 3 (FDD) one entry on Tx car kit 4. Every entry has its Rx-main and Rx-diversity
// car kits. Each car kit has its own instrument port with a true cable loss that the
// instrument compensates by what the test configures. The phone sends the target plus the
// (band, state, car kit) Tx path error of the state it holds; each Rx path reports the level at
// its antenna plus the path gain of the held Rx state (quorsim/tas.h). The framework runs the
// stages as a run does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "nsft/tas/tas_framework.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/tas.h"
#include "support/each_call_fails.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {

using quorsim::SimRat;

struct BandRow {
    int index;  // the band's position in the instrument's LTE tables
    uint16_t band;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    double gainErrorDb;
};
inline constexpr BandRow kBands[] = {
    {0, 1, 1920000, 1980000, 2110000, 2170000, 0.0},
    {2, 3, 1710000, 1785000, 1805000, 1880000, 0.0},
};

// Car kits: Tx 0, 1 (band 1) and 4 (band 3); Rx main/diversity 2/3 (band 1) and 5/6 (band 3).
struct Wire {
    int bandIndex;
    int carkit;
    int portType;  // 0 Tx, 1 Rx main, 2 Rx diversity
    int port;
};
inline constexpr Wire kWires[] = {
    {0, 0, 0, 11}, {0, 1, 0, 12}, {0, 2, 1, 13}, {0, 3, 2, 14},
    {2, 4, 0, 15}, {2, 5, 1, 16}, {2, 6, 2, 17},
};

inline MMTST_TAS_VERIFY_INFO_T Entry(uint16_t band, uint16_t txRoute, uint16_t rxRoute,
                                     uint8_t txState, uint8_t rxState, uint8_t txKit,
                                     uint8_t rxmKit, uint8_t rxdKit) {
    MMTST_TAS_VERIFY_INFO_T e{};
    e.band = band;
    e.txVerifyIndex = txRoute;
    e.rxVerifyIndex = rxRoute;
    e.tasState[0] = txState;
    e.tasState[1] = rxState;
    e.txGroup[1] = 1;
    e.txGroup[2] = txKit;
    e.rxGroup1[1] = 1;
    e.rxGroup1[2] = rxmKit;
    e.rxGroup2[1] = 2;
    e.rxGroup2[2] = rxdKit;
    return e;
}

// The CFG text: the common section with `common` appended, case 0 on band 1 ("20,15,0" dBm on
// car kits "0,1,2") and case 1 on band 3 ("21,8" dBm on car kit 4), every case 10 MHz with an
// Rx step at -70 dBm and an RSSI window of -66..-74 dBm.
inline std::string LteCfg(const std::string& common = "", const std::string& shared = "") {
    const std::string rx =
        "Downlink Bandwidth(MHz)=10\nDownlink Power(dBm)=-70\nMax RX RSSI(dBm)=-66\n"
        "Min RX RSSI(dBm)=-74\n";
    return "[LTE TAS Common Settings]\nTX Measurement Bandwidth(MHz)=10\n"
           "RX Measurement Bandwidth(MHz)=10\n" +
           common +
           "\n[LTE TAS Test Case_0]\nBAND Indicator=BAND1\nUplink Frequency(1KHz)=1950000\n"
           "Downlink Frequency(1KHz)=2140000\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power(dBm)=20,15,0\nUplink Carkit Index=0,1,2\n"
           "Uplink Power Upper Margin(dB)=1,1,1\nUplink Power Lower Margin(dB)=1,1,1\n" +
           rx +
           "\n[LTE TAS Test Case_1]\nBAND Indicator=BAND3\nUplink Frequency(1KHz)=1747500\n"
           "Downlink Frequency(1KHz)=1842500\nUplink Bandwidth(MHz)=10\n"
           "Uplink Power(dBm)=21,8\nUplink Carkit Index=4,4\n"
           "Uplink Power Upper Margin(dB)=1,1\nUplink Power Lower Margin(dB)=1,1\n" +
           rx + "\n[ShareLibrary Settings]\n" + shared + "\n";
}

// A framework whose run records stay readable.
class ReadableTasFramework : public LteNrFr1TasFramework {
  public:
    using LteNrFr1TasFramework::LteNrFr1TasFramework;
    const TxTestcases& Tx() const { return m_txTestcases; }
    const RxTestcases& Rx() const { return m_rxTestcases; }
    const TestSettings& Settings() const { return m_testSettings; }
    TestFrameworkLogger& Logger() { return *m_logger; }
};

class TasBenchTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().tasVerify.lists[4] = {
            Entry(1, 10, 20, 0, 0, 0, 2, 3),
            Entry(1, 11, 21, 1, 0, 1, 2, 3),
            Entry(1, 11, 21, 1, 1, 1, 2, 3),
            Entry(3, 12, 22, 0, 0, 4, 5, 6),
        };
        lte_nsft_bench::SetFlatTruth(Id(), kBands);
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        UseCables(4.0, 4.0);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::journal::Clear();
    }
    void TearDown() override {
        quorsim::rf::SetNoise({});
        MmrfPhoneTest::TearDown();
    }

    // Every port loses `trueDb`; the instrument compensates `compensatedDb`.
    void UseCables(double trueDb, double compensatedDb) {
        for (const Wire& w : kWires) {
            quorsim::ports::SetPort(SimRat::kLte, w.bandIndex, w.carkit, w.portType, w.port);
            if (w.portType == 2) {
                // The instrument names a diversity car kit's port as an Rx port too.
                quorsim::ports::SetPort(SimRat::kLte, w.bandIndex, w.carkit, 1, w.port);
            }
            quorsim::ports::SetBandLoss(SimRat::kLte, w.bandIndex, w.portType,
                                        quorsim::ports::kEveryCarkit, {{17000, compensatedDb}});
            quorsim::rf::SetTrueLoss(Id(), w.port, w.portType, {{17000, trueDb}});
        }
    }
    // Power and Rx-level noise of `sigmaDb` on every measurement.
    static void UseNoise(double sigmaDb) {
        quorsim::NoiseSigma noise;
        noise.powerDb = sigmaDb;
        noise.rxLevelDb = sigmaDb;
        quorsim::rf::SetNoise(noise);
    }
    void SetTxError(uint16_t band, int state, int carkit, double db) {
        quorsim::TasPathTruth truth;
        truth.txErrorDb = db;
        quorsim::tas::SetPathTruth(Id(), SimRat::kLte, band, state, carkit, truth);
    }
    void SetRxGain(uint16_t band, int state, int carkit, double mainDb, double diversityDb) {
        quorsim::TasPathTruth truth;
        truth.mainGainDb = mainDb;
        truth.diversityGainDb = diversityDb;
        quorsim::tas::SetPathTruth(Id(), SimRat::kLte, band, state, carkit, truth);
    }

    TasRunFlags Flags() const {
        TasRunFlags flags;
        flags.tx = flags.rx = true;
        flags.traditional = !listMode;
        return flags;
    }
    bool listMode = false;  // the run goes through the list-mode stages
    // Runs a fresh framework; the error status of a failed run into `code`.
    int Run(int32_t* code = nullptr) {
        // The last run's framework gives the phone its state back before the next one starts.
        framework.reset();
        driver_testing::g_rows.clear();
        framework = std::make_unique<ReadableTasFramework>(Handle(), static_cast<uint32_t>(Id()), 6,
                                                           Flags());
        // A status the stages throw ends the run as the run flow reports it: failed, with
        // the thrown status.
        try {
            const int result = framework->Run();
            if (code != nullptr) {
                *code = result == 0 ? 0 : framework->GetErrorStatus().GetCode();
            }
            return result;
        } catch (const CQuorErrorStatus& thrown) {
            if (code != nullptr) {
                *code = thrown.GetCode();
            }
            return kThrown;
        }
    }

    // Each of `calls` failed on its own (the share `shard` of `shards`), on a fresh run: each
    // such run must end failed, with a cause.
    void ExpectEachCallFailsARun(const std::vector<testing_support::JournalCall>& calls,
                                 size_t shard, size_t shards) {
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.shard = {shard, shards};
        // The last run's framework releases the phone's state before the failure is armed.
        sweep.reset = [&] { framework.reset(); };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            int32_t failed = 0;
            EXPECT_NE(Run(&failed), 0) << call.function << " #" << call.nth;
            EXPECT_NE(failed, 0) << call.function << " #" << call.nth;
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    static constexpr int kThrown = -1;
    std::unique_ptr<ReadableTasFramework> framework;
};

}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
