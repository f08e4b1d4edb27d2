#pragma once
// CCalibrationDelegator: the configuration of one fast-hopping calibration of LTE or NR. It
// reads the FHC settings of the run's CFG file (the common settings, the band sets and TAS
// bypass lists, the central frequencies, the check ranges), answers the other FHC classes'
// questions about them and, after the calibration, checks every data unit's results against
// the ranges. Every failure of a configuration step sets the owner's error status and throws
// it; the result checks return a status code instead.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_delegator_view.h"
#include "fhc/calibration_unit.h"
#include "fhc/fhc_check_criteria.h"
#include "foundation/config/config_rows.h"
#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

enum UserConfigType : uint32_t {
    USER_CONFIG_CAL_BAND = 0,
    USER_CONFIG_TAS_CAL_BAND = 1,
    USER_CONFIG_TAS_TX_BYPASS_CID = 2,
    USER_CONFIG_TAS_RX_BYPASS_CID = 3,
};

class CCalibrationDelegator : public ICalibrationDelegatorView {
  public:
    // rat 0 LTE, 1 NR.
    CCalibrationDelegator(IItemHandle& handle, uint32_t handleId, uint32_t rat);
    ~CCalibrationDelegator() override;
    CCalibrationDelegator(const CCalibrationDelegator&) = delete;
    CCalibrationDelegator& operator=(const CCalibrationDelegator&) = delete;

    // Owner set-up, right after construction.
    void SetModemGeneration(uint8_t generation) { m_modemGeneration = generation; }
    void SetCalibrationUnit(CCalibrationUnit* unit) { m_pCalibrationUnit = unit; }
    void SetErrorStatus(CQuorErrorStatus* status) { m_pErrorStatus = status; }
    void SetUnitList(const std::vector<CBasicCalibrationUnit*>& units) {
        m_unitList.assign(units.begin(), units.end());
    }
    // The calibration units of the routes a preload of initial Tx data writes, and the one
    // band set it calibrates: what the band-set parse would have given.
    void AssignMmrfRouteList(const std::vector<CBasicCalibrationUnit*>& units) {
        SetUnitList(units);
    }
    void AssignCalibrationBands(uint32_t rat, const std::set<uint16_t>& bands) {
        m_userConfigSets[rat & 1][USER_CONFIG_CAL_BAND] = bands;
    }

    // Common settings.
    void ParseCommonConfig();
    void ParseCrossRatShare();
    void ParseIsRxTrigger();
    void ParseRxConfig();
    void ParseTxConfig();
    void ParseLogConfig();
    void ParseCalPointReductionConfig();
    void ParseBypassedCarkit();
    void PrintConfigurationSummary(bool bandCombine, bool carkitCombine);
    std::list<CBasicCalibrationUnit*> GetFailedCalUnitList() const { return m_failedCalUnitList; }

    // Band sets and TAS bypass lists.
    bool GetUserConfigSet(uint32_t rat, UserConfigType kind);
    bool GetCalibrationBandFromCfg();
    bool GetCalibrationBandFromDut();
    void ParseCalBand(bool fromDut);
    bool GetTasCalibrationBandFromCfg(uint32_t rat);
    bool GetTasCalibrationBand();
    void ParseTasCalBand(bool useCalBands);
    bool GetTasBypassCidFromCfg(uint32_t rat);
    void ParseTasBypassCid();
    bool IsInUserConfigSet(uint16_t value, uint8_t kind, uint32_t rat) const;
    bool IsInUserConfigSet(uint16_t value, uint8_t kind) const {
        return IsInUserConfigSet(value, kind, m_rat);
    }
    bool IsTasTxBypassCid(uint16_t calIndex) const;
    bool IsTasRxBypassCid(uint16_t calIndex) const;
    const std::set<uint16_t>& UserConfigSet(uint32_t rat, UserConfigType kind) const {
        return m_userConfigSets[rat & 1][kind & 3];
    }

