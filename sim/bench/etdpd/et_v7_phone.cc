// The phone's seventh-generation ET calibration over its ET/DPD state (quorsim/et_v7.h).

#include "bench/etdpd/et_v7_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/etdpd/et_lab_gc_start.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/dpd_v7.h"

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

// Turns a RAT into the field value under which StartEtV7 files its held calibrations, so that
// HeldEtV7 can build the same key.
std::uint16_t RatField(EtRat rat) {
    return rat == EtRat::kLte ? 16 : 32;
}

// Finds the bandwidth a start block refers to. RAT, band, route, boundary and block count must all
// agree and the bandwidth must be marked for calibration; otherwise the result is null, which
// StartEtV7 reports as an error. The pointer leads into `truth` and lasts only as long as its
// lists are unchanged.
const EtV7Bandwidth* BandwidthOf(const EtV7Truth& truth, EtRat rat, const MmrfEtV7StartBlock& b) {
    for (const EtV7Route& route : truth.routes) {
        if (route.rat != rat || route.band != b.band || route.compRoute != b.compRoute) {
            continue;
        }
        // Only bandwidths that fit into a capability entry count, the same limit
        // AnswerEtV7Capability applies, so a start cannot match one the phone never announced.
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
    // The bias relief lowers the supply the PA needs; without a bias candidate there is none.
    const double vreq = truth.vreqBase - (bias ? bias->reliefV : 0.0);
    // With 2 dB per volt, a need of 4.5 V and m0Db of 0.5, a supply of 50 (5.0 V) gives 1.5 dB,
    // and 40 (4.0 V) gives -0.5 dB, which StartEtV7 reports as an error.
    return truth.alphaDbPerV * (b.vpaMax[0] / 10.0 - vreq) + truth.m0Db;
}

// Clears the whole field and copies at most N - 1 characters, so a text that is too long is cut
// and the field still ends in a zero byte.
template <std::size_t N>
void PutStatus(const std::string& text, char (&out)[N]) {
    std::memset(out, 0, N);
    std::strncpy(out, text.c_str(), N - 1);
}

// Where a start form put the fields the results read back, in one sent entry.
struct SentLayout {
    // The positions are byte offsets from the start of one entry.
    std::size_t txCompensationAt;  // 16 values, or the 16 x 2 LUT form of V7_3
    bool lutTxCompensation;
    std::size_t temperatureAt;
    std::size_t gainCompensationAt;
    std::size_t trValueAt;  // 0: not sent
    std::size_t trValueEdgeAt;
};

// Chooses the offsets by the exact command name. The LUT form of V7_3 takes 64 bytes instead of 32
// for the TX compensation, which moves each later field by 32 against V7_2: 40 to 72, 64 to 96,
// 1264 to 1296 and 1280 to 1312. Any other name gets the plain form without TR values.
SentLayout LayoutOf(const std::string& command) {
    if (command == "QUOR_MMRf_StartEtCalibration_V7_3_r") {
        return {8, true, 72, 96, 1296, 1312};
    }
    if (command == "QUOR_MMRf_StartEtCalibration_V7_2_r") {
        return {8, false, 40, 64, 1264, 1280};
    }
    if (command == "QUOR_MMRf_StartEtCalibration_V7_Ext_r") {
        return {8, false, 40, 64, 1248, 1264};
    }
    return {8, false, 40, 64, 0, 0};
}

// Reads 16 bits at a byte offset, giving 0 when the entry is too short to hold them. The copy
// avoids reading through a pointer that may not be aligned.
std::int16_t I16At(const std::vector<std::uint8_t>& entry, std::size_t at) {
    std::int16_t v = 0;
    if (at + sizeof v <= entry.size()) {
        std::memcpy(&v, entry.data() + at, sizeof v);
    }
    return v;
}

// Rounds half away from zero and then limits to the range of T, in that order, because casting a
// double that does not fit is undefined. For an 8-bit signed T, 130.4 gives 127 and -0.5 gives -1.
template <typename T>
T Clamped(double value) {
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::max(low, std::min(high, std::round(value))));
}

// A block past the end of the list uses the last gain: with three gains, block 5 takes the third.
// The empty list is handled first because size() - 1 would wrap.
double GainDbOf(const EtV7Truth& truth, unsigned block) {
    if (truth.paGainDb.empty()) {
        return 0.0;
    }
    return truth.paGainDb[std::min<std::size_t>(block, truth.paGainDb.size() - 1)];
}

