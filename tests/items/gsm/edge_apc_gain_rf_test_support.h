#pragma once
// The gain-RF item on the bench's gain-RF model: a phone reporting baseband powers for its
// gain-RF steps, each step with a true gain per band that no initial value matches, and a
// gain-RF record longer than the table, so that a write that clobbers the rest shows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_8pa_test_support.h"
#include "items/gsm/edge_apc_gain_rf_class.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {

class GainRfItemTest : public EightLevelPaTest {
  protected:
    static constexpr uint16_t kRunPaGain = 384;

    void SetUp() override {
        EightLevelPaTest::SetUp();
        // 12 dB of PA gain, 384 in 1/32 dB.
        g_gge.calibrationItems[kGgeItemGainRfCal] = (12u << 2) | 0x3;
        UseSteps({-2560, -1280, 0, 640});
        std::vector<uint8_t> bytes(kRecordLength, 0x5A);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kGainRfRecord, 1, bytes));
    }
    void UseSteps(const std::vector<int16_t>& bbPowers) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.gainRfBbPower = bbPowers;
        // The PA gain the phone's capability reports, which its uplink sequence runs at.
        profile.gainRfPaGain = kRunPaGain;
        quorsim::phone::SetProfile(Id(), profile);
        for (int band = 1; band <= 4; ++band) {
            std::vector<double>& steps = truth_.tx[{quorsim::SimRat::kGsm, band}].gainRfStepDb;
            steps.clear();
            for (size_t i = 0; i < bbPowers.size(); ++i) {
                steps.push_back(StepGainDb(band, static_cast<int>(i)));
            }
        }
        quorsim::truth::Set(Id(), truth_);
    }
    static double StepGainDb(int band, int i) { return 12.5 - 2.3 * i + 0.27 * band; }
    static std::string WideLimits() {
        std::string text;
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string(band) + "_EPSK_GAIN_RF_MAX (dB)=30,30,30,30,30,30\n" + band +
                    "_EPSK_GAIN_RF_MIN (dB)=-30,-30,-30,-30,-30,-30\n";
        }
        return text;
    }
    std::unique_ptr<CEDGEApcGainRfClass> MakeGainRfItem() {
        return std::make_unique<CEDGEApcGainRfClass>(handle_, id_, true);
    }
    EdgeGainRfTable PhoneGainRf(std::vector<uint8_t>* record) {
        EdgeGainRfTable table{};
        const auto bytes = quorsim::phone::NvramRecord(Id(), kGainRfRecord);
        if (bytes && bytes->size() >= sizeof table) {
            std::memcpy(&table, bytes->data(), sizeof table);
            *record = *bytes;
        }
        return table;
    }
};

}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
