// The GC stage of the V9r2 ET smart characterisation: band by band the stored ET data to the
// phone, the GC search of every CID set of every route, the band's GC result (which gates its
// final group-delay search), the tuned data to the phone and into both INI files. Every way out
// of a band finishes its report and closes the search files.

#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"

namespace QUORCalibrationLibrary {

using namespace et_smart_v9r2;

namespace {

constexpr uint32_t kMostStage = 4;
constexpr uint32_t kGcStage = 1;

}  // namespace

void CMmrfEtSmartCharV9r2::LoadBandEtData(size_t bandIdx) {
    if (bandIdx >= m_testBands.size()) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::LoadBandEtData");
    }
    ClearEtData();
    m_currTestCidBwVec.clear();
    const EtTestBand& band = m_testBands[bandIdx];
    for (const EtTestRoute& route : band.routes) {
        for (const EtTestBw& bw : route.bandwidths) {
            m_currTestCidBwVec.push_back({band.band, static_cast<uint16_t>(route.route), bw.blkNum,
                                          bw.bwBoundaryKhz, bw.feBw});
            for (uint32_t type = 0; type < kEtDataTypes; ++type) {
                for (const std::vector<uint8_t>& record : bw.etData[type]) {
                    AddEtDataRecord(type, record.data());
                }
            }
        }
    }
}

bool CMmrfEtSmartCharV9r2::RunEtTuning(uint32_t stage, size_t bandIdx) {
    bool result = true;
    Run("RunEtTuning", [&] {
        const uint32_t id = GetHandleId();
        if (stage > kMostStage || bandIdx >= m_testBands.size()) {
            FailLogged(3000,
                       EtText("Invalid parameter: stage(%d), should be 0 ~ %d",
                              static_cast<int>(stage), static_cast<int>(kMostStage)),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::RunEtTuning");
        }
        SetStage(stage);
        m_currBandIdx = bandIdx;
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::RunEtTuning() band: %d, %s",
            m_testBands[bandIdx].band, m_currStageName.c_str());
        const EtTestBand& band = m_testBands[bandIdx];
        for (size_t r = 0; r < band.routes.size(); ++r) {
            m_currRouteIdx = r;
            for (size_t s = 0; s < band.routes[r].cidSets.size(); ++s) {
                const GcSearchCidSet& set = band.routes[r].cidSets[s];
                m_currSetIdx = s;
                m_currCalTimeout = set.startCalTimeoutMs;
                Log(id, "m_currSetIdx: %d, m_currSetValue: %d, m_currCalTimeout: %d",
                    static_cast<int>(s), set.setNumber, static_cast<int>(m_currCalTimeout));
                // Every set is searched: one that fails leaves the others' results standing.
                if (!RunGcSearchByCidSet(1, false)) {
                    result = false;
                }
            }
        }
    });
    return result;
}

void CMmrfEtSmartCharV9r2::RunGcStage() {
    const uint32_t id = GetHandleId();
    CreateGcSearchReport();
    RunBandStage(
        kGcStage, [](size_t) { return false; },
        [&](size_t b) {
            m_currSetDataInfo = DataInfo(kSmartCharSet);
            LoadBandEtData(b);
            WriteEtDataToTarget(static_cast<uint32_t>(b), 0);
            Log(id, "==== %s%d GC search ====", m_bandPrefix, m_testBands[b].band);
            BeginStage(kGcStage, b);
            const bool pass = RunEtTuning(kGcStage, b);
            m_testBands[b].gcSearchResult = pass ? 1 : 0;
            m_bandGcResult = pass ? 1 : 0;
            // The tuned data: to the phone as its tuning result, then back into both INI files.
            LoadBandEtData(b);
            WriteEtDataToTarget(static_cast<uint32_t>(b), 1);
            WriteEtDataToFile(b);
        });
}

}  // namespace QUORCalibrationLibrary
