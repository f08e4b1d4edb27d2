// The group-delay search of the eighth-generation ET smart characterisation: the phone sweeps
// the ET path delay itself; the item reads its delay tables back into the INI file of initial
// values (and, after the initial search, into the band table) and turns its delay tuning
// report into report lines.

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v8;

namespace {

constexpr unsigned int kDelayReportTimeoutMs = 10000;
constexpr size_t kDelayBlockKind = 2;
constexpr size_t kDelayTableAt = 44;
constexpr size_t kTableSubBands = 8;
constexpr size_t kTableCases = 24;
constexpr size_t kTableBytes = kTableSubBands * kLuts * kTableCases * 2;
constexpr size_t kMostStoredBlocks = 4;

int16_t TableDelay(const std::vector<uint8_t>& block, size_t subBand, size_t lut, size_t rbCase) {
    int16_t value = 0;
    std::memcpy(&value,
                block.data() + kDelayTableAt + 2 * ((subBand * kLuts + lut) * kTableCases + rbCase),
                sizeof value);
    return value;
}

// The eighth generation reports three LUTs: its six counts ([LUT][RB location]) fill the
// record's count and reserved bytes from byte 14 on.
constexpr size_t kCountsAt = 14;
static_assert(offsetof(EtDelayTuningRptInfo, tblOffset) == kCountsAt &&
                  sizeof(EtDelayTuningRptInfo) == kCountsAt + kLuts * 2,
              "the three LUTs' counts end the 20-byte info");

uint32_t ReportCount(const EtDelayTuningRptInfo& info, size_t lut, size_t location) {
    uint8_t counts[kLuts * 2];
    std::memcpy(counts, reinterpret_cast<const uint8_t*>(&info) + kCountsAt, sizeof counts);
    return counts[lut * 2 + location];
}

uint32_t BlockVersion(const std::vector<uint8_t>& block) {
    uint32_t version = 0;
    std::memcpy(&version, block.data(), sizeof version);
    return version;
}

}  // namespace

