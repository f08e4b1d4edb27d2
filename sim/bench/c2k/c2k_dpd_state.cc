/*
 * Answers the three DPD factory commands of a simulated phone from one store per handle.
 * Set-partial keeps a PA control block for each mode and band class and clears its calibrated
 * mark, start sets the mark when the held block lists the requested channel, and get-all computes
 * results for marked pairs from the phone's true PA compression. A pair therefore goes through the
 * commands in that order, and a new set-partial calls for a new start. Faults given by a test
 * change just the status or band count in the confirm, while the stored state stays that of a run
 * without them.
 */
#include "bench/c2k/c2k_dpd_state.h"

#include <algorithm>
#include <cmath>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/result_codes.h"

namespace quorsim {

using QUORCalibrationLibrary::C2kDpdPaControlBlock;
using QUORCalibrationLibrary::kC2kDpdBandEntries;
using QUORCalibrationLibrary::kC2kDpdGainNumbers;
using QUORCalibrationLibrary::kC2kDpdGainPoints;
using QUORCalibrationLibrary::kC2kDpdStatusFailure;
using QUORCalibrationLibrary::kC2kDpdStatusInvalid;
using QUORCalibrationLibrary::kC2kDpdStatusSuccess;
using QUORCalibrationLibrary::kC2kDpdSubbands;

PerHandleStore<C2kDpdState>& C2kDpdStates() {
    static PerHandleStore<C2kDpdState> states;
    return states;
}

namespace {

bool HasTxChain(int handle, int bandClass) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    return truth.tx.count({SimRat::kC2k, bandClass}) != 0;
}

// A fault of zero or more replaces the command's own status. A negative one means no fault, which
// leaves 0 free to be injected as a status.
template <typename Field>
Field Answered(int own, int fault) {
    return static_cast<Field>(fault >= 0 ? fault : own);
}

// The sum is made in signed arithmetic so that a negative offset works, then cut to 8 bits: count
// 0 with offset -1 is reported as 255.
uint8_t CountOf(unsigned int count, int offset) {
    return static_cast<uint8_t>(static_cast<int>(count) + offset);
}

}  // namespace

namespace c2k_dpd {

void SetFaults(int handle, const Faults& faults) {
    C2kDpdStates().Update(handle, [&faults](C2kDpdState& state) { state.faults = faults; });
}

std::optional<C2kDpdPaControlBlock> HeldBlock(int handle, int bandClass, int mode) {
    const C2kDpdState state = C2kDpdStates().Get(handle);
    const auto found = state.held.find({mode, bandClass});
    if (found == state.held.end()) {
        return std::nullopt;
    }
    return found->second;
}

// A band class without a Tx chain reports 0 dB. The shared pointer is held in a local so that the
// truth outlives the iterator into it.
double CompressionDb(int handle, int bandClass, double driveDbm) {
    const std::shared_ptr<const PhoneTruth> truth = Bench::Instance().Rf().SharedTruth(handle);
    const auto chain = truth->tx.find({SimRat::kC2k, bandClass});
    return chain == truth->tx.end() ? 0.0 : ChainCompressionDb(chain->second, driveDbm);
}

bool CalibrationFlag(int handle) {
    return C2kSessionState().Get(handle).dpdCalibrationFlag;
}

}  // namespace c2k_dpd

int C2kDpdSetPartial(int handle, const QUORCalibrationLibrary::C2kDpdSetPartialRequest& request,
                     QUORCalibrationLibrary::C2kDpdSetPartialConfirm* confirm) {
    // Checked before the state or the confirm is touched; the limit on bandCount also bounds the
    // indexes into the request's arrays below.
    if (request.bandCount > kC2kDpdBandEntries || request.mode > 1) {
        return kQuorInvalidArgument;
    }
    C2kDpdStates().Update(handle, [&](C2kDpdState& state) {
        int status = kC2kDpdStatusSuccess;
        for (unsigned int k = 0; k < request.bandCount; ++k) {
            const int bandClass = request.bandClass[k];
            // A band class without a Tx chain is skipped and the loop goes on, so the other blocks
            // of the request are stored even though the status ends as invalid.
            if (!HasTxChain(handle, bandClass)) {
                status = kC2kDpdStatusInvalid;
                continue;
            }
            state.held[{request.mode, bandClass}] = request.block[k];
            // Results of an earlier start belong to the replaced block, so get-all must refuse
            // this pair until start has run again.
            state.calibrated.erase({request.mode, bandClass});
        }
        confirm->bandCount = CountOf(request.bandCount, state.faults.countOffset);
        confirm->status = Answered<uint8_t>(status, state.faults.setPartialStatus);
    });
    // A refused band class shows in the confirm's status; the return value tells only that the
    // request was well formed.
    return kQuorOk;
}

