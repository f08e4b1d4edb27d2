#pragma once
// CMmrfAgcCaV7Class: the Rx gain (path-loss) item of the V7 multi-mode RF interface for LTE or
// NR with carrier-aggregation routes. It measures nothing itself: the V7 list-mode driver asks
// it for the Rx plans of each band and the Rx part of every round, hands the phone's RSSI
// reports back and lets it evaluate them. The item keeps one route record per Rx compensation
// route, starting from the INI file of initial values (DL frequencies, temperature offsets and
// the path losses of antennas on bypassed carkits); the evaluation fills the path losses of
// every antenna it calibrates, deriving the LPM slots the phone cannot measure; at the end the
// records are checked against the ranges, go to the phone's NVRAM (the Tx/Rx setting write in
// its V8 layout, or repacked into the V7 layout) and to the calibration-data file.
//
// Gain slots: HPM SC step k fills the slot the phone's gain-step table gives it, LPM SC step
// k slot k + 2; LPM slots 0 and 1 are derived from the HPM slots through slot 2. A failure
// throws the item's status: the driver ends the run with it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/base/calibration_interface.h"
#include "items/base/mmrf_agc_interface.h"
#include "items/mmrf/mmrf_fhc_v7_parts.h"
#include "items/mmrf/mmrf_rx_path_loss_record.h"

namespace QUORCalibrationLibrary {

// The lines around the routes of one Rx type (indexed by type 1 or 2 less one): the reading of
// the initial values and the NVRAM write, and the calibration-data file's dump.
struct MmrfAgcV7TypeLines {
    const char* start;
    const char* end;
};
inline constexpr MmrfAgcV7TypeLines kAgcV7ReadAndWriteLines[2] = {
    {"%s - RX type1 start", "%s - RX type1 end"}, {"%s - RX type2 start", "%s - RX type2 end"}};
inline constexpr MmrfAgcV7TypeLines kAgcV7DumpLines[2] = {{"%s Rx type1 start", "%s Rx type1 end"},
                                                          {"%s Rx type2 start", "%s Rx type2 end"}};

// One Rx route of a calibration band with Rx, in band order, type-1 routes before type-2.
struct RxPathLossRouteInfo {
    uint16_t band = 0;
    uint16_t route = 0;
    uint8_t routeIndex = 0;  // the route's position in the band's type-1 or type-2 list
    uint8_t rxType = 1;
    RxRoutePathLossRecord* record = nullptr;
};

class CMmrfAgcCaV7Class : public ICalibrationInterface,
                          public IMmrfAgcInterface,
                          public IMmrfFhcV7RxPart {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfAgcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat);
    ~CMmrfAgcCaV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfAgcCaV7Class"; }

    // ---- calibration item ----
    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // ---- the driver's Rx part ----
    ICalibrationInterface& CalibrationItem() override { return *this; }
    void SetRxmBypassRoutes(const std::set<uint16_t>& routes) override { m_rxmBypass = routes; }
    void SetRxdBypassRoutes(const std::set<uint16_t>& routes) override { m_rxdBypass = routes; }
    void SetBypassCarkits(const std::set<uint16_t>& carkits) override { m_bypassCarkits = carkits; }
    void SetCarkitMapping(const CMmrfCarkitMappingHandleClass& mapping) override {
        m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(mapping);
    }
    void ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(
        uint32_t maxRxStep, uint16_t band, std::vector<MmrfFhcV7RxPlan>* plans,
        const std::vector<uint32_t>& txCommandLoads) override;
    void ArrangeRxCalibraitonPlanByCarkit(uint32_t maxRxStep,
                                          const std::vector<MmrfCarkitPath>& routes,
                                          std::vector<MmrfFhcV7RxPlan>* plans,
                                          const std::vector<uint32_t>& txCommandLoads) override;
    bool IsDeferredRxRoute(uint16_t route) override;
    void ArrangeCalibrationPlan(calPlan& plan) override;
    void CollectDutRxScCalibrationRpt(uint8_t count, uint32_t* counter,
                                      const MmrfFhcV7Request& request,
                                      const MmrfFhcV7Confirm& confirm,
                                      MmrfFhcV7RxReport* report) override;
    void CollectDutRxGbgCalibrationRpt(uint8_t count, uint32_t* counter,
                                       const MmrfFhcV7Request& request,
                                       const MmrfFhcV7Confirm& confirm,
                                       MmrfFhcV7RxReport* report) override;
    uint16_t GetPartialOnPathSourceRoute(uint16_t route, uint32_t path) override;
    bool IsCormCsvLogEnabled() const override { return IsCsvLogEnabled(); }
    void SetCormCsvLog(bool enabled) override { m_bIsEnableCormCsvLog = enabled; }
    void EvaluateCalibrationResultType1Route(calPlan& plan) override;
    void EvaluateCalibrationResultType2Route(calPlan& plan) override;

