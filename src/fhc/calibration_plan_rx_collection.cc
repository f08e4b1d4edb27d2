// The Rx report collection of generation-6 rounds: the RSSI of every Rx unit of a round, read
// in round order from the confirm's SC and GBG reports (16 frequencies a block), into the
// unit's route report with the configured cable loss of each path added; the reports a type-2
// route shares with the type-1 route of its SX path.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "fhc/calibration_plan.h"
#include "fhc/translator_common.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Turns the Rx part of a confirm into entries of routeReports. CollectRxReport walks a round's
// units, finds or creates the report of each and appends its blocks through CollectDutRxBlock,
// with block and frequency cursors that run on from unit to unit. The loss offsets follow once a
// unit's blocks are in. CopySharedReport fills the type-2 paths still empty from type-1 reports,
// so those must have been collected before it runs. Refused input is logged and raised, and
// reports stored earlier stay in the list.
constexpr const char kPlan[] = "QUORCalibrationLibrary::CCalibrationPlan::";
// The lowest int16_t value, one below -kRssiLimit, so the clamp in WithOffset cannot produce it
// from an ordinary reading.
constexpr int16_t kRssiSaturated = -32768;
constexpr int16_t kRssiLimit = 32767;

std::string Qualified(const char* method) {
    return std::string(kPlan) + method;
}

// A reading the evaluation refuses (saturation, a clipped value) keeps its value, so that it
// is still refused; any other reading takes the offset, without wrapping.
int16_t WithOffset(int16_t rssi, int16_t offset) {
    // Passes -32768, -32767 and 32767 through. Without this, 32767 with an offset of -40 would
    // become 32727 and look like a valid reading.
    if (rssi == kRssiSaturated || rssi == kRssiLimit || rssi == -kRssiLimit) {
        return rssi;
    }
    // The sum is formed as an int, so 32760 + 100 gives 32860 and is then clamped to 32767, where
    // 16-bit arithmetic would wrap to a negative value. An ordinary case is -300 + 40 = -260.
    return static_cast<int16_t>(std::clamp<int32_t>(rssi + offset, -kRssiLimit, kRssiLimit));
}

}  // namespace

// Type, calibration index and unit index must all agree. The result points into routeReports, so
// do not keep it while that list grows; CollectRxReport appends only when nothing was found.
RouteReport* CCalibrationPlan::FindRouteReport(uint32_t type, uint16_t calIndex,
                                               uint16_t unitIndex) {
    return FirstRouteReport(routeReports, [&](const RouteReport& report) {
        return report.type == type && report.calIndex == calIndex && report.unitIndex == unitIndex;
    });
}

// Looks for the type-1 report of one SX path and returns null if there is none. Anchor reports
// have a type of their own and are not considered.
RouteReport* CCalibrationPlan::FindRxT1Report(uint16_t band, uint16_t feIndex, uint16_t sxIndex) {
    for (RouteReport& report : routeReports) {
        if (report.type != CAL_DATA_RX_TYPE1) {
            continue;
        }
        // Must precede the read of sxList[0]. It applies to each type-1 report reached before a
        // match, so an empty list is refused even when the band or FE differs.
        if (report.sxList.empty()) {
            LogError(m_handleId, "%s() RX unitIndex%d, sxIndex is less than 1",
                     Qualified("FindRxT1Report").c_str(), report.unitIndex);
            Raise(3000, Qualified("FindRxT1Report"));
        }
        // The SX index is the low half of a route key's entry.
        if (report.band == band && report.feIndex == feIndex &&
            (report.sxList[0] & 0xFFFFu) == sxIndex) {
            // The first match wins. An entry 0x00030005 masked with 0xFFFF is 5, so it answers a
            // search for SX 5 whatever its upper half holds.
            return &report;
        }
    }
    return nullptr;
}

void CCalibrationPlan::LogReportUse(bool found) {
    Log(m_handleId, found ? "Find existed report = 1, use pFoundReport"
                          : "Find existed report = 0, use pNewReport");
}

// Returns a detached report; it is not part of routeReports until CollectRxReport appends it.
RouteReport CCalibrationPlan::NewRouteReport(const CalUnitRouteKey& key, size_t frequencies) {
    RouteReport report = RouteReportOfKey<RouteReport>(key, frequencies);
    report.sxListIndex = key.sxListIndex;
    return report;
}

