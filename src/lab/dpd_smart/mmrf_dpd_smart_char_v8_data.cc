// CMmrfDpdSmartCharV8: the DPD data of the bands, the eighth generation's PA-section and PA-gain
// blocks of every segment built once from the calibration-data INI, and their set series.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_vpa_result.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/smart/smart_char_rules.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace dpd_smart;

constexpr unsigned int kSetTimeoutMs = 60000;
constexpr unsigned int kDbTimeoutMs = 10000;
constexpr const char* kZeros6 = "0,0,0,0,0,0";
constexpr const char* kZeros8 = "0,0,0,0,0,0,0,0";
constexpr const char* kDefaultDc2dc = "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V";

template <typename Record>
std::vector<uint8_t> BytesOf(const Record& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

}  // namespace

void CMmrfDpdSmartCharV8::PopulateInitialValues() {
    Log(GetHandleId(), "CMmrfDpdSmartCharV8::PopulateInitialValues()");
    for (size_t b = 0; b < m_testBands.size(); ++b) {
        for (size_t r = 0; r < m_testBands[b].routes.size(); ++r) {
            for (size_t w = 0; w < m_testBands[b].routes[r].bws.size(); ++w) {
                PopulateIniByBandRouteBw(b, r, w);
            }
        }
    }
}

void CMmrfDpdSmartCharV8::PopulateIniByBandRouteBw(size_t band, size_t route, size_t bw) {
    DpdTestRoute& r = m_testBands.at(band).routes.at(route);
    DpdTestBw& segment = r.bws.at(bw);
    DpdBwKey key;
    key.band = m_testBands[band].band;
    key.cid = r.cid;
    key.blkNum = segment.blkNum;
    key.aggBwKhz = segment.aggBwKhz;
    key.segment = segment.segment;
    Log(GetHandleId(),
        "CMmrfDpdSmartCharV8::PopulateIniByBandRouteBw() band: %d, comp_route: %d, routeIndex: "
        "%d, FE_BW: %d, blkNum: %d",
        key.band, key.cid, r.position, static_cast<int>(key.segment), key.blkNum);
    for (auto& list : segment.blocks) {
        list.clear();
    }
    ConstructPartialCommandV8(key, &segment.blocks, &segment);
}

std::string CMmrfDpdSmartCharV8::GetDpdSectionName(const DpdBwKey& key) const {
    return m_ratSel == 0
               ? Format("LTE BAND%d CID%d BW%d DPD", key.band, key.cid,
                        static_cast<int>(key.segment))
               : Format("NR n%d CID%d BW%d DPD", key.band, key.cid, static_cast<int>(key.segment));
}

bool CMmrfDpdSmartCharV8::WriteVpaToIni(size_t bandPos) {
    const uint32_t id = GetHandleId();
    TIniFile& ini = *Owner().GetIni();
    const DpdTestBand& band = m_testBands.at(bandPos);
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            const std::string section = GetDpdSectionName(
                DpdBwKey{band.band, route.cid, bw.blkNum, bw.aggBwKhz, bw.segment});
            Log(id, "Write VPA: [%s]", section.c_str());
            // A bandwidth the item built no blocks for has no levels of its own to write.
            if (bw.blocks[1].empty()) {
                continue;
            }
            MmrfDpdV8Control first{};
            std::memcpy(&first, bw.blocks[1][0].data(),
                        std::min(sizeof first, bw.blocks[1][0].size()));
            for (size_t l = 0; l < kV8Luts; ++l) {
                uint8_t levels[kSubBands] = {};
                for (size_t j = 0; j < kSubBands; ++j) {
                    levels[j] = first.dc2dcLevel[j][l];
                }
                ini.WriteString(section.c_str(),
                                Format("Pa control dc2dc level Num%d", static_cast<int>(l)).c_str(),
                                Dc2dcLevelText(levels).c_str());
            }
        }
    }
    return ini.SaveFile() == E_INI_FILE_OK;
}

