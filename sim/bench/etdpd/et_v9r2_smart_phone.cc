/*
 * Takes V9r2 candidate data into the phone and answers what the phone holds of it. Each list named
 * by the bitmap is cut into fixed-size records, kept under its bit number.
 */
#include "bench/etdpd/et_v9r2_smart_phone.h"

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

bool TakeEtV9r2Candidate(EtV9r2SmartPhone* phone, const lib::EtV9r2CandidateReq& request,
                         const lib::EtV9r2CandidateBlock& block) {
    static constexpr std::size_t kRecordBytes[lib::kEtV9r2CandidateLists] = {12, 0,  0, 48,
                                                                             42, 24, 60};
    // Collected aside and moved in at the end, so a refused block leaves the former candidate
    // whole. A block that is taken replaces all former lists, including those its bitmap does not
    // name.
    std::map<int, std::vector<std::vector<std::uint8_t>>> taken;
    for (int k = 0; k < lib::kEtV9r2CandidateLists; ++k) {
        if ((request.candidateBitmap & (1u << k)) == 0 || kRecordBytes[k] == 0) {
            continue;
        }
        const lib::MmrfEtV9Descriptor& list = block.lists[k];
        // Summed in 64 bits so a large offset or count cannot wrap below the limit. Ten records of
        // list 3 at offset 100 end at 100 + 10 * 48 = 580.
        const std::uint64_t end =
            static_cast<std::uint64_t>(list.offset) + std::uint64_t{list.count} * kRecordBytes[k];
        if (end > sizeof block.data) {
            return false;
        }
        for (std::uint32_t i = 0; i < list.count; ++i) {
            const std::uint8_t* at = block.data + list.offset + i * kRecordBytes[k];
            taken[k].emplace_back(at, at + kRecordBytes[k]);
        }
    }
    phone->candidate = std::move(taken);
    return true;
}

std::map<int, std::vector<std::vector<std::uint8_t>>> HeldEtV9r2Candidate(int handle) {
    std::map<int, std::vector<std::vector<std::uint8_t>>> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { held = phone.etV9r2Smart.candidate; });
    return held;
}

bool EtScModeOn(int handle, std::uint32_t ratSel) {
    bool on = false;
    UpdatePhone(handle,
                [&](EtDpdPhone& phone) { on = ratSel < 2 && phone.etV9r2Smart.modeOn[ratSel]; });
    return on;
}

}  // namespace etdpd
}  // namespace quorsim