// Returns null for a route the PA model lacks and then leaves *bias untouched, so callers set it
// to null beforehand. The bias can be null for a route that exists, too.
const RouteTruth* PaRouteOf(const EtDpdPhone& phone, EtRat rat, std::uint16_t compRoute,
                            const BiasCandidate** bias) {
    const int r = RouteIndexOf(phone.truth, rat, compRoute);
    if (r < 0) {
        return nullptr;
    }
    *bias = BiasAt(phone.truth.routes[static_cast<std::size_t>(r)],
                   phone.held[static_cast<std::size_t>(r)], 0, 0);
    return &phone.truth.routes[static_cast<std::size_t>(r)];
}

// Builds the result of one block from three sources: bytes of the sent entry, some with the PA
// gain added; values computed from the PA model; and hashes of the block's identity. Must run
// inside UpdatePhone, and b must be below the number of held entries, which is not checked here.
QUORCalibrationLibrary::MmrfEtV7ResultEntry ResultOf(EtDpdPhone& phone, EtRat rat,
                                                     const EtV7Held& held, unsigned b) {
    QUORCalibrationLibrary::MmrfEtV7ResultEntry out{};
    MmrfEtV7StartBlock block{};
    // Copies no more than either side holds; whatever the held bytes do not cover stays zero.
    std::memcpy(&block, held.block.data(), std::min(held.block.size(), sizeof block));
    const std::vector<std::uint8_t>& sent = held.entries[b];
    const SentLayout layout = LayoutOf(held.command);
    // Gains are counted in 1/32 dB here, so 28 dB adds 896.
    const double gain32 = 32.0 * GainDbOf(phone.etV7, b);
    const double sigma = phone.etV7.knobs.gainNoiseDb;
    for (int u = 0; u < kLuts; ++u) {
        out.head.paControl[u][0] = static_cast<std::uint16_t>(I16At(sent, 4u * u));
        // Limited as a signed value and then stored in an unsigned field, so negative results keep
        // their bit pattern; AnswerEtV7Log casts the field back to signed.
        out.head.paControl[u][1] = static_cast<std::uint16_t>(
            Clamped<std::int16_t>(I16At(sent, 4u * u + 2) + gain32 + 32.0 * Noise(phone, sigma)));
    }
    for (int m = 0; m < 16; ++m) {
        for (int u = 0; u < kLuts; ++u) {
            // In the LUT form value m of LUT u lies at 8 + 4m + 2u, so m = 3 and u = 1 is byte 22.
            // In the other forms both LUTs read the single value at 8 + 2m, byte 14 for m = 3.
            const std::size_t at = layout.lutTxCompensation
                                       ? layout.txCompensationAt + 4u * m + 2u * u
                                       : layout.txCompensationAt + 2u * m;
            out.txCompensation[m][u] = Clamped<std::int16_t>(I16At(sent, at) + gain32);
        }
    }
    for (int t = 0; t < 8; ++t) {
        out.temperatureCompensation[t] = I16At(sent, layout.temperatureAt + 2u * t);
    }
    const BiasCandidate* bias = nullptr;
    const RouteTruth* pa = PaRouteOf(phone, rat, block.compRoute, &bias);
    const std::uint32_t band = block.band;
    const std::uint32_t route = block.compRoute;
    const std::uint32_t khz = block.bwBoundaryKhz;
    for (unsigned k = 0; k < 8; ++k) {
        for (unsigned u = 0; u < kLuts; ++u) {
            const double vpa = block.vpaMax[u] / 10.0;
            // Without a PA route the maximum power and the path delays stay at the zeros `out`
            // starts with.
            if (pa != nullptr) {
                const double relief = bias != nullptr ? bias->reliefV : 0.0;
                // The power at which the headroom margin reaches zero, solved from the same model
                // MarginOf uses at 20 dBm. With 5.0 V sent, m0Db / alphaDbPerV of 0.25, a base
                // need of 4.5 V, no relief, LUT 0 and 0.25 V per dB, it is 20 + 0.75 / 0.25 = 23
                // dBm, stored as 736 before noise.
                const double p = 20.0 + (vpa + pa->m0Db / pa->alphaDbPerV - pa->vreqBase -
                                         pa->vreqPerLut * u + relief) /
                                            pa->vreqPerDb;
                out.head.poutMax[k][u] = Clamped<std::int16_t>(32.0 * (p + Noise(phone, sigma)));
                for (unsigned c = 0; c < 6; ++c) {
                    // Cases 2 to 5 share the delay of case 2. The indices are cast to int to keep
                    // the arithmetic signed, as a step per LUT, sub-band or case may be negative.
                    out.head.pathDelay[k][u][c] =
                        Clamped<std::int8_t>(pa->delayBase + pa->delayPerLut * static_cast<int>(u) +
                                             pa->delayPerSubBand * static_cast<int>(b) +
                                             pa->delayPerCase * static_cast<int>(std::min(c, 2u)));
                }
            }
            for (unsigned e = 0; e < 16; ++e) {
                // An even ramp in integer steps that ends exactly at the supply sent: 48 gives 3,
                // 6, 9 and so on up to 48.
                out.head.vinVpaLut[k][u][e] =
                    static_cast<std::uint8_t>(block.vpaMax[u] * (e + 1) / 16);
            }
            for (unsigned d = 0; d < 3; ++d) {
                for (unsigned n = 0; n < 3; ++n) {
                    // The words hold the block's identity and each table index, so asking again
                    // for the same place gives the same value.
                    out.head.dpdLut[k][u][d][n] = EtV7Hash({band, route, khz, b, k, u, d, n});
                }
            }
            out.txRfGainIndex[k][u] = EtV7GainIndex(block.band, block.compRoute, khz, b, k, u);
        }
        // Forms that send no TR values leave the result at zero; reading at offset 0 would return
        // the PA control words instead.
        if (layout.trValueAt != 0) {
            out.head.trValue[k] = I16At(sent, layout.trValueAt + 2u * k);
        }
    }
    for (unsigned m = 0; m < 3; ++m) {
        for (unsigned e = 0; e < 2; ++e) {
            if (layout.trValueEdgeAt != 0) {
                // Two values for each of three edges, packed: edge 2, value 1 lies 10 bytes after
                // the start.
                out.head.edge[m].trValueEdge[e] =
                    I16At(sent, layout.trValueEdgeAt + 4u * m + 2u * e);
            }
            for (unsigned u = 0; u < kLuts; ++u) {
                for (unsigned d = 0; d < 3; ++d) {
                    for (unsigned n = 0; n < 3; ++n) {
                        // The 100 + m takes the place of k, which keeps the edge words apart from
                        // those of the table above.
                        out.head.edge[m].dpdLutEdge[e][u][d][n] =
                            EtV7Hash({band, route, khz, b, 100 + m, e, u, d, n});
                    }
                }
            }
        }
    }
    return out;
}

