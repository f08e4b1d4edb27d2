#include "items/lte/lte_fhc_ca_v2_multi_port_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr uint32_t kTimeoutBaseMs = 10001;

}  // namespace

CLteFhcCaV2MulitPortClass::CLteFhcCaV2MulitPortClass(IItemHandle* owner, uint32_t handleId,
                                                     CLteAgcCaV2Class* agc, CLteApcCaV2Class* apc)
    : CLteFhcCaV2Class(owner, handleId, agc, apc) {
    ICommonInterface::m_startBanner = "-------------- LTE FHC MulitPort V2 start --------------";
    ICommonInterface::m_endBanner = "---------------LTE FHC MulitPort V2 end ---------------";
    ICommonInterface::m_displayName = "[LTE FHC MulitPort V2 CA]";
}

CLteFhcCaV2MulitPortClass::~CLteFhcCaV2MulitPortClass() = default;

void CLteFhcCaV2MulitPortClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcCaV2MulitPortClass::ParseCalibrationConfig ()");
    CLteFhcCaV2Class::ParseCalibrationConfig();
    Forward("ParseCalibrationConfig", [&] { FillPortGroups(); });
}

void CLteFhcCaV2MulitPortClass::FillPortGroups() {
    m_portGroups = GroupBandsByPort([](uint32_t id, int bandNumber, int lastBand) {
        LogError(id,
                 "CLteFhcCaV2MulitPortClass::FillBandSequenceVector() ucBandNo = %d should be "
                 "from 1 to %d",
                 bandNumber, lastBand);
    });
}

bool CLteFhcCaV2MulitPortClass::IsMember(const FhcCaV2BandSequence& record) const {
    return m_group == nullptr || InGroup(*m_group, record.bandIndex);
}

void CLteFhcCaV2MulitPortClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteCalibrationPlan()");
    IItemHandle& owner = ICommonInterface::Owner();
    for (size_t g = 0; g < m_portGroups.size(); ++g) {
        const FhcCaV2PortGroup& group = m_portGroups[g];
        m_group = &group;
        Log(ItemHandleId(),
            group.diversity == 0 ? R"(CLteFhcCaV2MulitPortClass::Main(%d) TX\RX)"
                                 : R"(CLteFhcCaV2MulitPortClass::Div(%d) TX\RX)",
            static_cast<int>(g + 1));
        size_t current = 0;
        while (current < m_sequences.size()) {
            if (!IsMember(*m_sequences[current])) {
                ++current;
                continue;
            }
            owner.CheckIfUserTerminate();
            Iteration iteration;
            current = MergeIteration(current, iteration);
            const FhcCaV2BandSequence& first = *m_sequences[iteration.members.front()];
            const uint16_t band = PortBand(first);
            const uint8_t multiBand = m_v2Plan->bandCount > 1 ? 1 : 0;
            RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1);
            RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1,
                                                          group.diversity != 0);
            m_v2Plan->diversity = group.diversity;
            RunCommand(kTimeoutBaseMs + iteration.txSteps + iteration.rxSteps);
            CollectResults(iteration, group.diversity != 0);
        }
    }
    m_group = nullptr;
}

}  // namespace QUORCalibrationLibrary