void CMmrfDpdSmartCharV8::ConstructPartialCommandV8(const DpdBwKey& key,
                                                    DpdPartialCmdBlocks* blocks, DpdTestBw* bw) {
    const std::string section = GetDpdSectionName(key);
    if (!Owner().GetIni()->SectionExists(section.c_str())) {
        FailWith(2002, Format("DPD section: %s doesn't exist", section.c_str()));
    }
    if ((m_scCmdInfos.set.partBitmap & 1u) != 0) {
        (*blocks)[0].push_back(key.PhoneBytes());
    }
    InitPartialCommandBlkInfo(section, key, blocks);
    InitVpaSearchInfo(section, bw->vpaSearchMin, bw->vpaSearchMax);
}

void CMmrfDpdSmartCharV8::InitPartialCommandBlkInfo(const std::string& s, const DpdBwKey& key,
                                                    DpdPartialCmdBlocks* blocks) {
    TIniFile& ini = *Owner().GetIni();
    const DpdItemContext item = Context();
    const uint32_t bitmap = m_scCmdInfos.set.partBitmap;
    const size_t n = std::min<uint16_t>(key.blkNum, kMostBlocks);
    const size_t bigN = key.blkNum;
    // A value that does not fit its 1/32 dB field would reach the phone wrapped.
    const auto q5 = [&](double value, const char* k) {
        const std::optional<int16_t> q = ToI16Scaled(value, 32.0);
        if (!q) {
            FailItem(item, 2002, Format("Section:[%s], Keyword:%s, value:%g", s.c_str(), k, value));
        }
        return *q;
    };
    const auto whole16 = [&](double value, const std::string& k) {
        const double w = std::trunc(value);
        if (!(w >= -32768.0 && w <= 32767.0)) {
            FailItem(item, 2002,
                     Format("Section:[%s], Keyword:%s, value:%g", s.c_str(), k.c_str(), value));
        }
        return static_cast<int16_t>(w);
    };
    if ((bitmap >> 1 & 1u) != 0) {
        MmrfDpdV8Control first{};
        first.band = key.band;
        first.compRoute = key.cid;
        first.version = static_cast<uint32_t>(ini.ReadInteger(s.c_str(), "Version", 0));
        first.control = static_cast<uint32_t>(ini.ReadInteger(s.c_str(), "Control", 0));
        first.calDone = static_cast<uint16_t>(ini.ReadInteger(s.c_str(), "Cal done", 0));
        first.paSectionNumber =
            static_cast<uint8_t>(ini.ReadInteger(s.c_str(), "PA section number", 0));
        first.dpdModeThreshold =
            static_cast<uint16_t>(ini.ReadInteger(s.c_str(), "DPD mode threshold", 0));
        first.dpdCbwIndex = static_cast<uint8_t>(ini.ReadInteger(s.c_str(), "DPD CBW Index", 0));
        const char* prf = "Pa control prf";
        const std::vector<double> prfs = ReadDataList(item, ini, s, prf, kZeros6, 6, 6);
        for (size_t l = 0; l < kV8Luts; ++l) {
            first.paControlPrf[l] = static_cast<uint16_t>(q5(prfs[l], prf));
        }
        for (size_t l = 0; l < kV8Luts; ++l) {
            uint8_t levels[kSubBands] = {};
            ReadDataDc2dc(item, ini, s, Format("Pa control dc2dc level Num%d", static_cast<int>(l)),
                          kDefaultDc2dc, levels);
            for (size_t j = 0; j < kSubBands; ++j) {
                first.dc2dcLevel[j][l] = levels[j];
            }
        }
        const char* temp = "Tx compensation pa gain pa 0 temperature";
        const std::vector<double> temps = ReadDataList(item, ini, s, temp, kZeros8, 8, 8);
        for (size_t k = 0; k < 8; ++k) {
            first.txCompPa0Temperature[k] = q5(temps[k], temp);
        }
        std::vector<MmrfDpdV8Control> built(n, first);
        const char* alg = "DPD Algorithm Parameter";
        const std::vector<double> algs = ReadDataList(item, ini, s, alg, "", 32, 8 * bigN);
        for (size_t b = 0; b < n; ++b) {
            for (size_t k = 0; k < 8; ++k) {
                built[b].algorithmParameter[k] = whole16(algs[8 * b + k], alg);
            }
        }
        for (size_t e = 0; e < 2; ++e) {
            const std::string k = Format("DPD Algorithm Parameter Edge%d", static_cast<int>(e));
            const std::vector<double> edges = ReadDataList(item, ini, s, k, "", 12, 3 * bigN);
            for (size_t b = 0; b < n; ++b) {
                for (size_t v = 0; v < 3; ++v) {
                    built[b].algorithmParameterEdge[v][e] = whole16(edges[3 * b + v], k);
                }
            }
        }
        for (const MmrfDpdV8Control& block : built) {
            (*blocks)[1].push_back(BytesOf(block));
        }
    }
    if ((bitmap >> 2 & 1u) != 0) {
        std::vector<MmrfDpdV8PaGain> built(n, MmrfDpdV8PaGain{});
        const char* gain = "Pa control pa gain";
        const std::vector<double> gains = ReadDataList(item, ini, s, gain, kZeros6, 6, 6);
        for (MmrfDpdV8PaGain& block : built) {
            for (size_t l = 0; l < kV8Luts; ++l) {
                block.paGain[l] = static_cast<uint16_t>(q5(gains[l], gain));
            }
        }
        for (size_t l = 0; l < kV8Luts; ++l) {
            const std::string k = Format("Tx compensation pa gain Num%d", static_cast<int>(l));
            const std::vector<double> comp = ReadDataList(item, ini, s, k, "", 64, 16 * bigN);
            for (size_t b = 0; b < n; ++b) {
                for (size_t f = 0; f < 16; ++f) {
                    built[b].txComp[f][l] = q5(comp[16 * b + f], k.c_str());
                }
            }
        }
        for (const MmrfDpdV8PaGain& block : built) {
            (*blocks)[2].push_back(BytesOf(block));
        }
    }
}

