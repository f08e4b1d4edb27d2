#pragma once
// The ET lab-tuning commands a phone takes while the tester searches its PA and supply: the
// envelope delay of one (route, LUT, RB case, sub-band) and the PA-bias code words of each
// route and front-end bandwidth. Byte-packed, little-endian; every request is zero-filled
// before it is filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kMmrfPaBiasWords = 5;
inline constexpr int kMmrfPaBiasPeerEntries = 1000;

#pragma pack(push, 1)
struct MmrfEtDelayOffsetReq {
    std::uint16_t rat;
    std::uint8_t reserved0[2];
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t etLut;
    std::uint16_t rbCaseIdx;  // the group-delay index inside the front-end bandwidth
    std::int16_t delayOffset;
    std::uint8_t reserved1[2];
    std::uint32_t bwBoundaryKhz;
    std::uint32_t subbandFreqKhz;
};

struct MmrfEtDelayOffsetCnf {
    std::uint8_t isStartEtPathDelaySearchPass;  // 1 when the delay is taken
    std::uint8_t reserved[19];
};

struct MmrfPaBiasInfo {
    std::uint16_t compRoute;
    std::uint16_t opMode;
    std::uint16_t gainIdx;  // 0xFFFF: every gain
    std::uint8_t reserved[2];
    std::uint32_t subBandKhz;  // 0xFFFFFFFF: every sub-band
    std::uint32_t bwBoundaryKhz;
    std::uint32_t biasCw[kMmrfPaBiasWords];  // group 0 first
};

struct MmrfPaBiasSetReq {
    std::uint8_t ratIdx;
    std::uint8_t reserved;
    std::uint16_t totalBwNum;  // entries of the peer buffer
};

struct MmrfPaBiasPeer {
    MmrfPaBiasInfo biasInfo[kMmrfPaBiasPeerEntries];
};

struct MmrfPaBiasCnf {
    std::uint8_t isSetPaBiasPass;
    char text[16];
    std::uint8_t ratIdx;
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtDelayOffsetReq) == 24, "the delay request is 24 bytes");
static_assert(offsetof(MmrfEtDelayOffsetReq, band) == 4, "band at 4");
static_assert(offsetof(MmrfEtDelayOffsetReq, compRoute) == 6, "route at 6");
static_assert(offsetof(MmrfEtDelayOffsetReq, etLut) == 8, "LUT at 8");
static_assert(offsetof(MmrfEtDelayOffsetReq, rbCaseIdx) == 10, "RB case at 10");
static_assert(offsetof(MmrfEtDelayOffsetReq, delayOffset) == 12, "delay at 12");
static_assert(offsetof(MmrfEtDelayOffsetReq, bwBoundaryKhz) == 16, "boundary at 16");
static_assert(offsetof(MmrfEtDelayOffsetReq, subbandFreqKhz) == 20, "sub-band at 20");
static_assert(sizeof(MmrfEtDelayOffsetCnf) == 20, "the delay confirm is 20 bytes");
static_assert(sizeof(MmrfPaBiasInfo) == 36, "a PA-bias entry is 36 bytes");
static_assert(offsetof(MmrfPaBiasInfo, subBandKhz) == 8, "sub-band at 8");
static_assert(offsetof(MmrfPaBiasInfo, bwBoundaryKhz) == 12, "boundary at 12");
static_assert(offsetof(MmrfPaBiasInfo, biasCw) == 16, "code words at 16");
static_assert(sizeof(MmrfPaBiasSetReq) == 4, "the PA-bias request is 4 bytes");
static_assert(offsetof(MmrfPaBiasSetReq, totalBwNum) == 2, "count at 2");
static_assert(sizeof(MmrfPaBiasPeer) == 36000, "the PA-bias peer buffer is 36,000 bytes");
static_assert(sizeof(MmrfPaBiasCnf) == 18, "the PA-bias confirm is 18 bytes");
static_assert(offsetof(MmrfPaBiasCnf, ratIdx) == 17, "RAT at 17");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The DPD/ET waveform pattern, streamed to the phone in chunks, and the ET factory
// calibration start that needs it.
inline constexpr unsigned int kMmrfDpdPatternChunkBytes = 61440;
inline constexpr int kMmrfEtFacCalErrorEntries = 60;

#pragma pack(push, 1)
struct MmrfDpdPatternV8Req {
    std::uint32_t bytes;  // in this chunk, 1 to 61,440
    std::uint16_t rat;    // 16 LTE, 32 NR
    std::uint8_t reserved[2];
    std::uint32_t patternSet;  // 0 calibration, else characterisation
};

// The ninth generation's chunk request: the chunk that ends the pattern says so.
struct MmrfDpdPatternV9Req {
    std::uint8_t last;  // 1 on the chunk that ends the pattern
    std::uint8_t reserved0[3];
    std::uint32_t bytes;  // in this chunk, 1 to 61,440
    std::uint16_t rat;
    std::uint8_t reserved1[2];
    std::uint32_t patternSet;
};

struct MmrfDpdPatternCnf {
    std::uint8_t setStatus;  // 1: chunk accepted
    char text[32];
};

struct MmrfEtFacCalV9Req {
    std::uint16_t rat;
    std::uint16_t reserved;
    std::uint32_t etCalType;  // 11 with log, 0 without
    std::uint16_t segments;
    std::uint16_t performanceCheck;
};

struct MmrfEtBwEntryV9 {
    std::uint16_t band;
    std::uint16_t cid;
    std::uint16_t blkNum;
    std::uint16_t reserved;
    std::uint32_t bwBoundaryKhz;
};

struct MmrfEtFacCalErrorEntry {
    std::uint8_t subbandIdx, blockIdx, cbw, edgeLoopIdx, paLvLoopIdx, rfGainLoopIdx;
    std::uint16_t band, compRoute, oaRoute;
    std::int16_t parameter[4];
    std::uint32_t aggBwKhz;
};

