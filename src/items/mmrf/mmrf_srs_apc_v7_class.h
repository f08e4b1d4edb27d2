#pragma once
// CMmrfApcSrsV7Class: the SRS (sounding reference signal) Tx compensation item of the V7
// interface for LTE or NR. For every SRS compensation route the phone reports, the phone sends
// its SRS at a reference power (Prf) on up to three uplink frequencies through each of the
// route's carkits; the item stores per carkit and frequency how far that carkit's measured
// power lies below the route's default carkit's. It measures nothing itself: the V7 SRS driver
// asks it for the route entries, lets it fill each plan record, runs the rounds and hands the
// measurements back. The records start from the initial-value INI, are overwritten by the
// evaluation, checked against the band's limits and end in the phone's NVRAM and the
// calibration-data INI. A failure throws the item's status.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/base/mmrf_apc_interface.h"
#include "items/mmrf/mmrf_srs_v7_plan.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {

class CMmrfApcSrsV7Class : public ICalibrationInterface, public IMmrfApcInterface {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfApcSrsV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat, bool mostDerived);
    ~CMmrfApcSrsV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfApcSrsV7Class"; }

    // ---- calibration item ----
    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // ---- what the SRS driver asks ----
    void SetBypassCarkits(const std::set<uint16_t>& carkits) { m_bypassCarkits = carkits; }
    const std::vector<SrsTxCalRouteInfo>& Routes() const { return m_routes; }
    const std::vector<SrsTxCompRecord>& Records() const { return m_records; }
    std::map<uint16_t, SrsPlanMapEntry>& PlanMap() { return m_planMap; }
    // 255 for a route without one.
    uint8_t DefaultCarkit(uint16_t route) const;
    bool IsDefaultCarkit(uint16_t route, uint8_t carkit) const;
    void ArrangeTxCalibraitonPlanByInstrumentLimit(SrsCalPlanV7& plan);
    void ArrangeTxCalibraitonPlanByCarkit(SrsCalPlanV7& plan, size_t slot);
    void ArrangeCalibrationPlan(SrsCalPlanV7& plan);
    void EvaluateCalibrationResult(SrsCalPlanV7& plan, const std::vector<SrsCalPlanV7>& plans);

    void WriteNvramData();
    void DumpSrsCalibrationData();
    uint32_t GenerationCode() const { return m_generation; }

  private:
    const char* RatName() const { return m_rat == 1 ? "NR" : "LTE"; }
    bool FirstGeneration() const;
    // Logs the qualified name, tests the stop flag unless `quiet`, and runs the body with the
    // item's failure rule: a status passed on as it is, anything else 3000.
    template <typename Body>
    // Logs `entryLine` (unless null), tests the stop flag when asked and runs the body under
    // the method's qualified name.
    void Run(const char* method, const char* entryLine, Body&& body, bool checkStop = true);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void ResetParamMemory();
    void PreInitCaRouteInformation();
    void GetSrsCalInfo();
    void ParseSrsConfig();
    uint8_t GetBandIndexFromBandNo(uint16_t band);
    // The band's index, grown into the Prf and limit tables; fails 3000 for an absent band.
    size_t BandTableIndex(uint16_t band, const char* method);
    // The entry and the record of a plan record's route; fails 3000 past the lists.
    size_t RouteOf(const SrsCalPlanV7& plan, const char* method);
    uint16_t PrfOf(size_t routeIndex, size_t bandIndex) const;
    void ArrangeDutCalibrationPlan(SrsCalPlanV7& plan);
    void ArrangeInstCalibrationPlan(SrsCalPlanV7& plan);
    void EvaluateSrsCalibrationResult(SrsCalPlanV7& plan, const std::vector<SrsCalPlanV7>& plans);
    void StartValueCheck(uint16_t band, size_t index, uint16_t route);
    std::string SectionName(uint16_t band, uint8_t routeIndex, uint16_t route) const;
    // Logs the read (`reading`) or the write of record `index` and gives its section.
    std::string RecordSection(size_t index, bool reading) const;
    bool ReadFromFile(TIniFile& file, size_t index);
    bool WriteToFile(TIniFile& file, size_t index);

    uint32_t m_rat;
    uint32_t m_generation = 0;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitAgent;
    std::vector<std::vector<uint16_t>> m_prf;  // per band index, per SRS route of the band
    std::vector<double> m_compensationMax;     // per band index, dB
    std::vector<double> m_compensationMin;
    std::set<uint16_t> m_srsBands;
    std::vector<SrsTxCalRouteInfo> m_routes;
    std::vector<SrsTxCompRecord> m_records;  // index-parallel to m_routes
    std::vector<size_t> m_prfPosition;       // per route entry, its place in its band's Prf list
    std::map<uint16_t, SrsPlanMapEntry> m_planMap;
    std::map<uint16_t, uint16_t> m_verifyIndex;
    std::map<uint16_t, uint8_t> m_defaultCarkit;
    std::set<uint16_t> m_bypassCarkits;
};

}  // namespace QUORCalibrationLibrary
