// The phone's seventh-generation ET calibration over its ET/DPD state (quorsim/et_v7.h).

#include "bench/etdpd/et_v7_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {

using QUORCalibrationLibrary::kMmrfEtV7BwPerRoute;
using QUORCalibrationLibrary::kMmrfEtV7ErrorEntries;
using QUORCalibrationLibrary::kMmrfEtV7StartBlocks;
using QUORCalibrationLibrary::kMmrfEtV7StartEntries;
using QUORCalibrationLibrary::MmrfEtV7CapabilityEntry;
using QUORCalibrationLibrary::MmrfEtV7StartBlock;
using QUORCalibrationLibrary::MmrfEtV7StartCnf;
using QUORCalibrationLibrary::MmrfEtV7StartLocal;

namespace {

std::uint16_t RatField(EtRat rat) {
    return rat == EtRat::kLte ? 16 : 32;
}

const EtV7Bandwidth* BandwidthOf(const EtV7Truth& truth, EtRat rat, const MmrfEtV7StartBlock& b) {
    for (const EtV7Route& route : truth.routes) {
        if (route.rat != rat || route.band != b.band || route.compRoute != b.compRoute) {
            continue;
        }
        const std::size_t announced =
            std::min<std::size_t>(route.bandwidths.size(), kMmrfEtV7BwPerRoute);
        for (std::size_t j = 0; j < announced; ++j) {
            const EtV7Bandwidth& bw = route.bandwidths[j];
            if (bw.calibrate && bw.boundaryKhz == b.bwBoundaryKhz && bw.blkNum == b.blkNum) {
                return &bw;
            }
        }
    }
    return nullptr;
}

// The headroom margin (dB) of LUT 0 at 20 dBm the route would run with the supply sent;
// nullopt for a route the PA model does not have.
std::optional<double> MarginOf(const EtDpdPhone& phone, EtRat rat, std::uint16_t compRoute,
                               const MmrfEtV7StartBlock& b) {
    const int r = RouteIndexOf(phone.truth, rat, compRoute);
    if (r < 0) {
        return std::nullopt;
    }
    const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(r)];
    const BiasCandidate* bias = BiasAt(truth, phone.held[static_cast<std::size_t>(r)], 0, 0);
    const double vreq = truth.vreqBase - (bias ? bias->reliefV : 0.0);
    return truth.alphaDbPerV * (b.vpaMax[0] / 10.0 - vreq) + truth.m0Db;
}

template <std::size_t N>
void PutStatus(const std::string& text, char (&out)[N]) {
    std::memset(out, 0, N);
    std::strncpy(out, text.c_str(), N - 1);
}

}  // namespace

bool AnswerEtV7Capability(int handle, std::uint16_t rat, bool byIndex,
                          MmrfEtV7CapabilityEntry* entries, int most, std::uint16_t* count) {
    const std::optional<EtRat> which = byIndex ? RatOfSelect(rat) : RatOfField(rat);
    if (!which) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        int n = 0;
        for (const EtV7Route& route : phone.etV7.routes) {
            if (route.rat != *which || n >= most) {
                continue;
            }
            MmrfEtV7CapabilityEntry& e = entries[n++];
            e.band = route.band;
            e.compRoute = route.compRoute;
            e.bwCount = static_cast<std::uint16_t>(
                std::min<std::size_t>(route.bandwidths.size(), kMmrfEtV7BwPerRoute));
            for (std::size_t j = 0; j < e.bwCount; ++j) {
                e.blkNum[j] = route.bandwidths[j].blkNum;
                e.bwBoundaryKhz[j] = route.bandwidths[j].boundaryKhz;
                e.calibrate[j] = route.bandwidths[j].calibrate ? 1 : 0;
            }
        }
        *count = static_cast<std::uint16_t>(n);
    });
    return true;
}