int C2kDpdStart(int handle, const QUORCalibrationLibrary::C2kDpdStartRequest& request,
                QUORCalibrationLibrary::C2kDpdStartConfirm* confirm) {
    if (request.bandCount > kC2kDpdBandEntries || request.mode > 1) {
        return kQuorInvalidArgument;
    }
    C2kDpdStates().Update(handle, [&](C2kDpdState& state) {
        int status = kC2kDpdStatusSuccess;
        // The status in the loop condition ends the run at the first failing band, which the
        // confirm then names. Bands before it keep their calibrated mark, those after it are not
        // looked at.
        for (unsigned int k = 0; k < request.bandCount && status == kC2kDpdStatusSuccess; ++k) {
            const int bandClass = request.bandClass[k];
            const uint16_t channel = request.band[k].channel;
            const auto held = state.held.find({request.mode, bandClass});
            // The end test must come first, as the channel search reads the held block. The
            // channel has to be valid for the band class and also be one of the block's sub-band
            // channels.
            if (held == state.held.end() || !C2kUplinkMHz(bandClass, channel).has_value() ||
                std::find(std::begin(held->second.subbandChannel),
                          std::end(held->second.subbandChannel),
                          channel) == std::end(held->second.subbandChannel)) {
                status = kC2kDpdStatusFailure;
                confirm->currentBand = static_cast<uint8_t>(bandClass);
                confirm->currentChannel = channel;
                continue;
            }
            state.calibrated.insert({request.mode, bandClass});
        }
        confirm->status = Answered<uint8_t>(status, state.faults.startStatus);
    });
    return kQuorOk;
}

int C2kDpdGetAll(int handle, const QUORCalibrationLibrary::C2kDpdGetAllRequest& request,
                 QUORCalibrationLibrary::C2kDpdGetAllConfirm* confirm) {
    if (request.bandCount > kC2kDpdBandEntries || request.mode > 1) {
        return kQuorInvalidArgument;
    }
    const C2kDpdState state = C2kDpdStates().Get(handle);
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    int status = kC2kDpdStatusSuccess;
    for (unsigned int k = 0; k < request.bandCount; ++k) {
        const int bandClass = request.bandClass[k];
        if (state.calibrated.count({request.mode, bandClass}) == 0) {
            status = kC2kDpdStatusInvalid;
            continue;
        }
        const auto chain = truth.tx.find({SimRat::kC2k, bandClass});
        const double saturation = chain->second.saturationDbm;
        const double amPm =
            bandClass < kC2kTxBandClasses ? truth.c2kTx.amPmDegPerDb[bandClass] : 0.0;
        const auto c = [&](double x) { return ChainCompressionDb(chain->second, x); };
        QUORCalibrationLibrary::C2kDpdResultBlock& result = confirm->result[k];
        // Start marks only pairs that have a held block, so at() finds one here.
        result.block = state.held.at({request.mode, bandClass});
        // Both prf and paGain count in 1/32 dB. A prf of 736 is 23 dBm, and 0.5 dB of compression
        // there takes 16 off paGain.
        for (auto& section : result.block.section) {
            section.paGain =
                static_cast<int16_t>(section.paGain - std::lround(32.0 * c(section.prf / 32.0)));
        }
        for (unsigned int s = 0; s < kC2kDpdSubbands; ++s) {
            for (unsigned int n = 0; n < kC2kDpdGainNumbers; ++n) {
                for (unsigned int i = 0; i < kC2kDpdGainPoints; ++i) {
                    // The drive starts 12 dB under saturation and rises by 1 dB per point, 0.5 dB
                    // per gain number and 0.1 dB per sub-band. With saturation at 20 dBm, s = 1, n
                    // = 2 and i = 3 give 12.1 dBm.
                    const double compression = c(saturation - 12.0 + i + 0.5 * n + 0.1 * s);
                    // Linear voltage gain with 128 as unity: 1 dB of compression gives 114.
                    result.amGain[s][n][i] = static_cast<uint8_t>(
                        std::lround(128.0 * std::pow(10.0, -compression / 20.0)));
                    // Clamped before narrowing, since a large phase shift would otherwise change
                    // sign: 50 degrees per dB at 3 dB is 150 and is stored as 127.
                    result.pmGain[s][n][i] = static_cast<int8_t>(
                        std::clamp<long>(std::lround(amPm * compression), -128, 127));
                }
            }
        }
    }
    confirm->bandCount = CountOf(request.bandCount, state.faults.countOffset);
    confirm->status = Answered<uint8_t>(status, state.faults.getAllStatus);
    return kQuorOk;
}

}  // namespace quorsim