    // Frequency settings.
    void ParseCentralFreqInfo();
    virtual uint32_t GetTxCentralFreq(uint16_t band, uint16_t calIndex) const;
    virtual uint32_t GetRxCentralFreq(uint16_t band, uint16_t calIndex) const;
    bool GetRxCbFrequency(uint16_t band, uint32_t* first, uint32_t* second) const;
    void ParseCalFreqIndex();
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex, uint8_t bwIdx,
                                             uint8_t carkit) const;
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                             const std::vector<uint8_t>& carkits) const;

    // Check ranges.
    void ParseCheckRange();
    void SetOffsetPathlossCriteria(uint16_t unitIndex, const std::vector<uint8_t>& freqIndexes);
    bool GetTxCheckCriteria(uint16_t unitIndex, FhcTxCheckCriteria* out) const;
    bool GetPaGainCriterion(uint16_t unitIndex, std::vector<uint16_t>* min,
                            std::vector<uint16_t>* max) const;
    bool GetSubbandPaGainCriterion(uint16_t unitIndex, double* min, double* max) const;
    bool GetPdCouplerLossCriterion(uint16_t unitIndex, double* min, double* max) const;
    bool GetMidChannelCouplerLossCriterion(uint16_t unitIndex, int16_t* min, int16_t* max) const;
    bool GetScPathLossCriterion(uint16_t unitIndex, uint32_t path, std::vector<float>* min,
                                std::vector<float>* max) const;
    bool GetGbgPathLossCriterion(uint16_t unitIndex, uint32_t path, std::vector<float>* min,
                                 std::vector<float>* max) const;

    // Result checks: 0 when every value passed, else the code of the first failed value.
    uint32_t CheckResult(const std::list<CBaseCalibrationDataUnit*>& units);
    uint32_t CheckTxResult(CBaseCalibrationDataUnit* pCalData);
    uint32_t CheckTxMultiCplResult(CBaseCalibrationDataUnit* pCalData);
    uint32_t CheckRxScResult(CBaseCalibrationDataUnit* pCalData);
    uint32_t CheckRxScResultV9(CBaseCalibrationDataUnit* pCalData);
    uint32_t CheckRxPartialOnResult(CBaseCalibrationDataUnit* pCalData);
    uint32_t CheckRxGbgResult(CBaseCalibrationDataUnit* pCalData);

    // ICalibrationDelegatorView.
    bool IsRxTriggerMode() const override { return m_rxTriggerMode; }
    bool IsCalibrationBand(uint32_t rat, uint16_t band, uint32_t kind) const override;
    bool IsTasTxCidBypassed(uint32_t rat, uint16_t calIndex) const override;
    bool IsTasRxCidBypassed(uint32_t rat, uint16_t calIndex) const override;
    bool IsCrossRatShareEnabled() const override { return m_crossRatShare; }

    // Settings the other FHC classes read.
    uint32_t Rat() const { return m_rat; }
    uint8_t ModemGeneration() const { return m_modemGeneration; }
    bool IsMultiDutMode() const { return m_isMultiDutMode; }
    int32_t SignalTime() const { return m_signalTime; }
    uint16_t TriggerPowerOffset() const { return m_triggerPowerOffset; }
    int32_t TriggerPowerLevel() const { return m_triggerPowerLevel; }
    const std::vector<uint8_t>& BypassedCarkits() const { return m_bypassedCarkits; }
    uint8_t SkipRxdPathCheck() const { return m_skipRxdPathCheck; }
    bool IsPcMaxOffsetCheckEnabled() const { return m_enablePcMaxOffsetCheck; }
    bool IsCsvLogEnabled() const { return m_enableCsvLog; }
    // The driver's retry turns the CSV rows and the multi-DUT Rx trigger off for its own
    // duration and back after it.
    void SetCsvLogEnabled(bool enabled) { m_enableCsvLog = enabled; }
    void SetMultiDutMode(bool multiDut) { m_isMultiDutMode = multiDut; }
    int32_t TrxRatio() const { return m_trxRatio; }
    int32_t RetryCountByCid() const { return m_retryCountByCid; }
    bool ReadTxSubbandInitialPaGain() const { return m_readTxSubbandInitialPaGain; }
    uint8_t EnableCalPointReduction() const { return m_enableCalPointReduction; }
    bool IsPaGainStepCheckEnabled() const { return m_enablePaGainStepCheck; }
    bool IsLossStepCheckEnabled() const { return m_enableLossStepCheck; }
    // The TPC wanted-power offset (dB) a Tx unit got from the power back-off settings, as the
    // unit holds it.
    double TpcWantedPowerOffset(const CBasicCalibrationUnit* unit) const;
    // A step limit by band; a band without an entry reads 0 (and gains the entry).
    double StepLimit(const std::string& name, uint16_t band);
    ReportManager& Report() { return *m_report; }

  private:
    const char* RatWord() const { return m_rat == 0 ? "LTE" : "NR"; }
    const char* TasMaskSection() const {
        return m_rat == 0 ? "LTE TAS FHC subband index" : "NR TAS FHC subband index";
    }
    const char* BandPrefix() const { return m_rat == 0 ? "BAND" : "n"; }
    static const char* RatWordOf(uint32_t rat) { return rat == 0 ? "LTE" : "NR"; }
    // "QUORCalibrationLibrary::CCalibrationDelegator::" and the operation's name.
    static std::string Qualified(const char* name);
    std::string Section(const char* lteSection) const;
    // Code 0: the CFG file's own refusal code, 1002.
    ConfigReader Reader(int32_t code = 0);
    uint32_t CapabilityWord(size_t item);
    [[noreturn]] void Raise(int32_t code, const std::string& detail);
    [[noreturn]] void RaiseStatus();
    // Runs a wrapped configuration step: an error status raised inside is logged with
    // `statusLine` and passed on; anything else becomes 3000 with the qualified name.
    void Wrapped(const char* name, const char* statusLine, const char* otherLine, bool otherFirst,
                 const std::function<void()>& body);
    bool WrappedBool(const char* name, const char* line, const std::function<bool()>& body);

    void ParsePowerBackOffSetting();
    void ParseSubbandSetting();
    void ParsePCMaxOffsetCheckSetting();
    void ParseRxCommonCfg();
    // The mask under its whole key; logged with `logFormat` (key, length, entries) unless null.
    std::vector<int8_t> ReadMask(const ConfigRow& row, const std::string& key,
                                 const char* logFormat);
    void MergeTasRxMask(const CBasicCalibrationUnit& unit);
    uint32_t ReadCentralFreq(const ConfigRow& row, uint16_t band, uint16_t calIdx,
                             uint32_t fallback);

    FhcTxCheckCriteria TxRange(uint16_t band, uint16_t calIdx, bool tas);
    FhcRxCheckCriteria RxRange(uint16_t band, uint16_t calIdx, int kind, bool logIt);
    // `bandKey` takes the band prefix and the band.
    void ReadStepLimit(uint16_t band, const char* name, const char* bandKey, int section,
                       const char* fallbackMap);
    void ReadTxGainSteps(uint16_t band, bool tas);
    void ReadRxLossSteps(uint16_t band, bool tas);

    uint32_t CheckMiddleChannelPaGainTables(const CTxCalibrationDataUnit& unit, bool apt2);
    uint32_t MiddleChannelFrequency(const CTxCalibrationDataUnit& unit, const char* name);
    uint32_t SubbandFrequency(const CTxCalibrationDataUnit& unit, uint32_t j, const char* name);
    uint32_t PdGearExtensionWord();
    enum RxCheckForm { kRxFormScV8 = 0, kRxFormScV9 = 1, kRxFormPartialOn = 2, kRxFormGbg = 3 };
    uint32_t CheckRxFamily(CBaseCalibrationDataUnit* pCalData, RxCheckForm form);
    uint32_t CheckMiddleChannelPaGain(const CTxCalibrationDataUnit& unit);
    uint32_t CheckMiddleChannelPaGainApt2(const CTxCalibrationDataUnit& unit);
    uint32_t CheckMiddleChannelCouplerLoss(const CTxCalibrationDataUnit& unit);
    uint32_t CheckSubbandCompensation(const CTxCalibrationDataUnit& unit);
    uint32_t CheckMultiCouplerLoss(const CTxCalibrationDataUnit& unit);
    void CheckCouplerLossComps(const CTxCalibrationDataUnit& unit, uint32_t indexes, double scale,
                               bool multiCpl, const char* name, double min, double max,
                               uint32_t* code);
    uint32_t TxCode(uint32_t check) const;
    uint32_t RxCode(uint32_t path) const;
    template <typename Unit>
    const Unit* UnitOf(const CBaseCalibrationDataUnit* pCalData, const std::string& qualified);
    [[noreturn]] void MissingData(const char* name, const std::string& line);
    void SetTxUnitProperties(const CTxCalibrationDataUnit& unit, bool multiCpl);
    void SetRxUnitProperties(const CBaseCalibrationDataUnit& unit, RxCheckForm form);

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_rat;
    std::array<std::array<std::set<uint16_t>, 4>, 2> m_userConfigSets;
    uint8_t m_modemGeneration = 0;
    std::vector<uint8_t> m_bypassedCarkits;
    bool m_rxTriggerMode = false;
    bool m_isMultiDutMode = false;
    int32_t m_signalTime = 0;
    uint16_t m_triggerPowerOffset = 0;
    int32_t m_triggerPowerLevel = 0;
    std::map<uint16_t, FhcRxCheckCriteria> m_rxCheckCriteria;
    std::map<uint16_t, FhcTxCheckCriteria> m_txCheckCriteria;
    bool m_enablePaGainStepCheck = false;
    bool m_enableLossStepCheck = false;
    // The ten step-limit maps by their key stem ("TX_GAIN_SUBBAND_STEP", ...).
    std::map<std::string, std::map<uint16_t, double>> m_stepLimits;
    uint8_t m_skipRxdPathCheck = 0;
    bool m_enablePcMaxOffsetCheck = false;
    bool m_enableCsvLog = false;
    std::unique_ptr<ReportManager> m_report;
    bool m_crossRatShare = false;
    std::list<CBasicCalibrationUnit*> m_unitList;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_txCentralFreq;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_rxCentralFreq;
    std::map<uint16_t, std::pair<uint32_t, uint32_t>> m_rxCbFrequency;
    // (band, cal index, BW index, car kit) and (band, cal index, car-kit list) -> mask.
    std::map<std::tuple<uint16_t, uint16_t, uint8_t, uint8_t>, std::vector<int8_t>> m_txCalFreqIdx;
    std::map<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>, std::vector<int8_t>>
        m_rxCalFreqIdx;
    int32_t m_trxRatio = 0;
    int32_t m_retryCountByCid = 0;
    bool m_readTxSubbandInitialPaGain = false;
    uint8_t m_enableCalPointReduction = 0;
    CCalibrationUnit* m_pCalibrationUnit = nullptr;
    std::list<CBasicCalibrationUnit*> m_failedCalUnitList;
    CQuorErrorStatus* m_pErrorStatus = nullptr;
};

}  // namespace QUORCalibrationLibrary
