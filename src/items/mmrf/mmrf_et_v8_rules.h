#pragma once
// The rules of the eighth-generation ET calibration, apart from the phone: the bandwidths of
// the phone's ET route records that are calibrated, the six data kinds as rows of part fields
// (read from a bandwidth's INI section and written back as keys by the shared part codec),
// the data commands of whole bandwidths, the packing and unpacking of their data records, and
// the calibration-log requests of at most three blocks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"
#include "items/mmrf/mmrf_dpd_v9_parts.h"
#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {

using EtV8BwInfo = DpdV8BwInfo;

// Record sizes of the kinds by bit: bandwidth info (once per bandwidth), then fac-cal info,
// control, ETM/VPA configuration, TPC data and calibration data (once per block each).
inline constexpr uint16_t kEtV8KindBytes[kMmrfEtV8Kinds] = {12, 80, 1280, 11, 128, 2088};
inline constexpr uint32_t kEtV8KindMask = 0x3F;
inline constexpr unsigned kEtV8FacCalInfo = 1;
inline constexpr unsigned kEtV8EtmVpaConfig = 3;
// The highest ETM LDO PA VCC1 level the phone takes, in tenths of a volt.
inline constexpr uint8_t kEtV8MostPaVcc1Level = 50;

// The row of kind `bit` (0 to 5); kind 0 has no fields.
const DpdV9PartRow& EtV8Kind(unsigned bit);

// One record per block (one per bandwidth for kind 0) of every bandwidth, per kind.
using EtV8KindLists = std::array<std::vector<std::vector<uint8_t>>, kMmrfEtV8Kinds>;

// The bandwidths of the user's bands in the phone's order: per route record, its switched-on
// segments (counted among those only) that `calibrated`(route, index) lets through;
// routeIdxInBand counts the band's earlier records. A kept bandwidth of more than four blocks
// stops the walk with a refusal.
DpdV7Selection SelectEtV8Bandwidths(
    const std::vector<MmrfEtV8RouteInfo>& routes, const std::vector<uint8_t>& userBands,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdxInRoute)>& calibrated);

// The bytes of one bandwidth of `blkNum` blocks in a data command of the kinds of `bitmap`.
uint32_t EtV8BandwidthBytes(uint32_t bitmap, uint16_t blkNum);

// The data commands of whole bandwidths, each within the data area; the final one last.
std::vector<DpdV8Command> PlanEtV8Commands(const std::vector<EtV8BwInfo>& bwInfos, uint32_t bitmap);

// "LTE BAND1 CID3 BW0 ET" for RAT code 16, otherwise "NR n78 CID3 BW1 ET" (the index of the
// bandwidth in its route).
std::string EtV8SectionName(uint16_t rat, const EtV8BwInfo& info);

// The bandwidth-info element of a bandwidth.
std::vector<uint8_t> EtV8BwInfoRecord(const EtV8BwInfo& info);

// How the ET calibration item reads its sections: a longer list gives its first values, a
// count fault names the key's text.
PartListRules EtV8CalibrationListRules();

// Appends to `lists` the elements of the kinds of `bitmap` of one bandwidth read from its
// section (kind 0 from `info`). False, with `fault`, when a list holds a count `rules` refuse
// (2002, the count line) or the ETM LDO PA VCC1 level passes 5.0 V (2002, no log line); a
// value outside its field is refused through `status` (2002), a supply text outside the level
// table throws 3000.
bool ReadEtV8Section(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                     const EtV8BwInfo& info, EtV8KindLists* lists, DpdV7IniFault* fault,
                     const PartListRules& rules = EtV8CalibrationListRules());

// "Calibration Idx", then the keys of kinds 1 to 5 of `present` of one bandwidth whose blocks
// start at `firstBlock`, in the order the reader takes them.
std::vector<std::pair<std::string, std::string>> EtV8SectionKeys(const EtV8KindLists& lists,
                                                                 uint32_t present,
                                                                 size_t firstBlock,
                                                                 const EtV8BwInfo& info);

// The data record of a set command: kind after kind of `bitmap`, the bandwidth infos
// `bwStart`… and the blocks `blkStart`… of the others. False, with `fault` naming the kind and
// first block, when a kind lacks an element.
bool PackEtV8Command(const EtV8KindLists& lists, uint32_t bitmap, size_t bwStart, size_t bwCount,
                     size_t blkStart, size_t blkCount, MmrfEtV8Payload* payload,
                     std::string* fault);

// Appends the phone's answer to a get command to `lists`: every kind 1 to 5 of `bitmap` must
// hold `blkCount` elements inside the data area; false, with `fault`, keeping nothing.
bool UnpackEtV8Answer(const MmrfEtV8Payload& payload, uint32_t bitmap, size_t blkCount,
                      EtV8KindLists* lists, std::string* fault);

// One log entry: a block of a bandwidth.
struct EtV8LogBlock {
    size_t bandwidth = 0;
    uint16_t block = 0;
};

// The calibration-log requests, each of at most three blocks: a bandwidth joins the request
// when all its blocks fit, else the request is sent and it starts the next; a bandwidth of more
// blocks than a request holds is sent in requests of three and the rest.
std::vector<std::vector<EtV8LogBlock>> PlanEtV8LogRequests(const std::vector<EtV8BwInfo>& bwInfos);

}  // namespace QUORCalibrationLibrary
