#pragma once
// The rules of the seventh-generation ET item that need no phone: the phone's special
// functions, reading its ET RF capability into the bandwidths to calibrate, the section names,
// splitting the bandwidths into start request pairs and result batches, the start command
// generations, and the INI conversions of voltages and detrough values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_et_v7_records.h"

namespace QUORCalibrationLibrary {

struct S_LTE_UE_CAPABILITY;
struct S_NR_UE_CAPABILITY;

// ---- special functions ------------------------------------------------------------------

// The phone's ET special-function word; no flag counts unless bit 0 marks the word valid.
struct EtV7Functions {
    bool getCalibrationLog = false;  // bit 2
    bool enableByRoute = false;      // bit 3
    bool trValue = false;            // bit 4
    bool v2Detrough = false;         // bit 5
    bool v2Capability = false;       // bit 6
    bool v7_3 = false;               // bit 7

    static EtV7Functions FromBitmap(uint32_t bitmap);
    // The word at byte 260 of the LTE RF capability, at byte 44 of the NR one.
    static EtV7Functions Of(const S_LTE_UE_CAPABILITY& lte);
    static EtV7Functions Of(const S_NR_UE_CAPABILITY& nr);
    // The V7_2 capability form is asked for with either V2 flag.
    bool UsesCapabilityV7_2() const { return v2Detrough || v2Capability; }
};

// ---- start command generations ----------------------------------------------------------

// A start command generation differs only in its name and its peer entry size; the item's
// own entry is converted field by field into the generation's layout.
struct EtV7Generation {
    const char* startCommand;
    size_t peerEntrySize;
    bool sendsLutTxCompensation;  // the two-LUT Tx compensation instead of the single one
    bool sendsTxRfGainIndex;
    bool sendsDetrough;
    bool sendsTrValues;
    // Where the fields sit in one peer entry; the PA control pairs are always at 0.
    size_t txCompensationAt;
    size_t temperatureAt;
    size_t rgLaZeroBwAt;
    size_t gainCompensationAt;
    size_t groupDelayAt;
    size_t txRfGainIndexAt;
    size_t detroughAt;
    size_t algorithmParameter0At;
    size_t algorithmParameter1At;
    size_t trValueAt;
    size_t trValueEdgeAt;

