// The WCDMA throughput RF equaliser tuning on the bench: two bands of three channels, the
// phone's IQ captures of both paths synthesised from the tester's downlink (12 channels above
// the capture's UARFCN) through the link and the path's receive response, the generator's taps
// of each capture in the phone's requests (row 0) and in the result files (every row), with the
// expected taps taken from the truth record and the tap law of the generator's stand-in; then
// what the bench, the generator, the settings and any one call make fail.

#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "handle/flows/lab_item_registry.h"
#include "items/wcdma/wcdma_rx_test_support.h"
#include "lab/wcdma_tput/wcdma_tput_tuning_v5_class.h"
#include "platform/sibling_binding.h"
#include "quorsim/wcdma_rfeq.h"
#include "quorsim/wcdma_rx_v3.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rfeq = quorsim::wcdma_rfeq;
using driver_testing::LinesWith;

// The 3GPP tops of the bands' downlink ranges.
constexpr uint16_t kTop[] = {0, 10838, 9938};

struct Channel {
    int band;
    int index;
    uint16_t configured;
};
// Band 1: 10830 lies within 25 of the top (captured at 10805, both sub-band limits near the
// top); band 2: 9913 lies exactly 25 below it (captured where it is).
const Channel kChannels[] = {{1, 0, 10600}, {1, 1, 10700}, {1, 2, 10830},
                             {2, 0, 9700},  {2, 1, 9800},  {2, 2, 9913}};

uint16_t CapturedAt(const Channel& c) {
    return c.configured + 25 > kTop[c.band] ? c.configured - 25 : c.configured;
}

// Entry power of a band's sequence (1/32 dB) and eLNA bytes, told apart per band.
quorsim::wcdma_rx_v3::CalInfoEntry V3Entry(int band) {
    quorsim::wcdma_rx_v3::CalInfoEntry entry{};
    entry[0] = static_cast<uint8_t>(band);
    entry[1] = static_cast<uint8_t>(10 + band);
    entry[2] = static_cast<uint8_t>(20 + band);
    const int16_t power = static_cast<int16_t>(-32 * (60 + band));
    // Sequence 5: bypass at 16 + 5 and 27 + 5, power at 82 + 10.
    entry[21] = 1;
    entry[32] = 1;
    std::memcpy(&entry[92], &power, sizeof power);
    return entry;
}

class WcdmaTPutTuningTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = 0x3;
        phone.rxdBandSupport = 0x3;
        phone.calibrationItems[17] = (1u << 2) | 1u;  // the V3 RF generation
        UsePhone(phone);
        for (int band : {1, 2}) {
            quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), band, V3Entry(band));
        }
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        UseCfg(Cfg("1,2", {{1, "10600,10700,10830"}, {2, "9700,9800,9913"}}));
        UseCompensatedLink(2.0);
    }
    // The settings: the band list as written and each band's channel list.
    static std::string Cfg(const std::string& bands,
                           const std::vector<std::pair<int, std::string>>& channels,
                           const std::string& extra = "") {
        std::string text =
            "[WCDMA Common]\r\nWCDMA_BAND = 0x9B\r\n[WCDMA TPUT]\r\nWCDMA_TPUT_BAND = " + bands +
            "\r\n" + extra;
        for (const auto& [band, list] : channels) {
            text += "Band" + std::to_string(band) + " Subband = " + list + "\r\n";
        }
        return text;
    }
    // Every band's main Rx port through a true loss the instrument compensates.
    void UseCompensatedLink(double db) {
        UseLink({db, db});
        // Whichever port a band's main path is wired to.
        for (int port = 0; port <= 16; ++port) {
            quorsim::rf::SetTrueLoss(Id(), port, 1, {{8000, db}});
        }
        for (int index : {1, 3, 4, 7}) {
            ConfigureBandLoss(index, 1, db);
        }
    }
    template <typename Item>
    uint32_t Run() {
        Item item(handle_, id_, true);
        const uint32_t result = item.RunCalibration();
        code_ = item.ErrorStatus().GetCode();
        return result;
    }
    // The tone a path of the phone hears for a capture: the cell at the antenna, through the
    // path's response at the tester's downlink.
    std::complex<double> TrueTone(int band, int path, uint16_t captured, double cellDbm) const {
        const double downlinkMHz = (captured + 12) / 5.0;
        return rfeq::CodesAt(cellDbm) * rfeq::PathResponse(Id(), band, path, downlinkMHz);
    }
    static uint16_t SubbandMax(uint16_t captured, int band, int half) {
        return static_cast<uint16_t>(std::min<int>(captured + (half == 0 ? 12 : 37), kTop[band]));
    }
    std::vector<std::string> CalFiles() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder_.Path().c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.rfind("RFEQ_", 0) == 0) {
                    names.push_back(name);
                }
            }
            closedir(dir);
        }
        return names;
    }
    std::vector<int> FileTaps(const std::string& name, const char* section, const char* key) {
        TIniFile file(folder_.File(name).c_str());
        EXPECT_EQ(file.EnsureLoaded(), E_INI_FILE_OK) << name;
        std::vector<int> values;
        for (const std::string& part : wcdma_rx_testing::Split(file.ReadString(section, key, ""))) {
            values.push_back(std::stoi(part));
        }
        return values;
    }
    std::string FileValue(const std::string& name, const char* section, const char* key) {
        TIniFile file(folder_.File(name).c_str());
        file.EnsureLoaded();
        return file.ReadString(section, key, "<none>");
    }

    // Checks every entry the phone holds and every result file against the truth.
    // `first` is the first entry of the run among all the phone holds.
    void ExpectTruthHeldAndWritten(double cellDbm, double tolerance, size_t first = 0) {
        const std::vector<WcdmaRfEqSubbandEntry> held = rfeq::HeldEntries(Id());
        ASSERT_EQ(held.size(), first + 24u);
        size_t at = first;
        for (const Channel& c : kChannels) {
            const uint16_t t = CapturedAt(c);
            for (int path = 0; path < 2; ++path) {
                const std::complex<double> h = TrueTone(c.band, path, t, cellDbm);
                for (int half = 0; half < 2; ++half, ++at) {
                    SCOPED_TRACE("band " + std::to_string(c.band) + " channel " +
                                 std::to_string(c.index) + " path " + std::to_string(path) +
                                 " half " + std::to_string(half));
                    const WcdmaRfEqSubbandEntry& e = held[at];
                    EXPECT_EQ(e.band, c.band);
                    EXPECT_EQ(e.subbandIndex, 2 * c.index + half);
                    EXPECT_EQ(e.maxUarfcn, SubbandMax(t, c.band, half));
                    EXPECT_EQ(e.antennaPath, path);
                    EXPECT_EQ(e.enabled, 1);
                    for (int j = 0; j < 7; ++j) {
                        const std::complex<int> tap = rfeq::TapOf(h, half, 0, j);
                        EXPECT_NEAR(e.real[j], tap.real(), tolerance) << "tap " << j;
                        EXPECT_NEAR(e.imaginary[j], tap.imag(), tolerance) << "tap " << j;
                    }
                    // Rows 1 to 11 of the files hold the generator's rows 0 to 10.
                    const std::string section = "RFEQ Band" + std::to_string(c.band) + " Subband" +
                                                std::to_string(2 * c.index + half + 1) +
                                                " AntPath" + std::to_string(path);
                    for (int n = 1; n <= 11; ++n) {
                        char name[80];
                        std::snprintf(name, sizeof name,
                                      "RFEQ_Band%d_Subband%02d_AntPath%d_%02d.cal", c.band,
                                      2 * c.index + half + 1, path, n);
                        EXPECT_EQ(FileValue(name, section.c_str(), "Subband max uarfcn"),
                                  std::to_string(SubbandMax(t, c.band, half)));
                        EXPECT_EQ(FileValue(name, section.c_str(), "RF EQ Enable"), "1");
                        const std::vector<int> re = FileTaps(name, section.c_str(), "RF EQ Real");
                        const std::vector<int> im = FileTaps(name, section.c_str(), "RF EQ Image");
                        ASSERT_EQ(re.size(), 7u) << name;
                        ASSERT_EQ(im.size(), 7u) << name;
                        for (int j = 0; j < 7; ++j) {
                            const std::complex<int> tap = rfeq::TapOf(h, half, n - 1, j);
                            EXPECT_NEAR(re[j], tap.real(), tolerance) << name << " tap " << j;
                            EXPECT_NEAR(im[j], tap.imag(), tolerance) << name << " tap " << j;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(CalFiles().size(), 264u);
    }

    std::wstring results_;
    int32_t code_ = 0;
};

TEST_F(WcdmaTPutTuningTest, TheTapsOfEveryCaptureAreTheTruthsOnThePhoneAndInTheFiles) {
    const struct {
        const char* name;
        double linkDb;
        double noiseDb;
        double tolerance;
    } conditions[] = {
        {"short cable", 2.0, 0.0, 1.0},
        {"lossy compensated cable", 9.5, 0.0, 1.0},
        {"noise on", 2.0, 0.2, 3.0},
    };
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        const size_t first = rfeq::HeldEntries(Id()).size();
        const int requests = rfeq::RequestCount(Id());
        UseCompensatedLink(c.linkDb);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        ASSERT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
        // Twelve captures (two paths of six channels), each on the phone's capture UARFCN with
        // the tester 12 channels above it.
        EXPECT_EQ(Sent("QUOR_3Grf_GetIqDumpResultV3_r"), 12u);
        std::vector<std::string> tuned;
        for (const Channel& ch : kChannels) {
            tuned.push_back("uarfcn=" + std::to_string(CapturedAt(ch) + 12));
        }
        EXPECT_EQ(FieldsOf("VANTIX_WCDMA_AGC_ChangeChannel_r"), tuned);
        // The cell at index 0: -68 dBm; the gain query carries each band's entry power.
        EXPECT_EQ(FieldsOf("VANTIX_WCDMA_AGC_ChangeCellPower_r"),
                  (std::vector<std::string>{"power=-68.000", "power=-68.000"}));
        EXPECT_EQ(FieldsOf("QUOR_3Grf_GainSelectFromPowerV3_r"),
                  (std::vector<std::string>{"power=-1952", "power=-1984"}));
        EXPECT_EQ(rfeq::RequestCount(Id()), requests + 1);
        ExpectTruthHeldAndWritten(-68.0, c.tolerance, first);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    }
}

TEST_F(WcdmaTPutTuningTest, TheFifthGenerationReadsItsOwnEntriesAndSequence) {
    S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
    phone.bandSupport = 0x3;
    phone.rxdBandSupport = 0x3;
    phone.calibrationItems[17] = (2u << 2) | 1u;
    UsePhone(phone);
    for (int band : {1, 2}) {
        quorsim::wcdma_rx_v3::CalInfoEntryV5 entry{};
        entry[0] = static_cast<uint8_t>(band);
        // Sequence 4 (cell power index 2 on this phone): power at 104 + 8.
        const int16_t power = static_cast<int16_t>(-32 * (40 + band));
        std::memcpy(&entry[112], &power, sizeof power);
        quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), band, entry);
    }
    UseCfg(Cfg("1,2", {{1, "10600,10700,10830"}, {2, "9700,9800,9913"}},
               "WCDMA_TPUT_CELLPOWER_INDEX = 2\r\n"));
    ASSERT_EQ(Run<CWcdmaTPutTuningV5Class>(), 0u) << code_;
    EXPECT_EQ(FieldsOf("QUOR_3Grf_GainSelectFromPowerV5_r"),
              (std::vector<std::string>{"power=-1312", "power=-1344"}));
    EXPECT_EQ(Sent("QUOR_3Grf_GetRssiV5_r"), 12u);
    ExpectTruthHeldAndWritten(-50.0, 1.0);
}

TEST_F(WcdmaTPutTuningTest, ACellPowerIndexOutsideTheTableIsTheLowestCell) {
    UseCfg(Cfg("1", {{1, "10700"}}, "WCDMA_TPUT_CELLPOWER_INDEX = 5\r\n"));
    ASSERT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
    EXPECT_EQ(FieldsOf("VANTIX_WCDMA_AGC_ChangeCellPower_r"),
              (std::vector<std::string>{"power=-68.000"}));
    // One channel: two captures, four entries, 44 files.
    EXPECT_EQ(rfeq::HeldEntries(Id()).size(), 4u);
    EXPECT_EQ(CalFiles().size(), 44u);
}

// More sub-band results than one request holds go in further requests, never past its room.
TEST_F(WcdmaTPutTuningTest, ThreeHundredResultsGoInTwoRequestsOfAtMost150) {
    S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
    phone.bandSupport = 0x9B;  // bands 1, 2, 4, 5, 8
    phone.rxdBandSupport = 0x9B;
    phone.calibrationItems[17] = (1u << 2) | 1u;
    UsePhone(phone);
    const std::vector<std::pair<int, int>> bands = {
        {1, 10565}, {2, 9665}, {4, 1540}, {5, 4360}, {8, 2940}};
    std::string cfg =
        "[WCDMA Common]\r\nWCDMA_BAND = 0x9B\r\n[WCDMA TPUT]\r\n"
        "WCDMA_TPUT_BAND = 1,2,4,5,8\r\n";
    for (const auto& [band, first] : bands) {
        quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), band, V3Entry(band));
        cfg += "Band" + std::to_string(band) + " Subband = ";
        for (int k = 0; k < 15; ++k) {
            cfg += (k ? "," : "") + std::to_string(first + 5 * k);
        }
        cfg += "\r\n";
    }
    UseCfg(cfg);
    // Short captures keep the run's sample lines few.
    rfeq::SetReportedSampleCount(Id(), 16);
    ASSERT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRfEqSubbandResultV3_r"),
              (std::vector<std::string>{"timeout=3000 count=150", "timeout=3000 count=150"}));
    const std::vector<WcdmaRfEqSubbandEntry> held = rfeq::HeldEntries(Id());
    ASSERT_EQ(held.size(), 300u);
    // The second request goes on where the first stopped: band 4's channel 7, diversity path.
    EXPECT_EQ(held[150].band, 4);
    EXPECT_EQ(held[150].subbandIndex, 2 * 7);
    EXPECT_EQ(held[150].antennaPath, 1);
    EXPECT_EQ(held[299].band, 8);
    EXPECT_EQ(held[299].subbandIndex, 29);
    EXPECT_EQ(held[299].antennaPath, 1);
}

