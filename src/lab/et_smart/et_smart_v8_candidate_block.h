#pragma once
// One candidate run of the eighth-generation ET smart characterisation, apart from the phone:
// which segments of a band take part in a stage's run for a candidate, the lists the phone is
// sent for it (bandwidth entries, candidate indices, GC codes, delay and RB settings), the
// tuning records and ET data of the taking-part segments, and the candidate block that
// carries the lists.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v8_band_table.h"
#include "platform/quor_core_mmrf_et_v8_smart_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// Sent whole to the phone with the initial group-delay candidate.
struct EtInitialDelaySettings {
    uint8_t fastSearchFlag;
    uint8_t reserved;
    int16_t fastSearchOffsetLowerBound;
    int16_t fastSearchOffsetUpperBound;
    uint16_t rbIdxStep[5];
    int16_t rbIdxStart[5];
    int16_t rbIdxEnd[5];
};
// The RB settings of a stage: its RB-index steps and trials per segment.
struct EtFinalDelaySettings {
    uint16_t rbIdxStep[5];
    uint16_t rbIdxTrial[5];
};
#pragma pack(pop)
static_assert(sizeof(EtInitialDelaySettings) == 36, "the initial-delay record is 36 bytes");
static_assert(sizeof(EtFinalDelaySettings) == 20, "the final-delay record is 20 bytes");

namespace et_smart_v8 {

// A segment taking part in a run: where it sits in the band table, and, in the GC stage, the
// GC codes of the candidate (1/16 dB per LUT) and the de-trough codes of its first four
// type-2 records (1/32 dB per block, subband and LUT).
struct TuningBwRecord {
    uint32_t routeIndex = 0;
    uint32_t segmentIndex = 0;
    std::array<int8_t, kLuts> gcCode{};
    std::array<std::array<std::array<uint16_t, kLuts>, 8>, kMostBlocks> detrough{};
};

// What a candidate run needs of the configuration: the RB settings of the ETM, PA-bias and GC
// stages and of the final group-delay search, the initial group-delay record and the raise of
// the VPA mean targets in the initial group-delay search (0.1 V per LUT).
struct CandidateSettings {
    std::array<EtFinalDelaySettings, 3> stageRb{};
    EtFinalDelaySettings finalDelay{};
    EtInitialDelaySettings initialDelay{};
    std::array<uint8_t, kLuts> vpaMeanTargetDelta{};
};

struct CandidateRun {
    uint32_t bitmap = 0;   // the lists sent
    uint32_t bwCount = 0;  // the entries the candidate request names
    std::vector<MmrfEtV8BwInfo> bwEntries;
    std::vector<uint16_t> paCandidates;
    std::vector<uint16_t> etmCandidates;
    std::vector<std::array<int8_t, 24>> gcCodes;  // [subband][LUT]
    std::vector<EtInitialDelaySettings> initialDelay;
    std::vector<EtFinalDelaySettings> rbSettings;
    std::vector<TuningBwRecord> tuningBw;
    EtV8KindLists etData;  // the taking-part segments' records, type by type
};

// The candidate bitmap of a stage: 0x25, 0x23, 0x29, 0x10, 0x20; 0 for another stage.
uint32_t CandidateBitmap(uint32_t stage);

// The run of `stage` for candidate `candidate` over `band`: in the ETM and PA-bias stages the
// segments with more candidates than the index take part, in the others every segment.
CandidateRun PlanCandidateRun(uint32_t stage, uint16_t band, const EtBandEntry& entry,
                              uint16_t candidate, const CandidateSettings& settings);

// The tuning records and ET data of every segment that carries test cases, all else empty.
CandidateRun PlanTuningBwList(const EtBandEntry& entry);

// Copies the lists the bitmap names into the block, one after the other, each with its pair.
// False, with the fault text, when they pass the data area: the block is then left zeroed.
bool PackCandidateBlock(const CandidateRun& run, MmrfEtV8CandidateBlock* block, std::string* fault);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
