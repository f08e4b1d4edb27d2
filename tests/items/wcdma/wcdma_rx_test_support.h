#pragma once
// The WCDMA Rx path-loss item tests: a real handle on the simulated bench whose phone is the
// bench's five-band WCDMA phone (its ports on the instrument, its NVRAM records), with a
// WCDMA capability record the test writes, band 1 connected through true and configured
// cable losses the test chooses, and the Rx formula of the control header written out again,
// so that every table an item finds is compared with the phone's truth record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcdma_rx.h"

namespace QUORCalibrationLibrary {
namespace wcdma_rx_testing {

inline constexpr uint16_t kChannels[] = {10562, 10700, 10838};
// The downlink carrier of a UARFCN of bands 1, 2 and 5 (no offset), MHz.
// The diversity-only items' shared steps, each logged in the item's own name: its initial
// values, output and instrument steps (band, UARFCN, cell power).
inline void ExpectRxdStepLines(const std::string& item) {
    for (const char* step :
         {"::PopulateInitialValues()", "::WriteCalibrationData()", "::TesterPreSetting()",
          "::TesterChangeBand(): Band: ", "::TesterChangeChannel() ", "::TesterChangePower() "}) {
        EXPECT_FALSE(driver_testing::LinesWith(item + step).empty()) << item << step;
    }
}

// Each of `expected` is held by a log line after the line holding the one before it.
inline void ExpectLinesInOrder(const std::vector<std::string>& expected) {
    const std::vector<std::string>& lines = driver_testing::g_lines;
    auto at = lines.begin();
    for (const std::string& text : expected) {
        at = std::find_if(at, lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        ASSERT_NE(at, lines.end()) << "no line, in order, holding " << text;
        ++at;
    }
}

inline double Band1DownlinkMHz(uint16_t uarfcn) {
    return uarfcn / 5.0;
}

// The values of a comma-separated list as written.
inline std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

struct Link {
    double trueRxDb = 2.0;
    double configuredRxDb = 2.0;
};

// The level a path (0 main, 1 diversity) reports in an LNA mode for a level at the antenna,
// before the phone's table: the Rx chain formula of the control header.
inline double RawDbm(const quorsim::PhoneTruth& truth, int path, int lnaMode, double antennaDbm,
                     double frequencyMHz, int band = 1) {
    const quorsim::RxChainTruth rx = truth.rx.at({quorsim::SimRat::kWcdma, band, path});
    // The chain's loss drifts with the phone's temperature away from 25 degrees.
    const double driftDb =
        rx.lossDbPerC * (truth.thermal.chamberC + truth.thermal.selfHeatingC - 25.0);
    const double atReceiver = antennaDbm - rx.lossDb -
                              rx.lossSlopeDbPer100MHz * (frequencyMHz - rx.centreMHz) / 100.0 -
                              driftDb;
    const double level = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                           std::pow(10.0, rx.noiseFloorDbm / 10.0));
    return std::min(level, rx.saturationDbm) + rx.lnaGainErrorDb[lnaMode];
}

// The path loss (quarter dB) that makes the phone report a cell of `cellDbm` as sent: the
// cell power less the phone's own level, both as the item and the phone round them.
inline int TrueLoss(const quorsim::PhoneTruth& truth, int path, int lnaMode, double cellDbm,
                    uint16_t uarfcn, int band = 1) {
    return static_cast<int>(std::trunc(4.0 * cellDbm)) -
           static_cast<int>(std::lround(
               4.0 * RawDbm(truth, path, lnaMode, cellDbm, Band1DownlinkMHz(uarfcn), band)));
}

// Faults of the phone's truth record: a path of band 1 (0 main, 1 diversity) lossier by `db`,
// or without its diversity path.
inline void AddBand1RxLoss(int handle, int path, double db) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.rx[{quorsim::SimRat::kWcdma, 1, path}].lossDb += db;
    quorsim::truth::Set(handle, truth);
}
inline void DropDiversityPath(int handle) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(handle, truth);
}

// The phone: RF chip 5, band 1 with diversity, the gain table switched for calibration.
inline S_WCDMA_UE_CAPABILITY Band1Phone() {
    S_WCDMA_UE_CAPABILITY phone{};
    phone.rfChipId = 5;
    phone.capability = 1u << 6;
    phone.bandSupport = 0x1;
    phone.rxdBandSupport = 0x1;
    return phone;
}

