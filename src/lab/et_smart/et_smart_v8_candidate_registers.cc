/*
 * Finds a candidate's register addresses and code words in a query answer and formats them as ten
 * report columns. Both lookups unpack the group index, search the headers for the first match, and
 * use the header's row range to reach the code-word table. Each way out that finds no usable row
 * returns the same NA text, so the column count of a report line never changes.
 */
#include "lab/et_smart/et_smart_v8_candidate_registers.h"

#include <algorithm>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

namespace {

std::string Columns(const uint16_t (&addr)[5], const uint16_t (&words)[5]) {
    // Ten values of at most "0xFFFF," need 70 characters, so the buffer cannot cut the text.
    char text[128];
    std::snprintf(text, sizeof text, "0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,", addr[0],
                  addr[1], addr[2], addr[3], addr[4], words[0], words[1], words[2], words[3],
                  words[4]);
    return text;
}

// The code-word row of the candidate, when it lies within the header's rows and the table.
bool RowOf(uint16_t start, uint16_t end, uint32_t candidate, size_t rows, size_t* row) {
    // Added in 64 bits so that a large candidate cannot wrap back into range. With start 10 and
    // end 14, candidate 4 gives row 14 and candidate 5 is refused.
    const uint64_t at = uint64_t{start} + candidate;
    if (at > end || at >= rows) {
        return false;
    }
    *row = static_cast<size_t>(at);
    return true;
}

}  // namespace

std::string EtmCandidateRegisters(const CandidateResultCnfBody& results, uint16_t count,
                                  uint32_t groupIdx, uint32_t candidate) {
    // For example, 0x02000003 means block 2, gear 3; the middle bytes are ignored here.
    const auto block = static_cast<uint16_t>(groupIdx >> 24);
    const auto gear = static_cast<uint16_t>(groupIdx & 0xFF);
    // The reported count is capped at the table size, so it cannot lead the search past the array.
    const size_t headers = std::min<size_t>(count, kEtmCandidateSets);
    for (size_t h = 0; h < headers; ++h) {
        const EtmCandidateSetResult& r = results.etm.sets[h];
        if (r.blockIdx != block || r.gearIdx != gear) {
            continue;
        }
        size_t row = 0;
        // The first matching header settles the answer: if its row is out of range, later headers
        // are not tried.
        if (!RowOf(r.startIdx, r.endIdx, candidate, kEtmCandidateRecords, &row)) {
            return kNoCandidateRegisters;
        }
        return Columns(r.addr, results.etm.candidates[row].cw);
    }
    return kNoCandidateRegisters;
}

std::string PaCandidateRegisters(const CandidateResultCnfBody& results, uint16_t count,
                                 uint32_t groupIdx, uint32_t candidate) {
    const auto block = static_cast<uint16_t>(groupIdx >> 24);
    const auto data = static_cast<uint16_t>((groupIdx >> 16) & 0xFF);
    const uint32_t lut = (groupIdx >> 8) & 0xFF;
    // Checked before the search because the LUT indexes both the addresses and the code words
    // below.
    if (lut >= static_cast<uint32_t>(kEtPaCandidateLuts)) {
        return kNoCandidateRegisters;
    }
    const size_t headers = std::min<size_t>(count, kPaCandidateRanges);
    for (size_t h = 0; h < headers; ++h) {
        const EtPaCandidateSetResult& r = results.etPa.sets[h];
        if (r.blockIdx != block || r.dataIdx != data) {
            continue;
        }
        size_t row = 0;
        if (!RowOf(r.startIdx, r.endIdx, candidate, kEtPaCandidateRecords, &row)) {
            return kNoCandidateRegisters;
        }
        return Columns(r.addr[lut], results.etPa.candidates[row].cw[lut]);
    }
    return kNoCandidateRegisters;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