    size_t PeerRecordSize() const;
};

constexpr size_t kEtV7StartEntries = 44;  // data entries of a peer record
constexpr size_t kEtV7StartBlocks = 44;   // bandwidth blocks of a local request
constexpr size_t kEtV7ResultBatch = 40;   // bandwidths and blocks of one result fetch
constexpr size_t kEtV7AllDataBatch = 22;  // bandwidths and blocks of one all-data fetch
constexpr size_t kEtV7ConfirmErrorEntries = 60;

// First match of V7_3, V2 for detrough, TR value, else the plain V7 form.
const EtV7Generation& ChooseEtV7Generation(const EtV7Functions& functions);

// The start data of one data block in the item's own form; every field keeps its internal
// index order on the wire (k the value of a block, L the LUT).
struct EtV7StartData {
    int16_t paControl[2][2];  // [L] {prf, pa gain}
    int16_t txCompensation[16];
    int16_t temperatureCompensation[8];
    uint8_t rgLaZeroBw[8];
    uint8_t gainCompensation[8][2];
    int16_t groupDelay[8][2][34];
    uint8_t txRfGainIndex[8][2];
    uint16_t detrough[8][2];
    uint32_t algorithmParameter0[8];
    uint32_t algorithmParameter1[8];
    int16_t trValue[8];
    int16_t trValueEdge[3][2];
    int16_t lutTxCompensation[16][2];
};
static_assert(sizeof(EtV7StartData) == 1372, "ET V7 start data entry");

// One entry of the generation's peer record (`generation.peerEntrySize` bytes at `out`, which
// the caller zeroed).
void EncodeEtV7PeerEntry(const EtV7Generation& generation, const EtV7StartData& data, uint8_t* out);

// ---- capability and bandwidths ----------------------------------------------------------

constexpr size_t kEtV7CapabilityHeadSize = 4;
constexpr size_t kEtV7CapabilityEntrySize = 52;
constexpr size_t kEtV7CapabilitySize = 5204;
constexpr size_t kEtV7_2CapabilitySize = 29008;
constexpr size_t kEtV7MostBwPerRoute = 4;
constexpr uint16_t kEtV7MostBlocksPerBw = 4;

struct EtV7CapabilityEntry {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t bwCount = 0;
    uint16_t blkNum[kEtV7MostBwPerRoute] = {};
    uint32_t bwBoundaryKhz[kEtV7MostBwPerRoute] = {};
    uint32_t calibrate[kEtV7MostBwPerRoute] = {};
};

// The entries of a capability record of `size` bytes: the head's count held to the entries
// the record has room for.
std::vector<EtV7CapabilityEntry> DecodeEtV7Capability(const uint8_t* record, size_t size);
void EncodeEtV7Capability(const std::vector<EtV7CapabilityEntry>& entries, uint8_t* record,
                          size_t size);

// One bandwidth of one route to calibrate.
struct EtV7BwInfo {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t routeIdxInBand = 0;
    uint32_t bwIdxInRoute = 0;
};

// A bandwidth the phone announced with more blocks than a bandwidth can hold.
struct EtV7RefusedBw {
    uint16_t band;
    uint16_t compRoute;
    uint16_t blkNum;
};

struct EtV7BwList {
    std::vector<EtV7BwInfo> infos;
    std::vector<EtV7RefusedBw> refused;
};

// The calibrated bandwidths in capability order; at most four bandwidth slots of an entry
// are read, and a bandwidth of more than four blocks is refused rather than placed.
EtV7BwList BuildEtV7BwList(const std::vector<EtV7CapabilityEntry>& entries);

// "LTE BAND%d BW%d ET", "LTE BAND%d CA%d BW%d ET" or the NR forms "NR n%d ...".
std::string EtV7SectionName(bool lte, const EtV7BwInfo& info);

// ---- request pairs and result batches ---------------------------------------------------

// One bandwidth's place in a group: its index among all bandwidths, the first data entry it
// takes and its block number in the group.
struct EtV7Placement {
    size_t bwIndex;
    size_t dataIndex;
    size_t blockIndex;
};

struct EtV7Group {
    std::vector<EtV7Placement> placements;
    size_t blockSum = 0;
};

// Splits the bandwidths with the given block counts into groups of at most `mostBandwidths`
// bandwidths and `mostBlocks` data blocks, in order. There is always at least one group (an
// empty list gives one empty group). A bandwidth that alone passes `mostBlocks` cannot be
// placed: the result is empty then.
std::vector<EtV7Group> SplitEtV7Groups(const std::vector<uint16_t>& blkNums, size_t mostBandwidths,
                                       size_t mostBlocks);

// The result fetches: the groups of at most 40 bandwidths and blocks, less a last group
// without any block (there is nothing to fetch for it).
std::vector<EtV7Group> PlanEtV7ResultBatches(const std::vector<uint16_t>& blkNums,
                                             size_t limit = kEtV7ResultBatch);

// One accepted bandwidth ready to start: its block and one data entry per data block.
struct EtV7StartBandwidth {
    size_t bwIndex = 0;  // among all bandwidths of the item
    MmrfEtV7StartBlock block{};
    std::vector<EtV7StartData> entries;
};

// A request pair with its header closed: the local part as sent, the item's own data entries
// and where each bandwidth went.
struct EtV7StartPair {
    MmrfEtV7StartLocal local{};
    std::vector<EtV7StartData> entries;  // 44, zeroed past those used
    std::vector<EtV7Placement> placements;
};

struct EtV7StartHeader {
    uint16_t rat = 16;
    uint16_t performanceCheck = 0;
    uint16_t calibrationType = 1;
};

// The request pairs of the bandwidths, in order: a new pair where the next bandwidth would pass
// 44 blocks or 44 data entries; the last pair flagged; one empty pair when there is nothing to
// start. Empty when a bandwidth has more blocks than a pair holds or its entries do not match
// its block count.
std::vector<EtV7StartPair> BuildEtV7StartPairs(const EtV7StartHeader& header,
                                               const std::vector<EtV7StartBandwidth>& bandwidths);
// The pair's peer part in the generation's layout (`out` holds PeerRecordSize() bytes).
void EncodeEtV7Peer(const EtV7Generation& generation, const EtV7StartPair& pair, uint8_t* out);

// ---- conversions ------------------------------------------------------------------------

// A voltage text: with a "V" anywhere its last character is dropped, the rest read as a
// number ("3.3V" and "3.3" are 3.3, "V3.3" is 0).
double ParseVoltageText(const std::string& text);
// Tenths of a volt, cut toward zero, low byte.
uint8_t VoltageTenths(double volts);
// Tenths of a volt as the calibration-data file writes them: 12 gives "1.2V".
std::string FormatVoltageTenths(uint8_t tenths);

// Reads one key of a bandwidth's ET section: its text, or its whole number.
struct EtV7SectionReader {
    std::function<std::string(const char* key, const char* defaultText)> text;
    std::function<int32_t(const char* key, int32_t defaultValue)> integer;
};

// The bandwidth block of a start request from the bandwidth and its section: the settings as
// numbers, the two-voltage keys ("vpa_max" = "3.3V,3.4V") per LUT and the one-voltage keys
// whole, each in tenths of a volt.
MmrfEtV7StartBlock FillEtV7StartBlock(const EtV7BwInfo& info, const EtV7SectionReader& read);

// The detrough values of a bandwidth of `blkNum` blocks from the values the INI key gave:
// each given value as whole dB times 32, every position past them 288 (9 dB).
std::vector<uint16_t> EtV7DetroughValues(const std::vector<double>& given, uint16_t blkNum);
constexpr uint16_t kEtV7DefaultDetrough = 288;

// The number of error entries of a start confirm the item reads.
size_t EtV7ErrorEntryCount(uint8_t errNum);

// What a start confirm says: a pass, or the failure with the log lines that describe it. A
// failed calibration carries 4001 with the status line as its detail, so the run never ends
// on an unset or stale code; at most the 60 error entries the confirm has room for are read.
struct EtV7StartVerdict {
    bool passed = false;
    int32_t code = 0;
    std::string statusLine;
    std::vector<std::string> errorLines;
};
EtV7StartVerdict JudgeEtV7StartConfirm(const uint8_t* confirm, size_t size);
constexpr size_t kEtV7StartConfirmSize = 1464;
constexpr int32_t kEtV7TargetFailureCode = 4001;

// The key the all-data table keeps a bandwidth under: band 79 counts from 1.
uint32_t EtV7AllDataBwKey(uint16_t band, uint32_t bwIdxInRoute);

}  // namespace QUORCalibrationLibrary