struct MmrfEtFacCalV9Cnf {
    std::uint16_t ratIdx;
    std::uint8_t status;  // 1 success
    std::uint8_t reserved0;
    char statusMsg[16];
    std::uint8_t errNum;
    std::uint8_t reserved1[3];
    MmrfEtFacCalErrorEntry errors[kMmrfEtFacCalErrorEntries];
};
#pragma pack(pop)

static_assert(sizeof(MmrfDpdPatternV8Req) == 12, "the pattern request is 12 bytes");
static_assert(offsetof(MmrfDpdPatternV8Req, patternSet) == 8, "set at 8");
static_assert(sizeof(MmrfDpdPatternV9Req) == 16, "the V9 pattern request is 16 bytes");
static_assert(offsetof(MmrfDpdPatternV9Req, patternSet) == 12, "set at 12");
static_assert(sizeof(MmrfDpdPatternCnf) == 33, "the pattern confirm is 33 bytes");
static_assert(sizeof(MmrfEtFacCalV9Req) == 12, "the start request is 12 bytes");
static_assert(offsetof(MmrfEtFacCalV9Req, segments) == 8, "segments at 8");
static_assert(sizeof(MmrfEtBwEntryV9) == 12, "a bandwidth entry is 12 bytes");
static_assert(sizeof(MmrfEtFacCalErrorEntry) == 24, "an error entry is 24 bytes");
static_assert(offsetof(MmrfEtFacCalErrorEntry, band) == 6, "band at 6");
static_assert(offsetof(MmrfEtFacCalErrorEntry, aggBwKhz) == 20, "bandwidth at 20");
static_assert(sizeof(MmrfEtFacCalV9Cnf) == 1464, "the start confirm is 1,464 bytes");
static_assert(offsetof(MmrfEtFacCalV9Cnf, errNum) == 20, "error count at 20");
static_assert(offsetof(MmrfEtFacCalV9Cnf, errors) == 24, "errors at 24");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The staged ET tuning: one start per candidate (ETM bias, PA bias, GC trial) carries the
// bandwidth entries taking part, their calibration-data blocks with the KPI points, and for GC
// the trial's codes per ET LUT. The phone answers a calibration status and, for GC, its
// de-trough per block.
inline constexpr int kEtTuningBwInfos = 32;
inline constexpr int kEtTuningBlockSlots = 32;
inline constexpr int kEtTuningKpiCases = 40;
inline constexpr int kEtTuningBlockDataBytes = 1230;
inline constexpr int kEtCalSubBands = 8;
inline constexpr int kEtCalLuts = 2;
inline constexpr int kEtCalRbCases = 34;
inline constexpr int kEtGcAnswerBlocks = 32;

#pragma pack(push, 1)
struct EtDelayTuningBwInfo {
    std::uint16_t compRoute;
    std::uint16_t band;
    std::uint32_t aggBwKhz;
    std::uint16_t blockNum;
    std::uint8_t startOffset;  // the entry's first block in the block buffer
    std::uint8_t reserved;
};

// The fields of a calibration-data block the phone's PA and supply take from a tuning start;
// the rest of the block's 1,230 bytes pass as they are.
struct EtCalDataBlockHead {
    std::uint8_t settings[130];
    std::uint8_t vpaMax[kEtCalLuts];  // volts times 10, per ET LUT
    std::uint8_t vpaMin[kEtCalLuts];
    std::uint8_t vsetMax, vsetMin, vabMax, vabMin;
    std::uint8_t escVpaMeanTarget[kEtCalLuts];
    std::uint8_t escVabTarget[kEtCalLuts];
    std::int16_t groupDelay[kEtCalSubBands][kEtCalLuts][kEtCalRbCases];
};

struct EtTuningKpiCase {
    std::uint32_t freqKhz;
    std::uint32_t bwKhz;
    std::uint16_t scsKhz;
    std::int16_t power;
    std::uint16_t rbLength;
    std::uint16_t reserved;
};

struct EtTuningBlockInfo {
    EtCalDataBlockHead data;
    std::uint8_t reserved0[2];
    std::uint8_t kpiCaseNum;
    std::uint8_t reserved1[3];
    EtTuningKpiCase kpiCases[kEtTuningKpiCases];
};

struct EtTuningStartReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint16_t bwNum;
    std::uint16_t performanceCheck;
    std::uint16_t rbIdxStep[8];
    std::uint16_t rbIdxTrial[8];
    std::uint16_t candidateIdx;
    std::uint8_t reserved[2];
    EtDelayTuningBwInfo bwInfo[kEtTuningBwInfos];
};

struct EtGcTuningStartReq {
    std::uint32_t ratSel;
    std::uint16_t bwNum;
    std::uint16_t performanceCheck;
    std::uint16_t rbIdxStep[8];
    std::uint16_t rbIdxTrial[8];
    EtDelayTuningBwInfo bwInfo[kEtTuningBwInfos];
    std::int8_t gcLut[kEtTuningBwInfos][kEtCalLuts];  // 1/16 dB, ET LUT 0 and 1
};

struct EtCalStatusRecord {
    char statusText[16];  // the suffix after "MMET_TEST_ET_CAL_"
    std::int32_t errNum;
    MmrfEtFacCalErrorEntry errors[kMmrfEtFacCalErrorEntries];
};

struct EtTuningStartCnf {
    std::uint8_t reserved0[4];
    std::uint8_t calStatus;  // 0: the tuning failed
    std::uint8_t reserved1[3];
    EtCalStatusRecord status;
};

struct EtGcBlockDetrough {
    std::uint16_t detrough[kEtCalSubBands][kEtCalLuts];  // 1/32 dB
};