// What tells the SC and GBG reports of a confirm apart.
struct CCalibrationPlan::RxReportKind {
    // The bare method name; Qualified puts the class prefix before it for log lines and error
    // details.
    const char* method;
    const char* blockName;  // the cursors' names in a refusal
    const char* frequencyName;
    // Selects the confirm's list of frequency counts per block, so one template can serve both
    // kinds.
    const MmrfFhcV8ConfirmEntry MmrfFhcV8StartConfirm::*entry;
    size_t reports;  // how many the confirm holds
    // Used as a format string with the block cursor and the count, both unsigned; entryLine takes
    // the frequency cursor alone. A changed text must keep these conversions.
    const char* countLine;
    const char* entryLine;
};

namespace {

// The report entry of one frequency: SC as the confirm holds it; GBG with the power mode
// after the GBG path (the confirm holds it before).
void AppendEntry(const MmrfFhcV8RxScRoute& route, RxScReport* report) {
    // Adds one group per frequency. The groups thus stand in reading order, which the loss-offset
    // methods rely on when they pair group i with key i of the unit.
    auto& group = report->rssiGroups.emplace_back();
    for (size_t path = 0; path < 2; ++path) {
        for (size_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            group[path][mode].assign(route.rssi[path][mode],
                                     route.rssi[path][mode] + kFhcV8ScSteps);
        }
    }
}

void AppendEntry(const MmrfFhcV8RxGbgRoute& route, RxGbgReport* report) {
    auto& group = report->rssiGroups.emplace_back();
    for (size_t path = 0; path < 2; ++path) {
        for (size_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            for (size_t gbg = 0; gbg < 2; ++gbg) {
                // The last two indices change places: route.rssi[1][0][1] lands in group[1][1][0].
                // The length is that of the source row, so the destination row must have room for
                // at least as many bytes.
                std::memcpy(group[path][gbg][mode].data(), route.rssi[path][mode][gbg],
                            sizeof route.rssi[path][mode][gbg]);
            }
        }
    }
}

// The unnamed pointer is a tag: its type picks the overload and its value is not read. The index
// is not checked here, so the caller must have compared it with the number of reports.
const MmrfFhcV8RxScRoute& RouteAt(const MmrfFhcV8StartConfirm& confirm, size_t i, RxScReport*) {
    return confirm.rxScRoute[i];
}

const MmrfFhcV8RxGbgRoute& RouteAt(const MmrfFhcV8StartConfirm& confirm, size_t i, RxGbgReport*) {
    return confirm.rxGbgRoute[i];
}

}  // namespace

// Reads one block: the count at blkIdx, then that many records from *freqIdx on. Records of
// successive blocks lie end to end, so the caller passes the same cursor each time. With counts of
// 16 and 4, the first block takes records 0 to 15 and the second 16 to 19.
template <typename Report>
void CCalibrationPlan::CollectDutRxBlock(const RxReportKind& kind, uint32_t blkIdx,
                                         uint32_t* freqIdx, const MmrfFhcV8StartConfirm& confirm,
                                         Report* report) {
    const std::string name = Qualified(kind.method);
    try {
        // Asked once per block, before the block has appended anything to the report.
        m_handle.CheckIfUserTerminate();
        // The cursors follow the round's units: past the confirm's lists nothing was reported.
        if (blkIdx >= kFhcV8UnitSlots) {
            LogError(m_handleId, "%s() %s = %u >= %u, failed.", name.c_str(), kind.blockName,
                     blkIdx, static_cast<unsigned>(kFhcV8UnitSlots));
            Raise(3000, ErrorDetailIndexOutOfRange(kind.blockName));
        }
        // The count is the one the confirm gives, not one derived from the unit. The loss-offset
        // methods later compare the total with the unit's frequencies.
        const uint32_t count = (confirm.*kind.entry).frequencyCount[blkIdx];
        Log(m_handleId, kind.countLine, blkIdx, count);
        for (uint32_t k = 0; k < count; ++k) {
            // Checked for each record because the cursor carries over from earlier blocks: a small
            // count can still run past the end. Records appended before the refusal stay in the
            // report passed in.
            if (*freqIdx >= kind.reports) {
                LogError(m_handleId, "%s() %s = %u >= %u, failed.", name.c_str(),
                         kind.frequencyName, *freqIdx, static_cast<unsigned>(kind.reports));
                Raise(3000, ErrorDetailIndexOutOfRange(kind.frequencyName));
            }
            Log(m_handleId, kind.entryLine, *freqIdx);
            AppendEntry(RouteAt(confirm, *freqIdx, report), report);
            ++*freqIdx;
        }
    } catch (const CQuorErrorStatus& failure) {
        // The status handler comes first so that a status keeps its own detail on the rethrow. The
        // handler after it turns other standard exceptions, such as a failed allocation, into
        // error 3000 with the method name.
        LogError(m_handleId, "%s() %s", name.c_str(), failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_handleId, "%s() failed.", name.c_str());
        Raise(3000, name);
    }
}

