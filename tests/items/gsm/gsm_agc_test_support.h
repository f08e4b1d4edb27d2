#pragma once
// The Rx path-loss item tests: a handle of the bench whose phone has known receive losses, set
// points that put each LNA mode's measurement into the phone's LNA state of that mode, the
// path-loss NVRAM records, and the offsets the truth asks for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_agc_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {

using driver_testing::g_statuses;
using driver_testing::LinesWith;

// The phone's LNA state of each item mode (the order of the phone's path-loss table).
inline int PhoneLnaState(uint32_t mode) {
    static const std::map<uint32_t, int> kStates = {{kGsmLnaHigh, 0},
                                                    {kGsmLnaMiddle, 1},
                                                    {kGsmLnaMiddleSawless, 2},
                                                    {kGsmLnaLow, 3},
                                                    {kGsmLnaElnaHighSensitivity, 4},
                                                    {kGsmLnaElnaBypassLowMaxpin, 5}};
    return kStates.at(mode);
}

// A valid capability set-point word.
inline uint16_t SetPointWord(int dbm) {
    return static_cast<uint16_t>((dbm < 0 ? 0x8000 : 0) | (std::abs(dbm) << 2) | 0x3);
}

// The default "Max ARFCN" lists of bands 1 to 4 (up to the end marker).
inline std::vector<uint16_t> DefaultArfcns(uint32_t band) {
    static const std::vector<uint16_t> kLists[5] = {
        {},
        {128, 150, 170, 190, 210, 230, 251},
        {25, 50, 75, 100, 124, 975, 1000, 1023},
        {512, 560, 600, 640, 680, 720, 760, 800, 840, 885},
        {512, 540, 580, 620, 660, 700, 740, 780, 810}};
    return kLists[band];
}

// Ten carriers in each of GSM850, GSM900 and DCS1800.
inline constexpr char kTenCarriersIni[] =
    "[GSM850 Sub band, RX loss]\nMax ARFCN=128,140,150,160,170,180,190,200,210,251\n"
    "[GSM900 Sub band, RX loss]\nMax ARFCN=1,10,25,50,75,100,124,975,1000,1023\n"
    "[DCS1800 Sub band, RX loss]\nMax ARFCN=512,560,600,640,680,720,760,800,840,885\n";

class AgcItemTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        using gsm_testing::g_gge;
        g_gge.capability |= 1u << 13;                    // Middle and Low LNA calibration
        g_gge.calibrationItems[14] = SetPointWord(-10);  // High: P -60, gain 50 dB
        g_gge.calibrationItems[15] = SetPointWord(-20);  // Middle: P -45, gain 25 dB
        g_gge.calibrationItems[16] = SetPointWord(-25);  // Low: P -30, gain 5 dB
        g_gge.calibrationItems[35] = SetPointWord(-20);  // Middle Sawless
        g_gge.calibrationItems[38] = SetPointWord(-10);  // eLNA High: P -60
        g_gge.calibrationItems[39] = SetPointWord(-30);  // eLNA Middle: P -55
        g_gge.calibrationItems[40] = SetPointWord(-30);  // eLNA Low: P -36
        g_gge.calibrationItems[42] = SetPointWord(-20);  // eLNA Middle Sawless
        g_gge.calibrationItems[43] = SetPointWord(0);    // eLNA High Sensitivity: P -80
        g_gge.calibrationItems[44] = SetPointWord(-45);  // eLNA Bypass Low Maxpin: P -30
        handle_->ResetTargetInfo();
        // Each band's Rx port with a 2 dB cable the instrument compensates.
        for (int band = 1; band <= 4; ++band) {
            const int port = 4 + band;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band - 1, RF_PORT_TYPE_RX, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RX, port);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 1, 3, {{8000, 2.0}});
            quorsim::rf::SetTrueLoss(Id(), port, 1, {{8000, 2.0}});
        }
    }

    void RefreshCapability() { handle_->ResetTargetInfo(); }

    // The tester's Tx port of each band, which the fast-hopping sweeps switch before they start.
    void UseTxPorts() {
        for (int band = 1; band <= 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band - 1, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_TX, 1);
        }
    }

    // The phone defines the path-loss records, longer than the tables.
    void DefineRecords(bool withLnaRecord = true) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kAgcPathLossLid].length = 300;
        if (withLnaRecord) {
            profile.nvramRecords[kLnaPathLossLid].length = 160;
        }
        quorsim::phone::SetProfile(Id(), profile);
    }

    void UseResultFile() {
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }
    TIniFile& Result() { return *handle_->GetCalibrationResult(); }

    // The next `times` calls of `function` on this DUT fail.
    void FailNext(const char* function, unsigned int times = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.handle = Id();
        spec.times = times;
        quorsim::failures::Inject(spec);
    }

    // 8 x the true loss of the phone's main path on (band, ARFCN) in the mode's LNA state: the
    // offset that makes its RSSI read the generator level.
    double TrueOffset(uint32_t band, uint16_t arfcn, uint32_t mode) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const quorsim::RxChainTruth rx =
            truth.rx.at({quorsim::SimRat::kGsm, static_cast<int>(band), 0});
        double frequency = 0.0;
        EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &frequency), 0);
        const double loss = rx.lossDb +
                            rx.lossSlopeDbPer100MHz * (frequency - rx.centreMHz) / 100.0 -
                            rx.lnaGainErrorDb[PhoneLnaState(mode)];
        return 8.0 * loss;
    }

    // The run logged the failure's text.
    bool Logged(const std::string& text) { return !LinesWith(text).empty(); }

    // The status the run delivered last: code and text.
    driver_testing::DeliveredStatus LastStatus() const {
        return g_statuses.empty() ? driver_testing::DeliveredStatus{0, 0, "", ""}
                                  : g_statuses.back();
    }

    // The values of a comma-separated key of the result file.
    std::vector<std::string> ResultList(const char* section, const char* key) {
        std::vector<std::string> values;
        std::string text = Result().ReadString(section, key, "");
        size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            const size_t comma = text.find(',', start);
            values.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        return values;
    }

    // Every call of `function` on this DUT, by its fields.
    std::vector<std::string> FieldsOf(const char* function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
};

}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
