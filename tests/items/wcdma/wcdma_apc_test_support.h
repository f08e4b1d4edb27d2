#pragma once
// The WCDMA Tx power item on a handle of the bench: a "Wcdma" phone whose Tx port the test
// may make lossy (and the library compensate), a CFG and an initial-values text the test
// writes, and the expected figures taken from those texts and the phone's truth record only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/base/driver_test_support.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "quorsim/capability_records.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {

inline constexpr int kTxPort = 1;  // the "Wcdma" profile wires every band's Tx to port 1
inline constexpr int kCarkit = 1;

// A level of the band as the INI lists it (level 7 first): PA mode letter, PRF, supply.
struct LevelText {
    const char* mode;
    int prf;
    const char* supply;
};
// Eight levels, top first, whose coupler-loss TPC indexes (hysteresis 4/8 and 20/24: 6, 14,
// 22) fall on levels of their modes (PRF 18, 10, 2).
inline const std::vector<LevelText> kEightLevels = {
    {"H", 24, "3.4V"}, {"H", 22, "3.4V"}, {"H", 20, "3.4V"}, {"H", 18, "3.4V"},
    {"M", 14, "1.2V"}, {"M", 10, "1.2V"}, {"L", 6, "0.9V"},  {"L", 2, "0.9V"}};

inline int ModeOfLetter(const std::string& letter) {
    return letter == "H" ? 0 : letter == "M" ? 1 : 2;
}

// Uplink MHz of a UARFCN of band 1 or 8.
inline double UplinkMHz(int band, int uarfcn) {
    return band == 8 ? 340.0 + uarfcn / 5.0 : uarfcn / 5.0;
}

class WcdmaApcTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Wcdma"));
        // The AFC DAC the handle loads from the phone's NVRAM, and every DPCH carries.
        const char* const lid = "NVRAM_EF_L1_AFCDATA_LID";
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[lid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), lid, 1, {0x04, 0x10, 0, 0, 0, 0, 0, 0}));
        handle_->ResetTargetInfo();
        quorsim::journal::Clear();
    }

    // Makes the phone's WCDMA capability this record (the "Wcdma" phone otherwise).
    void DescribePhone(const quorsim::capability::WcdmaPhone& phone) {
        quorsim::capability::Describe(Id(), phone);
        handle_->ResetTargetInfo();
    }
    static quorsim::capability::WcdmaPhone FiveBandPhone() {
        quorsim::capability::WcdmaPhone phone;
        phone.capability |= 1u << 6;
        phone.bandSupport = 0x9B;  // bands 1, 2, 4, 5 and 8
        phone.rxdBandSupport = 0x9B;
        return phone;
    }

    // A Tx cable of this loss between the phone and the tester, known to the library.
    void UseLossyCable(double lossDb, int bandIndex) {
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, lossDb}, {20000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, bandIndex, 0, kCarkit,
                                    {{8000, lossDb}, {20000, lossDb}});
    }

    void UseIni(const std::string& text) {
        const std::string path = WriteFile("init.ini", text);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.ini", "").c_str()));
    }

    // The truth's output of a PA mode at a gain code on an uplink frequency of the band.
    double TrueOutput(int band, int paMode, int code, double uplinkMHz) const {
        return quorsim_test::ExpectedChainTxDbm(quorsim::truth::Of(Id()), quorsim::SimRat::kWcdma,
                                                band, paMode, code, uplinkMHz);
    }
    // The code at which the truth gives the power at the band's mid channel (its chain's
    // centre), by bisection on the monotone output.
    int TrueCode(int band, int paMode, double dbm, double midMHz) const {
        int low = 0;
        int high = 4095;
        while (high - low > 1) {
            const int code = (low + high) / 2;
            (TrueOutput(band, paMode, code, midMHz) > dbm ? low : high) = code;
        }
        return low;
    }
    const quorsim::WcdmaBandTruth& BandTruth(int band) {
        m_truth = quorsim::truth::Of(Id());
        return m_truth.wcdma.bands.at(band);
    }
    double DetectorRipple(int band, double uplinkMHz) {
        const quorsim::WcdmaBandTruth& own = BandTruth(band);
        const double centre = m_truth.tx.at({quorsim::SimRat::kWcdma, band}).centreMHz;
        return own.detectorRippleDb *
               std::sin(2.0 * 3.14159265358979323846 * (uplinkMHz - centre) /
                        own.detectorRipplePeriodMHz);
    }

    // A value the CFG text gives, and an element of a list it gives.
    double CfgReal(const char* key, double fallback) {
        return handle_->GetCfg()->ReadFloat("WCDMA TPC table", key, fallback);
    }
    double CfgListValue(const char* key, size_t index) {
        const std::vector<double> values =
            testing_support::NumberList(handle_->GetCfg()->ReadString("WCDMA TPC table", key, ""));
        EXPECT_LT(index, values.size()) << key;
        return index < values.size() ? values[index] : NAN;
    }

    std::unique_ptr<CWcdmaApcClass> Make() {
        return std::make_unique<CWcdmaApcClass>(handle_, id_, true);
    }

    // The record the phone's NVRAM holds under the LID, as the struct; zeros without.
    template <typename Record>
    Record NvramRecord(const std::string& lid) {
        Record record{};
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid);
        EXPECT_TRUE(bytes.has_value()) << lid;
        if (bytes && bytes->size() >= sizeof record) {
            std::memcpy(&record, bytes->data(), sizeof record);
        }
        return record;
    }

    quorsim::PhoneTruth m_truth;
};

}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