// Gives the gain compression of one block. A route in the PA model answers from the model, with
// the same value for each k; without one, the bytes that were sent are echoed, and positions past
// the end of the entry give 0.
QUORCalibrationLibrary::MmrfEtV7AllDataEntry AllDataOf(EtDpdPhone& phone, EtRat rat,
                                                       const EtV7Held& held, unsigned b) {
    QUORCalibrationLibrary::MmrfEtV7AllDataEntry out{};
    MmrfEtV7StartBlock block{};
    std::memcpy(&block, held.block.data(), std::min(held.block.size(), sizeof block));
    const SentLayout layout = LayoutOf(held.command);
    const BiasCandidate* bias = nullptr;
    const RouteTruth* pa = PaRouteOf(phone, rat, block.compRoute, &bias);
    for (unsigned k = 0; k < 8; ++k) {
        for (unsigned u = 0; u < kLuts; ++u) {
            // One byte per value with the LUTs side by side: k = 3 and u = 1 lies 7 bytes after
            // the start.
            const std::size_t at = layout.gainCompensationAt + 2u * k + u;
            out.gainCompensation[k][u] =
                pa != nullptr
                    ? Clamped<std::uint8_t>(pa->gcBase + pa->gcPerLut * static_cast<int>(u) +
                                            pa->gcPerSubBand * static_cast<int>(b))
                : at < held.entries[b].size() ? held.entries[b][at]
                                              : 0;
        }
    }
    return out;
}

}  // namespace

// Lists the ET routes of one RAT, where byIndex says which of two encodings `rat` uses. A RAT that
// cannot be decoded returns false with the entries and count unwritten. Routes beyond `most` are
// left out without a sign of it in the answer.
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
            // The count is limited to the bandwidths an entry can hold, and the loop below runs on
            // this limited count.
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

