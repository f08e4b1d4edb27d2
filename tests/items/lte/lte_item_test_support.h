#pragma once
// The LTE item tests: an LTE phone described by the test (its capability words) on the
// simulated bench, with the handle's CFG, initial-values INI and calibration-data file the
// test's, and a crystal or Rx routes of known truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "items/base/lte/lte_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

class LteItemTest : public LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        UseFile("result.cal", "", [this](std::unique_ptr<TIniFile> file) {
            handle_->SetCalibrationResult(std::move(file));
        });
        UseIni("");
    }

    void UseIni(const std::string& text) {
        UseFile("initial.ini", text,
                [this](std::unique_ptr<TIniFile> file) { handle_->SetIni(std::move(file)); });
    }
    TIniFile& CalibrationData() { return *handle_->GetCalibrationResult(); }
    // The band's Tx reaches instrument port 3 of carkit 1 through a cable of lossDb, which the
    // library's cable-loss table for the band compensates.
    void UseCompensatedTxCable(uint8_t bandIndex, double lossDb) {
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, bandIndex, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, bandIndex, 1, RF_PORT_TYPE_TX, 3);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, bandIndex, 0,
                                    quorsim::ports::kEveryCarkit, {{8000, lossDb}, {9000, lossDb}});
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{8000, lossDb}, {9000, lossDb}});
    }
    // A crystal loaded over CAP IDs 0 to 255 with a bent pulling curve: about -150 Hz a step
    // and 0.002 Hz a step cubed at 836.5 MHz, zero near CAP ID 138 at DAC 4096; no
    // temperature terms.
    void UseBentCrystal() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = 240.0;
        truth.crystal.ppbPerDacStep = 2.5;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.maxCapId = 255;
        truth.crystal.nominalCapId = 137;
        truth.crystal.ppbPerCapIdStep = -180.0;
        truth.crystal.ppbPerCapIdStep3 = 0.0024;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    // Empty records of the given LIDs on the phone.
    void AddNvramRecords(std::initializer_list<const char*> lids, uint16_t length) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        for (const char* lid : lids) {
            profile.nvramRecords[lid] = {length, 1};
        }
        quorsim::phone::SetProfile(Id(), profile);
    }
    void SetLteItem(size_t item, uint32_t word) { SetItem(item, word); }
    // The CAP ID of every LTE single tone the phone sent, in order.
    std::vector<int> ToneCapIds() {
        std::vector<int> capIds;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("capId=");
            if (entry.function == "QUOR_ERf_AfcSingleToneTx_r" && at != std::string::npos) {
                capIds.push_back(std::atoi(entry.fields.c_str() + at + 6));
            }
        }
        return capIds;
    }
    // A crystal whose load takes CAP IDs 0 to `largest`, on a phone that says so in
    // cap_id_calibration (bit 0 valid, the value from bit 2), its zero at `nominalCapId`.
    void UseCrystalOfCapIds(int largest, int nominalCapId) {
        SetLteItem(9, (static_cast<uint32_t>(largest) << 2) | 1u);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.maxCapId = largest;
        truth.crystal.nominalCapId = nominalCapId;
        quorsim::truth::Set(Id(), truth);
    }
    // The single tones were ten distinct CAP IDs reaching from 0 to `largest`, no farther.
    void ExpectTonesSpan(int largest) {
        const std::vector<int> tones = ToneCapIds();
        ASSERT_FALSE(tones.empty());
        EXPECT_EQ(*std::min_element(tones.begin(), tones.end()), 0);
        EXPECT_EQ(*std::max_element(tones.begin(), tones.end()), largest);
        EXPECT_EQ(std::set<int>(tones.begin(), tones.end()).size(), 10u);
    }
    // Every phone command and instrument call of a good crystal run, failed on its own at its
    // own occurrence, fails the run (1 and a status code). The stop after a tone is cleanup,
    // logged when it fails; the port handle's carkit-mode and carkit lookups are queries
    // whose refusal is an answer (the band's default port). A good run makes more than
    // `fewestCalls` of them.
    void ExpectEachFailedCallFailsTheRun(const std::function<uint32_t()>& run,
                                         const std::function<int32_t()>& code,
                                         size_t fewestCalls = 40,
                                         testing_support::SweepShard shard = {}) {
        ExpectEachCallFailsTheRun(
            run, code, fewestCalls + 1, {},
            {"QUOR_ERf_StopTestMode_r", "VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"},
            {}, shard);
    }
    // Every call of a good run (at least `fewestCalls`, those named in `unfailed` left out),
    // failed on its own at its own occurrence, fails the run: `run` answers 1 and `code` is
    // not 0. Before each failed run the fixture is set up afresh and `prepare` sets the test's
    // bench up again; `also` checks more of each failed run.
    void ExpectEachCallFailsTheRun(
        const std::function<uint32_t()>& run, const std::function<int32_t()>& code,
        size_t fewestCalls, const std::function<void()>& prepare = {},
        const std::set<std::string>& unfailed = {},
        const std::function<void(const testing_support::JournalCall&)>& also = {},
        testing_support::SweepShard shard = {}) {
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u) << code();
        const auto calls = testing_support::JournalCalls(Id(), unfailed);
        ASSERT_GE(calls.size(), fewestCalls);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.shard = shard;
        sweep.reset = [&] {
            TearDown();
            SetUp();
            if (prepare) {
                prepare();
            }
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            EXPECT_EQ(run(), 1u);
            EXPECT_NE(code(), 0);
            if (also) {
                also(call);
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

  private:
    template <typename Install>
    void UseFile(const char* name, const std::string& text, Install install) {
        const std::string path = folder_.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        auto ini = std::make_unique<TIniFile>(path.c_str());
        ASSERT_EQ(ini->EnsureLoaded(), E_INI_FILE_OK);
        install(std::move(ini));
    }
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
