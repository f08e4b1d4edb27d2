#pragma once
// The LTE item tests: an LTE phone described by the test (its capability words) on the
// simulated bench, with the handle's CFG, initial-values INI and calibration-data file the
// test's, and a crystal or Rx routes of known truth.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "items/base/lte/lte_test_support.h"
#include "quorsim/control.h"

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
    // Empty records of the given LIDs on the phone.
    void AddNvramRecords(std::initializer_list<const char*> lids, uint16_t length) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        for (const char* lid : lids) {
            profile.nvramRecords[lid] = {length, 1};
        }
        quorsim::phone::SetProfile(Id(), profile);
    }
    void SetLteItem(size_t item, uint32_t word) { SetItem(item, word); }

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
