#pragma once
// CLteApcCaV2Class: the LTE Tx power item of the route-list carrier-aggregation generation,
// whose phone keeps one TPC table per Tx route and path kind (0 normal, 1 filter, 2 CCA, 3
// filter + CCA) instead of one per band. It keeps CLteApcClass's configuration, limits and
// gain arithmetic and adds: the phone's routes of each calibration band with the path kinds
// each carries, a route table and a low/high-temperature DC-DC record per (route, kind) from
// the INI file of initial values, wanted-power offsets per route and kind, the reset of each
// band's NSFT Tx power offset, the split of a band's pairs into instrument batches, the Tx
// part of the CA band plan (lte_agc_ca_plan_records.h) with its evaluation, and the route
// tables' way to the phone (in requests of 32) and to the calibration-data file.
//
// A batch holds the pairs a band plan has Tx entries for (16 here, 12 in the later
// generations), so that every table that is written was measured; a plan with more steps is
// refused with 3000. Computed gains outside [0, the PA mode's maximum] fail with 4000.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "items/base/lte/lte_interface.h"
#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_apc_class.h"
#include "items/lte/lte_tx_route_tables.h"
#include "items/lte/route_records.h"

namespace QUORCalibrationLibrary {

class CLteApcCaV2Class : public CLteApcClass {
  public:
    // A route of a calibration band: its kind mask (bit k: a table of kind k), its position
    // in the band's route list (the CA index), the route and the band number.
    struct RouteEntry {
        uint8_t kindMask = 0;
        uint8_t caIndex = 0;
        uint16_t route = 0;
        uint16_t band = 0;
    };
    static constexpr size_t kRouteEntries = 256;
    static constexpr size_t kOffsetRoutes = 16;

    CLteApcCaV2Class(IItemHandle* owner, uint32_t handleId);
    ~CLteApcCaV2Class() override;

    const char* GetClassName() const override { return "CLteApcCaV2Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    // The largest sub-band count over the band's routes and kinds.
    uint32_t GetFrequencyStep(uint8_t bandIndex) override;

    // The band's (route, kind) pairs in instrument batches of at most `pointLimit` points and
    // as many pairs as a band plan holds.
    virtual void ArrangeTxCalibraitonPlanByInstrumentLimit(uint16_t pointLimit, uint32_t bandIndex,
                                                           std::vector<LteTxRouteBatch>& batches);
    using CLteApcClass::ArrangeCalibrationPlan;
    using CLteApcClass::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV2BandPlan& plan);
    void EvaluateCalibrationResult(const LteFhcCaV2BandPlan& plan);

    // The table of (route, kind); 3000 for a route past the tables.
    LteTxRouteTable& GetTpcTableReferenceByRouteIndex(uint16_t route, uint8_t kind);
    LteHlTempDc2dcRecord& GetHLTempDc2dcByRouteIndex(uint16_t route, uint8_t kind);
    // The PRF of a level of (route, kind) in whole dBm, -1 past the table's levels or past
    // eight; logged with the route, kind, level and PRF.
    using CLteApcClass::GetPrfByPaOctLevelControlIndex;
    int GetPrfByPaOctLevelControlIndex(uint16_t route, uint8_t kind, uint8_t level);
    // The PA gain of a level of (route, kind), 65535 past the table's levels or past eight;
    // logged with the route, kind, level and gain.
    uint16_t GetPaGainByPaOctLevelControlIndex(uint16_t route, uint8_t kind, uint8_t level);
    const std::vector<RouteEntry>& RouteEntries() const { return m_routeEntries; }
    // The wanted-power offset of (band, route, kind): that of the last position holding the
    // route, 0.0 when none.
    double RouteWantedPowerOffset(uint8_t bandIndex, uint16_t route, uint8_t kind) const;

    // "LTE BAND<n> [CCA ][FILTER ]TPC" at CA index 0, "LTE BAND<n> Route CA<c-1> ..." above.
    static std::string RouteSectionName(uint16_t band, uint8_t caIndex, uint8_t kind);

  protected:
    // The batching itself; a downlink-only band without a Tx band to borrow fails with
    // `noTxBandLine` logged when given, else with the fatal index line.
    void ArrangeTxBatches(uint16_t pointLimit, uint32_t bandIndex,
                          std::vector<LteTxRouteBatch>& batches, const char* noTxBandLine);
    // The band's routes, their kind masks and the route entries of the calibration bands.
    virtual void PreInitCaRouteInformation();
    // The route tables of every entry and kind to the phone, `mode` 1 into NVRAM.
    virtual void WriteNvramData(int mode);
    // The route tables carry the two PGA points (measured with the additional PA level) and
    // the VM values in their sections; the fifth generation's do not.
    virtual bool HasPgaPoints() const { return true; }
    // A sub-band the phone's route does not serve, left out of the sub-band evaluation.
    virtual bool SkipsSubband(uint16_t /*band*/, uint16_t /*route*/, uint16_t /*frequency*/) {
        return false;
    }
    virtual bool WriteTpcRouteTableToFile(TIniFile& file, uint16_t band, uint8_t caIndex,
                                          uint16_t route, uint8_t kind,
                                          const LteTxRouteTable& table);
    bool _REQ_Write_HLDc2dc_To_File(TIniFile& file, uint16_t band, uint8_t caIndex, uint16_t route,
                                    uint8_t kind, const LteHlTempDc2dcRecord& record);
    bool _REQ_Read_From_File(TIniFile* file, uint8_t bandIndex, uint8_t caIndex, uint16_t route,
                             uint8_t kind, LteTxRouteTable& table);
    bool _REQ_Read_HLDc2dc_From_File(TIniFile* file, uint8_t bandIndex, uint8_t caIndex,
                                     uint16_t route, uint8_t kind, LteHlTempDc2dcRecord& record);
    void ParsePaControlInitialValues(uint8_t bandIndex, uint8_t caIndex, uint16_t route,
                                     uint8_t kind);
    // Every (route, kind) of the entries in order, as the phone takes the tables.
    std::vector<std::pair<uint16_t, uint8_t>> TablesToWrite() const;
    // Those tables in the requests of a route-record form, each request's slice in order.
    void ForEachTableRequest(
        const LteTxRouteRequestForm& form,
        const std::function<void(const std::vector<std::pair<uint16_t, uint8_t>>&)>& send) const;
    // Builds the route entries from the band route table and the kind masks, for routes below
    // the generation's limit.
    void BuildRouteEntries();