    // 1 type-1, 2 type-2, 3 in no calibration band.
    uint32_t GetRxRouteType(uint16_t route);
    bool IsNrLteShareRoute(uint32_t rat, uint16_t route, uint16_t* sharedRoute, uint8_t* index);
    bool StartRxType1ValueCheck(uint16_t band, uint16_t route);
    bool StartRxType2ValueCheck(uint16_t band, uint16_t route);
    void WriteNvramData();
    void DumpPathLossDataCalibrationData();

    // Null for a route without a record.
    const RxRoutePathLossRecord* Record(uint16_t route) const;
    const std::vector<RxPathLossRouteInfo>& RouteInformation() const { return m_routeInfo; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    const char* RatName() const { return m_rat == 1 ? "NR" : "LTE"; }
    // Logs the qualified name, tests the stop flag and runs the body with the item's failure
    // rule: a status passed on as it is, a status code unchanged, anything else 3000.
    void Run(const char* method, const std::function<void()>& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    RxRoutePathLossRecord& MutableRecord(uint16_t route, const char* method);
    std::vector<uint16_t> BandRoutes(uint16_t band, uint32_t rxType);
    void GetRxPathLossRouteInfo();
    // The gain-step counts the records and the phone's commands have room for.
    void CheckGainStepCounts();
    void CheckElna(uint8_t eLna, const char* overflowLine) const;
    bool NrShareSkip(uint16_t route);
    uint32_t ScStepCount() const;
    uint32_t GbgStepCount() const;
    MmrfFhcV7RxRouteEntry EntryOf(uint16_t route, uint32_t rxType, uint32_t path);

    void ArrangeDutRxScCalibrationPlan(calPlan& plan, uint16_t route, uint32_t path,
                                       uint8_t* commands);
    void ArrangeDutRxGbgCalibrationPlan(calPlan& plan, uint16_t route, uint8_t* commands);
    void ArrangeInstCalibrationPlan(calPlan& plan);

    // Path losses of one single-path result (HPM, LPM and the derived LPM slots 0 and 1).
    void EvaluateRxScRouteCalibrationResult(uint16_t route, const MmrfFhcV7RxScResult* rssi,
                                            RxScPathLoss* out, std::vector<std::string>* rows);
    void EvaluateRxType2PartialOnPathCalibrationResult(uint16_t route,
                                                       const MmrfFhcV7RxReport& report);
    void EvaluateRxType2GbgPathCalibrationResult(uint16_t route, const MmrfFhcV7RxReport& report);
    // The path loss of a level and its reading, refused with 4000 outside the 16-bit range
    // when `checked`.
    int16_t PathLoss(int32_t level, int32_t rssi, uint32_t antenna, bool checked);

    struct ValueCheck;
    bool ReadFromFileType(TIniFile& file, const RxPathLossRouteInfo& info);
    bool ReadDlFrequencyFromFile(TIniFile& file, const std::string& section,
                                 RxRoutePathLossRecord* record);
    void ReadTemperatureOffsetFromFile(TIniFile& file, const std::string& section,
                                       RxRoutePathLossRecord* record);
    void ReadPathLossTable(TIniFile& file, const std::string& section, uint32_t antenna,
                           uint8_t rxType, RxRoutePathLossRecord* record);
    bool WriteToFileType(TIniFile& file, uint32_t rat, const RxPathLossRouteInfo& info,
                         uint8_t routeIndex, uint16_t route);
    // The path-loss keys of a route in file order: key text and where its values lie.
    struct LossKey {
        std::string key;
        uint8_t rxType = 1;
        uint32_t powerMode = 0;
        size_t pair = 0;  // slot (type 1) or pair (type 2)
    };
    std::vector<LossKey> LossKeys(uint8_t rxType);
    std::string SectionName(uint32_t rat, const RxPathLossRouteInfo& info, uint8_t routeIndex,
                            bool rxd) const;
    void SendTRxSetting(const MmrfTrxSettingV8Request& request);

    uint32_t m_rat;
    bool m_bIsEnableCormCsvLog = false;
    std::vector<RxPathLossRouteInfo> m_routeInfo;
    std::map<uint16_t, std::unique_ptr<RxRoutePathLossRecord>> m_records;
    std::map<uint16_t, RxScPathLoss> m_pathLossCache;
    std::set<uint16_t> m_rxmBypass;
    std::set<uint16_t> m_rxdBypass;
    std::set<uint16_t> m_bypassCarkits;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    std::vector<MMRfShareRouteRow> m_shareRoutes;
};

}  // namespace QUORCalibrationLibrary