// Stores what was sent for each block, checks it against the truth, and moves the supply and gain
// compression into the PA model. false means a malformed request that left no trace; a calibration
// that fails still returns true and is told in the confirm. `peer` must hold entrySize bytes for
// each entry, blocks one after another: with block counts 3 and 2, the second block starts at
// entry 3.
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
    // The total is limited before anything is read from `peer`.
    if (entries > kMmrfEtV7StartEntries) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Noted before the outcome is known, so EtV7StartsSeen also lists starts that fail
        // calibration.
        phone.etV7Starts.push_back({local.blockCount, local.last});
        std::vector<QUORCalibrationLibrary::MmrfEtV7StartError> errors;
        // Points at the stored records so that a forced failure can reset them later; this relies
        // on the container keeping its elements in place while further blocks are inserted.
        std::vector<EtV7Held*> started;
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
            EtV7Held& stored = phone.etV7Held[{local.rat, b.band, b.compRoute, b.bwBoundaryKhz}];
            // Replaces the whole record, so nothing of an earlier start under the same key
            // remains. This happens before the checks, which is why a block that fails them can
            // still be read back.
            stored = held;
            started.push_back(&stored);

            QUORCalibrationLibrary::MmrfEtV7StartError error{};
            error.blockIdx = static_cast<std::uint8_t>(k);
            error.band = b.band;
            error.compRoute = b.compRoute;
            error.aggBwKhz = b.bwBoundaryKhz;
            // An unknown bandwidth is listed with its parameters at 0 and skips the rest, so the
            // PA model keeps its earlier supply and gain compression.
            if (BandwidthOf(phone.etV7, *rat, b) == nullptr) {
                errors.push_back(error);
                continue;
            }
            const std::optional<double> margin = MarginOf(phone, *rat, b.compRoute, b);
            if (margin) {
                // Cannot be negative here, because MarginOf gives a value only for a route it
                // found the same way.
                const int r = RouteIndexOf(phone.truth, *rat, b.compRoute);
                for (int u = 0; u < kLuts; ++u) {
                    phone.held[static_cast<std::size_t>(r)].HoldEtVpa(u, b.vpaMax[u] / 10.0);
                    phone.held[static_cast<std::size_t>(r)].vpaMin[u] = b.vpaMin[u] / 10.0;
                }
                // The route's LUTs run at the gain compression the start data names, value k
                // of block n being sub-band 8 n + k (1/16 dB, signed).
                HoldStartGc(&phone.held[static_cast<std::size_t>(r)], held.entries,
                            LayoutOf(command).gainCompensationAt);
                // The supply is already held at this point, so a block that lacks headroom still
                // changes the PA model; it is only not marked calibrated. The shortfall is
                // reported in tenths of a dB: -0.5 dB becomes -5.
                if (*margin < 0.0) {
                    error.parameter[0] = static_cast<std::int16_t>(std::lround(*margin * 10.0));
                    errors.push_back(error);
                } else {
                    stored.calibrated = true;
                }
            }
        }
        // One bad block fails the start as a whole, yet the other blocks keep their calibrated
        // mark; only a forced failure takes it from all.
        const bool passed = errors.empty() && !phone.etV7.knobs.forceFail;
        if (phone.etV7.knobs.forceFail) {
            // A refused start calibrates nothing.
            for (EtV7Held* held : started) {
                held->calibrated = false;
            }
        }
        confirm->ratIdx = *rat == EtRat::kLte ? 0 : 1;
        confirm->isEtCalPass = passed ? 1 : 0;
        PutStatus(passed ? "SUCCESS" : phone.etV7.knobs.failStatus, confirm->statusMsg);
        // Errors beyond the confirm's table are dropped.
        const std::size_t written = std::min<std::size_t>(errors.size(), kMmrfEtV7ErrorEntries);
        std::copy(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(written),
                  confirm->errors);
        // The knob can report a count that differs from the entries written; the clamp keeps it
        // within the 8-bit field.
        const int reported = phone.etV7.knobs.reportedErrNum.value_or(static_cast<int>(written));
        confirm->errNum = static_cast<std::uint8_t>(std::clamp(reported, 0, 255));
    });
    return true;
}

