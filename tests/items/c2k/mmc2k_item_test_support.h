#pragma once
// The multi-mode C2K item tests: a real handle on the simulated bench whose phone is the
// bench's multi-mode C2K phone (band classes 0 and 1; Tx on port 1, Rx on port 2, RxD on port
// 3 through carkit 1), a calibration-data file, and a link whose true and configured losses
// the test chooses. Expected values come from the configuration text and the phone's truth
// record, never from the items.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace mmc2k_testing {

inline constexpr int kCarkit = 1;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;
inline constexpr int kRxdPort = 3;

// The DUT's connection: what its cables truly lose and what the instrument library knows of
// them, flat over the band classes.
struct Link {
    const char* name;
    double trueDb;
    double configuredDb;
    double rxNoiseDb;
};
inline constexpr Link kQuiet{"quiet bench", 0.0, 0.0, 0.0};
inline constexpr Link kLinks[] = {
    kQuiet, {"noise on", 0.0, 0.0, 0.05}, {"lossy compensated cable", 6.5, 6.5, 0.0}};

class MmC2kItemTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kMultiMode"));
        handle_->ResetTargetInfo();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseLink(kQuiet);
    }

    void UseLink(const Link& link) {
        for (int band = 0; band < 2; ++band) {
            for (int direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD}) {
                quorsim::ports::SetBandLoss(quorsim::SimRat::kC2k, band, direction, kCarkit,
                                            {{8000, link.configuredDb}});
            }
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, RF_PORT_TYPE_TX, {{8000, link.trueDb}});
        quorsim::rf::SetTrueLoss(Id(), kRxPort, RF_PORT_TYPE_RX, {{8000, link.trueDb}});
        quorsim::rf::SetTrueLoss(Id(), kRxdPort, RF_PORT_TYPE_RXD, {{8000, link.trueDb}});
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = link.rxNoiseDb;
        quorsim::rf::SetNoise(sigma);
    }

    // The multi-mode capability words from now on.
    void UseCapabilityWord(size_t word, uint32_t value) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.mmc2k[word] = value;
        quorsim::capability::SetProfile(Id(), profile);
        handle_->ResetTargetInfo();
    }

    void UseIni(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("initial.ini", text).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    TIniFile& CalibrationData() { return *handle_->GetCalibrationResult(); }

    // The call fails on its `nth` call from now on this DUT.
    void Fail(const char* function, unsigned int nth = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = nth;
        spec.times = 1;
        spec.handle = Id();
        spec.errorText = "injected";
        quorsim::failures::Inject(spec);
    }

    std::vector<uint32_t> DeliveredCodes() const {
        std::vector<uint32_t> codes;
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            codes.push_back(status.code);
        }
        return codes;
    }

    size_t LinesWith(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : driver_testing::g_lines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

// The gains (dB) of the first two journalled Tx AGC set-ups whose fields hold `match`: the one
// a search starts from and the one its first reading moves it to.
inline std::vector<double> FirstTwoGainsSent(const std::vector<std::string>& setUps,
                                             const std::string& match) {
    std::vector<double> gains;
    for (const std::string& fields : setUps) {
        const size_t at = fields.find(match);
        if (at != std::string::npos && gains.size() < 2) {
            gains.push_back(std::stod(fields.substr(fields.find(" gain=", at) + 6)));
        }
    }
    return gains;
}

}  // namespace mmc2k_testing
}  // namespace QUORCalibrationLibrary
