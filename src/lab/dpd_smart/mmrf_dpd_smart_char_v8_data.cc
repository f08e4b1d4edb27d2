// CMmrfDpdSmartCharV8: the DPD data of the bands, the eighth generation's PA-section and PA-gain
// blocks of every segment built once from the calibration-data INI, and their set series.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace dpd_smart;

constexpr unsigned int kSetTimeoutMs = 60000;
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
    for (auto& list : m_pending) {
        list.clear();
    }
    m_currPduSize = 0;
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            uint32_t size = (bitmap & 1u) != 0 ? kV8BlockBytes[0] : 0;
            for (unsigned type = 1; type <= 3; ++type) {
                size += (bitmap >> type & 1u) != 0 ? kV8BlockBytes[type] * bw.blkNum : 0;
            }
            if (m_currPduSize + size > kMmrfDpdV8DataBytes && m_setReq.numOfBw != 0) {
                m_setReq.last = 0;
                ProcessSetPartialCommandV8();
                m_setReq.numOfBw = 0;
                m_currPduSize = 0;
                for (auto& list : m_pending) {
                    list.clear();
                }
            }
            for (unsigned type = 0; type <= 2; ++type) {
                if ((bitmap >> type & 1u) != 0) {
                    for (const auto& block : bw.blocks[type]) {
                        m_pending[type].push_back(block);
                    }
                }
            }
            m_currPduSize += size;
            ++m_setReq.numOfBw;
            Log(id, "num_of_bw = %d, currPduSize = %d", m_setReq.numOfBw, m_currPduSize);
        }
    }
    if (m_setReq.numOfBw != 0) {
        m_setReq.last = 1;
        ProcessSetPartialCommandV8();
    }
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
        FailWith(4001, Format("QUOR_MMRf_SetDpd_V8_r with error. status_msg: %s", status.c_str()));
    }
    Log(id, "QUOR_MMRf_SetDpd_V8_r is OK (1)");
}

}  // namespace QUORCalibrationLibrary
