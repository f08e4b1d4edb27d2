/*
 * Walks one shared record list once for each port group. Parsing the configuration builds the
 * groups; the execution then points m_group at them in turn and has the base class merge, run and
 * file the iterations. IsGroupMember, Pass and SetUpIterationPorts are answered from that pointer,
 * so it has to be set before an iteration is merged and stay put until its results are filed.
 */
#include "items/lte/lte_fhc_ca_v3_multi_port_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int8_t kQueryCarkit = 14;

}  // namespace

CLteFhcCaV3MultiPortClass::CLteFhcCaV3MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                     CLteAgcCaV3Class* agc, CLteApcCaV3Class* apc)
    : CLteFhcCaV3Class(owner, handleId, agc, apc) {
    ICommonInterface::m_startBanner = "-------------- LTE FHC MulitPort V3 start --------------";
    ICommonInterface::m_endBanner = "---------------LTE FHC MulitPort V3 end ---------------";
    ICommonInterface::m_displayName = "[LTE FHC MulitPort V3 CA]";
}

CLteFhcCaV3MultiPortClass::~CLteFhcCaV3MultiPortClass() = default;

void CLteFhcCaV3MultiPortClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcCaV3MultiPortClass::ParseCalibrationConfig ()");
    CLteFhcCaV3Class::ParseCalibrationConfig();
    Forward("ParseCalibrationConfig", [&] {
        m_portGroups = GroupBandsByPort([](uint32_t id, int bandNumber, int lastBand) {
            LogError(id,
                     "CLteFhcCaV3MultiPortClass::FillBandSequenceVector() ucBandNo = %d "
                     "should be from 1 to %d",
                     bandNumber, lastBand);
        });
    });
}

bool CLteFhcCaV3MultiPortClass::IsGroupMember(uint8_t bandIndex) const {
    // Without a running group every record belongs, as in the base class.
    return m_group == nullptr || InGroup(*m_group, bandIndex);
}

CLteFhcCaV3Class::FilingPass CLteFhcCaV3MultiPortClass::Pass() const {
    return m_group != nullptr && m_group->diversity != 0 ? FilingPass::kDiversity
                                                         : FilingPass::kMain;
}

void CLteFhcCaV3MultiPortClass::SetUpIterationPorts(const Iteration& iteration) {
    // The first member's band stands for the whole iteration in both port calls, so the iteration
    // must hold at least one record; multiBand tells them when more bands are merged.
    const uint16_t band = PortBandOf(iteration.members.front());
    const uint8_t multiBand = m_v3Plan->bandCount > 1 ? 1 : 0;
    const uint8_t diversity = m_group != nullptr ? m_group->diversity : 0;
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, multiBand, 1, diversity != 0);
    m_v3Plan->diversity = diversity;
}

void CLteFhcCaV3MultiPortClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV3MultiPortClass::ExecuteCalibrationPlan()");
    IItemHandle& owner = ICommonInterface::Owner();
    for (size_t g = 0; g < m_portGroups.size(); ++g) {
        const FhcCaV2PortGroup& group = m_portGroups[g];
        m_group = &group;
        Log(ItemHandleId(),
            group.diversity == 0 ? R"(CLteFhcCaV3MultiPortClass::Main(%d) TX\RX)"
                                 : R"(CLteFhcCaV3MultiPortClass::Div(%d) TX\RX)",
            static_cast<int>(g + 1));
        size_t current = 0;
        while (current < m_v3Sequences.size()) {
            // Another group's record is stepped over here, so a merge always starts on a member
            // and never yields an empty iteration.
            if (!IsGroupMember(BandIndexOf(current))) {
                ++current;
                continue;
            }
            owner.CheckIfUserTerminate();
            Iteration iteration;
            current = MergeIteration(current, iteration, false, true);
            RunIteration(iteration);
        }
    }
    // The pointer refers into m_portGroups, which the next parse replaces, so it must not outlive
    // the walk.
    m_group = nullptr;
    ReleaseIterationBuffers();
}

}  // namespace QUORCalibrationLibrary
