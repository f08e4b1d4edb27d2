#pragma once
// The LTE item tests: an LTE phone described by the test (its capability words) on the
// simulated bench, with the handle's CFG, initial-values INI and calibration-data file the
// test's, and a crystal or Rx routes of known truth.

#include <gtest/gtest.h>

#include <cstdio>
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