struct EtGcTuningCnf {
    std::uint16_t numOfBwInfo;
    std::uint8_t reserved0[2];
    EtDelayTuningBwInfo bwInfo[kEtTuningBwInfos];
    std::uint8_t reserved1[64];
    EtGcBlockDetrough blocks[kEtGcAnswerBlocks];
};
#pragma pack(pop)

static_assert(sizeof(EtDelayTuningBwInfo) == 12, "a bandwidth descriptor is 12 bytes");
static_assert(offsetof(EtDelayTuningBwInfo, blockNum) == 8, "block count at 8");
static_assert(offsetof(EtDelayTuningBwInfo, startOffset) == 10, "start offset at 10");
static_assert(sizeof(EtCalDataBlockHead) == kEtTuningBlockDataBytes,
              "the block data is 1,230 bytes");
static_assert(offsetof(EtCalDataBlockHead, vpaMax) == 130, "VPA max at 130");
static_assert(offsetof(EtCalDataBlockHead, vpaMin) == 132, "VPA min at 132");
static_assert(offsetof(EtCalDataBlockHead, groupDelay) == 142, "group delay at 142");
static_assert(sizeof(EtTuningKpiCase) == 16, "a KPI case is 16 bytes");
static_assert(sizeof(EtTuningBlockInfo) == 1876, "a tuning block record is 1,876 bytes");
static_assert(offsetof(EtTuningBlockInfo, kpiCaseNum) == 1232, "KPI count at 1,232");
static_assert(offsetof(EtTuningBlockInfo, kpiCases) == 1236, "KPI cases at 1,236");
static_assert(sizeof(EtTuningStartReq) == 428, "the tuning start is 428 bytes");
static_assert(offsetof(EtTuningStartReq, candidateIdx) == 40, "candidate at 40");
static_assert(offsetof(EtTuningStartReq, bwInfo) == 44, "descriptors at 44");
static_assert(sizeof(EtGcTuningStartReq) == 488, "the GC start is 488 bytes");
static_assert(offsetof(EtGcTuningStartReq, bwInfo) == 40, "GC descriptors at 40");
static_assert(offsetof(EtGcTuningStartReq, gcLut) == 424, "GC codes at 424");
static_assert(sizeof(EtCalStatusRecord) == 1460, "the status record is 1,460 bytes");
static_assert(sizeof(EtTuningStartCnf) == 1468, "the tuning confirm is 1,468 bytes");
static_assert(offsetof(EtTuningStartCnf, calStatus) == 4, "cal status at 4");
static_assert(offsetof(EtTuningStartCnf, status) == 8, "status record at 8");
static_assert(sizeof(EtGcBlockDetrough) == 32, "a block de-trough is 32 bytes");
static_assert(sizeof(EtGcTuningCnf) == 1476, "the GC answer is 1,476 bytes");
static_assert(offsetof(EtGcTuningCnf, blocks) == 452, "block answers at 452");

// The generation-5 mixed receive test. Every user fills the same head: the downlink to hear,
// the mode (0 with the phone's own sync, 2 without, 1 for the de-sense search) and the Rx
// route. The de-sense search adds the uplink its own transmitter runs meanwhile. The report
// counts good and failed CRC blocks since the last counter reset and holds up to ten samples
// of each level per path (RSSI over the channel, 1/128 dB).
#pragma pack(push, 1)
struct LteMixRxCaV5Request {
    std::uint8_t enable;  // 1
    std::uint8_t reserved0;
    std::uint8_t mode;
    std::uint8_t measCount;
    std::uint16_t dlFrequency;  // 100 kHz
    std::uint8_t band;
    std::uint8_t fdd;  // 1 FDD, 0 TDD
    std::uint8_t tddConfig;
    std::uint8_t specialSubframe;
    std::uint8_t bandwidthIndex;
    std::uint8_t reserved1;
    std::uint16_t rxRoute;
    std::uint8_t reserved2[2];
    std::uint16_t ulFrequency;  // 100 kHz
    std::int16_t ulPowerX256;
    std::uint8_t rbOffset;
    std::uint8_t rbLength;
    std::uint8_t modulation;
    std::uint8_t reserved3;
    std::uint16_t compRoute;
};

constexpr std::size_t kLteMixRxCaV5Samples = 10;

struct LteMixRxCaV5Report {
    std::uint8_t measRptCnt;
    std::uint8_t reserved0;
    std::int16_t rssi[2][kLteMixRxCaV5Samples];  // main, diversity; 1/128 dBm
    std::int16_t rsrp[2][kLteMixRxCaV5Samples];  // 1/128 dBm
    std::int16_t rsrq[2][kLteMixRxCaV5Samples];  // 1/128 dB
    std::uint8_t reserved122[122];
    std::uint32_t crcOkCount;
    std::uint32_t crcNgCount;
};
#pragma pack(pop)

static_assert(sizeof(LteMixRxCaV5Request) == 26, "the mixed Rx request is 26 bytes");
static_assert(offsetof(LteMixRxCaV5Request, dlFrequency) == 4, "DL at 4");
static_assert(offsetof(LteMixRxCaV5Request, bandwidthIndex) == 10, "bandwidth at 10");
static_assert(offsetof(LteMixRxCaV5Request, rxRoute) == 12, "Rx route at 12");
static_assert(offsetof(LteMixRxCaV5Request, ulFrequency) == 16, "UL at 16");
static_assert(offsetof(LteMixRxCaV5Request, ulPowerX256) == 18, "UL power at 18");
static_assert(offsetof(LteMixRxCaV5Request, compRoute) == 24, "route at 24");
static_assert(sizeof(LteMixRxCaV5Report) == 252, "the mixed Rx report is 252 bytes");
static_assert(offsetof(LteMixRxCaV5Report, rssi) == 2, "RSSI at 2");
static_assert(offsetof(LteMixRxCaV5Report, rsrp) == 42, "RSRP at 42");
static_assert(offsetof(LteMixRxCaV5Report, rsrq) == 82, "RSRQ at 82");
static_assert(offsetof(LteMixRxCaV5Report, crcOkCount) == 244, "good blocks at 244");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The phone's smart-characterisation database of ET settings, asked per test point ("blank":
// route, uplink bandwidth, frequency, SCS, RB length, power) for its candidates and groups.
inline constexpr int kEtSmartCharBlanks = 1024;
inline constexpr int kEtSmartCharErrorTexts = 50;