// The third generation keeps only the first five band entries of the phone's record: of six
// bands, the sixth (band 8) has no calibration information while the fifth (band 5) runs.
TEST_F(WcdmaTPutTuningTest, TheThirdGenerationKeepsTheFirstFiveBandEntries) {
    S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
    phone.bandSupport = 0x9F;  // bands 1, 2, 3, 4, 5, 8
    phone.rxdBandSupport = 0x9F;
    phone.calibrationItems[17] = (1u << 2) | 1u;
    UsePhone(phone);
    for (int band : {1, 2, 3, 4, 5, 8}) {
        quorsim::wcdma_rx_v3::SetCalInfoEntry(Id(), band, V3Entry(band));
    }
    const std::string common = "[WCDMA Common]\r\nWCDMA_BAND = 0x9F\r\n[WCDMA TPUT]\r\n";
    UseCfg(common + "WCDMA_TPUT_BAND = 5\r\nBand5 Subband = 4360\r\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
    // One received-power request per path: antenna 1 for the main path, 2 for diversity.
    const std::vector<std::string> rssi = FieldsOf("QUOR_3Grf_GetRssiV3_r");
    ASSERT_EQ(rssi.size(), 2u);
    EXPECT_NE(rssi[0].find(" antenna=1 "), std::string::npos) << rssi[0];
    EXPECT_NE(rssi[1].find(" antenna=2 "), std::string::npos) << rssi[1];
    UseCfg(common + "WCDMA_TPUT_BAND = 8\r\nBand8 Subband = 2940\r\n");
    driver_testing::g_lines.clear();
    EXPECT_EQ(Run<CWcdmaTPutTuningV3Class>(), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_FALSE(LinesWith("has no calibration information").empty());
}

TEST_F(WcdmaTPutTuningTest, ChannelsOfZeroAndBandsOutsideTheTableAreSkipped) {
    UseCfg(Cfg("1,0,20", {{1, "0,10700,0"}}));
    ASSERT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
    const std::vector<WcdmaRfEqSubbandEntry> held = rfeq::HeldEntries(Id());
    ASSERT_EQ(held.size(), 4u);
    // The channel keeps its place in the list: sub-bands 2 and 3.
    EXPECT_EQ(held[0].subbandIndex, 2);
    EXPECT_EQ(held[1].subbandIndex, 3);
    EXPECT_EQ(LinesWith("is no WCDMA band, skipped").size(), 2u);
}

TEST_F(WcdmaTPutTuningTest, WhatMakesTheTuningFail) {
    const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
    const struct {
        const char* name;
        std::function<void()> make;
        int32_t code;
        const char* line;
    } cases[] = {
        {"the phone has no diversity receiver",
         [&] {
             quorsim::PhoneTruth truth = healthy;
             truth.faults.noDiversityPath = true;
             quorsim::truth::Set(Id(), truth);
         },
         4001, "QUOR_3Grf_TriggerIqDumpModeV3_r ("},
        {"the generator refuses", [] { rfeq::SetGeneratorAnswer(7); }, 3000,
         "CRFEQGEN::RfEqGen() Excute Plenqor_GenRFEQ() failed. ret:(7)"},
        {"a band the phone has no calibration information of",
         [&] {
             UseCfg(Cfg("1,3", {{1, "10700"}, {3, "10000"}}));
         },
         4004, "has no calibration information"},
        {"a channel the band does not have",
         [&] {
             UseCfg(Cfg("1", {{1, "10000"}}));
         },
         5009, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::truth::Set(Id(), healthy);
        rfeq::SetGeneratorAnswer(0);
        UseCfg(Cfg("1,2", {{1, "10700"}, {2, "9800"}}));
        quorsim::journal::Clear();
        const size_t heldBefore = rfeq::HeldEntries(Id()).size();
        driver_testing::g_lines.clear();
        c.make();
        EXPECT_EQ(Run<CWcdmaTPutTuningV3Class>(), 1u);
        EXPECT_EQ(code_, c.code);
        if (*c.line != '\0') {
            EXPECT_FALSE(LinesWith(c.line).empty());
        }
        // Nothing reaches the phone from a failed run.
        EXPECT_EQ(rfeq::HeldEntries(Id()).size(), heldBefore);
    }
    rfeq::SetGeneratorAnswer(0);
}

TEST_F(WcdmaTPutTuningTest, AFailureOfAnyCallEndsTheRunFailed) {
    UseCfg(Cfg("1", {{1, "10700"}}));
    rfeq::SetReportedSampleCount(Id(), 16);
    // A refused test-mode stop is only logged: the capture has been taken.
    ExpectEveryCallFailing([&] { return Run<CWcdmaTPutTuningV3Class>(); },
                           {"QUOR_3Grf_TestStop_r"});
}

TEST_F(WcdmaTPutTuningTest, ACountBeyondTheCaptureHandsOnOnlyTheHeldSamples) {
    UseCfg(Cfg("1", {{1, "10700"}}));
    rfeq::SetReportedSampleCount(Id(), 30000);
    ASSERT_EQ(Run<CWcdmaTPutTuningV3Class>(), 0u) << code_;
    EXPECT_EQ(rfeq::LastGeneratorSampleCount(), 20000u);
    EXPECT_EQ(LinesWith("data_len:(30000) exceeds the capture, 20000 samples used").size(), 2u);
}

TEST_F(WcdmaTPutTuningTest, AnEmptyCaptureStillAsksTheGeneratorAndLogsNoSamples) {
    platform::PlenqorLoadError error;
    std::unique_ptr<platform::PlenqorModule> module = platform::PlenqorModule::Load(&error);
    ASSERT_NE(module, nullptr) << error.text;
    WcdmaIqDumpRecord dump{};
    dump.band = 1;
    dump.channelIndex = 3;
    dump.testUarfcn = 10830;
    WcdmaRfEqResultPair pair{};
    rfeq::NoteGeneratorSampleCount(99);
    CRFEQGEN generator(id_, module.get());
    generator.RfEqGen(dump, pair, 10838);
    EXPECT_EQ(rfeq::LastGeneratorSampleCount(), 0u);
    EXPECT_TRUE(LinesWith("data_re[").empty());
    EXPECT_EQ(LinesWith("CRFEQGEN::RfEqGen() data_len:(0)").size(), 1u);
    // Within 12 of the top: both sub-bands end at the top.
    EXPECT_EQ(pair.result[0].subbandIndex, 6);
    EXPECT_EQ(pair.result[0].maxUarfcn, 10838);
    EXPECT_EQ(pair.result[1].subbandIndex, 7);
    EXPECT_EQ(pair.result[1].maxUarfcn, 10838);
}

// The generator is handed the fixed record of the tuning (20 tones from -4.8 to +4.8 MHz in
// steps of 480 kHz without 0, the filter's response at each, 52 MHz, 7 taps, a last word of 0),
// and the run logs the whole of it, every tone and every sample from the first.
TEST_F(WcdmaTPutTuningTest, TheGeneratorsRecordIsTheFixedOneAndIsLoggedWhole) {
    platform::PlenqorLoadError error;
    std::unique_ptr<platform::PlenqorModule> module = platform::PlenqorModule::Load(&error);
    ASSERT_NE(module, nullptr) << error.text;
    WcdmaIqDumpRecord dump{};
    dump.band = 1;
    dump.channelIndex = 0;
    dump.testUarfcn = 10700;
    dump.confirm.sampleCount = 3;
    dump.confirm.samples[0] = {1, -2};
    dump.confirm.samples[1] = {300, 4};
    dump.confirm.samples[2] = {-5, 6};
    WcdmaRfEqResultPair pair{};
    driver_testing::g_lines.clear();
    CRFEQGEN generator(id_, module.get());
    generator.RfEqGen(dump, pair, 10838);

    std::vector<double> tones;
    for (int k = -10; k <= 10; ++k) {
        if (k != 0) {
            tones.push_back(480000.0 * k);
        }
    }
    const std::vector<double> responses = {-3.02, -1.91, -1.12, -0.61, -0.32, -0.17, -0.09,
                                           -0.04, -0.02, -0.0,  -0.0,  -0.02, -0.04, -0.09,
                                           -0.16, -0.31, -0.6,  -1.09, -1.87, -2.97};
    const rfeq::GeneratorInput given = rfeq::LastGeneratorInput();
    EXPECT_EQ(given.sampleCount, 3u);
    EXPECT_EQ(given.toneCount, 20u);
    EXPECT_EQ(given.toneFrequencyHz, tones);
    EXPECT_EQ(given.cicResponseDb, responses);
    ASSERT_EQ(given.cicResponseDb.size(), 20u);
    EXPECT_TRUE(std::signbit(given.cicResponseDb[9]) && std::signbit(given.cicResponseDb[10]));
    EXPECT_EQ(given.sampleRateHz, 52000000.0);
    EXPECT_EQ(given.tapCount, 7u);
    EXPECT_EQ(given.reserved, 0u);

    std::vector<std::string> logged;
    const std::string prefix = "CRFEQGEN::RfEqGen() ";
    for (const std::string& line : driver_testing::g_lines) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos && line.find("coef_") == std::string::npos) {
            logged.push_back(line.substr(at));
        }
    }
    std::vector<std::string> expected = {prefix + "tap_num:(7)", prefix + "tone_num:(20)",
                                         prefix + "Fs:(52000000.000000)"};
    for (size_t t = 0; t < tones.size(); ++t) {
        char text[120];
        std::snprintf(text, sizeof text, "tone_freq:(%11.2f) abb_cic_resp:(%3.2f) ", tones[t],
                      responses[t]);
        expected.push_back(prefix + text);
    }
    expected.push_back(prefix + "data_len:(3)");
    expected.push_back(prefix + "data_re[   0]:(     1.00) iq_data_im[   0]:(    -2.00)");
    expected.push_back(prefix + "data_re[   1]:(   300.00) iq_data_im[   1]:(     4.00)");
    expected.push_back(prefix + "data_re[   2]:(    -5.00) iq_data_im[   2]:(     6.00)");
    EXPECT_EQ(logged, expected);
    // The first and the middle tones as a reader sees them.
    EXPECT_EQ(expected[3], prefix + "tone_freq:(-4800000.00) abb_cic_resp:(-3.02) ");
    EXPECT_EQ(expected[12], prefix + "tone_freq:( -480000.00) abb_cic_resp:(-0.00) ");
    EXPECT_EQ(expected[13], prefix + "tone_freq:(  480000.00) abb_cic_resp:(-0.00) ");
    EXPECT_EQ(LinesWith("coef_c0_length:(77)").size(), 1u);
    EXPECT_EQ(LinesWith("coef_c1_length:(77)").size(), 1u);
}

TEST_F(WcdmaTPutTuningTest, AGeneratorWithoutItsEntryOrModuleFailsWithToolFlow) {
    platform::PlenqorLoadError error;
    // A library that is not the generator: it lacks GenRFEQ.
    std::unique_ptr<platform::PlenqorModule> other =
        platform::PlenqorModule::LoadFrom(platform::SiblingDirectory() + "/libQuorApp.so", &error);
    ASSERT_NE(other, nullptr) << error.text;
    EXPECT_EQ(platform::PlenqorModule::LoadFrom(folder_.File("missing.so"), &error), nullptr);
    EXPECT_EQ(error.code, 2);
    for (const platform::PlenqorModule* module :
         {other.get(), static_cast<platform::PlenqorModule*>(nullptr)}) {
        CRFEQGEN generator(id_, module);
        WcdmaIqDumpRecord dump{};
        WcdmaRfEqResultPair pair{};
        try {
            generator.RfEqGen(dump, pair, 10838);
            ADD_FAILURE() << "no failure";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
        }
    }
    EXPECT_EQ(LinesWith("CRFEQGEN::RfEqGen() Load RF EQ GEN function failed.").size(), 2u);
}

// The lab step of the throughput tuning builds either generation from its row.
TEST_F(WcdmaTPutTuningTest, TheLabRowsBuildBothGenerations) {
    const ItemRows<LabItemRow> rows = LabStepRows(8);
    std::vector<std::string> built;
    for (const LabItemRow& row : rows) {
        if (row.make != nullptr) {
            built.push_back(row.itemClass);
        }
    }
    EXPECT_EQ(built,
              (std::vector<std::string>{"CWcdmaTPutTuningV3Class", "CWcdmaTPutTuningV5Class"}));
    UseCfg(Cfg("1", {{1, "10700"}}));
    ASSERT_EQ(rows.begin()[0].make(*handle_, 0), 0);
    EXPECT_EQ(rfeq::HeldEntries(Id()).size(), 4u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
