#pragma once
// CLteDpdV2Class: the LTE DPD item of the phone's second combined DPD-PA-and-DPD command
// generation, per LTE band and Tx route. The phone calibrates its PA control tables and DPD
// tables by itself: the item hands it a PA control record for every plain and filter route of
// every configured DPD band (initial values from the route's DPD section of the INI file) in
// sets of up to 63, starts one calibration of all those routes at the first compensation
// frequency of each route at or above its band's APT reference channel, reads the results
// back six routes a request and writes each route's calibrated record, AM and PM look-up
// tables and Tx path compensation into its DPD section of the calibration-data file. It
// measures nothing and writes no NVRAM record.
//
// Routes come from the phone's compensation route lists (the band's routes in order, the
// position being the CA position) and its route groups (plain, filter, CCA, CCA filter); the
// CCA types are recorded but not calibrated here.

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/lte/lte_calibration_interface.h"
#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "platform/quor_core_lte_dpd_records.h"

namespace QUORCalibrationLibrary {

class CLteDpdV2Class : public CMmrfDpdPaAndDpdClass, public ILteCalibrationInterface {
  public:
    static constexpr uint32_t kLteDpdRatIndex = 4;
    static constexpr size_t kGetRequests = 170;

    CLteDpdV2Class(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex = kLteDpdRatIndex,
                   bool mostDerived = true);
    ~CLteDpdV2Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteDpdV2Class"; }

    // The band's position in the phone's band table into `index` and as the result; 255 and
    // 64 for a band the phone does not list.
    virtual uint8_t GetDpdBandIndex(uint16_t band, uint8_t* index) const;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // "LTE BAND%d DPD", "LTE BAND%d Route CA%d FILTER TPC" and the like for a route of type 0
    // (plain), 1 (filter), 2 (CCA) or 3 (CCA filter) at CA position p of its band.
    static std::string DpdSectionName(uint16_t band, uint32_t position, uint32_t type);
    static std::string TpcSectionName(uint16_t band, uint32_t position, uint32_t type);

    const LteRouteFlags& RouteTypeFlags() const { return m_routeTypeFlags; }

  protected:
    // A route the walk takes: the band, its route list position and the route type (path).
    struct TakenRoute {
        uint8_t bandIndex;
        uint16_t band;
        uint8_t position;
        uint8_t type;
        uint16_t route;
    };
    struct StartEntry {
        uint8_t bandIndex;
        uint16_t route;
        uint8_t type;
        uint16_t frequency;
    };
    // One route's answer of a get request, whatever the generation's field widths.
    struct RouteResult {
        LteDpdPaControlRecordV2 table{};
        std::vector<int32_t> txPathCompensation;
        // [subband][gain number][point], 15 x 8 x 16 in that order.
        std::vector<int32_t> amGain;
        std::vector<int32_t> pmGain;
    };
    // The routes' answers of a get confirm, from the generation's result records.
    template <typename Record>
    static std::vector<RouteResult> RouteResultsOf(const Record* records, uint16_t count);

    // The generation's route model and limits.
    virtual uint8_t PathCount() const { return 2; }
    virtual size_t RouteFlagLimit() const { return 256; }
    virtual size_t MostRoutes() const { return kGetRequests * kLteDpdV2GetRoutes; }
    virtual size_t GetBatchSize() const { return kLteDpdV2GetRoutes; }
    virtual uint32_t CalDoneMax() const { return 65535; }
    virtual const char* LogName() const { return "CLteDpdV2Class"; }
    virtual void PreInitCaRouteInformation();
    // The generation's exchange with the phone, each with the checks of its confirm.
    virtual void SendRecords(const LteDpdPaControlRecordV2* records, uint16_t count);
    virtual void SendStart(const std::vector<StartEntry>& entries);
    virtual std::vector<RouteResult> FetchResults(const std::vector<LteDpdGetEntryV2>& entries);

    std::vector<TakenRoute> TakenRoutes();
    void GetUeCapability();
    void ParseDpdPaCommonCalibrationConfig();
    uint16_t GetAptRefChannelByBand(uint16_t band);
    uint16_t GetDpdBandNumber(uint8_t index) const;
    uint16_t GetNearestCentralFreqFromFile(const std::string& section, uint16_t wanted);
    // The "Route" key of the route's DPD section; the phone's route wins when they differ.
    uint16_t RouteOfFile(const std::string& section, uint16_t route);
    virtual void ReadPaControlTableFromFile(const std::string& section, uint16_t band,
                                            LteDpdPaControlRecordV2* record, uint8_t type,
                                            uint16_t route);
    // A DPD section's "Cal done" (refused beyond the generation's field) and its 15 "Tr Val
    // subband %d" rows.
    void ReadCalDoneAndTrValues(ConfigReader& reader, const char* section,
                                LteDpdPaControlRecordV2* record);
    // Fails 4001 naming the command when the confirm's count differs from the request's.
    void CheckCount(const char* command, uint32_t confirmCount, uint32_t requestCount);
    // One route's result into its section of the calibration-data file, in the generation's
    // key order.
    virtual void WritePaControlTableToFile(const std::string& section, const RouteResult& result);
    virtual void WriteDpdToFile(const std::string& section, const RouteResult& result);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    LteRouteFlags m_routeTypeFlags{};
    LteCompensationRouteTable m_bandRoutes{};

  private:
    struct RouteEntry {
        uint16_t band = 0;
        uint8_t caPosition = 0;
    };
    static constexpr size_t kRouteEntries = 1024;

    RouteEntry m_routes[kRouteEntries] = {};
    uint16_t m_aptRefChannel[kLteBandIndexLimit] = {};
};

template <typename Record>
std::vector<CLteDpdV2Class::RouteResult> CLteDpdV2Class::RouteResultsOf(const Record* records,
                                                                        uint16_t count) {
    std::vector<RouteResult> results;
    for (uint16_t k = 0; k < count; ++k) {
        const Record& from = records[k];
        RouteResult result;
        result.table = from.table;
        result.txPathCompensation.assign(std::begin(from.txPathCompensation),
                                         std::end(from.txPathCompensation));
        result.amGain.assign(&from.amGain[0][0][0], &from.amGain[0][0][0] + 15 * 8 * 16);
        result.pmGain.assign(&from.pmGain[0][0][0], &from.pmGain[0][0][0] + 15 * 8 * 16);
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace QUORCalibrationLibrary