    // The band plan's Tx part (second-generation form) and its evaluation.
    void ArrangeDutCalibrationPlan(LteFhcCaV2BandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcCaV2BandPlan& plan);
    // The Tx entries of the record's steps on a band; a dummy plan takes one point at the
    // first sub-band of each entry. `arranger` names the class whose arrangement runs in the
    // log line of a plan with more entries than a band takes.
    void ArrangeDutEntries(LteFhcCaV2BandPlan& plan, uint8_t bandIndex, bool dummy,
                           const char* arranger = "CLteApcCaV2Class");
    // The points of an entry: per used PA mode its coupler point and its levels, then the two
    // PGA points with the additional PA level; the point count is left in m_pointCounter.
    // The fifth generation's arrangement (`arranger` "CLteApcCaV5Class") also logs each
    // coupler point.
    void ArrangeDutTPCCalibrationPlan(uint16_t route, uint8_t kind, LteFhcCaV2TxEntry& entry,
                                      const char* arranger = "CLteApcCaV2Class");
    void EvaluateMidChannelDutCalibrationPlanByRoute(const LteFhcCaV2BandPlan& plan, size_t entry,
                                                     int subband, uint8_t paMode,
                                                     CQUORCalLteFhcTxRptHelper& table);
    void EvaluateSubbandDutCalibrationPlanByRoute(const LteFhcCaV2BandPlan& plan, size_t entry,
                                                  int subband, uint8_t paMode,
                                                  CQUORCalLteFhcTxRptHelper& table);
    // Appends the instrument's view of a Tx entry (or step) at `subband` to the sub-band's
    // block: its frequency, the single-tone offset and the points' expected powers.
    template <class Block, class Entry>
    auto& AppendInstrumentEntry(Block& block, const Entry& source, size_t subband,
                                uint16_t frequency) const {
        auto& part = block.entry[block.entryCount];
        part.ulFrequency = frequency;
        part.singleToneOffset = m_singleToneOffset;
        part.pointCount = source.pointCount[subband];
        for (size_t p = 0; p < part.pointCount && p < kLteCaV2TxPoints; ++p) {
            part.expectedPowerDbm[p] = source.requestedPower[p] / 256.0;
        }
        ++block.entryCount;
        return part;
    }
    // The route's sub-band whose frequency is the first at or above the band's middle; the
    // last listed one when none is; -1 for an empty list.
    int RouteMiddleSubband(uint8_t bandIndex, const LteTxRouteTable& table) const;
    // The band that carries a downlink-only band's Tx: the first Tx calibration band; 3000
    // when there is none.
    uint8_t TxBandFor(uint8_t bandIndex, const char* operation, const char* indexName);
    bool AdditionalPaLevelSupported() const;
    bool HlTempDc2dcSupported() const;
    uint8_t CaIndexOf(uint8_t bandIndex, uint16_t route) const;
    // The [route][kind] slot of the route tables; 3000, logged as `accessor`'s, past them.
    size_t RouteSlot(uint16_t route, uint8_t kind, const char* accessor);
    [[noreturn]] void FailIn(int32_t code, const char* operation, const std::string& detail);

    // Generation limits: route numbers the tables take and Tx entries a band plan holds.
    size_t m_routeLimit = 256;
    size_t m_entriesPerBand = kLteTxV2EntriesPerBand;

    LteCompensationRouteTable m_bandRoutes{};
    LteRouteFlags m_kindMask{};
    std::vector<RouteEntry> m_routeEntries;
    RouteRecords<LteTxRouteTable> m_routeTables;       // [route][kind]
    RouteRecords<LteHlTempDc2dcRecord> m_dc2dcTables;  // [route][kind]
    uint8_t m_routeSubbands[256][kLteTxPathKinds] = {};
    uint8_t m_bandSubbands[kLteBandIndexLimit] = {};
    // Each calibration band's routes and their wanted power offsets per path kind; a band the
    // configuration was not read for has no routes.
    struct BandRouteOffsets {
        uint8_t count;
        uint16_t route[kOffsetRoutes];
        double offset[kOffsetRoutes][kLteTxPathKinds];
    };
    RouteRecords<BandRouteOffsets> m_routeOffsets{kLteBandIndexLimit};
    // The middle sub-band's measurements of each Tx entry of the band under evaluation.
    double m_entryLevelPower[kLteCaV2TxEntries][kLteTpcLevels] = {};
    double m_entryPgaPower[kLteCaV2TxEntries][2] = {};
    double m_entryMidDetectorOffset[kLteCaV2TxEntries][kLteTpcPaModes] = {};
    uint32_t m_pointCounter = 0;
};

// The route table in the TPC record's form (15 sub-bands of 21, the rest 0), and back.
LteTpcRecord RouteTableAsTpcRecord(const LteTxRouteTable& table);
void TpcRecordIntoRouteTable(const LteTpcRecord& record, LteTxRouteTable& table);

}  // namespace QUORCalibrationLibrary
