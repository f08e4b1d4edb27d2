#pragma once
// CMmrfApcCaV7Class: the Tx power item of the V7 multi-mode RF interface for LTE or NR with
// carrier-aggregation routes. It measures nothing itself: the V7 list-mode driver asks it for
// the Tx plans of each band and the Tx part of every round, hands the round's reports back and
// lets it evaluate them. The item keeps one TxTpcSetting per Tx compensation route and
// bandwidth index, starting from the INI file of initial values; the evaluation overwrites the
// middle-channel PA gains and coupler losses and the sub-band compensations of the routes it
// calibrates; at the end the settings go to the phone's NVRAM (the V7 Tx/Rx setting request,
// or its V8 relay) and to the calibration-data file, and are checked against the TPC ranges.
//
// Routes whose Tx path lies on a bypassed carkit are evaluated and logged but keep their
// values. A failure throws the item's status: the driver ends the run with it.

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/base/mmrf_apc_interface.h"
#include "items/mmrf/mmrf_fhc_v7_parts.h"
#include "items/mmrf/mmrf_tx_tpc_setting.h"

namespace QUORCalibrationLibrary {

// One Tx route of a calibration band that has Tx, in band order then route order.
struct TxTpcSettingRouteInfo {
    uint8_t bandwidthCount = 0;
    uint8_t routeIndex = 0;  // the route's position in the band's Tx route list
    uint16_t route = 0;
    uint16_t band = 0;
};

class CMmrfApcCaV7Class : public ICalibrationInterface,
                          public IMmrfApcInterface,
                          public IMmrfFhcV7TxPart {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfApcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat);
    ~CMmrfApcCaV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfApcCaV7Class"; }

    // ---- calibration item ----
    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    int32_t ReadFromTarget(void*) override { return 0; }
    int32_t WriteToTarget(void*) override;
    // The file is a TIniFile. Reads every route's sub-band values the file holds.
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;

    // ---- the driver's Tx part ----
    ICalibrationInterface& CalibrationItem() override { return *this; }
    void SetTxBypassRoutes(const std::set<uint16_t>& routes) override { TxRoutes() = routes; }
    void SetBypassCarkits(const std::set<uint16_t>& carkits) override { m_bypassCarkits = carkits; }
    void ArrangeTxCalibraitonPlanByInstrumentLimit(uint32_t maxTxStep, uint16_t band,
                                                   std::vector<MmrfFhcV7TxPlan>* plans) override;
    void ArrangeTxCalibraitonPlanByCarkit(uint32_t maxTxStep,
                                          const std::vector<MmrfFhcV7CarkitRoute>& routes,
                                          std::vector<MmrfFhcV7TxPlan>* plans) override;
    void ArrangeDummyTxCalibraitonPlan(MmrfFhcV7TxRouteEntry* entry) override;
    void ArrangeDummyTxCalibraitonPlanByFixCarkit(int32_t carkit,
                                                  CMmrfCarkitMappingHandleClass& mapping,
                                                  MmrfFhcV7TxRouteEntry* entry) override;
    void ArrangeCalibrationPlan(calPlan& plan) override;
    void ClearTemperatureRecords() override { m_temperatureRecords.clear(); }
    void AddTemperatureRecord(const MmrfFhcV7PaPdTemperatureRecord& record) override {
        m_temperatureRecords.push_back(record);
    }
    void SetCormCsvLog(bool enabled) override { m_bIsEnableCormCsvLog = enabled; }
    void EvaluateCalibrationResult(calPlan& plan) override;

    void EvaluateMiddleChannelCalibrationResult(calPlan& plan);
    void EvaluateSubbandChannelCalibrationResult(calPlan& plan);
    void StartValueCheck(uint16_t band, uint16_t route, uint8_t bandwidthIndex);
    void WriteNvramData();
    void DumpPathLossDataCalibrationData(TIniFile& file);
    // The phone's block of frequencies 16 k to 16 k + 15 of a route and bandwidth index.
    void GetNvramBlockByRouteByBw(uint16_t route, uint8_t bandwidthIndex, uint8_t block,
                                  MmrfTxTpcBlockV7* out);

    void SetMiddleChannelPaGainByRouteByBw(uint16_t route, uint8_t bandwidthIndex, uint8_t paLevel,
                                           uint16_t gain);
    void SetMiddleChannelCouplerLossByRouteByBw(uint16_t route, uint8_t bandwidthIndex,
                                                uint8_t paMode, int16_t loss);
    void SetSubbandChannelPaGainByRouteByBw(uint16_t route, uint8_t bandwidthIndex, uint8_t paMode,
                                            uint8_t frequency, int16_t gain);
    void SetSubbandChannelCouplerLossByRouteByBw(uint16_t route, uint8_t bandwidthIndex,
                                                 uint8_t paMode, uint8_t frequency, int16_t loss);

    // Null for a route or bandwidth index beyond the table.
    const TxTpcSetting* Setting(uint16_t route, uint8_t bandwidthIndex) const;
    const std::vector<TxTpcSettingRouteInfo>& RouteInformation() const { return m_routeInfo; }
    size_t TemperatureRecordCount() const { return m_temperatureRecords.size(); }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    const char* RatName() const { return m_rat == 1 ? "NR" : "LTE"; }
    // Logs the qualified name, tests the stop flag and runs the body with the item's failure
    // rule: a status passed on as it is, a status code unchanged, anything else 3000.
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    TxTpcSetting* MutableSetting(uint16_t route, uint8_t bandwidthIndex);
    // A Tx entry of an evaluated plan with its setting and report; fails with 3000 when either
    // is missing or the band has no position.
    struct EvaluatedEntry {
        uint16_t route = 0;
        uint8_t bandwidthIndex = 0;
        uint8_t bandPosition = 0;
        const TxTpcSetting* setting = nullptr;
        const MmrfFhcV7TxReport* report = nullptr;
        size_t firstDutEntry = 0;  // DUT Tx entries of the plan's earlier Tx entries
    };
    EvaluatedEntry EvaluatedEntryOf(const calPlan& plan, size_t index, const char* method);
    // The body for every Tx entry of the plan, in order.
    template <typename Body>
    void ForEachEvaluatedEntry(const calPlan& plan, const char* method, Body&& body);
    // The band's position in the capability band list; fails with 3000 when absent.
    uint8_t BandPosition(uint16_t band, const char* method);
    void GetTxTpcSettingRouteInfo();
    std::vector<uint16_t> BandTxRoutes(uint16_t band);
    MmrfFhcV7TxRouteEntry EntryOf(uint16_t route, uint8_t bandwidthIndex);
    void Import(TIniFile& file, bool calibrating);
    bool ReadFromFile(TIniFile& file, const TxTpcSettingRouteInfo& info, uint8_t bandwidthIndex,
                      bool calibrating);
    bool WriteToFile(TIniFile& file, const TxTpcSettingRouteInfo& info, uint8_t bandwidthIndex);
    bool SubbandEnabled() const;
    // The V7 request, or its V8 relay when the phone has the gain-mode extension; a refused
    // write fails with 4003.
    void SendTRxSetting(const MmrfTrxSettingV7Request& request);

    uint32_t m_rat;
    bool m_subbandInitialGain = false;
    bool m_bIsEnableCormCsvLog = false;
    std::vector<TxTpcSettingRouteInfo> m_routeInfo;
    std::vector<std::vector<TxTpcSetting>> m_settings;  // [route][bandwidth index]
    std::deque<MmrfFhcV7PaPdTemperatureRecord> m_temperatureRecords;
    std::set<uint16_t> m_bypassCarkits;
};

}  // namespace QUORCalibrationLibrary
