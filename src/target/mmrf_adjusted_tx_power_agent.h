#pragma once
// CMmrfAdjustedTxPowerAgent: what an LTE or NR non-signalling test needs to know about the
// power the phone really transmits for one RAT (0 LTE, 1 NR). The phone applies an MPR, a
// wanted-power offset and a Pcmax offset to a configured uplink power and cannot exceed the
// maximum RF power (Prf) of the route and bandwidth. The agent asks the phone for its adjusted
// powers of a list of Tx steps and looks one step up; it loads the per-route maximum Prf and
// replaces the "max" marker 999 by it; and, where the phone cannot answer the adjusted powers,
// it reads the wanted-power offsets of the CFG file. Each test or item creates its own.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The stored answer for one Tx step, all in dB.
struct AdjustedTxPowerInfo {
    float finalOffset = 0.0f;
    float mpr = 0.0f;
    float wantedPowerOffset = 0.0f;
    float pcmaxOffset = 0.0f;
};

// Two requests are one entry when all fields but the band agree.
struct AdjustedTxPowerRequestLess {
    bool operator()(const AdjustedTxPowerRequest& a, const AdjustedTxPowerRequest& b) const;
};

// One route's maximum Prf while the table is built: five places in each list, the first
// bw_num of them valid.
struct MaxPrfRouteEntry {
    uint16_t band = 0;
    uint16_t comp_route = 0;
    uint16_t bw_num = 0;
    std::vector<uint32_t> bw_boundary_khz = std::vector<uint32_t>(5, 0);
    std::vector<uint16_t> max_prf = std::vector<uint16_t>(5, 0);
};

// The Tx test paths of generations Dorn and Elva with their maximum power per bandwidth, as
// the test unit agent lists them: path i gives band, verify index (as comp_route), bandwidth
// count, boundaries and maxima.
class IMaxPrfTxTestPaths {
  public:
    virtual ~IMaxPrfTxTestPaths() = default;
    virtual uint16_t GetTxTestPathCount() = 0;
    virtual MaxPrfRouteEntry GetTxTestPathEntry(uint16_t path) = 0;
};

// Tx test path -> bandwidth boundary (kHz) -> maximum Prf (1/32 dB).
using MaxPrfTable = std::map<uint16_t, std::map<uint32_t, uint16_t>>;

// A band of the caller's route information and its routes, the main route first.
struct NsftBandRoutes {
    uint16_t band = 0;
    std::vector<uint16_t> routes;
};
// Bandwidth -> route -> wanted-power offset (dB).
using WantedPowerOffsetMap = std::map<uint8_t, std::map<uint16_t, double>>;

class CMmrfAdjustedTxPowerAgent {
  public:
    static constexpr size_t kRequestsPerCommand = 1706;
    static constexpr float kMaxPowerMarker = 999.0f;
    // A step's power as a request's Tx power field holds it (1/256 dBm in 16 bits, cut toward
    // zero). The maximum's marker, left as it is on a phone without per-route maxima, is only a
    // large request there: it takes the field's top rather than wrapping.
    static int16_t RequestTxPower(float dbm);

    // The status is the owner's: every error of the agent is set in it before it is thrown.
    CMmrfAdjustedTxPowerAgent(IItemHandle* handle, uint32_t handleId, uint32_t rat,
                              CQuorErrorStatus* status);
    virtual ~CMmrfAdjustedTxPowerAgent();
    CMmrfAdjustedTxPowerAgent(const CMmrfAdjustedTxPowerAgent&) = delete;
    CMmrfAdjustedTxPowerAgent& operator=(const CMmrfAdjustedTxPowerAgent&) = delete;

    void SetAdjustedTxPowerQueryEnable(bool on) { m_queryEnabled = on; }
    bool IsPerRouteMaxPrfQuerySupported() const { return m_perRouteMaxPrfQuery; }
    // Supported by the phone and switched on by the user.
    bool IsAdjustedTxPowerQueryEnabled() const {
        return m_adjustedQuerySupported && m_queryEnabled;
    }

    // Asks the phone in commands of up to 1,706 steps; false when the query is not enabled, a
    // command fails or an answer is rejected (the answers before it stay stored).
    bool QueryAdjustedTxPowerInfo(const std::vector<AdjustedTxPowerRequest>& requests);
    // False, outputs untouched, when the query is not enabled or the step was not answered.
    bool GetAdjustedTxPower(const AdjustedTxPowerRequest& request, float* adjustedTxPower,
                            float* mpr, float* wantedPowerOffset, float* pcmaxOffset);
    // Up to 8 uplink powers (dBm) of the key; "max" reads as 999 where the phone tells its
    // maximum Prf per route, and throws 4004 where it cannot. False for an absent key.
    bool ParseUplinkPower(TIniFile* ini, const char* section, const char* key, int* count,
                          float* values);

