// CMmrfDpdSmartCharV8: the search map of a band and stage, the band's steps grouped by the
// group index the phone's database gives each step's blank.

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

void CMmrfDpdSmartCharV8::FillSearchMap(size_t bandIdx, int stage) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfDpdSmartCharV8::FillSearchMap");
    if (stage != 0 && stage != 1) {
        FailWith(3000,
                 dpd_smart::Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    m_vpaSearchMap =
        dpd_smart::DpdSearchMap(dpd_smart::DpdSearchVariant{true, stage, m_bypassVpaJointSearch});
    const dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    m_vpaSearchMap.Fill(band, m_testCases, [&](size_t r, size_t b, size_t k, size_t p) {
        const uint16_t blank = band.routes[r].bws[b].slots[k].blankIdx.at(p);
        const DpdScGroupInfoV8& g = m_dpdScGroupInfo.at(blank);
        dpd_smart::DpdBlankGroup group;
        group.groupIdx = stage == 0 ? g.paBiasGroupIdx : g.vpaGroupIdx;
        group.subGroupIdx = stage == 0 ? g.paBiasSubGroupIdx : g.vpaSubGroupIdx;
        group.lut = g.lutIdx;
        group.subBand = g.vpaSubbandIdx;
        return group;
    });
    for (const std::string& line : m_vpaSearchMap.SummaryLines()) {
        Log(id, "%s", line.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
