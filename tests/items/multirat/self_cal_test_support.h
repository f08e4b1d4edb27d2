#pragma once
// The self-calibration tests: a handle on the simulated bench whose multi-mode RF capability
// words the test sets, with a calibration-data file in a private folder; what the item wrote
// is compared with the bytes the simulated phone holds (quorsim/self_cal.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../target/mmrf_test_phone.h"
#include "foundation/common/hex_text.h"
#include "foundation/ini/ini_file.h"
#include "quorsim/self_cal.h"

namespace QUORCalibrationLibrary {
namespace self_cal_testing {

inline constexpr size_t kItemV1 = 2;
inline constexpr size_t kItemV2 = 3;
inline constexpr size_t kItemV7 = 28;
inline constexpr size_t kItemNotifyFactoryEvent = 100;
inline constexpr uint16_t kMultiModeBit = 1u << 6;

// The hex text the test expects for bytes: upper-case pairs, one blank between.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

class SelfCalTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        resultPath_ = folder_.File("result.ini");
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(resultPath_.c_str()));
        UseCfg("[Self Calibration]\n");
    }
    // Capability words: V1 or V2 for the RATs of the map, V7 with its flags.
    void UseV1(uint32_t ratMap) { Phone().mmrf.items[kItemV1] = mmrf_testing::Capable(ratMap); }
    void UseV2(uint32_t ratMap) { Phone().mmrf.items[kItemV2] = mmrf_testing::Capable(ratMap); }
    void UseV7(bool tolerant = false) { Phone().mmrf.items[kItemV7] = tolerant ? 0x11u : 0x1u; }
    void UseNotify() { Phone().mmrf.items[kItemNotifyFactoryEvent] = mmrf_testing::Capable(1); }

    TIniFile& Result() { return *handle_->GetCalibrationResult(); }
    std::string ResultValue(const char* section, const std::string& key) {
        return Result().ReadString(section, key.c_str(), "");
    }
    std::vector<uint8_t> StoredV7(uint16_t id) {
        return quorsim::self_cal::Stored(Id(), quorsim::self_cal::Generation::kV7, 0, 0, id);
    }

    std::string resultPath_;
};

}  // namespace self_cal_testing
}  // namespace QUORCalibrationLibrary
