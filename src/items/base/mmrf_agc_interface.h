#pragma once
// IMmrfAgcInterface: what a multi-mode RF Rx-gain calibration item reads from the CFG file and
// the phone before it builds its plan: the share and CSV-log switches, the path-loss check
// ranges per band and per Rx route, the step limits between neighbouring losses, the downlink
// frequencies of every Rx route and the partial-on paths. Band tables are indexed by band
// position (35), route tables by route number (812).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "items/base/mmrf_apc_interface.h"
#include "items/base/mmrf_calibration_interface.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kMmrfRxRouteTableSize = 812;
inline constexpr size_t kMmrfGainSteps = 64;

using MmrfLossSteps = std::array<double, kMmrfGainSteps>;

// Band-level loss tables, in this order.
enum E_MMRF_LOSS_TABLE : size_t {
    MMRF_LOSS_MAX_RX,
    MMRF_LOSS_MIN_RX,
    MMRF_LOSS_MAX_RXD,
    MMRF_LOSS_MIN_RXD,
    MMRF_LOSS_MAX_NCCA_RX,
    MMRF_LOSS_MIN_NCCA_RX,
    MMRF_LOSS_MAX_NCCA_RXD,
    MMRF_LOSS_MIN_NCCA_RXD,
    MMRF_LOSS_TABLES
};

// A route's limits: type 1 {MAX_RX, MAX_RXD, MIN_RX, MIN_RXD}; type 2 adds
// {MAX_NCCA_RX, MAX_NCCA_RXD, MIN_NCCA_RX, MIN_NCCA_RXD}.
using MmrfType1LossRange = std::array<MmrfLossSteps, 4>;
using MmrfType2LossRange = std::array<MmrfLossSteps, 8>;

struct MmrfPartialOnPath {
    uint16_t band = 0;
    uint16_t route = 0;
    uint16_t partialOnPath[3] = {};
};

class IMmrfAgcInterface : public IMmrfCalibrationInterface {
  public:
    IMmrfAgcInterface(IItemHandle* handle, uint32_t ratIndex);
    ~IMmrfAgcInterface() override;

    void ParseShareInformation();
    uint8_t ParseRxCommonCfg();
    void ParsePathLossCheckRangeV7();
    bool ParseT1RouetPathLossCheckRangeV7(TIniFile& cfg, const char* section, const uint16_t band);
    bool ParseT2RouetPathLossCheckRangeV7(TIniFile& cfg, const char* section, const uint16_t band);
    void ParseDownLinkFrequencyInfo();
    void GetSupportedRxPartialOnPathByRoute();
    void ResetParamMemory();
    // With the share switch on and the phone's shared-route support, the handle reads (and
    // keeps) the routes LTE and NR share.
    void PrepareShareRouteTable();

    // Type 0: Rx type-1 routes, 1: type-2; any other type is false.
    bool HasRxRoute(const uint16_t route, uint32_t type) const;
    // True as well when either number is not a number.
    bool IsWithinGmStep(const double value, const uint8_t bandPosition) const;
    bool IsWithinSubbandStep(const double value, const uint8_t bandPosition) const;
    // Path 0 RX, 1 RXD; false for a route without limits.
    bool IsType1LossInRange(const double loss, const uint16_t route, const uint8_t gainStep,
                            uint32_t path);
    bool IsType2LossInRange(const double loss, const uint16_t route, const uint8_t gainStep,
                            uint32_t path);
    bool IsType2NccaLossInRange(const double loss, const uint16_t route, const uint8_t gainStep,
                                uint32_t path);
    // 0 when the route is in neither Rx compensation list.
    uint16_t GetBandByRxRoute(const uint16_t route);

    bool IsCsvLogEnabled() const { return m_csvLog; }
    bool IsLossStepCheckEnabled() const { return m_lossStepCheck; }
    uint8_t ShareFlag() const { return m_share; }
    uint8_t SkipRxdPathCheck() const { return m_skipRxdPathCheck; }
    const MmrfLossSteps& BandLosses(E_MMRF_LOSS_TABLE table, size_t bandPosition) const {
        return m_bandLosses[table][bandPosition];
    }
    double GmStep(size_t bandPosition) const { return m_gmStep[bandPosition]; }
    double SubbandStep(size_t bandPosition) const { return m_subbandStep[bandPosition]; }
    double SubbandEdgeStep(size_t bandPosition) const { return m_subbandEdgeStep[bandPosition]; }
    const std::map<uint16_t, MmrfType1LossRange>& Type1Ranges() const { return m_type1Ranges; }
    const std::map<uint16_t, MmrfType2LossRange>& Type2Ranges() const { return m_type2Ranges; }
    const std::vector<MmrfPartialOnPath>& PartialOnPaths() const { return m_partialOnPaths; }
    const std::vector<MmrfRouteFrequency>& DownlinkFrequencies() const { return m_downlink; }
    std::set<uint16_t>& RxType1Routes() { return m_rxType1Routes; }
    std::set<uint16_t>& RxType2Routes() { return m_rxType2Routes; }
    // Filled by the items through GetCompensationRouteListV7 after the reset.
    MmrfCompensationRouteList& RxType1CompensationRoutes() { return m_rxType1Compensation; }
    MmrfCompensationRouteList& RxType2CompensationRoutes() { return m_rxType2Compensation; }
    CQuorErrorStatus& AgcErrorStatus() { return m_agcErrorStatus; }

  private:
    const char* RssiSection() const;
    TIniFile& Cfg();
    void Run(const char* qualifiedName, const std::function<void()>& body);
    // The band's position; 4005 "ucBandIndex=<p> exceed 35" when it has none.
    uint8_t RoutePosition(uint16_t band);
    bool InRange(double loss, const MmrfLossSteps& low, const MmrfLossSteps& high,
                 uint8_t gainStep) const;

    bool m_csvLog = false;
    CQuorErrorStatus m_agcErrorStatus;
    CQuorInfoStatus m_agcInfoStatus;
    std::map<uint16_t, MmrfType1LossRange> m_type1Ranges;
    std::map<uint16_t, MmrfType2LossRange> m_type2Ranges;
    std::vector<std::vector<MmrfLossSteps>> m_bandLosses;
    bool m_lossStepCheck = false;
    double m_gmStep[kMmrfBandPositions] = {};
    double m_subbandStep[kMmrfBandPositions] = {};
    double m_subbandEdgeStep[kMmrfBandPositions] = {};
    uint8_t m_skipRxdPathCheck = 0;
    uint8_t m_share = 0;
    std::set<uint16_t> m_rxType1Routes;
    std::set<uint16_t> m_rxType2Routes;
    std::vector<MmrfPartialOnPath> m_partialOnPaths;
    std::vector<MmrfPartialOnPath> m_itemRouteTable;
    std::map<uint16_t, uint16_t> m_rxRouteToBand;
    MmrfCompensationRouteList m_rxType1Compensation;
    MmrfCompensationRouteList m_rxType2Compensation;
    std::vector<MmrfRouteFrequency> m_downlink;
};

}  // namespace QUORCalibrationLibrary