bool StartEtV7(int handle, const char* command, const MmrfEtV7StartLocal& local,
               const std::uint8_t* peer, std::size_t entrySize, MmrfEtV7StartCnf* confirm) {
    const std::optional<EtRat> rat = RatOfField(local.rat);
    if (!rat || local.blockCount > kMmrfEtV7StartBlocks) {
        return false;
    }
    std::size_t entries = 0;
    for (unsigned k = 0; k < local.blockCount; ++k) {
        entries += local.blocks[k].blkNum;
    }
    if (entries > kMmrfEtV7StartEntries) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.etV7Starts.push_back({local.blockCount, local.last});
        std::vector<QUORCalibrationLibrary::MmrfEtV7StartError> errors;
        std::size_t entry = 0;
        for (unsigned k = 0; k < local.blockCount; ++k) {
            const MmrfEtV7StartBlock& b = local.blocks[k];
            EtV7Held held;
            held.command = command;
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&b);
            held.block.assign(raw, raw + sizeof b);
            for (unsigned n = 0; n < b.blkNum; ++n, ++entry) {
                const std::uint8_t* at = peer + entry * entrySize;
                held.entries.emplace_back(at, at + entrySize);
            }
            phone.etV7Held[{local.rat, b.band, b.compRoute, b.bwBoundaryKhz}] = held;

            QUORCalibrationLibrary::MmrfEtV7StartError error{};
            error.blockIdx = static_cast<std::uint8_t>(k);
            error.band = b.band;
            error.compRoute = b.compRoute;
            error.aggBwKhz = b.bwBoundaryKhz;
            if (BandwidthOf(phone.etV7, *rat, b) == nullptr) {
                errors.push_back(error);
                continue;
            }
            const std::optional<double> margin = MarginOf(phone, *rat, b.compRoute, b);
            if (margin) {
                const int r = RouteIndexOf(phone.truth, *rat, b.compRoute);
                for (int u = 0; u < kLuts; ++u) {
                    phone.held[static_cast<std::size_t>(r)].HoldEtVpa(u, b.vpaMax[u] / 10.0);
                }
                if (*margin < 0.0) {
                    error.parameter[0] = static_cast<std::int16_t>(std::lround(*margin * 10.0));
                    errors.push_back(error);
                }
            }
        }
        const bool passed = errors.empty() && !phone.etV7.knobs.forceFail;
        confirm->ratIdx = *rat == EtRat::kLte ? 0 : 1;
        confirm->isEtCalPass = passed ? 1 : 0;
        PutStatus(passed ? "SUCCESS" : phone.etV7.knobs.failStatus, confirm->statusMsg);
        const std::size_t written = std::min<std::size_t>(errors.size(), kMmrfEtV7ErrorEntries);
        std::copy(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(written),
                  confirm->errors);
        const int reported = phone.etV7.knobs.reportedErrNum.value_or(static_cast<int>(written));
        confirm->errNum = static_cast<std::uint8_t>(std::clamp(reported, 0, 255));
    });
    return true;
}

void SetEtV7Truth(int handle, const EtV7Truth& truth) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.etV7 = truth;
        phone.etV7Held.clear();
        phone.etV7Starts.clear();
    });
}

EtV7Truth EtV7TruthOf(int handle) {
    EtV7Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.etV7; });
    return truth;
}

void SetEtV7Knobs(int handle, const EtV7Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV7.knobs = knobs; });
}

std::optional<EtV7Held> HeldEtV7(int handle, EtRat rat, std::uint16_t band, std::uint16_t compRoute,
                                 std::uint32_t boundaryKhz) {
    std::optional<EtV7Held> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto at = phone.etV7Held.find({RatField(rat), band, compRoute, boundaryKhz});
        if (at != phone.etV7Held.end()) {
            held = at->second;
        }
    });
    return held;
}

std::vector<EtV7StartSeen> EtV7StartsSeen(int handle) {
    std::vector<EtV7StartSeen> seen;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { seen = phone.etV7Starts; });
    return seen;
}

}  // namespace etdpd
}  // namespace quorsim
