#pragma once
// The WCDMA Tx power item on a handle of the bench: a "Wcdma" phone whose Tx port the test
// may make lossy (and the library compensate), a CFG and an initial-values text the test
// writes, and the expected figures taken from those texts and the phone's truth record only.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// The instrument calls every Tx power item makes.
inline const std::vector<std::string> kApcInstrumentCalls = {
    "VANTIX_WCDMA_SwitchRfPort_r",      "VANTIX_WCDMA_ConfigCableLoss_r",
    "VANTIX_WCDMA_APC_PreSetting_Ex_r", "VANTIX_WCDMA_APC_ChangeBand_r",
    "VANTIX_WCDMA_APC_ChangeChannel_r", "VANTIX_WCDMA_APC_ChangeExpectedPower_r",
    "VANTIX_WCDMA_APC_Initiate",        "VANTIX_WCDMA_APC_FetchResult",
};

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

// Band 1's sub-bands (mid channel 9750 the fourth) and band 8's (mid 2785 the third).
inline constexpr const char kBand1Subbands[] = "9620,9660,9700,9750,9800,9850,9888";
inline constexpr const char kBand8Subbands[] = "2720,2750,2785,2820,2860";

inline std::string WantedLine(double top) {
    std::string line;
    for (int index = 0; index < 80; ++index) {
        line += std::to_string(top - index) + (index < 79 ? "," : "");
    }
    return line;
}

struct ApcCfg {
    uint32_t bandMask = 0x01;
    double band1Offset = 0.25;
    int gainMax = 1600;
    int gainMin = 50;
    std::string extra;
};

inline std::string CfgText(const ApcCfg& setup) {
    std::string text = "[WCDMA Common]\nWCDMA_BAND=" + std::to_string(setup.bandMask) +
                       "\n[WCDMA TPC table]\nWCDMA_TPC_DELTA=0.25\n";
    for (int band : {1, 8}) {
        const std::string b = "BAND" + std::to_string(band);
        for (const char* mode : {"PA_HIGH", "PA_MID", "PA_LOW"}) {
            text += b + "_WCDMA_TPC_" + mode + "_GAIN_MAX=" + std::to_string(setup.gainMax) + "\n";
            text += b + "_WCDMA_TPC_" + mode + "_GAIN_MIN=" + std::to_string(setup.gainMin) + "\n";
        }
        text += b + "_CH_MID_PA_HI_WANTED_P=" + WantedLine(24.25) + "\n";
        text += b + "_CH_MID_PA_MID_WANTED_P=" + WantedLine(24.125) + "\n";
        text += b + "_CH_MID_PA_LOW_WANTED_P=" + WantedLine(23.75) + "\n";
    }
    char offset[64];
    std::snprintf(offset, sizeof offset, "BAND1_TPC_WANTED_P_OFFSET=%.3f\n", setup.band1Offset);
    return text + offset + setup.extra;
}

