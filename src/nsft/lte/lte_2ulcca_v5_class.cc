// The two-uplink CA test of generation 4: the V5 route kinds, the instrument ports of the car
// kit of the test case's Tx route, and the 84-byte PUSCH request.

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_2ulcca_class.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kCarkitRatLte = 6;
constexpr uint32_t kTxPathType = 0;
constexpr unsigned int kPuschTimeoutMs = 10000;

}  // namespace

CLteNsft2UlCCAV5Class::CLteNsft2UlCCAV5Class(IItemHandle* owner, uint32_t handleId,
                                             bool setToolUsage, bool constructVirtualBases)
    : CLteNsft2UlCCAV3Class(owner, handleId, setToolUsage, constructVirtualBases) {}

// Defined here, where the car kit agent is a complete type: the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
CLteNsft2UlCCAV5Class::~CLteNsft2UlCCAV5Class() = default;

// The route table is read first and the kinds are marked after it. A failed read leaves through an
// exception, so the flags are then not touched.
void CLteNsft2UlCCAV5Class::ParseTrxCaInfoForTxRoute() {
    Log(m_handleId, "CLteNsft2UlCCAV5Class::ParseTrxCaInfoForTxRoute()");
    ReadTxRoutes(
        [this] {
            // Cleared within the read itself, so entries of an earlier parse cannot survive beside
            // a shorter new list.
            m_txPathTable = LteCompensationRouteTable{};
            const uint32_t tx = 0;
            return GetCompensationRouteListV5(m_handleId, &tx, &m_txPathTable);
        },
        "CLteNsft2UlCCAV5Class::ParseTrxCaInfoForTxRoute() Get TX compensation route list V5 "
        "failed.",
        "QUORCalibrationLibrary::CLteNsft2UlCCAV5Class::ParseTrxCaInfoForTxRoute");
    MarkV5RouteKinds();
}

void CLteNsft2UlCCAV5Class::ReadTxRoutes(const std::function<bool()>& read, const char* failedLine,
                                         const char* method) {
    bool listed = false;
    // A status exception already carries its own code and passes through unchanged. Anything else
    // thrown is folded into the refusal case, so the caller sees a single 4005 for both.
    try {
        listed = read();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        listed = false;  // the same failure as a refused list
    }
    if (!listed) {
        LogError(m_handleId, "%s", failedLine);
        // Fail2Ul does not return, so code after a ReadTxRoutes call can rely on a list having
        // been read.
        Fail2Ul(4005, "Get Tx test path table failed", method);
    }
}

void CLteNsft2UlCCAV5Class::MarkV5RouteKinds() {
    // Bit 0 for a route of the Tx test-path table, bit 2 for a route of the CCA groups: the
    // generation lists no filter CCA path.
    m_routeFlags = LteRouteFlags{};
    GetTxRouteKindFlagsV5(m_handleId, &m_routeFlags, m_routeFlags.size());
}

void CLteNsft2UlCCAV5Class::SwitchPortAndCableLoss(const Lte2UlCcaTestCase& c) {
    // The agent is created on the first test case and kept for the later ones; only the car kit
    // lookup is repeated, as the route can change from case to case.
    if (!m_carkits) {
        m_carkits = std::make_unique<CMmrfCarkitMappingAgent>(m_owner, kCarkitRatLte);
    }
    const uint8_t carkit = m_carkits->GetCarkit(c.dut.txRoute, kTxPathType);
    Log(m_handleId,
        "CLteNsft2UlCCAV5Class::ConfigTxRxPort() band = %d, tx comp_route = %d, tx carkit = %d",
        c.dut.band, c.dut.txRoute, carkit);
    // The port calls take the band counted from zero: band 1 becomes 0 and band 41 becomes 40.
    const uint16_t band = static_cast<uint16_t>(c.dut.band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0);
    // The receive port follows the car kit of the Tx route as well; no Rx route is looked up.
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0, false);
}

void CLteNsft2UlCCAV5Class::ExecuteNsftDutCmd(const ErfTxPusch2UlRequest& request) {
    Log(m_handleId, "CLteNsft2UlCCAV5Class::ExecuteNsftDutCmd()");
    const ErfTxPuschV5Req wire = SameBytesAs<ErfTxPuschV5Req>(ToLte2UlCcaV5Pusch(request));
    // Starts at 0 so that a call failing before a status is written reads as "no status" below.
    unsigned char status = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(
        static_cast<int>(m_handleId), kPuschTimeoutMs, &wire, &status);
    // The call's result alone decides success; the status only selects which hint is logged after
    // a failure.
    if (result == 0) {
        return;
    }
    LogError(m_handleId, "QUOR_ERf_TxPusch_V5_r (%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    Log(m_handleId, "%s",
        status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
    Fail2Ul(4001, ErrorDetailCommand("QUOR_ERf_TxPusch_V5_r", static_cast<int>(result)),
            "QUORCalibrationLibrary::CLteNsft2UlCCAV5Class::ExecuteNsftDutCmd");
}

}  // namespace QUORCalibrationLibrary
