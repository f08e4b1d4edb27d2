#include "nsft/lte/lte_nsft_v7_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/target_information.h"
#include "nsft/lte/lte_nsft_v7_rows.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CLteNsftV7Class::";
constexpr char kParse[] = "QUORCalibrationLibrary::CLteNsftV7Class::ParseNsftConfig";
// The band-information generation from which a phone lists its routes the V7 way.
constexpr uint8_t kFirstV7RouteGeneration = 5;
constexpr char kSwitchCall[] = "QUOR_ERf_SetListModeRouteSwitchTime_r";
constexpr unsigned int kTimeoutMs = 5000;
// Bit 0 of byte 288 of the LTE capability record: the phone takes its list-mode route switch
// times from the tester.
constexpr size_t kLteItemDynamicRouteSwitchTime = 55;

}  // namespace

CLteNsftV7Class::CLteNsftV7Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : CLteNsftV5Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V7 start --------------";
    m_endBanner = "--------------- LTE NSFT V7 end ---------------";
}

CLteNsftV7Class::~CLteNsftV7Class() = default;

namespace {

bool SupportsDynamicRouteSwitchTime(IItemHandle* owner) {
    const S_LTE_UE_CAPABILITY_RECORD* record = owner->GetLteUeCapability();
    return record != nullptr &&
           (record->capability.calibrationItems[kLteItemDynamicRouteSwitchTime] & 1u) != 0;
}

}  // namespace

LteNsftV7RouteSwitchTimes SetLteNsftV7RouteSwitchTimes(IItemHandle* owner, uint32_t handleId,
                                                       CQuorErrorStatus& status,
                                                       const char* method) {
    LteNsftV7RouteSwitchTimes times;
    ConfigReader reader(owner->GetCfg(), status, 1002);
    if (!SupportsDynamicRouteSwitchTime(owner)) {
        const bool asked =
            !reader.Raw(lte_nsft_v7_rows::kFddRouteSwitchTime, nullptr, "").empty() ||
            !reader.Raw(lte_nsft_v7_rows::kTddRouteSwitchTime, nullptr, "").empty();
        if (asked) {
            LogError(handleId,
                     "%s(): FDD/ TDD route switch time fail. DUT doesn't support dynamic route "
                     "switch time!",
                     method);
        }
        return times;
    }
    times.fddMs = static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kFddRouteSwitchTime));
    times.tddMs = static_cast<uint8_t>(reader.Integer(lte_nsft_v7_rows::kTddRouteSwitchTime));
    Log(handleId, "FDD route switch time = %u ms, TDD route switch time = %u ms", times.fddMs,
        times.tddMs);
    const unsigned char request[2] = {times.fddMs, times.tddMs};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SetListModeRouteSwitchTime_r(
        static_cast<int>(handleId), kTimeoutMs, request);
    if (result != 0) {
        LogError(handleId, "%s(): Set DUT Route Switch Time Fail(%d)", method,
                 static_cast<int>(result));
        status.SetError(4001, ErrorDetailCommand(kSwitchCall, static_cast<int>(result)).c_str());
        LogError(handleId, "%s() %s", method, status.GetStatusText());
        throw status;
    }
    return times;
}

void CLteNsftV7Class::ParseNsftConfig() {
    CLteNsftV5Class::ParseNsftConfig();
    Log(m_handleId, "CLteNsftV7Class::ParseNsftConfig()");
    const LteNsftV7RouteSwitchTimes times =
        SetLteNsftV7RouteSwitchTimes(m_owner, m_handleId, m_errorStatus, kParse);
    m_fddRouteSwitchTimeMs = times.fddMs;
    m_tddRouteSwitchTimeMs = times.tddMs;
}

bool CLteNsftV7Class::GivesV7Routes() const {
    return CapableGeneration() >= kFirstV7RouteGeneration;
}

void CLteNsftV7Class::ParseTrxCaInfoForTxRoute() {
    if (!GivesV7Routes()) {
        CLteNsftV5Class::ParseTrxCaInfoForTxRoute();
        return;
    }
    ReadV7Routes(false, m_txRoutes, "Get Tx test path table failed", "ParseTrxCaInfoForTxRoute");
}

void CLteNsftV7Class::ParseTrxCaInfoForRxRoute() {
    if (!GivesV7Routes()) {
        CLteNsftV5Class::ParseTrxCaInfoForRxRoute();
        return;
    }
    ReadV7Routes(true, m_rxRoutes, "Get Rx test path table failed", "ParseTrxCaInfoForRxRoute");
}

void CLteNsftV7Class::ReadV7Routes(bool rx, LteCompensationRouteTable& table, const char* failure,
                                   const char* method) {
    const char* direction = rx ? "RX" : "TX";
    table = LteCompensationRouteTable{};
    MmrfCompensationRouteList list;
    bool read = false;
    try {
        read = Engine().ReadNsftRoutes(rx, &list);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        read = false;  // the same failure as a table the agent cannot give
    }
    if (!read) {
        LogError(m_handleId, "%s%s [Fail Cause] Get %s route table failed.", kQualified, method,
                 direction);
        FailV3(4005, failure, method);
    }
    // The agent's entries by band into the entries of the phone's band indexes, at most the
    // 40 routes an entry holds.
    for (const MmrfCompensationRouteEntry& from : list) {
        if (from.band == 0 || from.routes.empty()) {
            continue;
        }
        const uint8_t index = GetBandIndexByNumber(from.band);
        if (index >= kLteBandIndexLimit) {
            LogError(m_handleId,
                     "%s%s [Fail Cause] Band %u of the %s route table is no band of the phone.",
                     kQualified, method, from.band, direction);
            FailV3(4005, failure, method);
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = table[index];
        entry.band = from.band;
        for (const uint16_t route : from.routes) {
            const uint16_t* end = entry.routes + entry.routeCount;
            if (entry.routeCount < kLteCompensationRoutes &&
                std::find(static_cast<const uint16_t*>(entry.routes), end, route) == end) {
                entry.routes[entry.routeCount++] = route;
            }
        }
    }
    RequireRoutes(table, rx, failure, method);
}

}  // namespace QUORCalibrationLibrary
