/*
 * Plays the phone's side of the FR2 DPD calibration on the handle's EtDpdPhone, each call working
 * inside UpdatePhone so that the phone is drawn before use. A start needs a completed pattern
 * download and at least one initial record, and derives a calibrated record from each initial one.
 * Records are keyed by bandwidth, head, antenna and sub-band; a read prefers calibrated data, then
 * initial values, then zeros. Data written back enter the same calibrated map, so a read serves
 * them just like the results of a start.
 */
#include "bench/etdpd/fr2_dpd.h"

#include <algorithm>
#include <tuple>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace etdpd {
namespace {

using namespace QUORCalibrationLibrary;

using SubBandKey = std::tuple<int, int, int, int>;  // (bandwidth, head, antenna, sub-band)

// The counts are exclusive bounds: with 2 heads, heads 0 and 1 pass and head 2 does not.
bool Within(const Fr2DpdTruth& truth, int bandwidth, int head, int antenna, int subBand) {
    return bandwidth < truth.bandwidths && head < truth.heads && antenna < truth.antennas &&
           subBand < truth.maxSubBands;
}

// Status 1 is success in these confirms, the reverse of the self-calibration's start confirm,
// where 0 is success.
void Answer(Fr2DpdShortCnf* confirm, bool ok, const char* message) {
    confirm->status = ok ? 1 : 0;
    CopyToField(confirm->message, sizeof confirm->message, message);
}

// The sub-band's record after the phone calibrated it from its initial values.
Fr2DpdReadRecord Calibrated(const Fr2DpdTruth& truth, const Fr2DpdInitRecord& init) {
    Fr2DpdReadRecord out{};
    out.head = init.head;
    // Set after the head is copied, as the copy brings along the flag of the initial record.
    out.head.calDone = 1;
    const int s = init.head.subBand;
    for (std::size_t p = 0; p < kFr2DpdPaths; ++p) {
        for (std::size_t g = 0; g < kFr2DpdGains; ++g) {
            // Blocks lie path by path with a stride of 3 gains, so path 1, gain 2 is block 5.
            // ReadFr2Dpd places initial values by the same formula, and the two must agree.
            Fr2DpdReadBlock& block = out.blocks[3 * p + g];
            for (std::size_t r = 0; r < kFr2DpdRbs; ++r) {
                // The sub-band adds its remainder by 8: sub-band 10 with an initial value of 100
                // and a delta of 5 gives 107.
                block.param[r] = static_cast<std::int16_t>(init.param[p][g][r] +
                                                           truth.paramDelta[p][g][r] + s % 8);
                block.norm[r] =
                    static_cast<std::int16_t>(init.normAdj[p][g][r] + truth.normBase[p][g]);
            }
            // Taps are derived from the params and norms just filled, so this loop has to follow
            // the one over the RBs. The index into them wraps when there are more taps than RBs.
            for (std::size_t t = 0; t < kFr2DpdTaps; ++t) {
                Fr2DpdTap& tap = block.taps[t];
                // The unsigned 16-bit cast keeps a negative param from being sign-extended: -1
                // adds 65535. With a salt of 7, tap 2 and a param of 50 give 2057.
                tap.p = truth.lutSalt + 1000u * static_cast<std::uint32_t>(t) +
                        static_cast<std::uint16_t>(block.param[t % kFr2DpdRbs]);
                tap.i = tap.p ^ 0x00FF00FFu;
                tap.q = tap.p + static_cast<std::uint16_t>(block.norm[t % kFr2DpdRbs]);
            }
        }
    }
    return out;
}

}  // namespace

Fr2DpdCapability Fr2DpdCapabilityOf(int handle) {
    Fr2DpdCapability capability{};
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Fr2DpdTruth& t = phone.fr2Dpd;
        capability.maxSubBands = t.maxSubBands;
        capability.heads = t.heads;
        capability.antennas = t.antennas;
        capability.bandwidths = t.bandwidths;
        // These four are the fixed dimensions of the record arrays, while the counts above come
        // from the handle's truth.
        capability.paths = kFr2DpdPaths;
        capability.gains = kFr2DpdGains;
        capability.rbs = kFr2DpdRbs;
        capability.taps = kFr2DpdTaps;
    });
    return capability;
}