#pragma pack(push, 1)
struct EtSmartCharQueryReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint16_t blankQueryNum;
    std::uint8_t etmQuery;
    std::uint8_t paQuery;
    std::uint8_t gcQuery;
    std::uint8_t reserved[3];
};

struct EtSmartCharBlankInput {
    std::uint16_t blank;
    std::uint16_t compRoute;
    std::uint32_t bwKhz;
    std::uint32_t freqKhz;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t power;  // 1/32 dBm
};

struct EtSmartCharQueryCnf {
    std::uint8_t etmErrCnt;
    std::uint8_t paErrCnt;
    std::uint8_t gcErrCnt;
};

struct EtLabGroupInfo {
    std::uint16_t etmCandidateNum;
    std::uint16_t paCandidateNum;
    std::uint8_t lutIdx;
    std::uint8_t gcSubbandIdx;
    std::uint8_t gcBlkIdx;
    std::uint8_t reserved0;
    std::uint8_t etmValid;
    std::uint8_t reserved1[3];
    std::uint32_t etmGroupIdx;
    std::uint32_t etmSubGroupIdx;
    std::uint8_t paValid;
    std::uint8_t reserved2[3];
    std::uint32_t paGroupIdx;
    std::uint32_t paSubGroupIdx;
    std::uint8_t gcValid;
    std::uint8_t reserved3[3];
    std::uint32_t gcGroupIdx;
    std::uint32_t gcSubGroupIdx;
};

struct EtSmartCharQueryResult {
    char etmErrMsg[kEtSmartCharErrorTexts][70];
    char paErrMsg[kEtSmartCharErrorTexts][70];
    char gcErrMsg[kEtSmartCharErrorTexts][32];
    EtLabGroupInfo groups[kEtSmartCharBlanks];
};
#pragma pack(pop)

static_assert(sizeof(EtSmartCharQueryReq) == 12, "the query is 12 bytes");
static_assert(offsetof(EtSmartCharQueryReq, gcQuery) == 8, "GC flag at 8");
static_assert(sizeof(EtSmartCharBlankInput) == 20, "a blank is 20 bytes");
static_assert(offsetof(EtSmartCharBlankInput, power) == 18, "power at 18");
static_assert(sizeof(EtSmartCharQueryCnf) == 3, "the query confirm is 3 bytes");
static_assert(sizeof(EtLabGroupInfo) == 44, "a group entry is 44 bytes");
static_assert(offsetof(EtLabGroupInfo, etmValid) == 8, "ETM valid at 8");
static_assert(offsetof(EtLabGroupInfo, paGroupIdx) == 24, "PA group at 24");
static_assert(offsetof(EtLabGroupInfo, gcSubGroupIdx) == 40, "GC sub-group at 40");
static_assert(offsetof(EtSmartCharQueryResult, paErrMsg) == 3500, "PA texts at 3,500");
static_assert(offsetof(EtSmartCharQueryResult, gcErrMsg) == 7000, "GC texts at 7,000");
static_assert(offsetof(EtSmartCharQueryResult, groups) == 8600, "groups at 8,600");
static_assert(sizeof(EtSmartCharQueryResult) == 53656, "the query result is 53,656 bytes");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The V9 ET calibration-data store of the phone: blocks of sixteen kinds per bandwidth segment
// (kind 0 the segment's own 12-byte entry, one per segment; the others one record per block),
// moved in PDUs of at most 61,440 data bytes. A descriptor names a kind's records in the PDU by
// their offset from the start of the data and their count (an offset, not an address, so the
// PDU means the same on every machine).
inline constexpr int kEtV9Kinds = 16;
inline constexpr unsigned int kEtV9PduDataBytes = 61440;
inline constexpr std::uint32_t kEtV9RecordBytes[kEtV9Kinds] = {
    12, 44, 1316, 11, 78, 1344, 44, 616, 6, 94, 640, 1884, 1086, 580, 1276, 584};

#pragma pack(push, 1)
struct MmrfEtV9Req {
    std::uint8_t lastPdu;
    std::uint8_t dataType;
    std::uint16_t rat;
    std::uint32_t bitmap;  // bit k: kind k takes part
    std::uint32_t numOfBw;
};

struct MmrfEtV9Descriptor {
    std::uint32_t offset;
    std::uint32_t count;
};

struct MmrfEtV9Pdu {
    std::uint8_t data[kEtV9PduDataBytes];
    MmrfEtV9Descriptor descriptors[kEtV9Kinds];
};

struct MmrfEtV9SetCnf {
    std::uint8_t reserved[4];
    char statusMsg[32];  // "OK"
};

struct MmrfEtV9GetCnf {
    std::uint8_t reserved0[8];
    char statusMsg[32];     // "OK"
    std::uint16_t numOfBw;  // segments answered
    std::uint8_t reserved1[2];
};
#pragma pack(pop)