bool CMmrfEtSmartCharV8::GroupDelaySearch(uint32_t bandIndex, uint32_t initial) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    EtBandEntry& band = m_bandTable[bandIndex];
    Log(id, "CMmrfEtSmartCharV8::GroupDelaySearch() band: %d, initFlag: %d", band.band,
        static_cast<int>(initial));
    StartEtTuning(initial != 0 ? kStageInitialDelay : kStageFinalDelay, bandIndex, 0, 1);

    std::vector<MmrfEtV8BwInfo> segments;
    size_t blocksWanted = 0;
    for (const EtRouteEntry& route : band.routes) {
        for (const BWInfo& bw : route.bws) {
            segments.push_back(
                MmrfEtV8BwInfo{band.band, route.compRoute, bw.blkNum, 0, bw.aggBwKhz});
            blocksWanted += bw.blkNum;
        }
    }
    ClearEtResults();
    ReadEtResults(segments);
    const auto& blocks = m_run.etData[kDelayBlockKind];
    // A short answer is refused rather than read past; every block must hold its table.
    if (blocks.size() < blocksWanted) {
        FailLogged(3000,
                   Format("group delay blocks(%d) < expected(%d)", static_cast<int>(blocks.size()),
                          static_cast<int>(blocksWanted)),
                   "QUOR_MMRf_GetEt_V8_r");
    }
    for (const auto& block : blocks) {
        if (block.size() < kDelayTableAt + kTableBytes) {
            FailLogged(3000, "group delay block is too short", "QUOR_MMRf_GetEt_V8_r");
        }
    }

    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr) {
        Fail(2002, "No INI file of initial values to write the group delays into");
    }
    size_t p = 0;
    for (EtRouteEntry& route : band.routes) {
        for (BWInfo& bw : route.bws) {
            if (initial != 0) {
                auto& own = bw.data[kDelayBlockKind];
                for (size_t g = 0; g < bw.blkNum && g < kMostStoredBlocks && g < own.size(); ++g) {
                    if (own[g].size() < kDelayTableAt + kTableBytes) {
                        continue;
                    }
                    std::memcpy(own[g].data(), blocks[p + g].data(), 4);
                    std::memcpy(own[g].data() + kDelayTableAt, blocks[p + g].data() + kDelayTableAt,
                                kTableBytes);
                }
            }
            const std::string section = Format("%s %s%d CID%d BW%d ET", m_ratName, m_bandPrefix,
                                               band.band, route.compRoute, bw.feBw);
            for (size_t l = 0; l < kLuts; ++l) {
                for (size_t c = 0; c < kTableCases; ++c) {
                    std::string text;
                    for (size_t g = 0; g < bw.blkNum; ++g) {
                        for (size_t v = 0; v < kTableSubBands; ++v) {
                            text += (text.empty() ? "" : ",") +
                                    std::to_string(TableDelay(blocks[p + g], v, l, c));
                        }
                    }
                    const std::string key = Format("LUT%d_Groupdelay_case%02d", static_cast<int>(l),
                                                   static_cast<int>(c));
                    if (ini->WriteString(section.c_str(), key.c_str(), text.c_str()) !=
                        E_INI_FILE_OK) {
                        Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), key.c_str(),
                                                                  text.c_str()));
                    }
                    Log(id, "[%s] %s = %s", section.c_str(), key.c_str(), text.c_str());
                }
            }
            if (bw.blkNum > 0) {
                const auto version = static_cast<int>(BlockVersion(blocks[p]));
                if (ini->WriteInteger(section.c_str(), "Version", version) != E_INI_FILE_OK) {
                    Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), "Version",
                                                              std::to_string(version).c_str()));
                }
            }
            p += bw.blkNum;
        }
    }
    if (ini->SaveFile() != E_INI_FILE_OK) {
        Fail(2002, "The INI file of initial values was not saved");
    }

    const std::string reportSection = Format(
        initial != 0 ? "[%s ET Initial Group Delay Search]" : "[%s ET Final Group Delay Search]",
        m_ratName);
    auto report = std::make_unique<EtDelayTuningRptBuffer>();
    EtDelayTuningRptReq request{};
    request.ratSel = m_ratCode == 32 ? 1 : 0;
    uint16_t pack = 0;
    for (;;) {
        std::memset(report.get(), 0, sizeof *report);
        request.packIdx = pack;
        EtDelayTuningRptCnf confirm{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtDelayTuningRpt_V8_r(
            static_cast<int>(id), kDelayReportTimeoutMs, &request, &confirm, report.get());
        if (result != 0) {
            FailLogged(4001,
                       Format("QUOR_MMRf_GetEtDelayTuningRpt_V8_r(%d) %s", static_cast<int>(result),
                              TargetErrorText(result)),
                       "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
        }
        Log(id, "Report total_num_of_pack=%d, pack_idx=%d, info_num=%d, rpt_num=%d",
            confirm.totalNumOfPack, confirm.packIdx, confirm.infoNum, confirm.rptNum);
        if (confirm.infoNum > kEtDelayTuningRptInfos) {
            FailLogged(4005,
                       Format("rptCnfParam.info_num(%d) exceeds max size(%d)", confirm.infoNum,
                              kEtDelayTuningRptInfos),
                       "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
        }
        if (confirm.rptNum > kEtDelayTuningRptEntries) {
            FailLogged(4005,
                       Format("rptCnfParam.rpt_num(%d) exceeds max size(%d)", confirm.rptNum,
                              kEtDelayTuningRptEntries),
                       "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
        }
        for (uint16_t i = 0; i < confirm.infoNum; ++i) {
            const EtDelayTuningRptInfo& info = report->info[i];
            Log(id,
                "info_table[%d] band=%d, comp_route=%d, agg_bw_khz=%d, subband_idx=%d, "
                "rb_case=%d, tbl_start=%d",
                i, info.band, info.compRoute, static_cast<int>(info.aggBwKhz), info.subbandIdx,
                info.rbCase, info.tblStart);
            const EtRouteEntry* route = nullptr;
            for (const EtRouteEntry& r : band.routes) {
                if (r.compRoute == info.compRoute) {
                    route = &r;
                    break;
                }
            }
            if (route == nullptr) {
                FailLogged(3000, Format("Invalid comp_route=%d", info.compRoute),
                           "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
            }
            const BWInfo* bw = nullptr;
            for (const BWInfo& b : route->bws) {
                if (b.aggBwKhz == info.aggBwKhz) {
                    bw = &b;
                    break;
                }
            }
            if (bw == nullptr) {
                FailLogged(3000, Format("Invalid agg_bw_khz=%d", static_cast<int>(info.aggBwKhz)),
                           "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
            }
            // The optimum is read from the result block the sub-band lies in; one the phone did
            // not return, or a case past the table, gives no optimum line rather than a read
            // past the blocks.
            const size_t resultBlock = info.subbandIdx / kTableSubBands;
            const bool hasOptimum = resultBlock < blocks.size() && info.rbCase < kTableCases;
            if (!hasOptimum) {
                LogError(id, "No optimal delay for subband_idx=%d, rb_case=%d", info.subbandIdx,
                         info.rbCase);
            }
            uint32_t position = info.tblStart;
            for (size_t l = 0; l < kLuts; ++l) {
                for (size_t r = 0; r < 2; ++r) {
                    const uint32_t n = ReportCount(info, l, r);
                    if (position + n > confirm.rptNum) {
                        FailLogged(
                            3000,
                            Format("curr_tbl_pos(%d) + tbl_offset[%d][%d](%u) > rpt_num(%u)",
                                   static_cast<int>(position), static_cast<int>(l),
                                   static_cast<int>(r), n, static_cast<unsigned>(confirm.rptNum)),
                            "QUOR_MMRf_GetEtDelayTuningRpt_V8_r");
                    }
                    for (uint32_t k = 0; k < n; ++k) {
                        const EtDelayTuningRptEntry& entry = report->entries[position + k];
                        Owner().AddReportLine(
                            reportSection,
                            Format("[Band%d Route%d Lut%d Subband%d FE_BW%d GrpIdx%d], %d, %d, %f",
                                   band.band, info.compRoute, static_cast<int>(l), info.subbandIdx,
                                   bw->feBw, info.rbCase, entry.delay, static_cast<int>(r),
                                   -10.0 * std::log10(static_cast<double>(entry.aclr))));
                    }
                    position += n;
                }
                if (!hasOptimum) {
                    continue;
                }
                Owner().AddReportLine(
                    reportSection,
                    Format("[Optimal delay], %d",
                           TableDelay(blocks[resultBlock], info.subbandIdx % kTableSubBands, l,
                                      info.rbCase)));
            }
        }
        if (pack + 1 >= confirm.totalNumOfPack) {
            break;
        }
        ++pack;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