// The type of the report argument picks the SC overloads of AppendEntry and RouteAt, while kSc
// supplies the matching counts and limit. The two must describe the same kind, or records would be
// checked against the wrong list.
void CCalibrationPlan::CollectDutRxScCalibrationRpt(uint32_t blkIdx, uint32_t* freqIdx,
                                                    const MmrfFhcV8StartConfirm& confirm,
                                                    RxScReport* report) {
    // Built on the first call and reused. The values are matched to the members of RxReportKind by
    // position, so a reordered struct needs a reordered list here and in kGbg.
    static const RxReportKind kSc{
        "CollectDutRxScCalibrationRpt",
        "rxScCnfBlkIdx",
        "rxScCnfFreqIdx",
        &MmrfFhcV8StartConfirm::rxSc,
        kFhcV8ReportedFrequencies,
        "[DUT][CNF][SC] startFhcResult.rx_sc_2x_entry.freq_num[%u] = %u",
        "[DUT][CNF][SC] get rssi from "
        "startFhcResult.rx_sc_2x_route[rxScCnfFreqIdx:%u].rx_sc_2x_rpt.rssi"};
    CollectDutRxBlock(kSc, blkIdx, freqIdx, confirm, report);
}

void CCalibrationPlan::CollectDutRxGbgCalibrationRpt(uint32_t blkIdx, uint32_t* freqIdx,
                                                     const MmrfFhcV8StartConfirm& confirm,
                                                     RxGbgReport* report) {
    // GBG has its own count list and record limit, which is why its cursors are kept apart from
    // the SC ones.
    static const RxReportKind kGbg{
        "CollectDutRxGbgCalibrationRpt",
        "rxGbgCnfBlkIdx",
        "rxGbgCnfFreqIdx",
        &MmrfFhcV8StartConfirm::rxGbg,
        kFhcV8ReportedGbgFrequencies,
        "[DUT][CNF][GBG] startFhcResult.rx_gbg_2x_entry.freq_num[%u] = %u",
        "[DUT][CNF][GBG] get rssi from "
        "startFhcResult.rx_gbg_2x_route[rxGbgCnfFreqIdx:%u].rx_gbg_2x_rpt.rssi"};
    CollectDutRxBlock(kGbg, blkIdx, freqIdx, confirm, report);
}

// Works out the offset of both antenna paths at f, given in kHz: 3500000 becomes 35000 for the
// loss lookup. An empty entry means that the path has no carkit and its readings stay as they are.
std::array<std::optional<int16_t>, 2> CCalibrationPlan::RxLossOffsets(const CalUnitRouteKey& key,
                                                                      uint32_t f,
                                                                      const char* method) {
    const std::string name = Qualified(method);
    // In 100 kHz, wide enough for every NR FR1 frequency.
    const uint32_t f100 = f / 100u;
    std::array<std::optional<int16_t>, 2> offsets;
    for (size_t a = 0; a < 2; ++a) {
        // Two carkit entries are required even when one path is unused; such a path is marked with
        // kNoRoundCarkit, not left out of the list.
        if (a >= key.carkits.size()) {
            LogError(m_handleId, "%s() antIdx=%d >= carkit count=%d, failed.", name.c_str(),
                     static_cast<int>(a), static_cast<int>(key.carkits.size()));
            Raise(3000, ErrorDetailIndexOutOfRange("antIdx"));
        }
        const uint8_t carkit = key.carkits[a];
        if (carkit == kNoRoundCarkit) {
            Log(m_handleId, "band=%d, rxCarkit=%d, skip", key.band, carkit);
            continue;
        }
        const double loss = GetCableLoss(key.band, 1, carkit, f100);
        // One unit of loss is 32 RSSI steps, cut toward zero: 1.27 gives 40.64 and so 40, and
        // -1.27 gives -40.
        const double scaled = std::trunc(loss * 32.0);
        // Must stand before the cast, because converting a NaN, an infinity or a value outside
        // int16_t is undefined. A loss of 1024 scales to 32768 and is refused.
        if (!std::isfinite(scaled) || std::fabs(scaled) > kRssiLimit) {
            LogError(m_handleId, "%s() band=%d, rxCarkit=%d, lossOffset=%f out of range, failed.",
                     name.c_str(), key.band, carkit, loss);
            Raise(3000, name);
        }
        offsets[a] = static_cast<int16_t>(scaled);
        Log(m_handleId, "band=%d, rxCarkit=%d, freqIn100KHz=%u, lossOffset=%f(%d)", key.band,
            carkit, f100, loss, *offsets[a]);
    }
    return offsets;
}

