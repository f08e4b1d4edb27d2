// QuorCore stand-in: the functionality check's parameter pages and LUT selection
// (quorsim/func_check.h). The LUT selected changes what the instrument reads of the PUSCH.

#include <algorithm>
#include <cstring>

#include "bench/etdpd/func_check_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace fc = quorsim::func_check;

extern "C" {

// Hands out the entries of one RAT page by page; the phone remembers where the next page starts.
// That position is one per phone, not one per RAT, so read one RAT up to its last page before
// asking for the other.
QUOR_RESULT QUOR_MMRf_GetDpdSmartCharParameter_r(int handleId, unsigned int timeoutMs,
                                                 const DpdSmartCharParamReq* request,
                                                 DpdSmartCharParamCnfHeader* header,
                                                 DpdSmartCharParamEntry* entries) {
    if (header != nullptr) {
        std::memset(header, 0, sizeof *header);
    }
    // The array must have room for kDpdSmartCharParamEntries entries even if the phone's page is
    // smaller. Zeroing it also gives unused entries and frequency slots their value.
    if (entries != nullptr) {
        std::memset(entries, 0, sizeof *entries * kDpdSmartCharParamEntries);
    }
    const std::string fields =
        quorsim::Format("timeout=%u rat=0x%x", timeoutMs, request != nullptr ? request->rat : 0u);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || header == nullptr || entries == nullptr ||
        (request->rat != 0x10 && request->rat != 0x20)) {
        return quorsim::kQuorInvalidArgument;
    }
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        ++phone.seen.parameterRequests;
        // A status of 0 is the failure here, any other the success. It affects only the header:
        // the page is still filled and the command still returns kQuorOk.
        header->status = phone.truth.parameterStatus;
        quorsim::CopyToField(header->statusText, sizeof header->statusText,
                             header->status != 0 ? "SUCCESS" : "FAIL");
        // These pointers refer into phone.truth.entries and are valid only while the update runs;
        // nothing may add to that vector in between.
        std::vector<const fc::ParameterEntry*> mine;
        for (const fc::ParameterEntry& entry : phone.truth.entries) {
            if (entry.rat == request->rat) {
                mine.push_back(&entry);
            }
        }
        // The lower limit of 1 keeps the paging moving: a page of 0 entries would never advance
        // nextEntry. The upper limit is the size of the caller's array.
        const int perPage = std::clamp(phone.truth.entriesPerPage, 1, kDpdSmartCharParamEntries);
        // With 5 entries and a page of 2, three calls start at 0, 2 and 4 and return 2, 2 and 1.
        // If the list is now shorter than nextEntry, the page is empty and counts as the last.
        const int first = std::min<int>(phone.nextEntry, static_cast<int>(mine.size()));
        const int count = std::min<int>(perPage, static_cast<int>(mine.size()) - first);
        for (int i = 0; i < count; ++i) {
            const fc::ParameterEntry& from = *mine[static_cast<size_t>(first + i)];
            DpdSmartCharParamEntry& to = entries[i];
            to.band = from.band;
            to.compRoute = from.compRoute;
            to.bwBoundaryKhz = from.bwBoundaryKhz;
            for (int k = 0; k < kDpdSmartCharCbwColumns; ++k) {
                // Extra frequencies beyond the column's width are dropped; a shorter list leaves
                // the remaining slots at 0.
                const size_t n =
                    std::min<size_t>(from.freqKhz[k].size(), kDpdSmartCharFreqsPerColumn);
                std::copy_n(from.freqKhz[k].begin(), n, to.freqKhz[k]);
            }
        }
        header->totalBwNum = static_cast<uint16_t>(count);
        const bool last = first + count >= static_cast<int>(mine.size());
        // With neverLast set the flag stays 0 but nextEntry still returns to 0, so a caller that
        // waits for the flag gets the first page again.
        header->isLastCmd = last && !phone.truth.neverLast ? 1 : 0;
        phone.nextEntry = last ? 0 : first + count;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_CheckDpdFunctionality_r(int handleId, unsigned int timeoutMs,
                                              const DpdFunctionalityCheckReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u mode=%u", request->rat, request->mode);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // rat is an index into phone.lut here, 0 or 1, not the 0x10 or 0x20 of the parameter request.
    if (request == nullptr || request->rat > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    fc::Lut lut = fc::Lut::kNone;
    // Modes 7 and 3 select the OTFC table, 5 and 1 the default one. Any other mode returns before
    // the update, so kNone is never stored and a refused call leaves the earlier selection in
    // place.
    switch (request->mode) {
        case 7:
        case 3:
            lut = fc::Lut::kOtfc;
            break;
        case 5:
        case 1:
            lut = fc::Lut::kDefault;
            break;
        default:
            return quorsim::kQuorInvalidArgument;
    }
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        phone.lut[request->rat] = lut;
        phone.seen.lutModes.push_back(request->mode);
    });
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
