#pragma once
// An Rx strategy owner that records, in order, every service a strategy asks of it, and
// answers from its flags and settings.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/nr/nr_nsft_trad_interfaces.h"

namespace QUORCalibrationLibrary {
namespace nr_testing {

class RecordingOwner : public INrRxStrategyOwner {
  public:
    const NrTradNsftFlowFlags& Flags() const override { return flags; }
    const NrNsftCommonSettings& CommonSettings() const override { return settings; }
    CQuorErrorStatus& ErrorStatus() override { return status; }
    bool IsSeparateRxmRxdBerSupported() override { return separateBer; }
    void OpenRxPortByCarkit(uint16_t, uint16_t route, uint8_t mask) override {
        calls.push_back("open " + std::to_string(route) + "/" + std::to_string(mask));
    }
    void CloseRxPortByCarkit(uint16_t, uint16_t route, uint8_t) override {
        calls.push_back("close " + std::to_string(route));
    }
    void CloseRxPortExceptCarkit(uint16_t, uint16_t route, uint8_t) override {
        calls.push_back("close-except " + std::to_string(route));
    }
    void PrepareRxCableLoss(uint8_t band) override {
        calls.push_back("cable " + std::to_string(band));
    }
    void TesterRxPreSetting(uint8_t bw, bool snr) override {
        calls.push_back("preset " + std::to_string(bw) + (snr ? " snr" : " mix"));
    }
    int32_t InstRxTestSync(const NrNsftTestCase&, uint8_t, bool snr) override {
        calls.push_back(snr ? "sync snr" : "sync mix");
        return 0;
    }
    void RxChangeInstrumentPower(double dbm) override {
        calls.push_back("cell " + std::to_string(static_cast<int>(dbm * 10)));
    }
    void SetSyncPhase(uint32_t rat, uint32_t phase) override {
        calls.push_back("phase " + std::to_string(rat) + "," + std::to_string(phase));
    }
    bool IsRxConfigUnchanged(const NrNsftTestCase& c, uint32_t) override {
        return flags.isUpateRx && saved && savedCase == c.testCaseNo;
    }
    void SaveRxConfig(const NrNsftTestCase& c, uint32_t) override {
        saved = true;
        savedCase = c.testCaseNo;
    }
    void ClearRxConfigCache() override { saved = false; }
    void ExecuteDutUpdateRxConfig(const NrUpdateRxRequest& r) override {
        calls.push_back("update " + std::to_string(r.one) + "," + std::to_string(r.rxRoute) + "," +
                        std::to_string(r.pathMask));
    }
    void ExecuteDutRxAntennaMaskCmd(uint8_t mask) override {
        calls.push_back("mask " + std::to_string(mask));
        lastMask = mask;
    }
    uint8_t LastRxAntennaMask() const override { return lastMask; }
    void ExecuteDutStartMixRx(const NrNsftTestCase&, uint32_t kind, uint8_t, uint16_t) override {
        calls.push_back("mix " + std::to_string(kind));
    }
    void ResetCounter() override { calls.push_back("reset"); }
    int32_t StartGetRxTestReport(NrNsftRxStepReport&, const NsftNrRxTestStepInfo&,
                                 uint8_t) override {
        calls.push_back("report");
        return reportResult;
    }
    int32_t StopRF() override {
        calls.push_back("stop");
        return stopResult;
    }
    void RestoreRxAllAntMask() override {
        calls.push_back("restore");
        lastMask = 3;
    }
    void DutRxSensTestByStep(const NrNsftTestCase&, uint8_t, uint8_t step, uint16_t route,
                             NrNsftRxStepReport&, uint8_t mask) override {
        calls.push_back("sens " + std::to_string(step) + "," + std::to_string(route) + "," +
                        std::to_string(mask));
    }

    NrTradNsftFlowFlags flags;
    NrNsftCommonSettings settings;
    CQuorErrorStatus status;
    bool separateBer = true;
    uint8_t lastMask = 0;
    bool saved = false;
    uint16_t savedCase = 0;
    int32_t reportResult = 0;
    int32_t stopResult = 0;
    std::vector<std::string> calls;
};

}  // namespace nr_testing
}  // namespace QUORCalibrationLibrary
