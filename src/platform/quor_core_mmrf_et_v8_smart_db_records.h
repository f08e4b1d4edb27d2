#pragma once
// The eighth-generation ET smart characterisation's database queries: the blanks and group
// records of both database forms, the candidate sets of the band's routes and the register
// data of their candidates, little-endian and packed.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

// The phone's smart-characterisation database of the eighth generation, in two forms: the
// first takes 28-byte blanks and answers the 44-byte group records of the older database
// (EtLabGroupInfo), the second takes 36-byte blanks with the maximum-power flag, MPR and
// wanted-power offset and answers 48-byte group records with the check power and ETM gear. The
// request header and the confirm (error counts) are those of the older database.
inline constexpr size_t kEtV8ScBlanks = 1024;

#pragma pack(push, 1)
struct EtV8ScBlank {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t bwKhz;
    std::uint32_t freqKhz;
    std::uint32_t waveform;
    std::uint32_t modulation;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;  // 1/32 dBm
};

struct EtV8ScBlankV2 {
    std::uint8_t followsMaxPower;
    std::uint8_t reserved0;
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint16_t reserved1;
    std::uint32_t bwKhz;
    std::uint32_t freqKhz;
    std::uint32_t waveform;
    std::uint32_t modulation;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;   // 1/32 dBm
    std::int16_t mpr;   // 1/32 dB
    std::int16_t wtpo;  // 1/32 dB
};

