#pragma once
// The rules of the ninth-generation ET calibration, apart from the phone: the access table's
// accepted bitmaps on the ElvaR revision, the expend-log bitmap, the bandwidths of the phone's
// ET route records, the sixteen block types as rows of fields (read from a bandwidth's section
// and written back as keys by the shared part codec), the section and report names, the
// gain-dispersion report lines and the calibration-data export lines.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v9_parts.h"
#include "items/mmrf/mmrf_et_v8_rules.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_v9_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kEtV9AccessEntries = 19;
inline constexpr uint16_t kEtV9MostBlocks = 4;
// The highest ETM LDO PA VCC1 level the phone takes, in tenths of a volt.
inline constexpr uint8_t kEtV9MostPaVcc1Level = 50;

// The data operations of the access table, by entry index.
enum EtV9Access : size_t {
    kEtV9FactorySet = 0,
    kEtV9FactoryGet = 1,
    kEtV9ParameterSet = 2,
    kEtV9ParameterGet = 3,
    kEtV9TuningSet = 13,
    kEtV9TuningGet = 14,
    kEtV9CalDataSet = 15,
    kEtV9CalDataGet = 16,
};

using EtV9AccessTable = std::array<MmrfEtV9CalDataAccess, kEtV9AccessEntries>;

struct EtV9BwInfo {
    uint16_t band = 0;
    uint16_t cid = 0;
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t bwIdxInCid = 0;
    bool hasData = false;
};

// The first 19 entries of the phone's list (the others zero), each reserved half cleared.
EtV9AccessTable EtV9AccessTableOf(const std::vector<MmrfEtV9CalDataAccess>& entries);

// Empty when every used entry holds a bitmap the ElvaR revision accepts; else the refusal
// ("ET ElvaR MMET_FACTORY_K_SET bitmap need equal to {0x801, 0x001, 0x4001}. Current value:
// 6145") of the first entry that does not.
std::string EtV9ElvaRAccessRefusal(const EtV9AccessTable& table);

// Whether an ElvaR expend-log bitmap carries both kinds; else `refusal` holds the log line.
bool EtV9ExpendLogBitmapOk(uint32_t bitmap, std::string* refusal);

// The ElvaR revisions of the ET capability parameter.
bool IsEtV9ElvaR(uint32_t capabilityParameter);

struct EtV9Selection {
    std::vector<EtV9BwInfo> bwInfos;
    std::vector<std::string> log;       // one line per route record, then per kept bandwidth
    std::vector<std::string> refusals;  // kept bandwidths of more than four blocks
};

// Per route record (all of them with `allRoutes`, else those of `userBands`), its switched-on
// segments, counted among those only, that `calibrated`(cid, index) lets through. A segment of
// more than four blocks never fits the block records and is refused.
EtV9Selection SelectEtV9Bandwidths(
    const std::vector<MmrfEtV9RouteInfo>& routes, const std::vector<uint16_t>& userBands,
    bool allRoutes, const std::function<bool(uint16_t cid, uint32_t bwIdxInCid)>& calibrated);

// The record bytes of block type `type` (0 to 15).
uint32_t EtV9BlockBytes(unsigned type);
// The bytes a bandwidth of `blkNum` blocks takes in a PDU of the types of `bitmap`.
uint32_t EtV9BandwidthBytes(uint32_t bitmap, uint16_t blkNum);
// The row of block type `type` (1 to 15); null for type 0, which has no keys.
const DpdV9PartRow* EtV9BlockType(unsigned type);

// "LTE BAND1 CID0 BW0 ET" (or "… ET Tuning Data"), "NR n78 CID0 BW0 ET".
std::string EtV9SectionName(uint16_t rat, const EtV9BwInfo& info, bool tuning);
// "LTE_BAND1_CID0_BW0", "NR_n78_CID0_BW0".
std::string EtV9ReportKey(uint16_t rat, const EtV9BwInfo& info);

// The 12-byte bandwidth record (type 0).
std::vector<uint8_t> EtV9BwRecord(const EtV9BwInfo& info);

// One record per block of each type.
using EtV9BlockLists = std::array<std::vector<std::vector<uint8_t>>, kEtV9Kinds>;

// Appends to `lists` the records of the types of `bitmap` of one bandwidth read from
// `section` (type 0 from `info`; min(blk_num, 4) records of every other type). False, with
// `fault`, on a list of too few values (2002, the count line), a level text outside the level
// table or an ETM LDO PA VCC1 above 5.0 V (2002 with the key's whole text). "0.0V" is a level
// only when `operatorMode`. `log` takes the lines
// of short temperature-delta lists, which are used as far as they go. With `db32Unsigned` a
// 1/32 dB code may come as its unsigned print. With `lookupFaults` a level text outside the
// table fails as the table's look-up does (3000, its own text) and a VCC1 above 5.0 V 2002
// with the "[section] etm_ldo_pavcc1 value format is error ..." line.
bool ReadEtV9Section(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                     const EtV9BwInfo& info, bool operatorMode, EtV9BlockLists* lists,
                     DpdV7IniFault* fault, std::vector<std::string>* log, bool db32Unsigned = false,
                     bool lookupFaults = false);

// The keys of one bandwidth's records from `firstBlock`, types 1 to 15 of `bitmap`, with
// "Calibration Idx" first when `writeCalibrationIdx`; `plainForms` as for AppendPartKeys.
std::vector<std::pair<std::string, std::string>> EtV9SectionKeys(const EtV9BlockLists& lists,
                                                                 uint32_t bitmap, size_t firstBlock,
                                                                 const EtV9BwInfo& info,
                                                                 bool writeCalibrationIdx,
                                                                 bool plainForms = false);

// A line of a report: the key and, when valid, its value.
struct EtV9ReportLine {
    std::string key;
    bool valid = false;
    double value = 0.0;
    std::string text;  // the report file's line
};

// The gain-dispersion lines of every bandwidth: Dispersion1, Dispersion2, Peaking per
// sub-band. With `withLog`, a bandwidth's figures are those of its first block's record, the
// records lying bandwidth after bandwidth, blk_num each; a missing or invalid record gives
// "999". `missing` takes the bandwidth indexes whose record is missing.
std::vector<EtV9ReportLine> EtV9GainDispersionLines(
    uint16_t rat, const std::vector<EtV9BwInfo>& bwInfos,
    const std::vector<std::vector<uint8_t>>& dispersionRecords, bool withLog,
    std::vector<size_t>* missing);

// The calibration-data export lines of one bandwidth's result records (types 12 and 13 of
// `bitmap`) from `firstBlock`, keyed under `prefix`.
std::vector<EtV9ReportLine> EtV9CalDataLines(const EtV9BlockLists& lists, uint32_t bitmap,
                                             size_t firstBlock, uint16_t blkNum,
                                             const std::string& prefix);

// The calibration-log requests of at most three blocks.
std::vector<std::vector<EtV8LogBlock>> PlanEtV9LogRequests(const std::vector<EtV9BwInfo>& bwInfos);

}  // namespace QUORCalibrationLibrary