// Changes the readings in place, so it must run once per collected report; a second run would add
// the loss again.
void CCalibrationPlan::AddScRssiLossOffset(const CBasicArrangementUnit* unit, RxScReport* report) {
    const CBasicCalibrationUnit& cal =
        CalUnitOf(unit, "AddScRssiLossOffset", "%s() pRxArrgmtUnit is NULL, failed.",
                  "%s() pCalUnit is NULL, failed.");
    const std::vector<uint32_t> frequencies = unit->KeyList();
    // Groups and frequencies are paired by index, so the report must hold exactly this unit's
    // groups. Fewer or extra ones would take the loss of another frequency or run past a list.
    if (frequencies.size() != report->rssiGroups.size()) {
        LogError(m_handleId, "%s() freqKhzList.size=%d != rxScRpt.rssiGroups.size()=%d, failed.",
                 Qualified("AddScRssiLossOffset").c_str(), static_cast<int>(frequencies.size()),
                 static_cast<int>(report->rssiGroups.size()));
        Raise(3000, Qualified("AddScRssiLossOffset"));
    }
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const auto offsets = RxLossOffsets(cal.RouteKey(), frequencies[i], "AddScRssiLossOffset");
        for (size_t a = 0; a < 2; ++a) {
            // An empty optional differs from an offset of 0: nothing was looked up for this path.
            if (!offsets[a]) {
                continue;
            }
            for (std::vector<int16_t>& steps : report->rssiGroups[i][a]) {
                for (int16_t& rssi : steps) {
                    rssi = WithOffset(rssi, *offsets[a]);
                }
            }
        }
    }
}

void CCalibrationPlan::AddGbgRssiLossOffset(const CBasicArrangementUnit* unit,
                                            RxGbgReport* report) {
    const CBasicCalibrationUnit& cal =
        CalUnitOf(unit, "AddGbgRssiLossOffset", "%s() pRxArrgmtUnit is NULL, failed.",
                  "%s() pCalUnit is NULL, failed.");
    const std::vector<uint32_t> frequencies = unit->KeyList();
    if (frequencies.size() != report->rssiGroups.size()) {
        LogError(m_handleId, "%s() freqKhzList.size=%d != rxGbgRpt.rssiGroups.size()=%d, failed.",
                 Qualified("AddGbgRssiLossOffset").c_str(), static_cast<int>(frequencies.size()),
                 static_cast<int>(report->rssiGroups.size()));
        Raise(3000, Qualified("AddGbgRssiLossOffset"));
    }
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const auto offsets = RxLossOffsets(cal.RouteKey(), frequencies[i], "AddGbgRssiLossOffset");
        for (size_t a = 0; a < 2; ++a) {
            if (!offsets[a]) {
                continue;
            }
            // One level deeper than SC: GBG path, power mode, then steps. The loss depends on
            // frequency and antenna path alone, so both GBG paths take the same offset.
            for (auto& modes : report->rssiGroups[i][a]) {
                for (auto& steps : modes) {
                    for (int16_t& rssi : steps) {
                        rssi = WithOffset(rssi, *offsets[a]);
                    }
                }
            }
        }
    }
}