// Reads back held calibrations, in request order, into one of two arrays: allData when isGetAll is
// set, otherwise entries. Bandwidths that were never started give NOT_CALIBRATED, but the others
// are still filled in. false means a malformed request or more entries than `most`.
bool AnswerEtV7Results(int handle, const QUORCalibrationLibrary::MmrfEtV7ResultReq& request,
                       QUORCalibrationLibrary::MmrfEtV7ResultCnf* confirm,
                       QUORCalibrationLibrary::MmrfEtV7ResultEntry* entries,
                       QUORCalibrationLibrary::MmrfEtV7AllDataEntry* allData, std::size_t most) {
    const std::optional<EtRat> rat = RatOfField(request.ratIdx);
    if (!rat || request.bwCount > QUORCalibrationLibrary::kMmrfEtV7ResultBw) {
        return false;
    }
    bool readable = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        confirm->isGetAll = request.isGetAll;
        confirm->ratIdx = request.ratIdx;
        std::string status = "SUCCESS";
        // Runs on across bandwidths and does not move for a missing one, so the entries are packed
        // without gaps.
        std::size_t entry = 0;
        for (unsigned i = 0; i < request.bwCount; ++i) {
            const auto& bw = request.bws[i];
            const auto at =
                phone.etV7Held.find({request.ratIdx, bw.band, bw.compRoute, bw.bwBoundaryKhz});
            if (at == phone.etV7Held.end()) {
                status = "NOT_CALIBRATED";
                continue;
            }
            const EtV7Held& held = at->second;
            std::memcpy(&confirm->blocks[i], held.block.data(),
                        std::min(held.block.size(), sizeof confirm->blocks[i]));
            // Set after the copy, which would otherwise overwrite the flag with the bytes that
            // were sent.
            confirm->blocks[i].etCalDoneFlag = held.calibrated ? 1 : 0;
            for (unsigned b = 0; b < held.entries.size(); ++b, ++entry) {
                // Stops before writing past the caller's array; the callback ends here, so the
                // status fields of the confirm are not set.
                if (entry >= most) {
                    readable = false;
                    return;
                }
                if (request.isGetAll != 0) {
                    allData[entry] = AllDataOf(phone, *rat, held, b);
                } else {
                    entries[entry] = ResultOf(phone, *rat, held, b);
                }
            }
        }
        // Comes after the loop so that the forced failure also replaces NOT_CALIBRATED.
        if (phone.etV7.knobs.resultStatusZero) {
            status = "FAIL";
        }
        confirm->getStatus = status == "SUCCESS" ? 1 : 0;
        PutStatus(status, confirm->statusMsg);
    });
    return readable;
}

