/*
 * Carries the GC codes of the last candidate data into the PA model's held settings once a
 * GC-stage start has succeeded. Candidate list 0 names the tuning CIDs and list 3 holds their code
 * tables, paired by position. It works on a phone the caller already has in hand and takes no lock
 * itself.
 */
#include "bench/etdpd/et_v9r2_gc_candidate.h"

#include <cstring>

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

constexpr std::uint32_t kGcStageCalType = 4;
constexpr int kTuningCidList = 0;
constexpr int kGcCodeList = 3;
constexpr std::size_t kGcLutsPerSubBand = 6;

// Reads through memcpy because the record is a plain byte vector with no alignment promise. A
// record too short for the field reads as 0.
std::uint16_t U16At(const std::vector<std::uint8_t>& record, std::size_t at) {
    std::uint16_t value = 0;
    if (at + sizeof value <= record.size()) {
        std::memcpy(&value, record.data() + at, sizeof value);
    }
    return value;
}

}  // namespace

void ApplyEtV9r2GcCandidate(EtDpdPhone& phone, const lib::MmrfEtFacCalV9Req& request,
                            const lib::MmrfEtFacCalV9Cnf& confirm) {
    if (confirm.status != 1 || request.etCalType != kGcStageCalType) {
        return;
    }
    const auto& lists = phone.etV9r2Smart.candidate;
    const auto cids = lists.find(kTuningCidList);
    const auto codes = lists.find(kGcCodeList);
    if (cids == lists.end() || codes == lists.end()) {
        return;
    }
    const auto rat = RatOfField(request.rat);
    // The shorter list ends the pairing, so a CID without a table is left alone.
    for (std::size_t i = 0; i < cids->second.size() && i < codes->second.size(); ++i) {
        const std::vector<std::uint8_t>& header = cids->second[i];
        const std::vector<std::uint8_t>& table = codes->second[i];
        const int index = RouteIndexOf(phone.truth, rat, U16At(header, 2));
        if (index < 0 ||
            phone.truth.routes[static_cast<std::size_t>(index)].band != U16At(header, 0)) {
            continue;
        }
        HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        for (int s = 0; s < kSubBands; ++s) {
            for (int l = 0; l < kLuts; ++l) {
                const std::size_t at =
                    kGcLutsPerSubBand * static_cast<std::size_t>(s) + static_cast<std::size_t>(l);
                // Sub-band 2, LUT 3 reads byte 6 * 2 + 3 = 15. The byte is signed: 0xF8 becomes
                // -8.
                if (at < table.size()) {
                    held.gc[s][l] = static_cast<std::int8_t>(table[at]);
                }
            }
        }
    }
}

}  // namespace etdpd
}  // namespace quorsim