static_assert(sizeof(MmrfEtV9Req) == 12, "the V9 transfer request is 12 bytes");
static_assert(sizeof(MmrfEtV9Pdu) == 61568, "the V9 PDU is 61,568 bytes");
static_assert(sizeof(MmrfEtV9SetCnf) == 36, "the set confirm is 36 bytes");
static_assert(offsetof(MmrfEtV9SetCnf, statusMsg) == 4, "set status at 4");
static_assert(sizeof(MmrfEtV9GetCnf) == 44, "the get confirm is 44 bytes");
static_assert(offsetof(MmrfEtV9GetCnf, statusMsg) == 8, "get status at 8");
static_assert(offsetof(MmrfEtV9GetCnf, numOfBw) == 40, "answered count at 40");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The staged tuning's winners written to the phone: per update entry the chosen candidates
// and the groups they belong to (ETM: up to 16, PA bias: up to 2); the phone answers per entry
// where it stored them and the register values they set.
inline constexpr int kEtmUpdateEntries = 300;
inline constexpr int kEtmUpdateCandidates = 16;
inline constexpr int kEtmRegisters = 3;
inline constexpr int kPaUpdateEntries = 500;
inline constexpr int kPaUpdateCandidates = 2;
inline constexpr int kPaRegisters = 5;

#pragma pack(push, 1)
struct EtBiasTuningResultReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint8_t one;      // 1
    std::uint8_t reserved;
    std::uint16_t dataNum;  // entries of the update table
};

struct EtBiasTuningResultCnf {
    std::uint8_t reserved0[4];
    std::uint8_t setStatus;  // 1 when stored
    std::uint8_t reserved1;
    std::uint16_t dataNum;  // entries of the result table
};

struct EtmUpdateEntry {
    std::uint16_t validCnt;
    std::uint16_t candidateIdx[kEtmUpdateCandidates];
    std::uint16_t reserved;
    std::uint32_t groupIdx[kEtmUpdateCandidates];
};

struct EtmUpdateResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[kEtmRegisters];
    std::uint16_t value[kEtmUpdateCandidates][kEtmRegisters];  // per gear
};

struct PaUpdateEntry {
    std::uint16_t validCnt;
    std::uint16_t candidateIdx[kPaUpdateCandidates];
    std::uint16_t reserved;
    std::uint32_t groupIdx[kPaUpdateCandidates];
};

struct PaUpdateResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[2][kPaRegisters];  // per ET LUT
    std::uint16_t cw[2][kPaRegisters];
};
#pragma pack(pop)

static_assert(sizeof(EtBiasTuningResultReq) == 8, "the result request is 8 bytes");
static_assert(offsetof(EtBiasTuningResultReq, dataNum) == 6, "data count at 6");
static_assert(sizeof(EtBiasTuningResultCnf) == 8, "the result confirm is 8 bytes");
static_assert(offsetof(EtBiasTuningResultCnf, setStatus) == 4, "set status at 4");
static_assert(offsetof(EtBiasTuningResultCnf, dataNum) == 6, "answered count at 6");
static_assert(sizeof(EtmUpdateEntry) == 100, "an ETM update entry is 100 bytes");
static_assert(offsetof(EtmUpdateEntry, groupIdx) == 36, "ETM groups at 36");
static_assert(sizeof(EtmUpdateResult) == 106, "an ETM update result is 106 bytes");
static_assert(offsetof(EtmUpdateResult, value) == 10, "ETM values at 10");
static_assert(sizeof(PaUpdateEntry) == 16, "a PA update entry is 16 bytes");
static_assert(offsetof(PaUpdateEntry, groupIdx) == 8, "PA groups at 8");
static_assert(sizeof(PaUpdateResult) == 44, "a PA update result is 44 bytes");
static_assert(offsetof(PaUpdateResult, cw) == 24, "PA code words at 24");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The ET calibration results the staged tuning writes back per band: a header of up to 22
// bandwidth entries (the block-level values from each entry's first block) and one record per
// block, in the entries' order: 2,700 bytes in the V7_2 form, 2,732 in the V7_3 form (the
// record's first 2,636 bytes, the 64-byte extension, then its bytes 2,668 to 2,699).
inline constexpr int kEtCalResultBwInfos = 22;
inline constexpr int kEtCalResultRecords = 22;
inline constexpr std::size_t kEtCalResultV72Bytes = 2700;
inline constexpr std::size_t kEtCalResultV73Bytes = 2732;

#pragma pack(push, 1)
struct EtCalResultBwInfo {
    std::uint8_t isEtPaTempCompensateOptimized;
    std::uint8_t paSectionNumber;
    std::uint16_t etModeThreshold;
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t blkNum;
    std::uint16_t reserved0;
    std::uint32_t aggBwKhz;
    std::uint16_t delayKTrial;
    std::uint16_t delayKStep;
    std::uint16_t delayKCbwBitmap;
    std::uint16_t algorithmControl;
    std::uint8_t etmLdoPavcc1[2];
    std::uint8_t vpaMax[2];  // per ET LUT, 0.1 V
    std::uint8_t vpaMin[2];
    std::uint8_t vsetMax;
    std::uint8_t vsetMin;
    std::uint8_t vabMax;
    std::uint8_t vabMin;
    std::uint16_t reserved1;
};

struct EtCalResultHeader {
    std::uint16_t rat;  // 16 LTE, 32 NR
    std::uint16_t reserved0;
    std::uint16_t bwNum;
    std::uint16_t reserved1;
    EtCalResultBwInfo bwInfo[kEtCalResultBwInfos];
};

// The leading fields of a block's record, the same in both forms.
struct EtCalResultHead {
    std::uint8_t rgLaZeroBw[kEtCalSubBands];
    std::int8_t gainComp[kEtCalSubBands][kEtCalLuts];  // 1/16 dB
    std::int16_t groupDelay[kEtCalSubBands][kEtCalLuts][kEtCalRbCases];
};

