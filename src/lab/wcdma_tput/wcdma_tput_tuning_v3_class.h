#pragma once
// CWcdmaTPutTuningV3Class: the WCDMA lab tuning of the phone's receive RF equaliser. For each
// configured band and downlink channel the tester sends a cell at the configured power, the
// phone captures the raw IQ of its main and diversity receivers, the RF equaliser generator
// library turns each capture into two sub-band tap tables, and the item gives the phone row 0
// of every sub-band and writes all eleven rows of each into result files.
//
// The generations differ in the phone's calibration information (the layout its fields are
// read from), the gain query and the received-power command that tune the receiver, and the
// rule that picks the Rx calibration sequence; CWcdmaTPutTuningV5Class overrides those.
//
// What the settings can ask that the phone cannot serve is refused, never half run: a band the
// phone's calibration information lacks fails with 4004, a band number outside 1 to 19 is
// skipped with a log line, a channel of 0 is no channel. The phone's request holds 150
// entries: more results go in further requests. The lists are built anew on every try.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/wcdma/wcdma_calibration_interface.h"
#include "lab/wcdma_tput/rf_eq_generator.h"
#include "lab/wcdma_tput/wcdma_tput_rules.h"
#include "lab/wcdma_tput/wcdma_tput_types.h"
#include "platform/plenqor_library.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"

namespace QUORCalibrationLibrary {

class CWcdmaTPutTuningV3Class : public IWcdmaCalibrationInterface {
  public:
    CWcdmaTPutTuningV3Class(IItemHandle* owner, uint32_t handleId,
                            bool constructVirtualBases = true);
    ~CWcdmaTPutTuningV3Class() override;

    const char* GetClassName() const override { return "CWcdmaTPutTuningV3Class"; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override;

    virtual uint8_t GetRxCalSequence() const;
    virtual void QueryBandGain(WcdmaTPutBandConfig& config);
    virtual void GetWcdmaConfig();
    virtual void GetRssi(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                         const uint16_t gains[4]);

    uint16_t CellPowerIndex() const { return m_cellPowerIndex; }
    const std::vector<WcdmaTPutBandConfig>& BandConfigs() const { return m_bandConfigs; }
    const std::vector<std::unique_ptr<WcdmaIqDumpRecord>>& IqDumps() const { return m_iqDumps; }
    const std::vector<WcdmaRfEqResultPair>& RfEqResults() const { return m_rfEqResults; }

  protected:
    void ParseCalibrationBandConfig(TIniFile* cfg, const char* section);
    void ParseBandChannelConfig(ConfigReader& reader, WcdmaTPutBandConfig& config);
    double GetCellPower() const { return wcdma_tput::CellPowerOf(m_cellPowerIndex); }
    void TesterPreSetting();
    void TesterChangePower(double db);
    void TesterChangeBand(uint8_t band);
    void TesterChangeChannel(uint16_t uarfcn);
    void TriggerIqDumpByBand(const WcdmaTPutBandConfig& config);
    void TriggerIqDumpByAntPath(uint8_t band, uint16_t channelIndex, uint16_t uarfcn,
                                const uint16_t gains[4], uint8_t antennaPath);
    void SetRxBandwidth();
    void TriggerIqDumpMode(bool enable, uint8_t antennaPath);
    void StopTriggerIqDumpMode();
    void StoreIqDump(uint8_t band, uint8_t antennaPath, uint16_t channelIndex, uint16_t uarfcn);
    void LoadRfEqGenLibrary();
    void EvaluateTuningResult();
    void CalculateRfEqParam(const WcdmaIqDumpRecord& dump, WcdmaRfEqResultPair& pair);
    void WriteRfEqSubbandDataToFile(const WcdmaRfEqSubbandResult& result);
    void SetRfEqSubbandResult(const WcdmaRfEqSubbandRequest& request);

    // Keeps the first entries of the phone's record (as many as the layout takes) by band.
    void StoreCalInfo(const WcdmaCalInfoRecord& record, const char* where);
    // The gain selection of a band's entry (antenna path 3, high-power mode); the gains of its
    // confirm into the band's configuration.
    WcdmaGainSelectRequest GainRequestOf(uint8_t band) const;
    static void TakeGains(WcdmaTPutBandConfig& config, const WcdmaGainSelectConfirm& gains);
    // The V3 received-power request of a capture, which V5 extends.
    void BuildRssiRequestV3(uint8_t band, uint8_t antennaPath, uint16_t uarfcn,
                            const uint16_t gains[4], WcdmaRssiRequestV3* request) const;
    // The band's calibration-information entry (as the phone delivers it); null when the phone
    // gave none for the band.
    const uint8_t* CalInfoEntry(uint8_t band) const;
    wcdma_tput::CalInfoFields FieldsOfBand(uint8_t band) const;
    // The step's failure: the code on the item's status, thrown.
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // A phone command's failure line ("<command> (<code>) <text>") before the call's failure.
    CheckedCalls PhoneCalls(const char* command);

    const wcdma_tput::CalInfoLayout* m_layout = &wcdma_tput::kCalInfoV3;
    std::unique_ptr<platform::PlenqorModule> m_rfEqLibrary;
    uint16_t m_cellPowerIndex = 0;
    // Per band index (band number - 1) the phone's entry, and whether it gave one.
    uint8_t m_calInfo[kWcdmaTPutMaxBands][kWcdmaCalInfoV5EntrySize] = {};
    bool m_calInfoGiven[kWcdmaTPutMaxBands] = {};
    std::vector<WcdmaTPutBandConfig> m_bandConfigs;
    std::vector<std::unique_ptr<WcdmaIqDumpRecord>> m_iqDumps;
    std::vector<WcdmaRfEqResultPair> m_rfEqResults;
};

}  // namespace QUORCalibrationLibrary
