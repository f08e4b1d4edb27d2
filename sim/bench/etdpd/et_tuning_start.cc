/*
 * Checks one staged ET tuning start as a whole and then writes its supply, delays and candidate or
 * GC codes into the held state of the routes it names. ApplyTuningStart first resolves each
 * descriptor to a route without changing held state, and calls Apply only when nothing failed, all
 * inside one UpdatePhone call. FillGcAnswer builds the de-trough answer separately and trusts the
 * descriptors, so it belongs after a start that was accepted.
 */
#include "bench/etdpd/et_tuning_start.h"

#include <algorithm>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace etdpd {
namespace {

using QUORCalibrationLibrary::EtDelayTuningBwInfo;
using QUORCalibrationLibrary::EtTuningBlockInfo;
using QUORCalibrationLibrary::EtTuningStartCnf;
namespace q = QUORCalibrationLibrary;

// The status the phone is set to report for the stage. Only 1 lets the start go on; a stage
// outside the enumeration gives 0 and is refused.
int KnobStatus(const Knobs& knobs, TuningStage stage) {
    switch (stage) {
        case TuningStage::kEtm:
            return knobs.etmCalStatus;
        case TuningStage::kPaBias:
            return knobs.paCalStatus;
        case TuningStage::kGc:
            return knobs.gcCalStatus;
    }
    return 0;
}

bool CandidateExists(TuningStage stage, std::uint16_t candidate) {
    switch (stage) {
        case TuningStage::kEtm:
            return candidate < kEtmCandidates;
        case TuningStage::kPaBias:
            return candidate < kBiasCandidates;
        case TuningStage::kGc:
            // A GC start carries its codes in gcLut, so there is no candidate number to check.
            return true;
    }
    return false;
}

// The descriptor's blocks lie inside the buffer and carry no more KPI cases than a record holds.
bool BlocksFit(const EtDelayTuningBwInfo& info, const EtTuningBlockInfo* blocks) {
    // Has to come before the loop, which reads the blocks at these slots. An offset of 3 with 2
    // blocks uses slots 3 and 4, so the sum 5 may equal the slot count but not exceed it.
    if (info.blockNum == 0 || info.startOffset + info.blockNum > q::kEtTuningBlockSlots) {
        return false;
    }
    for (int b = 0; b < info.blockNum; ++b) {
        if (blocks[info.startOffset + b].kpiCaseNum > q::kEtTuningKpiCases) {
            return false;
        }
    }
    return true;
}

int RouteOf(const PhoneTruth& truth, std::uint32_t ratSel, const EtDelayTuningBwInfo& info) {
    const int index = RouteIndexOf(truth, RatOfSelect(ratSel), info.compRoute);
    return index >= 0 && truth.routes[static_cast<std::size_t>(index)].band == info.band ? index
                                                                                         : -1;
}

// Writes one descriptor into its route. Needs a routeIndex that is not negative and a candidate
// that exists, both of which ApplyTuningStart has checked.
void Apply(EtDpdPhone& phone, const TuningStart& start, int entry, int routeIndex) {
    const EtDelayTuningBwInfo& info = start.bwInfo[entry];
    // The supply and delays come from the descriptor's first block alone; its further blocks are
    // not read here.
    const q::EtCalDataBlockHead& block = start.blocks[info.startOffset].data;
    const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(routeIndex)];
    HeldRoute& held = phone.held[static_cast<std::size_t>(routeIndex)];
    for (int u = 0; u < kLuts; ++u) {
        // The supply is sent in tenths of a volt: 52 is held as 5.2 V.
        held.HoldEtVpa(u, block.vpaMax[u] / 10.0);
        for (int s = 0; s < kSubBands; ++s) {
            for (int c = 0; c < kRbCases; ++c) {
                held.delay[s][u][c] = block.groupDelay[s][u][c];
            }
            if (start.stage == TuningStage::kGc) {
                held.gc[s][u] = start.gcLut[entry][u];
            }
        }
    }
    if (start.stage == TuningStage::kEtm) {
        held.etm = start.candidate;
    } else if (start.stage == TuningStage::kPaBias) {
        held.HoldCodeWord(truth.bias[start.candidate].codeWord);
        if (entry == 0) {
            phone.paTuningRoute = routeIndex;  // the session its results are stored for
        }
    }
}

}  // namespace