struct EtCalResultV72Payload {
    std::uint8_t records[kEtCalResultRecords][kEtCalResultV72Bytes];
};

struct EtCalResultV73Payload {
    std::uint8_t records[kEtCalResultRecords][kEtCalResultV73Bytes];
};

struct EtCalResultCnf {
    std::uint8_t reserved0[2];
    std::uint8_t isEtSetPass;  // 1 when stored
    std::uint8_t reserved1;
    char bwStatus[16];
    std::uint16_t bwNum;
};
#pragma pack(pop)

static_assert(sizeof(EtCalResultBwInfo) == 36, "a result bandwidth entry is 36 bytes");
static_assert(offsetof(EtCalResultBwInfo, aggBwKhz) == 12, "aggregate bandwidth at 12");
static_assert(offsetof(EtCalResultBwInfo, vpaMax) == 26, "VPA max at 26");
static_assert(sizeof(EtCalResultHeader) == 800, "the result header is 800 bytes");
static_assert(offsetof(EtCalResultHeader, bwInfo) == 8, "bandwidth entries at 8");
static_assert(offsetof(EtCalResultHead, gainComp) == 8, "GC at 8");
static_assert(offsetof(EtCalResultHead, groupDelay) == 24, "group delay at 24");
static_assert(sizeof(EtCalResultHead) == 1112, "detrough follows at 1,112");
static_assert(sizeof(EtCalResultV72Payload) == 59400, "the V7_2 payload is 59,400 bytes");
static_assert(sizeof(EtCalResultV73Payload) == 60104, "the V7_3 payload is 60,104 bytes");
static_assert(sizeof(EtCalResultCnf) == 22, "the result confirm is 22 bytes");
static_assert(offsetof(EtCalResultCnf, isEtSetPass) == 2, "pass at 2");
static_assert(offsetof(EtCalResultCnf, bwNum) == 20, "stored count at 20");

// The PA-bias code words of the phone's PA blanks: a blank is one (PA-bias index, bandwidth
// index, sub-band index) triple, with five {address, data} register pairs per PA level (LUT or
// gear, eleven levels). The get names up to 276 blanks and answers one entry each; the set
// sends a table of 182 blank records whose slots carry an update flag (1: write this data).
inline constexpr std::size_t kPaCwLevels = 11;
inline constexpr std::size_t kPaCwPairs = 5;
inline constexpr std::size_t kPaCwGetBlanks = 276;
inline constexpr std::size_t kPaCwSetBlanks = 182;
inline constexpr std::size_t kPaCwErrorReports = 20;

#pragma pack(push, 1)
struct PaCwBlank {
    std::uint16_t paBiasIdx;
    std::uint8_t bwIdx;
    std::uint8_t subBandIdx;
    std::uint8_t kind;  // 0 or 2 as the callers fill it; not read
    std::uint8_t reserved;
};

struct PaCwGetReq {
    std::uint32_t rat;  // 0 LTE, 1 NR
    std::uint32_t blankCount;
};

struct PaCwPair {
    std::uint16_t address;
    std::uint16_t data;
};

struct PaCwGetCnfHeader {
    std::uint32_t reserved;
};

struct PaCwGetCnfEntry {
    PaCwPair pairs[kPaCwLevels][kPaCwPairs];
    std::uint8_t reserved[2];
};

struct PaCwSlot {
    std::uint16_t address;
    std::uint16_t data;
    std::uint8_t update;  // 1: the data changed and is to be written
    std::uint8_t reserved;
};

struct PaCwInfo {
    PaCwBlank blank;
    PaCwSlot slots[kPaCwLevels][kPaCwPairs];
};

struct PaCwSetReq {
    std::uint32_t rat;
    std::uint32_t blankCount;
    std::uint8_t writeNvram;  // 1: the phone's NVRAM takes the code words too
    std::uint8_t reserved[3];
};

struct PaCwErrorReport {
    std::uint32_t errorIdx;
    std::uint32_t errorType;  // 0: no error
};

struct PaCwSetCnf {
    std::uint32_t reserved;
    PaCwErrorReport setBias[kPaCwErrorReports];
    PaCwErrorReport updateNvram[kPaCwErrorReports];
};
#pragma pack(pop)

static_assert(sizeof(PaCwBlank) == 6, "a PA blank is 6 bytes");
static_assert(sizeof(PaCwGetReq) == 8, "the code-word get header is 8 bytes");
static_assert(sizeof(PaCwGetCnfEntry) == 222, "a code-word get entry is 222 bytes");
static_assert(sizeof(PaCwInfo) == 336 && offsetof(PaCwInfo, slots) == 6,
              "a code-word set record is 336 bytes, slots at 6");
static_assert(sizeof(PaCwInfo) * kPaCwSetBlanks == 61152, "the set body is 61,152 bytes");
static_assert(sizeof(PaCwSetReq) == 12 && offsetof(PaCwSetReq, writeNvram) == 8,
              "the code-word set header is 12 bytes");
static_assert(sizeof(PaCwSetCnf) == 324 && offsetof(PaCwSetCnf, updateNvram) == 164,
              "the code-word set confirm is 324 bytes");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The phone's smart-characterisation database in its shared form: the APT, ET and DPD searches
// all ask it per test point ("blank": band, CID, frequency, bandwidth, waveform, SCS, RB length,
// power, MPR and wanted-power offset) and read the PA-bias, VPA and GC groups of each blank
// from one group record, each search its own part of it.
inline constexpr int kSmartCharDbV9Blanks = 600;

#pragma pack(push, 1)
struct SmartCharDbV9Req {
    std::uint32_t ratSel;     // 0 LTE, 1 NR
    std::uint8_t searchKind;  // 0 APT, 1 ET, 2 DPD: who asks; not read
    std::uint8_t reserved0;
    std::uint16_t blankQueryNum;
    std::uint8_t paQuery;
    std::uint8_t vpaQuery;
    std::uint8_t gcQuery;
    std::uint8_t reserved1;
};

