#pragma once
// The records and rules of the DPD smart characterisation that need no phone: the test tree
// (band, route, bandwidth segment, the test cases attached to a segment) built from the phone's
// DPD route records, the PA-bias search entries of a candidate, the phone's smart-
// characterisation command records and what they say of its DPD data form, the VPA level
// texts, and the V8 PUSCH and check power formula. The bandwidth indexes and the MPR tables
// are those of the smart-characterisation rules.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lab/apt_smart/apt_smart_rules.h"
#include "lab/dpd_smart/dpd_smart_data_rules.h"
#include "platform/quor_core_mmrf_dpd_v8_records.h"

namespace QUORCalibrationLibrary {

// Which stages the operator asked for on the item's RAT ("PA Bias Search", "VPA Search").
struct DpdSearchFlags {
    bool paBiasSearch = false;
    bool vpaSearch = false;
};

namespace dpd_smart {

inline constexpr size_t kLuts = 7;  // V9; V8 uses the first six
inline constexpr size_t kV8Luts = 6;
inline constexpr size_t kSegments = kMmrfDpdV8BwPerRoute;
inline constexpr uint16_t kMostCandidates = 139;
// The slot and power-step indexes of the search are 8-bit: a segment takes at most 256 slots.
inline constexpr size_t kMostSlots = 256;
inline constexpr uint32_t kScSetCommandType = 4;
inline constexpr uint32_t kScGetCommandType = 5;
inline constexpr uint32_t kV9rBits = 0x1E0;

// A test case attached to a segment; the working values are filled by the search.
struct DpdTestSlot {
    uint16_t testCaseIdx = 0;
    std::vector<uint16_t> blankIdx;
    std::vector<uint16_t> paBlankIdx;
};

struct DpdTestBw {
    uint16_t segment = 0;
    uint16_t blkNum = 0;
    uint32_t aggBwKhz = 0;
    uint32_t prevAggBwKhz = 0;  // the previous segment's edge, 0 before the first
    uint16_t maxCandidates = 0;
    float maxPrf = 23.0f;
    double wantedPowerOffset = 0.0;  // V8, dB
    uint8_t vpaSearchMin[kLuts] = {};
    uint8_t vpaSearchMax[kLuts] = {};
    uint8_t vpaResultOffset[kLuts] = {};
    std::vector<DpdTestSlot> slots;
    DpdPartialCmdBlocks blocks;  // the DPD data of the segment, rebuilt per setting
};

struct DpdTestRoute {
    uint16_t position = 0;  // among the band's route records
    uint16_t cid = 0;
    std::vector<DpdTestBw> bws;
};

struct DpdTestBand {
    uint16_t band = 0;
    std::vector<DpdTestRoute> routes;
};

// The power figures of one database blank: what the adjusted-power agent answered and the
// PUSCH and check powers of the steps that share it.
struct DpdBlankPowers {
    double wtpoDb = 0.0;
    double mprDb = 0.0;
    double pcmaxOffsetDb = 0.0;
    double adjustedTxPowerDbm = 0.0;
    double checkPowerDbm = 0.0;
    double puschTxPowerDbm = 0.0;
};

// One LUT of a PA-bias candidate: five address and data pairs and the VPA (dc2dc level).
using DpdPaBiasLutSetting = apt_smart::GearCodeWords;
struct DpdPaBiasSearchEntry {
    DpdPaBiasLutSetting luts[kLuts];
};

// The segments of a route record (at most five, whatever the record claims) that run DPD and
// that `wanted` keeps, each with the previous segment's edge.
std::vector<DpdTestBw> SegmentsOf(const MmrfDpdV8RouteInfo& route, uint16_t maxCandidates,
                                  const std::function<bool(size_t)>& wanted);
// The one band of a CID (V9): the first record of the CID; none when the table lacks it.
std::optional<DpdTestBand> BandOfCid(const std::vector<MmrfDpdV8RouteInfo>& table, uint16_t cid,
                                     uint16_t maxCandidates);
// The V8 tree: the records of the configured bands in table order, a segment only where its
// CID is in the route list of its bandwidth index; routes without segments are left out but
// keep their position.
std::vector<DpdTestBand> V8Tree(const std::vector<MmrfDpdV8RouteInfo>& table,
                                const std::set<uint16_t>& bands,
                                const std::set<uint16_t> (&routes)[kSegments]);

// Attaches test case `testCaseIdx` (uplink `ulBwMhz`) to the first fitting segment of every
// route of `band`; returns the (route, segment) positions it went to. A segment already full
// takes no more and is reported in `full`.
struct Attachment {
    size_t route;
    size_t bw;
};
std::vector<Attachment> Attach(DpdTestBand* band, uint16_t testCaseIdx, double ulBwMhz,
                               size_t steps, std::optional<Attachment>* full);

// The start of a candidate's DPD calibration: the request on the bandwidth entries (the low
// half of the performance-check switch) and, when the confirm's status is not exactly "OK",
// the phone's refusal with its position.
MmrfDpdV8StartReq DpdStartRequest(uint16_t ratField, size_t bandwidths, uint32_t performanceCheck);
std::optional<std::string> DpdStartRefusal(const MmrfDpdV8StartCnf& confirm);

// The error line of a refused phone command of the DPD smart items: "<command>(%d) %s", with a
// blank before the code for the DPD data and calibration-start commands.
std::string DpdCommandFailureLine(const char* command, int result, const char* errorText);

// The smart-characterisation set (type 4) and get (type 5) records; a later record of a type
// replaces an earlier one, a missing type leaves the record as it was.
struct DpdScCmdInfos {
    MmrfDpdV8CalDataInfo set{};
    MmrfDpdV8CalDataInfo get{};
};
void PickScCmdInfos(const std::vector<MmrfDpdV8CalDataInfo>& list, DpdScCmdInfos* infos);
inline bool IsV9r(const MmrfDpdV8CalDataInfo& set) {
    return (set.partBitmap & kV9rBits) != 0;
}

// The dc2dc level of a text "0.1V" to "5.2V" written exactly so; none for any other text.
std::optional<uint8_t> VpaLevel(const std::string& text);
// "0.0V" in any letter case is 0; otherwise as VpaLevel.
std::optional<uint8_t> VpaOffsetLevel(const std::string& text);

// Prf (dB) x 32 toward zero as the 16-bit field keeps it; none outside the field.
std::optional<uint16_t> PrfQ5(double db);

// The V8 PUSCH and check powers of a power step (dBm).
struct V8Powers {
    double pusch;
    double check;
};
V8Powers V8PuschAndCheckPower(double prf, double mpr, double wtpo, bool maxPowerFlag, uint8_t lut);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
