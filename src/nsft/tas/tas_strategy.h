#pragma once
// TasActionStrategy: what the TAS test does for one action, per RAT. The executor hands it the
// action's step; it sends the phone's and the instrument's commands (the requests of
// tas_requests.h), switches the ports and forces the TAS state, and answers a result code:
// 0 done, 7 an instrument call failed, 8 a phone command failed (a refused TAS state or an
// empty report included), 9 the phone did not synchronise to start its PUSCH or mixed
// reception, 3 a request the phone's fields cannot carry. Every failure leaves its cause in
// the status the strategy was given; port failures throw it. The LTE and NR strategies
// differ in their commands, records and units.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/base/tas_state_forcer.h"
#include "nsft/tas/tas_requests.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;
class TestFrameworkLogger;

// The band of an instrument port or cable-loss call of RAT kind 6 (LTE, counted from 0) or 7
// (NR, the band number).
inline uint16_t TasInstrumentPortBand(uint32_t ratKind, uint16_t band) {
    return ratKind == 6 && band > 0 ? static_cast<uint16_t>(band - 1) : band;
}

enum TasActionResult : uint32_t {
    kTasActionDone = 0,
    kTasActionRefused = 3,
    kTasActionInstrumentFailed = 7,
    kTasActionPhoneFailed = 8,
    kTasActionSyncFailed = 9,
};

class TasActionStrategy {
  public:
    TasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger, CQuorErrorStatus* status,
                      uint32_t handleId, E_RAT_INDEX_T rat);
    virtual ~TasActionStrategy();
    TasActionStrategy(const TasActionStrategy&) = delete;
    TasActionStrategy& operator=(const TasActionStrategy&) = delete;

    virtual const char* RatName() const = 0;
    // The phone's interface generation (5, 6 or 7 name the report properties of a path).
    uint8_t InterfaceGeneration() const { return m_generation; }
    // The test runs on several instrument ports (the handle's two-port or multi-port flag).
    virtual bool IsMultiPortTest() const = 0;
    void SetRequestSettings(const TasRequestSettings& settings) { m_settings = settings; }
    const TasRequestSettings& RequestSettings() const { return m_settings; }
    // The agent that answers the test-path attributes of a verify index.
    void SetRouteAgent(CMmrfNsftRouteAgent* agent) { m_routeAgent = agent; }

    // The phone's TAS verify list of the bands, read from the phone on the first call and
    // kept; every call then leaves out the Tx and the Rx test paths the CFG bypasses. Throws
    // the status (4005) when a path's attributes cannot be read.
    const std::vector<MMTST_TAS_VERIFY_INFO_T>& PrepareTasVerifyList(
        const std::vector<uint16_t>& bands);

    // A car kit of 0 to 13 is switched; any other value (-1) means none.
    uint32_t SwitchPort(uint16_t band, int txCarkit, int rxmCarkit, int rxdCarkit);
    uint32_t SwitchTasState(uint8_t txState, uint8_t rxState);

    virtual uint32_t TxPresetting(uint8_t bandwidth) = 0;
    // Sets the instrument up for the step and keeps the set-up for its fetch.
    virtual uint32_t OpenTxGPRF(const TasTxRequestStep& step) = 0;
    virtual uint32_t TxPUSCH(const TasTxRequestStep& step) = 0;
    // The measured power of the step set up last; NaN when the fetch failed.
    virtual uint32_t FetchTxResult(double* txPowerDbm) = 0;
    virtual uint32_t StopRf() = 0;
    virtual uint32_t RxPresetting(uint8_t bandwidth) = 0;
    virtual uint32_t OpenRxGPRF(const TasRxRequestStep& step) = 0;
    virtual uint32_t ChangeCellPower(double powerDbm) = 0;
    virtual uint32_t RxStartMix(const TasRxRequestStep& step) = 0;
    virtual uint32_t ResetCounter() = 0;
    virtual uint32_t FetchRxRssi(double* rxmRssiDbm, double* rxdRssiDbm) = 0;

    // How a report shows a step's bandwidth (MHz), frequency (kHz) and modulation.
    virtual double ConvertBandwidthToDisplayValue(uint8_t bandwidth) const = 0;
    virtual uint32_t ConvertFrequencyToDisplayValue(uint32_t frequency) const = 0;
    virtual std::string GetModulationName(uint8_t mcsMode) const = 0;

  protected:
    // Removes the kept list's entries whose Tx (or Rx) path the CFG bypasses for their band.
    void BypassTestPath(bool tx);
    // 0 for an answer of 0; otherwise the instrument's failure in the status and 7.
    uint32_t InstrumentAnswer(int result);
    // 0 for an answer of 0; a refused presetting throws 5009 with the instrument call as detail,
    // logged under `method`.
    uint32_t PresettingAnswer(const char* method, const char* call, int result);
    // The phone command's failure in the status (`code` naming the command), `action`.
    uint32_t PhoneFailure(const char* command, int result, int32_t code, uint32_t action);
    // The same failure without the generic line, for a command whose own line was logged.
    uint32_t RecordedFailure(const char* command, int result, int32_t code, uint32_t action);
    uint32_t Refused(const char* what);
    // NR hands a single-port test car kit 0 for every path.
    virtual int PortCarkit(int carkit) const { return carkit; }
    // The band as the instrument's port tables name it: LTE counts bands from 0, NR by number.
    virtual uint16_t PortBand(uint16_t band) const = 0;

    IItemHandle* m_handle;
    TestFrameworkLogger* m_logger;
    CQuorErrorStatus* m_status;
    uint32_t m_handleId;
    uint8_t m_generation = 0;
    TasRequestSettings m_settings;
    std::unique_ptr<CRfPortHandleClass> m_port;
    std::unique_ptr<TasStateForcer> m_forcer;

  private:
    bool m_lte;
    CMmrfNsftRouteAgent* m_routeAgent = nullptr;
    std::optional<std::vector<MMTST_TAS_VERIFY_INFO_T>> m_verifyList;
};

