/*
 * Builds the phone's group-delay tuning report from the PA model's truth instead of from any
 * measurement. It walks the ET store in key order, keeps the segments that the last tuning run
 * covered for the asked RAT, and writes one info per block, sub-band and RB case, each pointing at
 * its run of delay entries. The confirm is filled last, so it changes just when there is something
 * to report.
 */
#include "bench/etdpd/et_v9r2_delay_report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr int kTried = 5;  // d* - 2 to d* + 2

}  // namespace

bool AnswerEtV9r2DelayReport(int handle, std::uint32_t ratSel, std::uint16_t packIdx,
                             q::EtDelayTuningRptCnf* confirm, q::EtV9r2DelayRptBuffer* report) {
    bool answered = false;
    const std::uint16_t ratField = ratSel == 0 ? 16 : 32;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // One pack carries the whole report, so a later pack index leaves the answer false.
        if (packIdx != 0) {
            return;
        }
        std::size_t infos = 0;
        std::size_t entries = 0;
        std::uint32_t firstRecord = 0;  // the segment's first block among all reported
        for (const auto& [key, segment] : phone.etStore) {
            const bool ranLast = std::find(phone.etLastRun.begin(), phone.etLastRun.end(), key) !=
                                 phone.etLastRun.end();
            // A skipped segment does not advance firstRecord, so the sub-band numbers stay dense
            // over the segments reported.
            if (std::get<0>(key) != ratField || !ranLast) {
                continue;
            }
            const int index = RouteIndexOf(phone.truth, RatOfField(ratField), std::get<2>(key));
            if (index < 0) {
                continue;
            }
            const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(index)];
            for (std::uint32_t b = 0; b < segment.blkNum; ++b) {
                for (int s = 0; s < kSubBands; ++s) {
                    for (int c = 0; c < kRbCases; ++c) {
                        // Room for the info and its full set of entries is checked before either
                        // is written. When it is lacking, the whole report is refused: answered
                        // stays false and the confirm is untouched, though the buffer may already
                        // hold earlier infos.
                        if (infos >= q::kEtV9r2DelayRptInfos ||
                            entries + kLuts * kTried > q::kEtV9r2DelayRptEntries) {
                            return;
                        }
                        q::EtV9r2DelayRptInfo& info = report->info[infos++];
                        info.band = std::get<1>(key);
                        info.cid = std::get<2>(key);
                        info.aggBwKhz = std::get<3>(key);
                        // With a first reported segment of 2 blocks, sub-band 1 of the second
                        // segment's first block gets 8 * (2 + 0) + 1 = 17.
                        info.subbandIdx = static_cast<std::uint16_t>(8 * (firstRecord + b) + s);
                        info.rbCase = static_cast<std::uint16_t>(c);
                        info.tblStart = static_cast<std::uint16_t>(entries);
                        for (int p = 0; p < kLuts; ++p) {
                            info.tblOffset[p][0] = kTried;
                            const int best = truth.delayBase + truth.delayPerLut * p +
                                             truth.delayPerSubBand * s + truth.delayPerCase * c;
                            // The linear ACLR peaks at the optimum: k = 0 gives 10000, k = 1 or -1
                            // gives 7943 (39 dB) and k = 2 or -2 gives 3981 (36 dB), which all fit
                            // 16 bits.
                            for (int k = -2; k <= 2; ++k) {
                                const double aclrDb = 40.0 - k * k;
                                report->entries[entries++] = {
                                    static_cast<std::int16_t>(best + k),
                                    static_cast<std::uint16_t>(
                                        std::lround(std::pow(10.0, aclrDb / 10.0)))};
                            }
                        }
                    }
                }
            }
            firstRecord += segment.blkNum;
        }
        if (infos == 0) {
            return;
        }
        answered = true;
        confirm->totalNumOfPack = 1;
        confirm->packIdx = 0;
        confirm->infoNum = static_cast<std::uint16_t>(infos);
        confirm->rptNum = static_cast<std::uint16_t>(entries);
    });
    return answered;
}

}  // namespace etdpd
}  // namespace quorsim