// Units are matched to the confirm purely by position, so the round must be passed in the same
// order its request was composed from.
void CCalibrationPlan::CollectRxReport(const ArrangementRound& round,
                                       const MmrfFhcV8StartConfirm& confirm, bool addLossOffset) {
    const std::string name = Qualified("CollectRxReport");
    // The cursors start at 0 for each confirm, and SC and GBG advance separately. If an SC unit
    // with 20 frequencies reads blocks 0 and 1, the next SC unit starts at block 2 and record 20,
    // while a GBG unit between them starts at GBG block 0.
    uint32_t scBlock = 0;
    uint32_t scFrequency = 0;
    uint32_t gbgBlock = 0;
    uint32_t gbgFrequency = 0;
    for (size_t u = 0; u < round.size(); ++u) {
        const CBasicArrangementUnit* unit = round[u];
        const CalUnitRouteKey& key =
            CalUnitOf(unit, "CollectRxReport", "%s() pArrgmtUnit is NULL, failed.",
                      "%s() pCalUnit is NULL, failed.")
                .RouteKey();
        // Tx units have no share in the Rx lists, so skipping them must leave the cursors where
        // they are.
        if (key.type == CAL_DATA_TX) {
            continue;
        }
        Log(m_handleId, "%s() start to collect RX result arrgmtUnitVecIdx = %d", name.c_str(),
            static_cast<int>(u));
        const std::vector<uint32_t> frequencies = unit->KeyList();
        const char* typeName = PlanUnitTypeName(key.type);
        Log(m_handleId,
            "--- Find RX %s Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, sxListIndex:%d, SX: "
            "(%s), FreqNum: %d ---",
            typeName, key.band, key.unitNumber, key.calIndex, key.feUnit, key.sxListIndex,
            JoinToString(key.sxOrRfRouteList, ", ").c_str(), static_cast<int>(frequencies.size()));
        // A type-2 unit can come up several times with one key, for path 0, path 1 and GBG. The
        // first creates the report and the others find it and fill their own part.
        RouteReport* found = FindRouteReport(key.type, key.calIndex, key.unitNumber);
        // The reference below may refer to this local, so it has to live until the last use of
        // that reference; it is moved into the list at the very end.
        RouteReport created;
        RouteReport& used =
            ReportToUse(found, &created, [&] { return NewRouteReport(key, frequencies.size()); });
        const uint32_t blocks = FrequencyBlockCount(frequencies.size());
        // Captures the SC cursors by reference, so they run on across blocks and units. The offset
        // is added after the loop because its size check needs all the unit's frequencies.
        const auto scBlocks = [&](const char* line, RxScReport* target) {
            for (uint32_t b = 0; b < blocks; ++b) {
                Log(m_handleId, line, static_cast<int>(b), scBlock, scFrequency);
                CollectDutRxScCalibrationRpt(scBlock, &scFrequency, confirm, target);
                ++scBlock;
            }
            if (addLossOffset) {
                AddScRssiLossOffset(unit, target);
            }
        };
        if (key.type == CAL_DATA_RX_TYPE1 || key.type == CAL_DATA_RX_TYPE1_ANCHOR) {
            scBlocks(
                "[T1][SC] blkIdx = %d, CollectDutRxScCalibrationRpt(rxScCnfBlkIdx:%u, "
                "rxScCnfFreqIdx:%u) to rxRpt.rxT1Rpt",
                &used.rxRpt.rxT1Rpt);
        } else if (key.type == CAL_DATA_RX_TYPE2 || key.type == CAL_DATA_RX_TYPE2_ANCHOR) {
            const auto* rx = dynamic_cast<const CRxArrangementUnit*>(unit);
            // A unit that is not a CRxArrangementUnit gets RX_T1_SC, which none of the type-2
            // branches accepts, so it ends in the refusal below.
            const uint32_t path = rx != nullptr ? rx->pathType : RX_T1_SC;
            if (path == RX_T2_P0) {
                scBlocks(
                    "[T2][SC][P0] blkIdx = %d, CollectDutRxScCalibrationRpt(rxScCnfBlkIdx:%u, "
                    "rxScCnfFreqIdx:%u) to rxRpt.rxT2Rpt.scPath0Rssi",
                    &used.rxRpt.rxT2Rpt.scPath0Rssi);
            } else if (path == RX_T2_P1) {
                scBlocks(
                    "[T2][SC][P1] blkIdx = %d, CollectDutRxScCalibrationRpt(rxScCnfBlkIdx:%u, "
                    "rxScCnfFreqIdx:%u) to rxRpt.rxT2Rpt.scPath1Rssi",
                    &used.rxRpt.rxT2Rpt.scPath1Rssi);
            } else if (path == RX_T2_GBG) {
                for (uint32_t b = 0; b < blocks; ++b) {
                    Log(m_handleId,
                        "[T2][GBG] blkIdx = %d, CollectDutRxGbgCalibrationRpt(rxGbgCnfBlkIdx:%u, "
                        "rxGbgCnfFreqIdx:%u) to rxRpt.rxT2Rpt.gbgRssi",
                        static_cast<int>(b), gbgBlock, gbgFrequency);
                    CollectDutRxGbgCalibrationRpt(gbgBlock, &gbgFrequency, confirm,
                                                  &used.rxRpt.rxT2Rpt.gbgRssi);
                    ++gbgBlock;
                }
                if (addLossOffset) {
                    AddGbgRssiLossOffset(unit, &used.rxRpt.rxT2Rpt.gbgRssi);
                }
            } else {
                LogError(m_handleId, "%s() RX Type2 path type = %d, failed.", name.c_str(),
                         static_cast<int>(path));
                Raise(3000, name);
            }
        }
        Log(m_handleId,
            "--- %s %s Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, sxListIndex:%d, SX: "
            "(%s), "
            "FreqNum: %d ---",
            found != nullptr ? "Merge" : "Save", typeName, used.band, used.unitIndex, used.calIndex,
            used.feIndex, used.sxListIndex, JoinToString(used.sxList, ", ").c_str(),
            static_cast<int>(used.freqNum));
        if (found == nullptr) {
            // A new report joins the list only after its readings are complete, so a failure
            // midway adds none. A found report is filled in place and keeps what was appended
            // before a failure.
            routeReports.push_back(std::move(created));
        }
    }
}

