#pragma once
// CLteEtV2Class: the LTE envelope-tracking (ET) factory calibration of the second phone
// interface. The phone calibrates ET by itself: the item reads a route entry for every ET
// band's compensation route and path (plain, filter, CCA, CCA filter) from the route's ET
// section of the INI file, optionally replaces their PA gain adjustments by offsets measured
// with single tones over the phone's ET route table, hands them to the phone 49 a start
// request under tool usage 2 (the cal mode on the request that holds the last entry), then
// reads the resulting ET tables back 13 routes a request and writes them into the routes' ET
// sections of the calibration-data file. No instrument is used.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_interface.h"
#include "items/mmrf/mmrf_et_class.h"

namespace QUORCalibrationLibrary {

class CLteEtV2Class : public CMmrfEtClass, public ILteInterface {
  public:
    static constexpr uint8_t kLteEtRatIndex = 4;
    static constexpr size_t kSettingRequestLimit = 68;

    CLteEtV2Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex = kLteEtRatIndex);
    ~CLteEtV2Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteEtV2Class"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void WriteCalibrationData() override;
    void ReadStartCmdParamFromFile() override;
    void GetUeCapability() override;
    void StartPaGainAdjustSweep() override;
    uint32_t GetCalMode() override;

    // Fills the cal-setting requests, 13 pairs each; the number used.
    virtual size_t ArrangeEtCalSettingRequest(std::vector<LteEtV2CalSettingRequest>* requests);
    virtual void PreInitCaRouteInformation();
    virtual void ReadDataByBandByRouteByPath(const std::string& section, uint16_t band,
                                             uint16_t path, uint16_t route);

    const LteRouteFlags& RouteFlags() const { return m_routeFlags; }

  protected:
    struct RouteBand {
        uint16_t band = 0;
        uint8_t caIndex = 0;
    };
    // One (band, CA index, route, path) of the walk over the ET bands' compensation routes.
    struct EtRoute {
        uint16_t band;
        uint8_t caIndex;
        uint16_t route;
        uint8_t path;
    };
    // Every route and path the phone's route flags give the ET bands, recording each route's
    // band and CA index.
    std::vector<EtRoute> WalkRoutes();
    // The route the phone reports; a different "Route" in the file is only warned about.
    uint16_t RouteOfFile(const std::string& section, uint16_t route);
    // Reads one route entry from its route's ET section into `table`, which holds fewer than
    // `limit` entries: band, route and path are set here, `readFields(reader, section, &entry)`
    // reads the rest of the generation's entry.
    template <typename Entry, typename ReadFields>
    void ReadRouteEntry(const std::string& section, uint16_t band, uint16_t path, uint16_t route,
                        std::vector<Entry>* table, size_t limit, ReadFields readFields);
    // Fails 4001 naming the command when the confirm answers another number of routes than
    // the request asked for.
    void CheckRouteCount(const char* command, uint32_t confirmCount, uint32_t requestCount);
    // Clears the route entries before they are read again.
    virtual void ClearRouteEntries();
    virtual const char* LogName() const { return "CLteEtV2Class"; }
    virtual size_t RouteEntryLimit() const { return kRouteEntryLimit; }

    // Sends one ET calibration start request as it stands.
    void StartEtCalibration(const LteEtV2StartRequest& request, int iteration);

    RouteBand m_routeBands[kRouteEntryLimit] = {};
    LteCompensationRouteTable m_compensationRoutes{};
    LteRouteFlags m_routeFlags{};
    std::vector<uint8_t> m_bandList;

  private:
    void StartPaGainAdjustWarmUp(const LteTpcSingleToneRequestV2& request);
    int16_t MeasurePaGainAdjustPdValue(const LteTpcSingleToneRequestV2& request);
    void EvaluatePaGainAdjustStepResult(size_t route, size_t subband, uint16_t frequency,
                                        int16_t pd);
    int16_t SendTone(const LteTpcSingleToneRequestV2& request, uint32_t durationMs,
                     const char* durationLine);
    bool CheckSwOptMode(size_t routeIndex);
    void WriteEtCalRes0ToFile(const std::string& section, const LteEtV2Result& result);
    void WriteEtCalRes1ToFile(const std::string& section, const LteEtV2Result& result);
};

template <typename Entry, typename ReadFields>
void CLteEtV2Class::ReadRouteEntry(const std::string& section, uint16_t band, uint16_t path,
                                   uint16_t route, std::vector<Entry>* table, size_t limit,
                                   ReadFields readFields) {
    TIniFile* ini = Owner().GetIni();
    const char* s = section.c_str();
    if (ini == nullptr || !ini->SectionExists(s)) {
        Fail(2000, ErrorDetailSection(s));
    }
    if (table->size() >= limit) {
        Fail(3000, "too many ET route entries (more than " + std::to_string(limit) + ")");
    }
    ConfigReader reader(ini, EtStatus());
    Entry entry{};
    entry.band = band;
    entry.route = RouteOfFile(section, route);
    entry.path = path;
    readFields(reader, s, &entry);
    table->push_back(entry);
}

}  // namespace QUORCalibrationLibrary