// ---- The texts of a run and what they make the targets ----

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

    // Every call of the function on this handle fails from the next one on: a retry of the
    // run cannot hide it.
    void FailEveryCall(const std::string& function) {
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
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
        return own.detectorRippleDb * std::sin(2.0 * 3.14159265358979323846 * (uplinkMHz - centre) /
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

    void UseSetup(const ApcCfg& setup) {
        // The band mask is hexadecimal text.
        char mask[16];
        std::snprintf(mask, sizeof mask, "0x%X", setup.bandMask);
        std::string cfg = CfgText(setup);
        cfg.replace(cfg.find("WCDMA_BAND=") + 11, std::to_string(setup.bandMask).size(), mask);
        UseCfg(cfg);
    }

    int MidUarfcn(int band) const { return band == 8 ? 2785 : 9750; }
    double Target(int band, int paMode, int prf) {
        static const char* const kKeys[2][3] = {
            {"BAND1_CH_MID_PA_HI_WANTED_P", "BAND1_CH_MID_PA_MID_WANTED_P",
             "BAND1_CH_MID_PA_LOW_WANTED_P"},
            {"BAND8_CH_MID_PA_HI_WANTED_P", "BAND8_CH_MID_PA_MID_WANTED_P",
             "BAND8_CH_MID_PA_LOW_WANTED_P"}};
        const std::string offsetKey = "BAND" + std::to_string(band) + "_TPC_WANTED_P_OFFSET";
        return CfgListValue(kKeys[band == 8][paMode], static_cast<size_t>(24 - prf)) +
               CfgReal(offsetKey.c_str(), 0.0);
    }

    // The band's section with levels that start `offsetDb` too weak (a higher code).
    std::string BandSection(int band, const std::vector<LevelText>& levels, double offsetDb,
                            const std::string& extra = "",
                            const char* hysteresis = "Start1=4\nEnd1=8\nStart2=20\nEnd2=24\n") {
        const double mid = UplinkMHz(band, MidUarfcn(band));
        std::string modes, prfs, supplies, gains;
        for (size_t i = 0; i < levels.size(); ++i) {
            const LevelText& level = levels[i];
            const int mode = ModeOfLetter(level.mode);
            const int code = TrueCode(band, mode, Target(band, mode, level.prf), mid) +
                             static_cast<int>(32 * offsetDb);
            const std::string comma = i + 1 < levels.size() ? "," : "";
            modes += level.mode + comma;
            prfs += std::to_string(level.prf) + comma;
            supplies += level.supply + comma;
            char gain[32];
            std::snprintf(gain, sizeof gain, "%.5f", code / 32.0);
            gains += gain + comma;
        }
        const char* subbands = band == 8 ? kBand8Subbands : kBand1Subbands;
        std::string text = "[WCDMA BAND" + std::to_string(band) + " TPC]\n" + hysteresis;
        for (const char* mode : {"PA high mode", "PA middle mode", "PA low mode"}) {
            text += std::string("Subband max uarfcn, ") + mode + "=" + subbands + "\n";
        }
        return text + "Power detector subband max uarfcn=" + subbands +
               "\nPA OCTLEVEL PMU Level PA Mode=" + modes + "\nPA OCTLEVEL PMU Level Prf=" + prfs +
               "\nPA OCTLEVEL PMU Level Dc2Dc=" + supplies +
               "\nPA OCTLEVEL PMU Level PA Gain=" + gains + "\n" + extra;
    }

    // Level l of the item as the INI lists it (top first).
    static int LevelOfListEntry(size_t entry) { return 7 - static_cast<int>(entry); }

    void ExpectLevelsOnTarget(const CWcdmaApcClass& item, int band, double tolerance) {
        const uint32_t index = static_cast<uint32_t>(band - 1);
        const double mid = UplinkMHz(band, MidUarfcn(band));
        for (size_t entry = 0; entry < kEightLevels.size(); ++entry) {
            const LevelText& level = kEightLevels[entry];
            const WcdmaPaOctLevelEntry& held = item.Levels(index).levels[LevelOfListEntry(entry)];
            const int mode = ModeOfLetter(level.mode);
            EXPECT_NEAR(TrueOutput(band, mode, held.paGain, mid), Target(band, mode, level.prf),
                        tolerance)
                << "band " << band << " level " << LevelOfListEntry(entry);
        }
    }

    void ExpectTrueCouplerLosses(const CWcdmaApcClass& item, int band, double tolerance) {
        const uint32_t index = static_cast<uint32_t>(band - 1);
        const std::string offsetKey = "BAND" + std::to_string(band) + "_TPC_WANTED_P_OFFSET";
        const double offset = CfgReal(offsetKey.c_str(), 0.0);
        const double ripple = DetectorRipple(band, UplinkMHz(band, MidUarfcn(band)));
        for (int mode = 0; mode < 3; ++mode) {
            const double expected = 8.0 * (BandTruth(band).couplerLossDb[mode] - ripple - offset);
            EXPECT_NEAR(item.TxDac(index).modes[mode].vga[1], expected, tolerance)
                << "band " << band << " mode " << mode;
        }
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
