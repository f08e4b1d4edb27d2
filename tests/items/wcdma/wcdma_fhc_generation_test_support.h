#pragma once
// The fixture the WCDMA fast-hopping generations share: a five-band phone whose band 1 holds
// the generation's calibration-information entry, band 1's couplers at 19, 21.5 and 23 dB
// and its LPM gain offsets at 1.5 and -1 dB, the Rx, Tx and diversity-check flags on, and the
// generation's CFG and INI texts. The sweep, the stepped items and what each leaves in the
// items are the same calls for every generation; a generation's traits say what differs:
//   Rx, Tx, Fhc        the generation's items;
//   Found              what a run leaves (rx[2], levels, couplerLoss[3] and more);
//   DescribePhone(p)   its capability words;
//   HoldCalInfo(id)    the calibration-information entry its phone holds;
//   AddTruth(truth)    what its phone's truth has beyond the couplers and LPM offsets;
//   RxBlock(rx, path)  the Rx item's block of band 1 on a path, in its own form;
//   AddTxTables(f, tx) what its Tx item holds beyond the levels and couplers;
//   kRxCfg, kRxIni     its Rx texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/wcdma/wcdma_apc_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace wcdma_fhc_testing {

template <typename G>
class WcdmaFhcGenerationTest : public wcdma_apc_testing::WcdmaApcTest {
  protected:
    using Found = typename G::Found;

    void SetUp() override {
        WcdmaApcTest::SetUp();
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        G::DescribePhone(phone);
        DescribePhone(phone);
        G::HoldCalInfo(Id());
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.wcdma.bands[1].couplerLossDb[0] = 19.0;
        truth.wcdma.bands[1].couplerLossDb[1] = 21.5;
        truth.wcdma.bands[1].couplerLossDb[2] = 23.0;
        truth.wcdma.bands[1].lpmGainOffsetDb[0] = 1.5;
        truth.wcdma.bands[1].lpmGainOffsetDb[1] = -1.0;
        G::AddTruth(truth);
        quorsim::truth::Set(Id(), truth);
        for (E_START_CONFIG_FLAG flag :
             {START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_APC, START_FLAG_WCDMA_RXD_CHECK}) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
        UseTexts();
    }
    void UseTexts(
        const std::string& cfgExtra = "",
        const std::vector<wcdma_apc_testing::LevelText>& levels = wcdma_apc_testing::kEightLevels) {
        wcdma_apc_testing::ApcCfg setup;
        setup.extra = std::string(G::kRxCfg) + cfgExtra;
        UseSetup(setup);
        UseIni(BandSection(1, levels, 3.0) + G::kRxIni);
    }
    // Band 1's main and diversity Rx ports through a true and a compensated loss.
    void UseRxCable(double lossDb) {
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{8000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 1, 1, {{8000, lossDb}});
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 2, 1, {{8000, lossDb}});
    }

    std::unique_ptr<typename G::Rx> MakeRx() {
        return std::make_unique<typename G::Rx>(handle_, id_, true);
    }
    std::unique_ptr<typename G::Tx> MakeTx() {
        return std::make_unique<typename G::Tx>(handle_, id_, true);
    }
    static Found FoundIn(typename G::Rx& rx, const typename G::Tx& tx) {
        Found found{};
        found.rx[0] = G::RxBlock(rx, 1);
        found.rx[1] = G::RxBlock(rx, 2);
        found.levels = tx.Levels(0);
        for (int mode = 0; mode < 3; ++mode) {
            found.couplerLoss[mode] = tx.GetCouplerLossByPaMode(0, mode);
        }
        G::AddTxTables(found, tx);
        return found;
    }
    // The sweep: 0 when it passed; the item's plan of band 1 when asked.
    uint32_t RunFhc(Found* found = nullptr, WcdmaFhcBandPlan* plan = nullptr) {
        auto rx = MakeRx();
        auto tx = MakeTx();
        typename G::Fhc fhc(handle_, id_, rx.get(), tx.get(), true);
        const uint32_t result = fhc.RunCalibration();
        if (found != nullptr) {
            *found = FoundIn(*rx, *tx);
        }
        if (plan != nullptr && !fhc.Plan().empty()) {
            *plan = fhc.Plan()[0];
        }
        return result;
    }
    // The stepped items, Rx then Tx.
    Found RunStepped() {
        auto rx = MakeRx();
        auto tx = MakeTx();
        EXPECT_EQ(rx->RunCalibration(), 0u) << rx->ErrorStatus().GetStatusText();
        EXPECT_EQ(tx->RunCalibration(), 0u) << tx->ErrorStatus().GetStatusText();
        return FoundIn(*rx, *tx);
    }
    std::vector<quorsim::JournalEntry> Calls(const std::string& function) {
        std::vector<quorsim::JournalEntry> found;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // What a generation logs in its own name (texts given whole by the test): the one-band
    // start lines of a run, the write's lines in order, the combined sweep's start only with
    // combined bands, the error line of nine band plans, and each command's failure (call,
    // line head) logged under the operation that sent it.
    struct GenerationLines {
        std::vector<std::string> oneBand;
        std::vector<std::string> write;
        std::string combinedStart;
        std::string tooManyBands;
        std::vector<std::pair<std::string, std::string>> failures;
    };
    void ExpectGenerationLines(const GenerationLines& lines) {
        ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
        for (const std::string& line : lines.oneBand) {
            EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
        }
        size_t next = 0;
        for (const std::string& line : driver_testing::g_lines) {
            if (next < lines.write.size() && line.find(lines.write[next]) != std::string::npos) {
                ++next;
            }
        }
        EXPECT_EQ(next, lines.write.size()) << "the write's lines, in order";
        EXPECT_TRUE(driver_testing::LinesWith(lines.combinedStart).empty());

        TearDown();
        SetUp();
        UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
        ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
        EXPECT_EQ(driver_testing::LinesWith(lines.combinedStart).size(), 1u);

        TearDown();
        SetUp();
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        phone.bandSupport = 0x1FF;
        G::DescribePhone(phone);
        DescribePhone(phone);
        wcdma_apc_testing::ApcCfg setup;
        setup.bandMask = 0x1FF;
        setup.extra = G::kRxCfg;
        UseSetup(setup);
        EXPECT_EQ(RunFhc(), 1u);
        EXPECT_EQ(driver_testing::LinesWith(lines.tooManyBands).size(), 1u);

        for (const auto& [call, head] : lines.failures) {
            SCOPED_TRACE(call);
            TearDown();
            SetUp();
            quorsim::FailureSpec spec;
            spec.function = call;
            spec.times = 0;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
            EXPECT_EQ(RunFhc(), 1u);
            quorsim::failures::Clear();
            size_t logged = 0;
            for (const std::string& line : driver_testing::LinesWith(head)) {
                logged += line.find(call + "(") != std::string::npos;
            }
            EXPECT_EQ(logged, 1u);
        }
    }
    const driver_testing::DeliveredStatus LastError() const {
        return driver_testing::g_statuses.empty() ? driver_testing::DeliveredStatus{}
                                                  : driver_testing::g_statuses.back();
    }
};

}  // namespace wcdma_fhc_testing
}  // namespace QUORCalibrationLibrary
