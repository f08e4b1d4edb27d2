// The two-uplink CA test of generation 5 and above: the generation-4 test on the Tx routes of
// the phone's multi-mode route list.

#include <vector>

#include "foundation/log/quor_log.h"
#include "nsft/lte/lte_2ulcca_class.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kV7Section[] = "[LTE 2-UL CCA NSFT V7]";
constexpr uint8_t kRoutesPerBand = 40;
constexpr bool kMarkCaRoutes = true;

}  // namespace

CLteNsft2UlCCAV7Class::CLteNsft2UlCCAV7Class(IItemHandle* owner, uint32_t handleId,
                                             bool setToolUsage, bool constructVirtualBases)
    : CLteNsft2UlCCAV5Class(owner, handleId, setToolUsage, constructVirtualBases) {
    m_startBanner = "-------------- LTE 2-UL CCA NSFT V7 start --------------";
    m_endBanner = "--------------- LTE 2-UL CCA NSFT V7 end ---------------";
    m_displayName = kV7Section;
    m_reportManager.SetReportSection(kV7Section);
    m_ccaReportSection = kV7Section;
}

void CLteNsft2UlCCAV7Class::ParseTrxCaInfoForTxRoute() {
    Log(m_handleId, "CLteNsft2UlCCAV7Class::ParseTrxCaInfoForTxRoute()");
    ReadTxRoutes(
        [this] {
            m_txPathTable = LteCompensationRouteTable{};
            m_routeFlags = LteRouteFlags{};
            MmrfCompensationRouteList list(kMmrfBandPositions);
            if (!GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &list)) {
                return false;
            }
            std::vector<LteTxTestPathRecord> paths;
            for (const MmrfCompensationRouteEntry& entry : list) {
                paths.push_back({entry.band, entry.routes});
            }
            GetTxCompensationRouteListV7(paths, &m_txPathTable, &m_routeFlags, kRoutesPerBand,
                                         kMarkCaRoutes);
            return true;
        },
        "CLteNsft2UlCCAV7Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list V7 "
        "failed.",
        "QUORCalibrationLibrary::CLteNsft2UlCCAV7Class::ParseTrxCaInfoForTxRoute");
}

}  // namespace QUORCalibrationLibrary