struct EtV8ScGroup {
    std::uint16_t etmCandidateNum;
    std::uint16_t paCandidateNum;
    std::int16_t checkPower;  // 1/32 dBm; 0: the power runs in APT mode
    std::uint8_t etmGearIdx;
    std::uint8_t lutIdx;
    std::uint8_t gcSubbandIdx;
    std::uint8_t gcBlkIdx;
    std::uint8_t reserved0[2];
    std::uint8_t etmValid;
    std::uint8_t reserved1[3];
    std::uint32_t etmGroupIdx;  // ETM block index in the top byte, gear index in the low byte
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

struct EtV8ScQueryResultV2 {
    char etmErrMsg[kEtSmartCharErrorTexts][70];
    char paErrMsg[kEtSmartCharErrorTexts][70];
    char gcErrMsg[kEtSmartCharErrorTexts][32];
    EtV8ScGroup groups[kEtV8ScBlanks];
};

// The candidate sets of the band's routes: the request names the routes of one RAT, the
// answer counts the ETM sets (block, gear) and PA sets (block, data index) with their
// candidate numbers.
inline constexpr size_t kEtV8CandidateRoutes = 500;
inline constexpr size_t kEtV8EtmSets = 420;
inline constexpr size_t kEtV8PaSets = 2380;

struct EtV8CandidateSetReq {
    std::uint16_t lteRouteCount;
    std::uint16_t lteCompRoute[kEtV8CandidateRoutes];
    std::uint16_t nrRouteCount;
    std::uint16_t nrCompRoute[kEtV8CandidateRoutes];
};

struct EtV8CandidateSetCnf {
    std::uint16_t etmSetNum;
    std::uint16_t paSetNum;
};

struct EtV8CandidateSet {
    std::uint16_t blockIdx;
    std::uint16_t index;  // the ETM gear, or the PA data index
    std::uint16_t candidateNum;
};

struct EtV8CandidateSetData {
    EtV8CandidateSet etm[kEtV8EtmSets];
    EtV8CandidateSet pa[kEtV8PaSets];
};

// The register data of candidate sets: one request entry per set (ETM or PA, by the header's
// kind); the answer holds one header per set and the code words of every candidate of it,
// the header naming its first and last code-word entry.
inline constexpr size_t kEtV8EtmResultHeaders = 420;
inline constexpr size_t kEtV8PaResultHeaders = 200;
inline constexpr size_t kEtV8EtmCodeWords = 4000;
inline constexpr size_t kEtV8PaCodeWords = 1500;
inline constexpr std::uint32_t kEtV8ResultKindEtm = 0;
inline constexpr std::uint32_t kEtV8ResultKindPa = 1;

struct EtV8CandidateResultHeader {
    std::uint16_t entryCount;
    std::uint16_t reserved;
    std::uint32_t kind;
};

struct EtV8CandidateResultEntry {
    std::uint16_t blockIdx;
    std::uint16_t index;  // the ETM gear, or the PA data index
    std::uint16_t firstCandidate;
    std::uint16_t lastCandidate;
};

struct EtV8CandidateResultEntries {
    EtV8CandidateResultEntry etm[kEtV8EtmResultHeaders];
    EtV8CandidateResultEntry pa[kEtV8PaResultHeaders];
};

struct EtV8CandidateResultCnf {
    std::uint16_t value;
    std::uint16_t reserved;
    std::uint32_t word;
};

struct EtV8EtmResult {
    std::uint16_t blockIdx;
    std::uint16_t gearIdx;
    std::uint16_t addr[5];
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct EtV8EtmCodeWord {
    std::uint16_t candidateIdx;
    std::uint16_t cw[5];
};

struct EtV8PaResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[3][5];  // per LUT 0 to 2
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct EtV8PaCodeWord {
    std::uint16_t candidateIdx;
    std::uint16_t cw[3][5];
};

struct EtV8EtmResultBlock {
    EtV8EtmResult headers[kEtV8EtmResultHeaders];
    EtV8EtmCodeWord words[kEtV8EtmCodeWords];
    std::uint8_t reserved[1440];
};

struct EtV8PaResultBlock {
    EtV8PaResult headers[kEtV8PaResultHeaders];
    EtV8PaCodeWord words[kEtV8PaCodeWords];
    std::uint8_t reserved[1400];
};

// The answer buffer of a result query: either form, 57,000 bytes.
union EtV8CandidateResultBuffer {
    std::uint8_t bytes[57000];
    EtV8EtmResultBlock etm;
    EtV8PaResultBlock pa;
};
#pragma pack(pop)

static_assert(sizeof(EtV8ScBlank) == 28 && offsetof(EtV8ScBlank, prf) == 26,
              "a first-form blank is 28 bytes");
static_assert(sizeof(EtV8ScBlankV2) == 36 && offsetof(EtV8ScBlankV2, bwKhz) == 8 &&
                  offsetof(EtV8ScBlankV2, rbLength) == 28 && offsetof(EtV8ScBlankV2, wtpo) == 34,
              "a second-form blank is 36 bytes");
static_assert(sizeof(EtV8ScGroup) == 48 && offsetof(EtV8ScGroup, etmValid) == 12 &&
                  offsetof(EtV8ScGroup, paGroupIdx) == 28 &&
                  offsetof(EtV8ScGroup, gcSubGroupIdx) == 44,
              "a second-form group record is 48 bytes");
static_assert(offsetof(EtV8ScQueryResultV2, groups) == 8600 && sizeof(EtV8ScQueryResultV2) == 57752,
              "the second-form answer is 57,752 bytes");
static_assert(sizeof(EtV8CandidateSetReq) == 2004 &&
                  offsetof(EtV8CandidateSetReq, nrRouteCount) == 1002,
              "the candidate-set request is 2,004 bytes");
static_assert(sizeof(EtV8CandidateSetData) == 16800 && offsetof(EtV8CandidateSetData, pa) == 2520,
              "the candidate sets are 16,800 bytes");
static_assert(sizeof(EtV8CandidateResultEntries) == 4960 &&
                  offsetof(EtV8CandidateResultEntries, pa) == 3360,
              "the result request entries are 4,960 bytes");
static_assert(sizeof(EtV8CandidateResultHeader) == 8 && sizeof(EtV8CandidateResultCnf) == 8,
              "the result header and confirm are 8 bytes");
static_assert(sizeof(EtV8EtmResult) == 18 && sizeof(EtV8EtmCodeWord) == 12 &&
                  offsetof(EtV8EtmResultBlock, words) == 7560,
              "ETM results: 18-byte headers, code words at 7,560");
static_assert(sizeof(EtV8PaResult) == 38 && sizeof(EtV8PaCodeWord) == 32 &&
                  offsetof(EtV8PaResultBlock, words) == 7600,
              "PA results: 38-byte headers, code words at 7,600");
static_assert(sizeof(EtV8CandidateResultBuffer) == 57000, "the result buffer is 57,000 bytes");

}  // namespace QUORCalibrationLibrary