void CMmrfDpdSmartCharV8::SetDpdData(size_t bandPos) {
    const uint32_t id = GetHandleId();
    const DpdTestBand& band = m_testBands.at(bandPos);
    Log(id, "CMmrfDpdSmartCharV8::SetDpdData() band: %d", band.band);
    if (!m_setPdu) {
        m_setPdu = std::make_unique<MmrfDpdV8Payload>();
    }
    const uint32_t bitmap = m_scCmdInfos.set.partBitmap;
    m_setReq = MmrfDpdV8CmdReq{};
    m_setReq.info = static_cast<uint8_t>(m_scCmdInfos.set.info & 0xFF);
    m_setReq.rat = m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr;
    m_setReq.partBitmap = bitmap;
    std::vector<SeriesBandwidth> series;
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            uint32_t size = (bitmap & 1u) != 0 ? kV8BlockBytes[0] : 0;
            for (unsigned type = 1; type <= 3; ++type) {
                size += (bitmap >> type & 1u) != 0 ? kV8BlockBytes[type] * bw.blkNum : 0;
            }
            series.push_back({&bw.blocks, size});
        }
    }
    // Only key blocks and types 1 and 2 exist: type 3 is never built.
    PackSetSeries(
        series, bitmap & 0x7u,
        [&](uint32_t count, uint32_t bytes) {
            m_currPduSize = bytes;
            Log(id, "num_of_bw = %d, currPduSize = %d", count, bytes);
        },
        [&](const DpdPartialCmdBlocks& pending, uint32_t count, bool last) {
            m_pending = pending;
            m_setReq.numOfBw = count;
            m_setReq.last = last ? 1 : 0;
            ProcessSetPartialCommandV8();
        });
}