struct SmartCharDbV9Blank {
    std::uint8_t isMaxPower;
    std::uint8_t reserved0;
    std::uint16_t band;
    std::uint16_t compRoute;  // the CID
    std::uint16_t reserved1;
    std::uint32_t ulFreqKhz;
    std::uint32_t ulBwKhz;
    std::uint32_t waveform;
    std::uint32_t modulationOrder;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;   // 1/32 dBm
    std::int16_t mpr;   // 1/32 dB
    std::int16_t wtpo;  // 1/32 dB
};

struct SmartCharDbV9Cnf {
    std::uint8_t paErrCnt;
    std::uint8_t vpaErrCnt;
    std::uint8_t gcErrCnt;
};

struct SmartCharDbV9Group {
    std::uint16_t etMode;  // 0: the phone runs this blank's power in APT mode
    std::uint8_t reserved0[2];
    std::uint8_t paBiasValid;
    std::uint8_t reserved1[3];
    std::uint32_t paBiasGroupIdx;
    std::uint32_t paBiasSubGroupIdx;
    std::uint8_t reserved2[5];
    std::uint8_t paBiasLutIdx;
    std::uint8_t paBiasIdx;
    std::uint8_t paBiasBwIdx;
    std::uint8_t paBiasSubbandIdx;
    std::uint8_t reserved3[3];
    std::uint8_t vpaValid;
    std::uint8_t reserved4[3];
    std::uint32_t vpaGroupIdx;
    std::uint32_t vpaSubGroupIdx;
    std::uint8_t reserved5[3];
    std::uint8_t vpaBlkIdx;
    std::uint8_t vpaSubbandIdx;
    std::uint8_t vpaLutIdx;
    std::uint8_t reserved6[2];
    std::uint8_t gcValid;
    std::uint8_t reserved7[3];
    std::uint32_t gcGroupIdx;
    std::uint32_t gcSubGroupIdx;
    std::uint16_t calIdx;
    std::uint8_t gcBwIdx;
    std::uint8_t gcBlkIdx;
    std::uint8_t gcSubbandIdx;
    std::uint8_t gcLutIdx;
    std::uint8_t reserved8[2];
};

struct SmartCharDbV9Result {
    char paErrMsg[kEtSmartCharErrorTexts][70];
    char vpaErrMsg[kEtSmartCharErrorTexts][32];
    char gcErrMsg[kEtSmartCharErrorTexts][32];
    SmartCharDbV9Group groups[kSmartCharDbV9Blanks];
};
#pragma pack(pop)

static_assert(sizeof(SmartCharDbV9Req) == 12 && offsetof(SmartCharDbV9Req, blankQueryNum) == 6 &&
                  offsetof(SmartCharDbV9Req, gcQuery) == 10,
              "the shared query header is 12 bytes");
static_assert(sizeof(SmartCharDbV9Blank) == 36 && offsetof(SmartCharDbV9Blank, rbLength) == 28,
              "a shared blank is 36 bytes");
static_assert(sizeof(SmartCharDbV9Group) == 68, "a group record is 68 bytes");
static_assert(offsetof(SmartCharDbV9Group, paBiasLutIdx) == 21 &&
                  offsetof(SmartCharDbV9Group, vpaValid) == 28 &&
                  offsetof(SmartCharDbV9Group, vpaBlkIdx) == 43 &&
                  offsetof(SmartCharDbV9Group, gcValid) == 48 &&
                  offsetof(SmartCharDbV9Group, calIdx) == 60 &&
                  offsetof(SmartCharDbV9Group, gcLutIdx) == 65,
              "the group record's fields sit where each search reads them");
static_assert(sizeof(SmartCharDbV9Result) == 47500 && offsetof(SmartCharDbV9Result, groups) == 6700,
              "the shared answer is 47,500 bytes, groups at 6,700");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The ET lab-tuning routes the phone offers: per record a band, its component route, the
// front-end bandwidth boundary and the uplink centre of every sub-band per channel bandwidth
// inside it (0: no such sub-band). The confirm holds up to 75 records; a phone with more
// answers a second part.
inline constexpr int kEtLabRouteCbws = 6;
inline constexpr int kEtLabRouteSubBands = 32;
inline constexpr int kEtLabRoutesPerPart = 75;

#pragma pack(push, 1)
struct EtLabRouteInfo {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t bwBoundaryKhz;
    std::uint32_t freqTblKhz[kEtLabRouteCbws][kEtLabRouteSubBands];
};

struct EtLabRouteCnf {
    std::uint8_t reserved0;
    std::uint8_t isLastPart;  // 1: no further part follows
    std::uint8_t reserved1[18];
    std::uint16_t count;
    std::uint8_t reserved2[2];
    EtLabRouteInfo routes[kEtLabRoutesPerPart];
};

// The lab's LTE PUSCH, as the ET lab items fill the 84 bytes of QUOR_ERf_TxPusch_V5_r: a
// header and up to three carriers (0 primary, 1 secondary).
struct EtLabLteCarrier {
    std::uint8_t band;
    std::uint8_t fdd;  // 1 FDD, 0 TDD
    std::uint8_t tddConfig;
    std::uint8_t tddSpecialSubframe;
    std::uint16_t ulFrequency100Khz;
    std::uint16_t carrierIndex;
    std::uint8_t bandwidthIndex;
    std::uint8_t rbStart;
    std::uint8_t rbLength;
    std::uint8_t reserved0;
    std::int16_t powerX256;
    std::uint8_t reserved1[2];
    std::uint8_t phonePower;  // 1: the phone takes its own target power
    std::uint8_t reserved2;
    std::uint16_t compRoute;
    std::uint8_t reserved3[6];
};