void StoreFr2DpdInitialValues(int handle, const Fr2DpdSetHeader& header,
                              const Fr2DpdSetBuffer& records, Fr2DpdShortCnf* confirm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (header.type > 1) {
            Answer(confirm, false, "TYPE_ERROR");
            return;
        }
        // Type 0 carries initial values and type 1 complete data written back; the type decides
        // which member of the buffer is read and which count limit holds.
        const bool all = header.type == 1;
        if (header.count == 0 || header.count > (all ? kFr2DpdAllRecords : kFr2DpdInitRecords)) {
            Answer(confirm, false, "COUNT_ERROR");
            return;
        }
        const auto headOf = [&](std::size_t k) -> const Fr2DpdRecordHead& {
            return all ? records.all[k].data.head : records.init[k].head;
        };
        // All indices are checked before anything is stored, so a bad third record keeps the first
        // two out as well.
        for (std::size_t k = 0; k < header.count; ++k) {
            const Fr2DpdRecordHead& h = headOf(k);
            if (!Within(phone.fr2Dpd, h.bandwidth, h.head, h.antenna, h.subBand)) {
                Answer(confirm, false, "INDEX_ERROR");
                return;
            }
        }
        for (std::size_t k = 0; k < header.count; ++k) {
            const Fr2DpdRecordHead& h = headOf(k);
            const SubBandKey key{h.bandwidth, h.head, h.antenna, h.subBand};
            if (all) {
                // Data written back are held as they come: the phone's own result from now on.
                phone.fr2DpdCal[key] = records.all[k].data;
                // Held whole besides, because the calibrated map takes only the data part and
                // Fr2DpdWrittenNormAdj needs the Norm adj.
                phone.fr2DpdAll[key] = records.all[k];
            } else {
                // A key sent twice in one request ends up with its last record.
                phone.fr2DpdInit[key] = records.init[k];
                phone.fr2DpdCal.erase(key);  // new initial values: calibrate again
            }
        }
        Answer(confirm, true, "OK");
    });
}

void TakeFr2DpdPatternChunk(int handle, const Fr2DpdPatternReq& request, const std::uint8_t* chunk,
                            Fr2DpdShortCnf* confirm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const std::uint32_t total = phone.fr2Dpd.patternBytes;
        // Rounded up: a pattern of two and a half chunks counts as 3, and the last chunk must then
        // carry exactly the remaining half.
        const std::uint32_t chunks =
            (total + kFr2DpdPatternChunkBytes - 1) / kFr2DpdPatternChunkBytes;
        const std::uint32_t expectedBytes =
            std::min<std::uint32_t>(kFr2DpdPatternChunkBytes, total - phone.fr2PatternReceived);
        // Chunks have to come in order and at their exact size. A mismatch drops the progress
        // made, so the sender begins again at chunk 0.
        if (request.totalBytes != total || request.chunkCount != chunks ||
            request.chunkIndex != phone.fr2PatternNext || request.chunkBytes != expectedBytes) {
            phone.fr2PatternNext = 0;
            phone.fr2PatternReceived = 0;
            phone.fr2PatternCrc = 0;
            Answer(confirm, false, "PATTERN_ERROR");
            return;
        }
        // An accepted first chunk gives up the pattern held before, so StartFr2Dpd refuses until
        // the new download completes.
        if (request.chunkIndex == 0) {
            phone.fr2PatternHeld = false;
        }
        phone.fr2PatternCrc = Crc32Continue(phone.fr2PatternCrc, chunk, request.chunkBytes);
        phone.fr2PatternReceived += request.chunkBytes;
        ++phone.fr2PatternNext;
        if (phone.fr2PatternReceived < total) {
            Answer(confirm, true, "OK");
            return;
        }
        // A truth CRC of 0 accepts whatever bytes arrived; otherwise the running CRC over all
        // chunks has to equal it.
        const bool matches =
            phone.fr2Dpd.patternCrc == 0 || phone.fr2PatternCrc == phone.fr2Dpd.patternCrc;
        phone.fr2PatternHeld = matches;
        // Cleared after a match and a CRC error alike, so the next download begins at chunk 0 with
        // a new CRC.
        phone.fr2PatternNext = 0;
        phone.fr2PatternReceived = 0;
        phone.fr2PatternCrc = 0;
        Answer(confirm, matches, matches ? "OK" : "CRC_ERROR");
    });
}

