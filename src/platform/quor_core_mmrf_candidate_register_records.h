#pragma once
// The phone's candidate register of the eighth generation, shared by the DPD and the ET smart
// characterisations: which ETM and PA candidate sets the phone keeps for a list of routes, and
// the registers and code words of the candidates of chosen sets. The result query's type says
// which sets it asks for and which form the 57,000-byte answer takes: ETM sets (the ET item),
// PA sets on the three ET LUTs (the ET item) or PA sets on six LUTs (the DPD item).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kCandidateSetCids = 500;    // per RAT in the set query
inline constexpr int kEtmCandidateSets = 420;    // in the set answer and the result request
inline constexpr int kPaCandidateSets = 2380;    // in the set answer
inline constexpr int kPaCandidateRanges = 200;   // in the result request and answer
inline constexpr int kPaCandidateRecords = 700;  // the candidate records the answer has room for
inline constexpr int kPaCandidateIndexes = 200;  // a set's start and end stay below this
inline constexpr int kPaCandidateLuts = 6;
inline constexpr int kPaCandidateWords = 5;
inline constexpr int kEtmCandidateRecords = 4000;   // the ETM form's candidate records
inline constexpr int kEtPaCandidateRecords = 1500;  // the ET PA form's candidate records
inline constexpr int kEtPaCandidateLuts = 3;
inline constexpr uint32_t kCandidateResultEtmType = 0;
inline constexpr uint32_t kCandidateResultEtPaType = 1;
inline constexpr uint32_t kCandidateResultPaType = 2;

#pragma pack(push, 1)
struct DpdEtCandidateSetReq {
    std::uint16_t lteRouteNum;
    std::uint16_t lteCid[kCandidateSetCids];
    std::uint16_t nrRouteNum;
    std::uint16_t nrCid[kCandidateSetCids];
};

struct DpdEtCandidateSetCnf {
    std::uint16_t etmSetNum;
    std::uint16_t paSetNum;
};

struct DpdEtmCandidateSet {
    std::uint16_t etmBlockIdx;
    std::uint16_t etmGearIdx;
    std::uint16_t etmCandidateNum;
};

struct DpdPaCandidateSet {
    std::uint16_t paBlockIdx;
    std::uint16_t paDataIdx;
    std::uint16_t paCandidateNum;
};

struct DpdEtCandidateSetBody {
    DpdEtmCandidateSet etm[kEtmCandidateSets];
    DpdPaCandidateSet pa[kPaCandidateSets];
};

// Sent with the number of ranges of the type's part of the request body; the phone answers in
// it the number of set results it wrote.
struct DpdCandidateResultHeader {
    std::uint16_t rangeNum;
    std::uint8_t reserved[2];
    std::uint32_t
        type;  // kCandidateResultEtmType, kCandidateResultEtPaType or kCandidateResultPaType
};

struct DpdCandidateRange {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct DpdCandidateResultReqBody {
    DpdCandidateRange etm[kEtmCandidateSets];  // the ETM type's ranges (dataIdx: the gear)
    DpdCandidateRange pa[kPaCandidateRanges];  // the PA types' ranges
};

struct DpdCandidateResultCnfHeader {
    std::uint8_t reserved[8];
};

struct DpdPaCandidateSetResult {
    std::uint16_t paBlockIdx;
    std::uint16_t paDataIdx;
    std::uint16_t paAddr[kPaCandidateLuts][kPaCandidateWords];
    std::uint16_t startIdx;  // of the set's first candidate record
    std::uint16_t endIdx;    // of its last
};

struct DpdPaCandidateResult {
    std::uint16_t paCandidateIdx;
    std::uint16_t paCw[kPaCandidateLuts][kPaCandidateWords];
};

struct DpdCandidateResultCnfBody {
    DpdPaCandidateSetResult sets[kPaCandidateRanges];
    DpdPaCandidateResult candidates[kPaCandidateRecords];
};

// The ETM form: per set its five registers and its first and last candidate record.
struct EtmCandidateSetResult {
    std::uint16_t blockIdx;
    std::uint16_t gearIdx;
    std::uint16_t addr[kPaCandidateWords];
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct EtmCandidateResult {
    std::uint16_t candidateIdx;
    std::uint16_t cw[kPaCandidateWords];
};

struct EtmCandidateResultCnfBody {
    EtmCandidateSetResult sets[kEtmCandidateSets];
    EtmCandidateResult candidates[kEtmCandidateRecords];
    std::uint8_t reserved[1440];
};

// The ET PA form: the registers and words on the three ET LUTs.
struct EtPaCandidateSetResult {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t addr[kEtPaCandidateLuts][kPaCandidateWords];
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct EtPaCandidateResult {
    std::uint16_t candidateIdx;
    std::uint16_t cw[kEtPaCandidateLuts][kPaCandidateWords];
};

struct EtPaCandidateResultCnfBody {
    EtPaCandidateSetResult sets[kPaCandidateRanges];
    EtPaCandidateResult candidates[kEtPaCandidateRecords];
    std::uint8_t reserved[1400];
};

// The answer of a result query, in the form of the header's type.
union CandidateResultCnfBody {
    std::uint8_t bytes[57000];
    EtmCandidateResultCnfBody etm;
    EtPaCandidateResultCnfBody etPa;
    DpdCandidateResultCnfBody pa;
};
#pragma pack(pop)

static_assert(sizeof(DpdEtCandidateSetReq) == 2004 &&
                  offsetof(DpdEtCandidateSetReq, nrRouteNum) == 1002,
              "the candidate-set request is 2,004 bytes, NR at 1,002");
static_assert(sizeof(DpdEtCandidateSetCnf) == 4, "the candidate-set confirm is 4 bytes");
static_assert(sizeof(DpdEtCandidateSetBody) == 16800 && offsetof(DpdEtCandidateSetBody, pa) == 2520,
              "the candidate-set answer is 16,800 bytes, PA sets at 2,520");
static_assert(sizeof(DpdCandidateResultHeader) == 8, "the result-query header is 8 bytes");
static_assert(sizeof(DpdCandidateResultReqBody) == 4960 &&
                  offsetof(DpdCandidateResultReqBody, pa) == 3360,
              "the result request is 4,960 bytes, PA ranges at 3,360");
static_assert(sizeof(DpdPaCandidateSetResult) == 68, "a PA set result is 68 bytes");
static_assert(sizeof(DpdPaCandidateResult) == 62, "a PA candidate result is 62 bytes");
static_assert(sizeof(DpdCandidateResultCnfBody) == 57000 &&
                  offsetof(DpdCandidateResultCnfBody, candidates) == 13600,
              "the result answer is 57,000 bytes, candidates at 13,600");
static_assert(sizeof(EtmCandidateSetResult) == 18 && sizeof(EtmCandidateResult) == 12 &&
                  offsetof(EtmCandidateResultCnfBody, candidates) == 7560 &&
                  sizeof(EtmCandidateResultCnfBody) == 57000,
              "the ETM form: 18-byte set results, candidates at 7,560");
static_assert(sizeof(EtPaCandidateSetResult) == 38 && sizeof(EtPaCandidateResult) == 32 &&
                  offsetof(EtPaCandidateResultCnfBody, candidates) == 7600 &&
                  sizeof(EtPaCandidateResultCnfBody) == 57000,
              "the ET PA form: 38-byte set results, candidates at 7,600");
static_assert(sizeof(CandidateResultCnfBody) == 57000, "every form of the answer is 57,000 bytes");

}  // namespace QUORCalibrationLibrary