    // Loads the maximum Prf table from the phone, or for generations Dorn and Elva from the
    // test unit agent; every load empties the table first.
    void QueryPerRouteMaxPrfInfo();
    // 999 becomes the maximum of the smallest boundary that holds the bandwidth (MHz); other
    // powers pass unchanged. A missing path or bandwidth throws 4005.
    float TranslateTxPower(uint16_t txTestPath, double bandwidthMhz, float txPower);
    // 23 dBm where the phone tells no maximum per route.
    float GetMaxTxPower(uint16_t txTestPath, double bandwidthMhz);
    const MaxPrfTable& GetMaxPrfTable() const { return m_maxPrfTable; }
    // The Tx test path (position in the table) whose entry names this route: the comp route the
    // phone lists, for Dorn and Elva the verify index. False when no entry names it.
    bool FindMaxPrfTestPath(uint16_t route, uint16_t* txTestPath) const;
    // Replaces the source of the Dorn and Elva Tx test paths.
    void UseTxTestPaths(std::unique_ptr<IMaxPrfTxTestPaths> paths) {
        m_txTestPaths = std::move(paths);
    }

    // The CFG file's wanted-power offsets of every band route and bandwidth, unless the phone
    // answers adjusted powers. Keys by generation: band, CA route and bandwidth up to 5; band,
    // calibration index and bandwidth for 6 and 7; others throw 4004.
    void ParseWantedPowerOffset(const std::vector<NsftBandRoutes>& bandRoutes,
                                const std::vector<uint8_t>& bandwidths,
                                WantedPowerOffsetMap& offsets);

    // Verify index -> CID of the phone's Tx verify-index records of calibration CIDs, of the
    // agent's RAT.
    bool TxVerifyIndexCids(uint8_t generation, std::map<uint16_t, uint16_t>* cids);

  private:
    // The same of the given RAT's records (0 LTE, 1 NR).
    bool TxVerifyIndexCidsOf(uint32_t rat, uint8_t generation, std::map<uint16_t, uint16_t>* cids);
    [[noreturn]] void Fail(int32_t code, const char* detail, const char* qualifiedName);
    bool SaveDutResult(const AdjustedTxPowerRequest* requests, size_t count,
                       const AdjustedTxPowerConfirmHeader& header,
                       const AdjustedTxPowerResultEntry* results);
    void GetMaxPrfPerRouteFromTargetV7();
    void GetMaxPrfPerRouteFromTestUnitTable();
    void DynamicQueryRouteCount(uint32_t* count);
    void DynamicQueryMaxPowerPerRoute(std::vector<MaxPrfRouteEntry>& entries, uint32_t count);
    template <typename Confirm>
    void CaConfigWrapperV7_DS(std::vector<MaxPrfRouteEntry>& entries, const Confirm& confirm);
    void UpdateMaxPrfTable(const std::vector<MaxPrfRouteEntry>& entries);
    // The maximum of the path's first boundary at or above the bandwidth, logged with the
    // caller's line (the maximum, the path, the bandwidth in kHz).
    float LookUpMaxPrf(uint16_t txTestPath, double bandwidthMhz, const char* qualifiedName,
                       const char* replaceLine);

    CQuorErrorStatus* m_status;
    CQuorErrorStatus m_ownStatus;
    IItemHandle* m_handle;
    std::unique_ptr<IMaxPrfTxTestPaths> m_txTestPaths;
    uint32_t m_rat;
    uint32_t m_handleId;
    bool m_perRouteMaxPrfQuery = false;
    bool m_routeExtend = false;
    bool m_dynamicQuery = false;
    bool m_bwExtend = false;
    bool m_adjustedQuerySupported = false;
    bool m_queryEnabled = false;
    MaxPrfTable m_maxPrfTable;
    // The comp route of each Tx test path, by position.
    std::vector<uint16_t> m_maxPrfRoutes;
    std::map<AdjustedTxPowerRequest, AdjustedTxPowerInfo, AdjustedTxPowerRequestLess>
        m_adjustedPowers;
};

}  // namespace QUORCalibrationLibrary