class WcdmaRxItemTest : public wcdma_testing::WcdmaHandleTest {
  protected:
    void SetUp() override {
        WcdmaHandleTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Wcdma"));
        // The handle loads its AFC DAC from the phone's GSM crystal record.
        SeedNvramDac(4096);
        // The phone tells the LNA mode of each path.
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.supportAnswers["QUOR_3Grf_QueryCurrentLnaMode_r"] =
            quorsim::capability::kSupported;
        capability.supportAnswers["QUOR_3Grf_QueryCurrentRxDLnaMode_r"] =
            quorsim::capability::kSupported;
        quorsim::capability::SetProfile(Id(), capability);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = 25.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
        UseLink(Link{});
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 1);
        UseCfg(std::string(kBand1Cfg));
    }

    // Band 1, with limits that the phones' spread of losses and LNA gains meets.
    static constexpr const char* kBand1Cfg =
        "[WCDMA Common]\r\nWCDMA_BAND = 0x01\r\n[WCDMA RSSI/LNA table]\r\n"
        "BAND1_MAX_RX_LOSS = 8\r\nBAND1_MIN_RX_LOSS = -8\r\n";

    // Band 1's main Rx port (2) through a true loss and the loss the instrument compensates.
    void UseLink(const Link& link) {
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{8000, link.trueRxDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 1, 1,
                                    {{8000, link.configuredRxDb}});
    }

    // Band 1's diversity port (3) through a true loss and the loss the instrument compensates.
    void UseDiversityPort(double trueDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, trueDb}});
        ConfigureBandLoss(0, 2, configuredDb);
    }

    // A band's port of a path (1 main, 2 diversity) configured for `configuredDb`; the true
    // loss of the port is set by frequency with SetTrueLoss.
    void ConfigureBandLoss(int bandIndex, int direction, double configuredDb) {
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, bandIndex, direction, 1,
                                    {{8000, configuredDb}});
    }

    void UseIni(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("init.ini", text).c_str()));
    }

    // The phone's report (quarter dBm) of a cell on a path in an LNA mode now, with the table
    // it holds; the generator is set as the item's tester set-up sets it.
    int PhoneReport(int path, int lnaMode, double cellDbm, uint16_t uarfcn,
                    unsigned int bandIndex = 0) {
        const WcdmaAgcTesterSetting setting{cellDbm, -10.0, -15.0, -12.0, -15.0};
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_PreSetting_r(Id(), &setting), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeCellBand_r(Id(), bandIndex), 0);
        // The band's cable losses on both paths, as an item configures them.
        EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(Id(), bandIndex, 1), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(Id(), bandIndex, 2), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeChannel_r(Id(), uarfcn), 0);
        WcdmaRssiRequest request{};
        request.valid = 1;
        request.uarfcn = uarfcn;
        request.lnaMode = static_cast<uint8_t>(lnaMode);
        WcdmaRxDRssiConfirm confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_RxDRssi_r(Id(), 20000, &request, &confirm), 0);
        EXPECT_EQ(confirm.ok, 1);
        return path == 0 ? confirm.mainRssi : confirm.diversityRssi;
    }

    // Runs the item until the handle holds what it asks the phone only once, then once more
    // with each call of that run failing in turn from its first answer on: every run must
    // end with a failure. Calls whose refusal is an answer or no step of the item are left
    // out: a refused support query means the phone cannot tell, the carkit-mode query is a
    // yes or no, the unlock and the sync mark are the driver's, and the error text and the
    // last-error record serve a failure.
    void ExpectEveryCallFailing(const std::function<uint32_t()>& run,
                                const std::vector<std::string>& itemAnswers = {}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            quorsim::journal::Clear();
            ASSERT_EQ(run(), 0u);
        }
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (std::find(calls.begin(), calls.end(), entry.function) == calls.end()) {
                calls.push_back(entry.function);
            }
        }
        std::vector<std::string> answers = {"QUOR_QueryIfFunctionSupportedByTarget_r",
                                            "QUOR_GetErrorString",
                                            "VANTIX_Instrument_UNLOCK_r",
                                            "VANTIX_Common_MarkSyncPhase_r",
                                            "VANTIX_Common_IsCarkitMode_r",
                                            "VANTIX_Common_GetLastErrorRecord_r"};
        answers.insert(answers.end(), itemAnswers.begin(), itemAnswers.end());
        ASSERT_GT(calls.size(), 8u);
        for (const std::string& call : calls) {
            if (std::find(answers.begin(), answers.end(), call) != answers.end()) {
                continue;
            }
            SCOPED_TRACE(call);
            quorsim::FailureSpec spec;
            spec.function = call;
            spec.times = 0;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
            EXPECT_EQ(run(), 1u);
            quorsim::failures::Clear();
        }
    }

    // The lines of the report's main part written so far, without blanks at their ends.
    std::vector<std::string> MainReport() {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (std::string line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::string ResultValue(const char* section, const char* key) {
        return handle_->GetCalibrationResult()->ReadString(section, key, "");
    }
};

}  // namespace wcdma_rx_testing
}  // namespace QUORCalibrationLibrary