void StartFr2Dpd(int handle, Fr2DpdStartCnf* confirm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // The conditions are tried in order and only the first unmet one is reported: 1 for no
        // pattern held, 2 for no initial values, 3 for a failure asked by the knob.
        std::uint8_t why = 0;
        if (!phone.fr2PatternHeld) {
            why = 1;
        } else if (phone.fr2DpdInit.empty()) {
            why = 2;
        } else if (phone.knobs.fr2DpdCalFails) {
            why = 3;
        }
        if (why != 0) {
            confirm->calStatus = 0;
            confirm->steps[0].process = why;
            return;
        }
        // Every initial record held is calibrated, not just those of the last request. The result
        // replaces data written back under the same key; keys without initial values keep what
        // they have.
        for (const auto& [key, init] : phone.fr2DpdInit) {
            phone.fr2DpdCal[key] = Calibrated(phone.fr2Dpd, init);
        }
        confirm->calStatus = 1;
    });
}

// Looks only at data written back: results of StartFr2Dpd do not count, and a sub-band never
// written back gives nullopt.
std::optional<Fr2DpdNormAdj> Fr2DpdWrittenNormAdj(int handle, int bandwidth, int head, int antenna,
                                                  int subBand) {
    std::optional<Fr2DpdNormAdj> found;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto all = phone.fr2DpdAll.find(SubBandKey{bandwidth, head, antenna, subBand});
        if (all == phone.fr2DpdAll.end()) {
            return;
        }
        Fr2DpdNormAdj values{};
        for (std::size_t p = 0; p < kFr2DpdPaths; ++p) {
            for (std::size_t g = 0; g < kFr2DpdGains; ++g) {
                for (std::size_t r = 0; r < kFr2DpdRbs; ++r) {
                    values[p][g][r] = all->second.normAdj[p][g][r];
                }
            }
        }
        found = values;
    });
    return found;
}

void ReadFr2Dpd(int handle, const Fr2DpdReadReq& request, Fr2DpdShortCnf* confirm,
                Fr2DpdReadBuffer* data) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (phone.knobs.fr2DpdReadFails) {
            Answer(confirm, false, "FAIL");
            return;
        }
        if (request.count == 0 || request.count > kFr2DpdReadEntries) {
            Answer(confirm, false, "COUNT_ERROR");
            return;
        }
        // One bad entry refuses the whole read before any record reaches the buffer.
        for (std::size_t k = 0; k < request.count; ++k) {
            const Fr2DpdReadEntry& e = request.entries[k];
            if (!Within(phone.fr2Dpd, e.bandwidth, e.head, e.antenna, e.subBand)) {
                Answer(confirm, false, "INDEX_ERROR");
                return;
            }
        }
        for (std::size_t k = 0; k < request.count; ++k) {
            const Fr2DpdReadEntry& e = request.entries[k];
            const SubBandKey key{e.bandwidth, e.head, e.antenna, e.subBand};
            Fr2DpdReadRecord& out = data->records[k];
            if (const auto cal = phone.fr2DpdCal.find(key); cal != phone.fr2DpdCal.end()) {
                out = cal->second;
                continue;
            }
            // Zeroed first because the cases below fill only a part: initial values bring the head
            // and the params, and leave norms and taps at 0.
            out = Fr2DpdReadRecord{};
            if (const auto init = phone.fr2DpdInit.find(key); init != phone.fr2DpdInit.end()) {
                out.head = init->second.head;
                for (std::size_t p = 0; p < kFr2DpdPaths; ++p) {
                    for (std::size_t g = 0; g < kFr2DpdGains; ++g) {
                        std::copy(std::begin(init->second.param[p][g]),
                                  std::end(init->second.param[p][g]), out.blocks[3 * p + g].param);
                    }
                }
            } else {
                // Nothing is held for this sub-band, so the answer names it and leaves calDone and
                // the data at zero.
                out.head.head = e.head;
                out.head.bandwidth = e.bandwidth;
                out.head.antenna = e.antenna;
                out.head.subBand = e.subBand;
            }
        }
        Answer(confirm, true, "OK");
    });
}

}  // namespace etdpd
}  // namespace quorsim
