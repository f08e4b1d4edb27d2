#pragma once
// The 512-point downlink fast-hopping item tests: the two-path phone of the Rx path-loss V5
// tests in fast-hopping mode, the tester's Tx ports, diversity receivers behind ports of their
// own, and helpers that set the tester's step limit and read the rounds and stops it saw.

#include <string>
#include <vector>

#include "gsm_agc_v5_test_support.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {

// The phone's 512-point level and the tester's step limit.
inline constexpr uint16_t kDtsLevel2 = 0x3 | 2u << 2;
// A failing item is not run again by the driver.
inline constexpr char kNoItemRetry[] = "[ShareLibrary Settings]\nCalibration Retry Count=0\n";

class Fhc512Test : public AgcV5Test {
  protected:
    void SetUp() override {
        AgcV5Test::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
        UseTxPorts();
        // High and Middle are calibrated, Low takes the High result.
        g_gge.calibrationItems[kGgeItemReduceRxLnaCal] = 0x1 | 1u << 4 | 1u << 3;
        g_gge.calibrationItems[kGgeItemDtsGainCmb] = kDtsLevel2;
        RefreshCapability();
        // Diversity receivers behind their own ports, with a 3 dB cable compensated exactly.
        for (int band = 1; band <= 4; ++band) {
            const int port = 10 + band;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band - 1, RF_PORT_TYPE_RXD, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RXD, port);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 2, 3, {{8000, 3.0}});
            quorsim::rf::SetTrueLoss(Id(), port, 2, {{8000, 3.0}});
        }
        DefineRecords();
        UseResultFile();
    }
    void UseTester(uint32_t maxSteps, uint32_t bandsCode) {
        quorsim::instrument::DtsLimits limits;
        limits.maxSteps = maxSteps;
        limits.bandsPerRoundCode = bandsCode;
        quorsim::instrument::SetGgeDtsLimits(Id(), limits);
    }
    // Every band's main Rx path behind one instrument port.
    void UseOneMainPort() {
        for (int band = 1; band <= 4; ++band) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RX, 5);
        }
    }
    // The instrument steps of each round, in order.
    std::vector<std::string> Rounds() { return FieldsOf("VANTIX_GGE_FHC_DTS_512P_SetIteration_r"); }
    // The phone's RF stops between the attempts of a sequence (the closing stop takes 3 s).
    size_t RetryStops() {
        size_t stops = 0;
        for (const std::string& fields : FieldsOf("QUOR_Rf_Stop_Ex_r")) {
            stops += fields.find("timeout=1000") != std::string::npos ? 1 : 0;
        }
        return stops;
    }
    uint32_t Code() const { return LastStatus().code; }
    // The run's error lines, for the message of a failed expectation.
    static std::string Errors() {
        std::string text;
        for (const std::string& line : LinesWith("[*Error*]")) {
            text += line + "\n";
        }
        return text;
    }
};

}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
