#include "items/lte/lte_fhc_ca_v2_multi_port_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr uint8_t kPortTypeTx = 0;
constexpr uint8_t kPortTypeRxd = 2;
constexpr uint16_t kLastBand = 76;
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
    Log(ItemHandleId(), "CLteFhcCaMultiPortCalClass::FillBandSequenceVector()");
    m_portGroups.clear();
    const uint32_t id = ItemHandleId();
    for (const uint8_t b : m_calibrationBandList) {
        const uint16_t n = GetBandNumberByIndex(b);
        if (n < 1 || n > kLastBand) {
            LogError(id,
                     "CLteFhcCaV2MulitPortClass::FillBandSequenceVector() ucBandNo = %d should be "
                     "from 1 to %d",
                     n, kLastBand);
            ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("ucBandNo").c_str());
            throw ItemStatus();
        }
        const uint8_t txPort = RfPortHandle().GetRfPort(id, n - 1, kPortTypeTx, -1);
        const uint8_t rxdPort = RfPortHandle().GetRfPort(id, n - 1, kPortTypeRxd, -1);
        const auto add = [&](FhcCaV2PortGroup& group) {
            if (std::find(group.bandIndices.begin(), group.bandIndices.end(), b) ==
                group.bandIndices.end()) {
                group.bandIndices.push_back(b);
            }
            if (group.diversity == 0) {
                Log(id,
                    "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, "
                    "TX/RX",
                    n, txPort);
            } else {
                Log(id,
                    "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, "
                    "RXD",
                    n, rxdPort);
            }
        };
        bool main = false;
        bool diversity = false;
        for (FhcCaV2PortGroup& group : m_portGroups) {
            if (group.diversity == 0 && group.port == txPort && group.txPort == txPort) {
                add(group);
                main = true;
            } else if (group.diversity == 1 && group.port == rxdPort && group.txPort == txPort) {
                add(group);
                diversity = true;
            }
        }
        if (!main) {
            m_portGroups.push_back({{}, txPort, txPort, 0});
            add(m_portGroups.back());
        }
        if (!diversity) {
            m_portGroups.push_back({{}, rxdPort, txPort, 1});
            add(m_portGroups.back());
        }
    }
}

bool CLteFhcCaV2MulitPortClass::IsMember(const FhcCaV2BandSequence& record) const {
    return m_group == nullptr || std::find(m_group->bandIndices.begin(), m_group->bandIndices.end(),
                                           record.bandIndex) != m_group->bandIndices.end();
}

void CLteFhcCaV2MulitPortClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV2Class::ExecuteCalibrationPlan()");
    IItemHandle& owner = ICommonInterface::Owner();
    for (size_t g = 0; g < m_portGroups.size(); ++g) {
        const FhcCaV2PortGroup& group = m_portGroups[g];
        m_group = &group;
        Log(ItemHandleId(),
            group.diversity == 0 ? "CLteFhcCaV2MulitPortClass::Main(%d) TX\\RX"
                                 : "CLteFhcCaV2MulitPortClass::Div(%d) TX\\RX",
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