void CMmrfDpdSmartCharV8::ProcessSetPartialCommandV8() {
    const uint32_t id = GetHandleId();
    if (!LayBlocksV8(m_pending, m_setReq.partBitmap, m_setPdu.get())) {
        FailWith(3000, "the DPD blocks of the request exceed its data area");
    }
    MmrfDpdV8SetCnf confirm{};
    Calls().QUOR_MMRf_SetDpd_V8_r(static_cast<int>(id), kSetTimeoutMs, &m_setReq, m_setPdu.get(),
                                  &confirm);
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    if (status != "OK") {
        LogError(id, "QUOR_MMRf_SetDpd_V8_r with error. status_msg: %s", status.c_str());
        Fail(4001, "");
    }
    Log(id, "QUOR_MMRf_SetDpd_V8_r is OK (1)");
}

// ---- smart-characterisation database ----

void CMmrfDpdSmartCharV8::QuerySmartCharDb(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    DpdTestBand& band = m_testBands.at(bandIdx);
    Log(id, "CMmrfDpdSmartCharV8::QuerySmartCharDb() band: %d", band.band);
    m_dpdScGroupInfo.clear();
    const bool lte = m_ratSel == 0;
    const bool adjusted = m_isAdjustedTxPowerSupported;
    Log(id, "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS");
    std::vector<SmartCharDbV9Blank> blanks;
    std::vector<DpdScBlankInputLegacy> legacy;
    std::vector<DpdTestBw*> madeBy;  // the segment of each blank
    for (DpdTestRoute& route : band.routes) {
        for (DpdTestBw& bw : route.bws) {
            for (DpdTestSlot& slot : bw.slots) {
                const SmartCharTestCase& t = m_testCases.at(slot.testCaseIdx);
                slot.blankIdx.resize(t.subCases.size(), 0);
                for (size_t k = 0; k < t.subCases.size(); ++k) {
                    const SmartCharSubCase& sub = t.subCases[k];
                    if (sub.enabled == 0) {
                        continue;
                    }
                    SmartCharDbV9Blank in{};
                    in.isMaxPower = sub.maxPowerFlag;
                    in.band = t.band;
                    in.compRoute = route.cid;
                    in.ulFreqKhz = lte ? t.ulFrequency[0] * 100 : t.ulFrequency[0];
                    in.ulBwKhz = static_cast<uint32_t>(t.ulBandwidth[0] * 1000.0);
                    const smart_char::RbAllocationType type =
                        smart_char::AllocationTypeOf(lte, sub.mcsMode);
                    in.waveform = type.waveform;
                    in.modulationOrder = type.modulation;
                    in.scsIndex = lte ? 0 : ScsToIndex(t.ulScs);
                    in.rbLength = sub.rbLength[0];
                    const double prf = sub.maxPowerFlag ? bw.maxPrf : sub.ulPower[0];
                    in.prf = ToI16Scaled(prf, 32.0).value_or(0);
                    size_t index = 0;
                    for (; index < blanks.size(); ++index) {
                        const SmartCharDbV9Blank& b = blanks[index];
                        if (b.compRoute == in.compRoute && b.ulBwKhz == in.ulBwKhz &&
                            b.ulFreqKhz == in.ulFreqKhz && b.rbLength == in.rbLength &&
                            b.prf == in.prf && b.waveform == in.waveform &&
                            b.modulationOrder == in.modulationOrder &&
                            b.isMaxPower == in.isMaxPower && (lte || b.scsIndex == in.scsIndex)) {
                            break;
                        }
                    }
                    if (index == blanks.size()) {
                        if (blanks.size() >= static_cast<size_t>(kDpdScDbV8Blanks)) {
                            LogError(id, "blank_input[] exceeds max size(%d)", kDpdScDbV8Blanks);
                            Fail(3000, "");
                        }
                        in.mpr = ToI16Scaled(GetMpr(t, k, bw.maxPrf), 32.0).value_or(0);
                        in.wtpo = ToI16Scaled(bw.wantedPowerOffset, 32.0).value_or(0);
                        blanks.push_back(in);
                        DpdScBlankInputLegacy old{};
                        if (!adjusted) {
                            old.band = in.band;
                            old.compRoute = in.compRoute;
                            old.ulFreqKhz = in.ulFreqKhz;
                            old.ulBwKhz = in.ulBwKhz;
                            old.waveform = in.waveform;
                            old.modulationOrder = in.modulationOrder;
                            old.scsIndex = in.scsIndex;
                            old.rbLength = in.rbLength;
                            old.prf = in.prf;
                        }
                        legacy.push_back(old);
                        madeBy.push_back(&bw);
                        Log(id, "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %d", static_cast<int>(index),
                            in.compRoute, in.ulBwKhz, in.ulFreqKhz,
                            in.scsIndex < 5 ? 15 << in.scsIndex : 0, in.rbLength, in.prf / 32.0,
                            sub.mcsMode);
                    }
                    slot.blankIdx[k] = static_cast<uint16_t>(index);
                }
            }
        }
    }
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandPrefix, band.band,
        static_cast<int>(blanks.size()));
    Owner().NotifyStatusText(
        Format("%s band(%d) query smart char DB", m_ratName, band.band).c_str());

    DpdScDbV8Req request{};
    request.ratSel = m_ratSel;
    request.blankQueryNum = static_cast<uint16_t>(blanks.size());
    request.paQuery = m_flags.paBiasSearch ? 1 : 0;
    request.vpaQuery = 1;
    DpdScDbV8Cnf confirm{};
    auto answer = std::make_unique<DpdScDbV8Result>();
    std::memset(answer.get(), 0, sizeof *answer);
    if (adjusted) {
        std::vector<SmartCharDbV9Blank> body(kDpdScDbV8Blanks, SmartCharDbV9Blank{});
        std::copy(blanks.begin(), blanks.end(), body.begin());
        Calls().QUOR_MMRf_EnQueryDpdSmartCharDb_V8_2_r(static_cast<int>(id), kDbTimeoutMs, &request,
                                                       body.data(), &confirm, answer.get());
    } else {
        std::vector<DpdScBlankInputLegacy> body(kDpdScDbV8Blanks, DpdScBlankInputLegacy{});
        std::copy(legacy.begin(), legacy.end(), body.begin());
        Calls().QUOR_MMRf_EnQueryDpdSmartCharDb_r(static_cast<int>(id), kDbTimeoutMs, &request,
                                                  body.data(), &confirm, answer.get());
    }
    CheckDbErrorTexts(Context(), confirm.paErrCnt, confirm.vpaErrCnt, answer->paErrMsg,
                      answer->vpaErrMsg, kEtSmartCharErrorTexts);
    Log(id, "==== %s%d Group Information ====", m_bandPrefix, band.band);
    const char* header =
        "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS, MPR, WTPO, "
        "check_power, pa_bias_group_idx, pa_bias_sub_group_idx, pa_bias_valid, "
        "pa_bias_candidate_num, vpa_group_idx, vpa_sub_group_idx, vpa_valid, lut_idx, "
        "vpa_subband_idx, vpa_blk_idx";
    Log(id, "%s", header);
    Owner().AddReportLine("[Group Information]", header);
    for (size_t i = 0; i < blanks.size(); ++i) {
        DpdScGroupInfoV8 g{};
        if (adjusted) {
            g = answer->groups[i];
        } else {
            const DpdScGroupInfoLegacy& l = answer->legacyGroups[i];
            g.paBiasCandidateNum = l.paBiasCandidateNum;
            g.lutIdx = l.lutIdx;
            g.vpaSubbandIdx = l.vpaSubbandIdx;
            g.vpaBlkIdx = l.vpaBlkIdx;
            g.paBiasValid = l.paBiasValid;
            g.paBiasGroupIdx = l.paBiasGroupIdx;
            g.paBiasSubGroupIdx = l.paBiasSubGroupIdx;
            g.vpaValid = l.vpaValid;
            g.vpaGroupIdx = l.vpaGroupIdx;
            g.vpaSubGroupIdx = l.vpaSubGroupIdx;
        }
        m_dpdScGroupInfo.push_back(g);
        const SmartCharDbV9Blank& in = blanks[i];
        const int b = static_cast<int>(i);
        const std::string row = Format(
            "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %2d, %3.1f, %3.1f, %4.1f, 0x%08X, 0x%08X, %d, "
            "%3d, 0x%08X, 0x%08X, %d, %d, %2d, %d",
            b, in.compRoute, in.ulBwKhz, in.ulFreqKhz, in.scsIndex < 5 ? 15 << in.scsIndex : 0,
            in.rbLength, in.prf / 32.0,
            smart_char::MprClassIndex(lte, static_cast<int32_t>(in.waveform),
                                      static_cast<int32_t>(in.modulationOrder)),
            in.mpr / 32.0, in.wtpo / 32.0, g.checkPower / 32.0, g.paBiasGroupIdx,
            g.paBiasSubGroupIdx, g.paBiasValid, g.paBiasCandidateNum, g.vpaGroupIdx,
            g.vpaSubGroupIdx, g.vpaValid, g.lutIdx, g.vpaSubbandIdx, g.vpaBlkIdx);
        Log(id, "%s", row.c_str());
        Owner().AddReportLine("[Group Information]", row);
        if ((request.paQuery != 0 && g.paBiasValid == 0) || g.vpaValid == 0) {
            LogError(id,
                     "@blank(%d) => test case is invalid reported by target, please check cfg "
                     "file",
                     b);
            if (adjusted && g.checkPower == 0) {
                LogError(id, "@blank(%d) => the prf(%.1f) will be in APT mode", b, in.prf / 32.0);
            }
            Fail(4005, "");
        }
        if (g.lutIdx >= kV8Luts || g.vpaSubbandIdx >= kSubBands || g.vpaBlkIdx >= kMostBlocks) {
            LogError(id,
                     "@blank(%d) => lut_idx(%d) or vpa_subband_idx(%d) or vpa_blk_idx(%d) value "
                     "is invalid",
                     b, g.lutIdx, g.vpaSubbandIdx, g.vpaBlkIdx);
            Fail(4005, "");
        }
        madeBy[i]->maxCandidates = std::max(madeBy[i]->maxCandidates, g.paBiasCandidateNum);
    }

    m_bwInfoPdu.clear();
    m_dpdPaCandidatePdu.clear();
    m_dpdVpaCandidatePdu.clear();
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            if (bw.slots.empty()) {
                continue;
            }
            // The initial VPA comes from the segment's first PA-section block: a segment
            // without one has no VPA to start the search from.
            if (bw.blocks[1].empty()) {
                FailWith(4005, Format("band(%d) CID(%d) FE_BW(%d) has no DPD PA section block",
                                      band.band, route.cid, static_cast<int>(bw.segment)));
            }
            DpdBwKey key;
            key.band = band.band;
            key.cid = route.cid;
            key.blkNum = bw.blkNum;
            key.aggBwKhz = bw.aggBwKhz;
            m_bwInfoPdu.push_back(key.PhoneForm());
            MmrfDpdV8Control first{};
            std::memcpy(&first, bw.blocks[1][0].data(), sizeof first);
            DpdVpaCandidateV8 vpa;
            std::memcpy(vpa.dc2dc, first.dc2dcLevel, sizeof vpa.dc2dc);
            for (uint16_t b = 0; b < bw.blkNum; ++b) {
                m_dpdPaCandidatePdu.push_back(0);
                m_dpdVpaCandidatePdu.push_back(vpa);
            }
        }
    }
    Log(id,
        "bw_info_pdu_1 size: %d, dpd_pa_candidate_pdu_2 size: %d, dpd_vpa_candidate_pdu_3 "
        "size: %d",
        static_cast<int>(m_bwInfoPdu.size()), static_cast<int>(m_dpdPaCandidatePdu.size()),
        static_cast<int>(m_dpdVpaCandidatePdu.size()));
}

}  // namespace QUORCalibrationLibrary
