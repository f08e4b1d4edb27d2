#pragma once
// The phone's candidate register of the eighth generation, shared by the DPD and the ET smart
// characterisations: which ETM and PA candidate sets the phone keeps for a list of routes, and
// the registers and code words of the PA candidates of chosen sets.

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

struct DpdCandidateResultHeader {
    std::uint16_t paRangeNum;
    std::uint8_t reserved[2];
    std::uint32_t type;  // always kCandidateResultPaType
};

struct DpdCandidateRange {
    std::uint16_t blockIdx;
    std::uint16_t dataIdx;
    std::uint16_t startIdx;
    std::uint16_t endIdx;
};

struct DpdCandidateResultReqBody {
    DpdCandidateRange etm[kEtmCandidateSets];  // sent as zeros
    DpdCandidateRange pa[kPaCandidateRanges];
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

}  // namespace QUORCalibrationLibrary