class LteTasActionStrategy : public TasActionStrategy {
  public:
    LteTasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger, CQuorErrorStatus* status,
                         uint32_t handleId);
    ~LteTasActionStrategy() override;

    const char* RatName() const override { return "LTE"; }
    bool IsMultiPortTest() const override;
    uint32_t TxPresetting(uint8_t bandwidth) override;
    uint32_t OpenTxGPRF(const TasTxRequestStep& step) override;
    uint32_t TxPUSCH(const TasTxRequestStep& step) override;
    uint32_t FetchTxResult(double* txPowerDbm) override;
    uint32_t StopRf() override;
    uint32_t RxPresetting(uint8_t bandwidth) override;
    uint32_t OpenRxGPRF(const TasRxRequestStep& step) override;
    uint32_t ChangeCellPower(double powerDbm) override;
    uint32_t RxStartMix(const TasRxRequestStep& step) override;
    uint32_t ResetCounter() override;
    uint32_t FetchRxRssi(double* rxmRssiDbm, double* rxdRssiDbm) override;
    double ConvertBandwidthToDisplayValue(uint8_t bandwidth) const override;
    uint32_t ConvertFrequencyToDisplayValue(uint32_t frequency) const override;
    std::string GetModulationName(uint8_t mcsMode) const override;

  protected:
    uint16_t PortBand(uint16_t band) const override { return TasInstrumentPortBand(6, band); }

  private:
    LteTasTxMeasure m_txMeasure{};
};

class NrTasActionStrategy : public TasActionStrategy {
  public:
    NrTasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger, CQuorErrorStatus* status,
                        uint32_t handleId);
    ~NrTasActionStrategy() override;

    const char* RatName() const override { return "NR"; }
    bool IsMultiPortTest() const override;
    uint32_t TxPresetting(uint8_t bandwidth) override;
    uint32_t OpenTxGPRF(const TasTxRequestStep& step) override;
    uint32_t TxPUSCH(const TasTxRequestStep& step) override;
    uint32_t FetchTxResult(double* txPowerDbm) override;
    uint32_t StopRf() override;
    uint32_t RxPresetting(uint8_t bandwidth) override;
    uint32_t OpenRxGPRF(const TasRxRequestStep& step) override;
    uint32_t ChangeCellPower(double powerDbm) override;
    uint32_t RxStartMix(const TasRxRequestStep& step) override;
    uint32_t ResetCounter() override;
    uint32_t FetchRxRssi(double* rxmRssiDbm, double* rxdRssiDbm) override;
    double ConvertBandwidthToDisplayValue(uint8_t bandwidth) const override;
    uint32_t ConvertFrequencyToDisplayValue(uint32_t frequency) const override;
    std::string GetModulationName(uint8_t mcsMode) const override;

  protected:
    int PortCarkit(int carkit) const override { return IsMultiPortTest() ? carkit : 0; }
    uint16_t PortBand(uint16_t band) const override { return TasInstrumentPortBand(7, band); }

  private:
    NrTasTxMeasure m_txMeasure{};
};

}  // namespace QUORCalibrationLibrary
