#pragma once
// One RF measurement of one smart-characterisation test point at a time, LTE or NR: the phone
// transmits the PUSCH of a test case's sub-case, the instrument measures Tx power, spurious
// emission or supply current, and the phone's test mode is stopped again on every way out
// once the PUSCH command was sent. Results land in the caller's records unread; the executor
// never judges them.
//
// Failures are set on the owner's status and thrown as a copy of it (by value, as every
// other failure of the library): a PUSCH command or a test-mode stop that fails is 4001, a
// fetch that found no signal (-1) 5002, a current measurement asked for no sample 3000, and
// any other instrument refusal the instrument rule of CheckInstrumentResultFor.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/smart_char_pusch_records.h"

namespace QUORCalibrationLibrary {

// The spur settings the owner reads from its CFG: the expected power and sweep time of the
// fetch, the NR window scales and the LTE window offsets (MHz) per LTE bandwidth index.
struct SmartCharSpurSettings {
    uint16_t expectedPower = 0;
    uint16_t sweepTimeMs = 0;
    double flScale[2] = {};
    double frScale[2] = {};
    double flOffsetMhz[smart_char::kLteBandwidths][2] = {};
    double frOffsetMhz[smart_char::kLteBandwidths][2] = {};
};

// The instrument's spur fetch of `windows` beside a carrier on `band` (`rat` 0 LTE, 1 NR).
S_EN_ET_SPUR_FETCH_REQUEST SpurFetchRequest(uint8_t rat, uint8_t capabilityFlag, uint16_t band,
                                            uint16_t expectedPower, uint16_t sweepTimeMs,
                                            const smart_char::SpurWindows& windows);

class CMmrfSmartCharCmdExecutor {
  public:
    // Builds its own utility (which asks the phone, and may throw as the utility does).
    CMmrfSmartCharCmdExecutor(IItemHandle& handle, uint32_t handleId, uint8_t ratCode,
                              uint8_t opMode, CQuorErrorStatus* ownerStatus);
    virtual ~CMmrfSmartCharCmdExecutor();

    void EnableSyncFree() { m_syncFree = true; }
    void EnablePause() { m_pause = true; }

    int LteStopTestMode();
    int NrStopTestMode();
    void ExecuteLTEPuschTxCmd(const ERfTestCmd_StartPuschTxCaV5_ReqParam& request);
    void ExecuteNRPuschTxCmd(const NRfTestCmd_StartPuschTxCaV7& request);
    uint32_t QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request);

    void SetupLtePuschTxCmd(const SmartCharTestCase& t, uint16_t subCaseIdx, uint16_t txRoute,
                            float txPower, ERfTestCmd_StartPuschTxCaV5_ReqParam* request,
                            uint8_t continuousTx, uint8_t syncFree);
    void SetupNrPuschTxCmd(const SmartCharTestCase& t, uint16_t subCaseIdx, uint16_t txRoute,
                           float txPower, uint8_t syncFree, NRfTestCmd_StartPuschTxCaV7* request);
    void SetupLteInsCmd(const SmartCharTestCase& t, uint16_t subCaseIdx, float expectedPower,
                        uint16_t averageCount, uint8_t capabilityFlag,
                        S_LTE_ET_TUNING_SETUP* setup);
    void SetupNrInsCmd(const SmartCharTestCase& t, uint16_t subCaseIdx, uint16_t txRoute,
                       float expectedPower, uint16_t averageCount, uint8_t capabilityFlag,
                       S_NR_ET_TUNING_SETUP* setup);

    void TxSpurPreSetting(uint16_t averageCount, int16_t mixerLevel, uint32_t rbw, uint32_t vbw);
    void StartLteTxPowerMeasurement(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                    uint16_t txRoute, uint16_t averageCount, uint8_t capabilityFlag,
                                    S_LTE_ET_TUNING_RESULT* result);
    void StartNrTxPowerMeasurement(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                   uint16_t txRoute, uint16_t averageCount, uint8_t capabilityFlag,
                                   S_NR_ET_TUNING_RESULT* result);
    void StartLteSpurMeasurement(const SmartCharTestCase& t, const SmartCharSpurSettings& spur,
                                 uint16_t subCaseIdx, uint16_t txRoute, uint8_t capabilityFlag,
                                 S_EN_ET_SPUR_RESULT* result);
    void StartNrSpurMeasurement(const SmartCharTestCase& t, const SmartCharSpurSettings& spur,
                                uint16_t subCaseIdx, uint16_t txRoute, uint8_t capabilityFlag,
                                S_EN_ET_SPUR_RESULT* result);
    double StartLteCurrentMeasurement(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                      uint16_t txRoute, uint8_t samples, uint8_t continuousTx);
    double StartNrCurrentMeasurement(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                     uint16_t txRoute, uint8_t samples);

    CMmrfSmartCharUtil& Util() { return m_util; }

  private:
    [[noreturn]] void FailOwner(int32_t code);
    void Pause(const char* text) const;
    // Stops the RAT's test mode when it leaves its scope, unless it was stopped already; on the
    // way out of a failure the stop's own failure is only logged.
    class TestModeGuard;
    void Transmitting(const std::function<void()>& send, const std::function<void()>& measure);
    void JudgeFetch(int answer, const char* call);
    void RequireSamples(uint8_t samples, const char* name);
    void SendSpurFetch(const SmartCharTestCase& t, const SmartCharSpurSettings& spur,
                       uint8_t capabilityFlag, const smart_char::SpurWindows& windows,
                       S_EN_ET_SPUR_RESULT* result);
    double MeasureCurrent(uint8_t samples);

    CQuorErrorStatus* m_ownerStatus;
    IItemHandle& m_handle;
    CMmrfSmartCharUtil m_util;
    uint32_t m_handleId;
    uint8_t m_ratSel;
    uint8_t m_opMode;
    bool m_syncFree = false;
    bool m_pause = false;
};

}  // namespace QUORCalibrationLibrary