void NoteMissingRoute(const EtDelayTuningBwInfo& info, q::EtCalStatusRecord* record) {
    // Entries beyond the record's room are dropped, and errNum counts only those written. The
    // entry is appended at the current errNum, so the caller has to hand in a record whose count
    // is already set.
    if (record->errNum < q::kMmrfEtFacCalErrorEntries) {
        q::MmrfEtFacCalErrorEntry& error = record->errors[record->errNum++];
        error.band = info.band;
        error.compRoute = info.compRoute;
        error.aggBwKhz = info.aggBwKhz;
    }
}

std::uint8_t ApplyTuningStart(int handle, const TuningStart& start, EtTuningStartCnf* confirm) {
    const char* text = "SUCCESS";
    int status = 1;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        status = KnobStatus(phone.knobs, start.stage);
        // Any knob status other than 1 ends the start before its descriptors are looked at, and is
        // reported unchanged in the confirm.
        if (status != 1) {
            text = "FAIL";
            return;
        }
        std::vector<int> routes;
        for (int d = 0; d < start.bwNum; ++d) {
            const EtDelayTuningBwInfo& info = start.bwInfo[d];
            if (!BlocksFit(info, start.blocks)) {
                text = "INPUT_ERROR";
                return;
            }
            routes.push_back(RouteOf(phone.truth, start.ratSel, info));
            // A missing route does not end the loop, so one answer can list several of them. A
            // descriptor whose blocks do not fit does end it, and its text replaces ROUTE_MISSING.
            if (routes.back() < 0) {
                text = "ROUTE_MISSING";
                NoteMissingRoute(info, &confirm->status);
            }
        }
        if (std::strcmp(text, "SUCCESS") != 0) {
            return;
        }
        if (!CandidateExists(start.stage, start.candidate)) {
            text = "CANDIDATE_ERROR";
            return;
        }
        // The second pass starts only after every descriptor and the candidate have passed, which
        // keeps the start all or nothing.
        for (int d = 0; d < start.bwNum; ++d) {
            Apply(phone, start, d, routes[static_cast<std::size_t>(d)]);
        }
    });
    // A start that failed a check must not report the 1 it began with; a failing knob status is
    // left as it is.
    if (status == 1 && std::strcmp(text, "SUCCESS") != 0) {
        status = 0;
    }
    confirm->calStatus = static_cast<std::uint8_t>(status);
    CopyToField(confirm->status.statusText, sizeof confirm->status.statusText, text);
    return confirm->calStatus;
}

void FillGcAnswer(int handle, const TuningStart& start, q::EtGcTuningCnf* answer) {
    const bool shorter = KnobsOf(handle).gcAnswerShort;
    // The short answer leaves out the last descriptor; the test for zero keeps the count from
    // going negative.
    const int entries = shorter && start.bwNum > 0 ? start.bwNum - 1 : start.bwNum;
    answer->numOfBwInfo = static_cast<std::uint16_t>(entries);
    for (int d = 0; d < entries; ++d) {
        const EtDelayTuningBwInfo& info = start.bwInfo[d];
        answer->bwInfo[d] = info;
        for (int b = 0; b < info.blockNum; ++b) {
            q::EtGcBlockDetrough& block = answer->blocks[info.startOffset + b];
            for (int s = 0; s < q::kEtCalSubBands; ++s) {
                for (int u = 0; u < q::kEtCalLuts; ++u) {
                    // A made-up but repeatable value: block 1, sub-band 2, LUT 1 and code -3 give
                    // 288 + 32 + 8 + 2 - 6 = 324.
                    block.detrough[s][u] = static_cast<std::uint16_t>(288 + 32 * b + 4 * s + 2 * u +
                                                                      2 * start.gcLut[d][u]);
                }
            }
        }
    }
}

}  // namespace etdpd
}  // namespace quorsim
