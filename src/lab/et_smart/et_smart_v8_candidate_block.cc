/*
 * Turns one segment table of a band into the data for a candidate run and packs its lists into one
 * fixed-size block. PlanCandidateRun walks routes and segments, keeps those that take part in the
 * stage, and fills the run's lists in step, so that entry i of the per-segment lists belongs to
 * one segment. PackCandidateBlock then copies the lists that the run's bitmap names. Planning
 * reads the band table and changes just its own copy of the ET records.
 */
#include "lab/et_smart/et_smart_v8_candidate_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

namespace {

// Byte offset in a type-1 record of the VPA mean targets, one byte per LUT in LUT order.
constexpr size_t kType1MeanTargetAt = 72;
// Byte offset in a type-2 record of the de-trough codes, laid out by subband and then LUT in
// 16-bit words.
constexpr size_t kType2DetroughAt = 1220;

void AppendSegment(const BWInfo& bw, CandidateRun* run) {
    for (size_t k = 0; k < kMmrfEtV8Kinds; ++k) {
        for (const auto& record : bw.data[k]) {
            run->etData[k].push_back(record);
        }
    }
}

// Candidates count from 0, hence the strict comparison: a segment with 3 candidates takes part for
// 0, 1 and 2 and drops out at 3, and one with none never takes part in these two stages.
bool TakesPart(uint32_t stage, const BWInfo& bw, uint16_t candidate) {
    switch (stage) {
        case kStageEtm:
            return bw.etmCandidates > candidate;
        case kStagePaBias:
            return bw.paCandidates > candidate;
        default:
            return true;
    }
}

template <typename T>
bool CopyList(const std::vector<T>& list, uint32_t index, uint32_t bitmap,
              MmrfEtV8CandidateBlock* block, size_t* at) {
    // A list that is not named or is empty counts as success, so the chain of copies goes on; its
    // offset and count pair stays zero from the caller's clearing.
    if ((bitmap & (1u << index)) == 0 || list.empty()) {
        return true;
    }
    const size_t bytes = list.size() * sizeof(T);
    // Checked before the copy, so nothing is written past the data area; a list that ends exactly
    // at its end still fits.
    if (*at + bytes > sizeof block->data) {
        return false;
    }
    std::memcpy(block->data + *at, list.data(), bytes);
    // The pair holds a byte offset and an element count, not a byte count: three 16-bit candidates
    // copied at offset 40 give {40, 3} and move the offset to 46.
    block->lists[index] = {static_cast<uint32_t>(*at), static_cast<uint32_t>(list.size())};
    *at += bytes;
    return true;
}

}  // namespace

uint32_t CandidateBitmap(uint32_t stage) {
    // Bit n selects list index n, so 0x25 sends lists 0, 2 and 5. The order of the values follows
    // the stage numbers.
    static constexpr uint32_t kBitmaps[kStages] = {0x25, 0x23, 0x29, 0x10, 0x20};
    return stage < kStages ? kBitmaps[stage] : 0;
}

