// CMmrfDpdSmartCharV9: the search map of a stage, the band's steps grouped by the group index
// the phone's database gives each step's blank.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdSmartCharV9::DpdTuningGrouping(int stage) {
    const uint32_t id = GetHandleId();
    if (stage != 0 && stage != 1) {
        FailWith(3000,
                 dpd_smart::Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::DpdTuningGrouping() stage: %s",
        stage == 0 ? "PABias" : "VPA");
    QuerySmartCharDb();
    FillSearchMap(stage);
}

void CMmrfDpdSmartCharV9::FillSearchMap(int stage) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::FillSearchMap()");
    m_vpaSearchMap = dpd_smart::DpdSearchMap(dpd_smart::DpdSearchVariant{false, stage, false});
    if (m_testBands.empty()) {
        Log(id, "m_vpaSearchMap size: %d", 0);
        return;
    }
    const dpd_smart::DpdTestBand& band = m_testBands.front();
    m_vpaSearchMap.Fill(band, m_testCases, [&](size_t r, size_t b, size_t k, size_t p) {
        const uint16_t blank = band.routes[r].bws[b].slots[k].blankIdx.at(p);
        const SmartCharDbV9Group& g = m_dpdScGroupInfo.at(blank);
        dpd_smart::DpdBlankGroup group;
        group.groupIdx = stage == 0 ? g.paBiasGroupIdx : g.vpaGroupIdx;
        group.subGroupIdx = stage == 0 ? g.paBiasSubGroupIdx : g.vpaSubGroupIdx;
        group.lut = stage == 0 ? g.paBiasLutIdx : g.vpaLutIdx;
        group.subBand = g.vpaSubbandIdx;
        return group;
    });
    for (const std::string& line : m_vpaSearchMap.SummaryLines()) {
        Log(id, "%s", line.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