struct EtLabLtePuschReq {
    std::uint8_t carrierCount;
    std::uint8_t reserved0;
    std::uint16_t header;  // 4096
    std::uint8_t one;      // 1
    std::uint8_t reserved1;
    EtLabLteCarrier carriers[3];
};

// The lab's NR PUSCH, as the ET lab items fill the 96 bytes of QUOR_NRf_TxPusch_V7_r.
struct EtLabNrPuschReq {
    std::uint8_t one0;  // 1
    std::uint8_t reserved0[3];
    std::uint16_t band;
    std::uint8_t one6;  // 1
    std::uint8_t reserved1;
    std::uint32_t ulFrequencyKhz;
    std::uint8_t reserved2[4];
    std::uint32_t bandwidthKhz;
    std::uint16_t rbStart;
    std::uint16_t rbLength;
    std::uint32_t scs;      // 0 15 kHz, 1 30 kHz
    std::uint32_t pattern;  // 1 or 2
    std::int16_t powerX256;
    std::uint8_t reserved3[2];
    std::uint32_t zero;
    std::uint8_t reserved4;
    std::uint8_t manualPower;  // 1: the target power is the lab's own
    std::uint16_t compRoute;
    std::uint8_t one44;  // 1
    std::uint8_t reserved5[51];
};
#pragma pack(pop)

static_assert(sizeof(EtLabRouteInfo) == 776, "a lab route record is 776 bytes");
static_assert(sizeof(EtLabRouteCnf) == 58224 && offsetof(EtLabRouteCnf, count) == 20 &&
                  offsetof(EtLabRouteCnf, routes) == 24,
              "the lab route confirm is 58,224 bytes, count at 20, records at 24");
static_assert(sizeof(EtLabLteCarrier) == 26 && offsetof(EtLabLteCarrier, ulFrequency100Khz) == 4 &&
                  offsetof(EtLabLteCarrier, bandwidthIndex) == 8 &&
                  offsetof(EtLabLteCarrier, powerX256) == 12 &&
                  offsetof(EtLabLteCarrier, phonePower) == 16 &&
                  offsetof(EtLabLteCarrier, compRoute) == 18,
              "a lab LTE carrier is 26 bytes");
static_assert(sizeof(EtLabLtePuschReq) == 84 && offsetof(EtLabLtePuschReq, carriers) == 6,
              "the lab LTE PUSCH is 84 bytes, carriers at 6");
static_assert(sizeof(EtLabNrPuschReq) == 96 && offsetof(EtLabNrPuschReq, ulFrequencyKhz) == 8 &&
                  offsetof(EtLabNrPuschReq, bandwidthKhz) == 16 &&
                  offsetof(EtLabNrPuschReq, rbStart) == 20 &&
                  offsetof(EtLabNrPuschReq, scs) == 24 &&
                  offsetof(EtLabNrPuschReq, pattern) == 28 &&
                  offsetof(EtLabNrPuschReq, powerX256) == 32 &&
                  offsetof(EtLabNrPuschReq, manualPower) == 41 &&
                  offsetof(EtLabNrPuschReq, compRoute) == 42 &&
                  offsetof(EtLabNrPuschReq, one44) == 44,
              "the lab NR PUSCH is 96 bytes");

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The GC search's winners written to the phone: per complete sub-group the GC and de-trough
// codes of every group's optimum; the phone answers with its full GC and de-trough tables per
// route, aggregated bandwidth and ET LUT.
inline constexpr int kEtGcUpdateEntries = 250;
inline constexpr int kEtGcUpdateGroups = 32;
inline constexpr int kEtGcResultBlocks = 4;

#pragma pack(push, 1)
struct EtGcFullOptReq {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint16_t gcDataNum;
    std::uint16_t reserved;
};

struct EtGcUpdateEntry {
    std::uint16_t gcNum;
    std::int8_t gc[kEtGcUpdateGroups];          // 1/16 dB
    std::uint16_t detrough[kEtGcUpdateGroups];  // 1/32 dB
    std::uint8_t reserved[2];
    std::uint32_t groupIdx[kEtGcUpdateGroups];
};

struct EtGcFullOptCnf {
    std::uint8_t reserved0[4];
    std::uint8_t setStatus;  // 1 when accepted
    std::uint8_t reserved1;
    std::uint16_t gcDataNum;
};

struct EtGcUpdateResult {
    std::uint16_t compRoute;
    std::uint16_t band;
    std::uint32_t aggBwKhz;
    std::uint16_t lutIdx;
    std::uint16_t blkNum;
    std::int8_t gc[kEtGcResultBlocks][kEtCalSubBands];          // 1/16 dB
    std::uint16_t detrough[kEtGcResultBlocks][kEtCalSubBands];  // 1/32 dB
};
#pragma pack(pop)

static_assert(sizeof(EtGcFullOptReq) == 8, "the full GC request is 8 bytes");
static_assert(sizeof(EtGcUpdateEntry) == 228, "a GC update entry is 228 bytes");
static_assert(offsetof(EtGcUpdateEntry, detrough) == 34, "GC de-troughs at 34");
static_assert(offsetof(EtGcUpdateEntry, groupIdx) == 100, "GC groups at 100");
static_assert(sizeof(EtGcFullOptCnf) == 8, "the full GC confirm is 8 bytes");
static_assert(offsetof(EtGcFullOptCnf, gcDataNum) == 6, "GC answer count at 6");
static_assert(sizeof(EtGcUpdateResult) == 108, "a GC update result is 108 bytes");
static_assert(offsetof(EtGcUpdateResult, detrough) == 44, "GC answer de-troughs at 44");

}  // namespace QUORCalibrationLibrary