CandidateRun PlanCandidateRun(uint32_t stage, uint16_t band, const EtBandEntry& entry,
                              uint16_t candidate, const CandidateSettings& settings) {
    CandidateRun run;
    for (uint32_t r = 0; r < entry.routes.size(); ++r) {
        const EtRouteEntry& route = entry.routes[r];
        for (uint32_t s = 0; s < route.bws.size(); ++s) {
            const BWInfo& bw = route.bws[s];
            if (!TakesPart(stage, bw, candidate)) {
                continue;
            }
            run.bwEntries.push_back({band, route.compRoute, bw.blkNum, 0, bw.aggBwKhz});
            TuningBwRecord record;
            record.routeIndex = r;
            record.segmentIndex = s;
            if (stage == kStageEtm) {
                run.etmCandidates.push_back(candidate);
            } else if (stage == kStagePaBias) {
                run.paCandidates.push_back(candidate);
            } else if (stage == kStageGc) {
                std::array<int8_t, 24> codes{};
                for (size_t j = 0; j < kLuts; ++j) {
                    // For example, an initial value of -1.0 dB with a step of 0.25 dB gives -0.5
                    // dB at candidate 2, hence code -8. An int8_t code spans -8 dB to +7.9375 dB.
                    const double db = route.gcInitial[j] + route.gcDelta[j] * candidate;
                    record.gcCode[j] = static_cast<int8_t>(std::lround(db * 16.0));
                    // The GC code does not depend on the subband: the same LUT code is repeated in
                    // all eight.
                    for (size_t sb = 0; sb < 8; ++sb) {
                        codes[sb * kLuts + j] = record.gcCode[j];
                    }
                }
                const auto& type2 = bw.data[2];
                // Bounded by the segment's block count, the record's room and the type-2 records
                // present; blocks past that keep zero codes.
                for (size_t b = 0; b < std::min<size_t>(bw.blkNum, kMostBlocks) && b < type2.size();
                     ++b) {
                    std::memcpy(&record.detrough[b], type2[b].data() + kType2DetroughAt,
                                sizeof record.detrough[b]);
                }
                run.gcCodes.push_back(codes);
            }
            run.tuningBw.push_back(record);
            // Taken before the append, so that the raise below touches this segment's records
            // alone and not those of earlier segments a second time.
            const size_t firstType1 = run.etData[1].size();
            AppendSegment(bw, &run);
            if (stage == kStageInitialDelay) {
                for (size_t e = firstType1; e < run.etData[1].size(); ++e) {
                    for (size_t j = 0; j < kLuts; ++j) {
                        // Edits the run's copy, so planning again from the same band table starts
                        // from the unraised targets.
                        uint8_t& code = run.etData[1][e][kType1MeanTargetAt + j];
                        code = static_cast<uint8_t>(code + settings.vpaMeanTargetDelta[j]);
                    }
                }
            }
        }
    }
    // The first three stages index stageRb directly. One settings record is added per run, not per
    // segment, even when no segment takes part.
    if (stage < 3) {
        run.rbSettings.push_back(settings.stageRb[stage]);
    } else if (stage == kStageInitialDelay) {
        run.initialDelay.push_back(settings.initialDelay);
    } else if (stage == kStageFinalDelay) {
        run.rbSettings.push_back(settings.finalDelay);
    }
    run.bitmap = CandidateBitmap(stage);
    // The delay stages report a count of 0 although their bwEntries are filled.
    run.bwCount = stage < 3 ? static_cast<uint32_t>(run.bwEntries.size()) : 0;
    return run;
}

// The bitmap stays 0 here, so this run carries tuning data only and packing it would copy no list.
CandidateRun PlanTuningBwList(const EtBandEntry& entry) {
    CandidateRun run;
    for (uint32_t r = 0; r < entry.routes.size(); ++r) {
        for (uint32_t s = 0; s < entry.routes[r].bws.size(); ++s) {
            const BWInfo& bw = entry.routes[r].bws[s];
            if (bw.testCases.empty()) {
                continue;
            }
            TuningBwRecord record;
            record.routeIndex = r;
            record.segmentIndex = s;
            run.tuningBw.push_back(record);
            AppendSegment(bw, &run);
        }
    }
    return run;
}

bool PackCandidateBlock(const CandidateRun& run, MmrfEtV8CandidateBlock* block,
                        std::string* fault) {
    // Clearing first gives every list that is left out a zero pair.
    std::memset(block, 0, sizeof *block);
    size_t at = 0;
    // The order of the calls is the order of the lists in the data area, and the first list that
    // does not fit ends the chain.
    const bool fits = CopyList(run.bwEntries, kEtV8ListBwEntries, run.bitmap, block, &at) &&
                      CopyList(run.paCandidates, kEtV8ListPaCandidates, run.bitmap, block, &at) &&
                      CopyList(run.etmCandidates, kEtV8ListEtmCandidates, run.bitmap, block, &at) &&
                      CopyList(run.gcCodes, kEtV8ListGcCodes, run.bitmap, block, &at) &&
                      CopyList(run.initialDelay, kEtV8ListInitialDelay, run.bitmap, block, &at) &&
                      CopyList(run.rbSettings, kEtV8ListRbSettings, run.bitmap, block, &at);
    if (!fits) {
        // Earlier lists may already have been copied, so the block is cleared again rather than
        // left half filled.
        std::memset(block, 0, sizeof *block);
        *fault = "candidate lists of " + std::to_string(run.bwEntries.size()) +
                 " BW entries exceed " + std::to_string(kMmrfDpdV8DataBytes) + " bytes";
    }
    return fits;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