// Needs the type-1 reports of all rounds it may draw on. Paths already filled are passed over, so
// a repeated call copies nothing more.
void CCalibrationPlan::CopySharedReport() {
    const std::string name = Qualified("CopySharedReport");
    Log(m_handleId, "%s()", name.c_str());
    for (RouteReport& report : routeReports) {
        if (report.type != CAL_DATA_RX_TYPE2) {
            continue;
        }
        // Entry 0 names the SX of path 0 and entry 1 that of path 1, so both must exist before the
        // loop reads them.
        if (report.sxList.size() < 2) {
            LogError(m_handleId,
                     "%s() RX T2 CalUnit[%3d], CalIdx:%3d, sxIndex is less than 2, failed",
                     name.c_str(), report.unitIndex, report.calIndex);
            Raise(3000, name);
        }
        RxScReport* paths[2] = {&report.rxRpt.rxT2Rpt.scPath0Rssi,
                                &report.rxRpt.rxT2Rpt.scPath1Rssi};
        for (int p = 0; p < 2; ++p) {
            // Groups are present when the path was collected from a confirm itself; such readings
            // are not replaced.
            if (!paths[p]->rssiGroups.empty()) {
                continue;
            }
            const auto sx = static_cast<uint16_t>(report.sxList[p] & 0xFFFFu);
            // The loop neither adds nor removes reports, so this pointer and the loop's reference
            // stay valid together.
            const RouteReport* t1 = FindRxT1Report(report.band, report.feIndex, sx);
            if (t1 == nullptr) {
                LogError(
                    m_handleId,
                    "%s() RX T2 CalUnit[%3d], CalIdx:%3d, Path:%d, FeIdx:%d, SxIdx[%d]:%d, copy "
                    "from RX T1 failed",
                    name.c_str(), report.unitIndex, report.calIndex, p, report.feIndex, p, sx);
                Raise(3000, ErrorDetailNullPointer("foundRptPtr"));
            }
            *paths[p] = t1->rxRpt.rxT1Rpt;
            // The path now holds its own copy of the type-1 readings, including any loss offset
            // already added to them, so none is added here.
            Log(m_handleId,
                "Copy report from RX T1 CalUnit[%3d], CalIdx:%3d to RX T2 CalUnit[%3d], "
                "CalIdx:%3d, "
                "Path:%d",
                t1->unitIndex, t1->calIndex, report.unitIndex, report.calIndex, p);
        }
    }
}

}  // namespace QUORCalibrationLibrary