// Builds a small log for each block asked for, taking gains, delays and supply from ResultOf and
// the remaining figures from hashes. Band, route and bandwidth are echoed before the lookup, so a
// block that was not calibrated is still named in the confirm, with its log left as it was.
bool AnswerEtV7Log(int handle, const QUORCalibrationLibrary::MmrfEtV7LogReq& request,
                   QUORCalibrationLibrary::MmrfEtV7LogCnf* confirm,
                   QUORCalibrationLibrary::MmrfEtV7LogBuffer* log) {
    const std::optional<EtRat> rat = RatOfField(request.ratIdx);
    if (!rat || request.totalBlkNum > QUORCalibrationLibrary::kMmrfEtV7LogBlocks) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        confirm->ratIdx = request.ratIdx;
        confirm->totalBlkNum = request.totalBlkNum;
        std::string status = phone.etV7.knobs.logFails ? "FAIL" : "SUCCESS";
        for (unsigned r = 0; r < request.totalBlkNum; ++r) {
            const auto& asked = request.blocks[r];
            auto& told = confirm->blocks[r];
            told.band = asked.band;
            told.compRoute = asked.compRoute;
            told.bwBoundaryKhz = asked.bwBoundaryKhz;
            const auto at = phone.etV7Held.find(
                {request.ratIdx, asked.band, asked.compRoute, asked.bwBoundaryKhz});
            // The second test keeps blockIdx inside the held entries, which ResultOf does not
            // check itself.
            if (at == phone.etV7Held.end() || asked.blockIdx >= at->second.entries.size()) {
                status = "NOT_CALIBRATED";
                continue;
            }
            const auto result = ResultOf(phone, *rat, at->second, asked.blockIdx);
            // These counts match what is filled in below: two PA gain records, one delay record
            // and one DPD record.
            told.paGainCount = 2;
            told.delayCount = 1;
            told.dpdLutCount = 1;
            auto& block = log->blocks[r];
            for (int e = 0; e < 2; ++e) {
                auto& pa = block.pa[e];
                // Powers are in 1/32 dB, so 20 and 10 dBm become 640 and 320.
                pa.targetPower = static_cast<std::int16_t>(32 * (e == 0 ? 20 : 10));
                std::memcpy(pa.vpa[0].vpaLut, result.head.vinVpaLut[0][0], 16);
                pa.vpa[0].frequency = asked.bwBoundaryKhz;
                pa.paGain[0].temperature = 25;
                pa.paGain[0].paGainResult = static_cast<std::int16_t>(result.head.paControl[0][1]);
                pa.paGain[0].temperatureGainCompensation = result.temperatureCompensation[0];
                pa.paGain[0].frequency = asked.bwBoundaryKhz;
            }
            auto& delay = block.delay[0];
            delay.groupCount = 1;
            delay.targetPower = static_cast<std::int16_t>(32 * 20);
            delay.groups[0].rowCount = 1;
            // From kHz to tenths of a MHz: 20000 becomes 200.
            delay.groups[0].cbwTenths = static_cast<std::uint16_t>(asked.bwBoundaryKhz / 100);
            auto& row = delay.groups[0].rows[0];
            for (int c = 0; c < 7; ++c) {
                // The log has seven columns and the result six cases, so the last case appears
                // twice.
                row.delayDelta[c] = result.head.pathDelay[0][0][std::min(c, 5)];
                // The words 7 and 8 keep the two hashed columns apart; the remainders limit them
                // to 0 to 99 and 0 to 9999.
                row.aclr[c] = static_cast<std::uint16_t>(
                    EtV7Hash({asked.band, asked.compRoute, 7u, unsigned(c)}) % 100);
                row.mse[c] = EtV7Hash({asked.band, asked.compRoute, 8u, unsigned(c)}) % 10000;
            }
            row.frequency = asked.bwBoundaryKhz;
            auto& dpd = block.dpd[0];
            dpd.targetPower = static_cast<std::int16_t>(32 * 20);
            dpd.lutCount = 1;
            for (unsigned n = 0; n < 48; ++n) {
                const std::uint32_t h =
                    EtV7Hash({asked.band, asked.compRoute, asked.blockIdx, 9u, n});
                // One hash supplies both values: the lowest byte is am, the next one pm read as
                // signed. A hash ending in hexadecimal FE10 gives 16 and -2.
                dpd.luts[0].am[n] = static_cast<std::uint8_t>(h);
                dpd.luts[0].pm[n] = static_cast<std::int8_t>(h >> 8);
            }
            dpd.luts[0].mse = result.head.dpdLut[0][0][0][0] % 10000;
            dpd.luts[0].frequency = asked.bwBoundaryKhz;
        }
        PutStatus(status, confirm->status);
    });
    return true;
}

std::uint32_t EtV7Hash(std::initializer_list<std::uint32_t> words) {
    return DpdV7Hash(words);
}

std::uint8_t EtV7GainIndex(std::uint16_t band, std::uint16_t compRoute, std::uint32_t boundaryKhz,
                           unsigned block, unsigned k, unsigned lut) {
    // The remainder keeps the index within 0 to 31.
    return static_cast<std::uint8_t>(EtV7Hash({band, compRoute, boundaryKhz, block, k, lut, 77u}) %
                                     32);
}

// Held calibrations and noted starts belong to the former truth, so they are dropped with it; the
// knobs, being part of the truth, are replaced as well.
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

// Changes the knobs alone; routes, held calibrations and noted starts stay, so a test can alter
// the behaviour between a start and its readback.
void SetEtV7Knobs(int handle, const EtV7Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV7.knobs = knobs; });
}

// Returns a copy, so later starts do not change what the caller holds. nullopt means that no start
// has stored this key since the truth was last set; a stored record may still be uncalibrated.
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

// The starts in the order they arrived since the truth was last set, without those StartEtV7
// turned away as malformed.
std::vector<EtV7StartSeen> EtV7StartsSeen(int handle) {
    std::vector<EtV7StartSeen> seen;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { seen = phone.etV7Starts; });
    return seen;
}

}  // namespace etdpd
}  // namespace quorsim
