#pragma once
// The APT item's bench tests: the smart-characterisation phone with an initial-values INI file
// of the test's own text.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "lab/smart/smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace apt_smart_testing {

class AptSmartPhoneTest : public smart_char_testing::SmartCharPhoneTest {
  protected:
    void UseIni(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
};

}  // namespace apt_smart_testing
}  // namespace QUORCalibrationLibrary
