/*
 * Overrides the phone and instrument steps of a V2 base class with their generation-3 commands.
 * Route reading fills the base's tables and flags, the presetting prepares the instrument, and the
 * plan and mixed Rx requests are rebuilt from their V2 records just before sending. Since callers
 * keep using the V2 types, the base's test flow needs no change. Setup failures go through FailV3,
 * plan failures through the base's FailTrxCommand, and the mixed Rx calls return their result to
 * the caller.
 */
#include "nsft/lte/lte_nsft_v3_generation.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "nsft/lte/lte_nsft_v2_multiport_class.h"
#include "nsft/lte/lte_nsft_v3_rules.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kMixRxStartTimeoutMs = 10000;
constexpr unsigned int kMixRxReportTimeoutMs = 5000;

}  // namespace

// Records the error in the item before throwing a copy of it, so the stored status and the
// exception agree. The log line is written in between, because the status text exists only once
// SetError has run.
template <class Base>
void LteNsftV3Generation<Base>::FailV3(int32_t code, const char* detail, const char* method) {
    this->m_errorStatus.SetError(code, detail);
    LogError(this->m_handleId, "QUORCalibrationLibrary::%s::%s() %s", this->GetClassName(), method,
             this->m_errorStatus.GetStatusText());
    throw this->m_errorStatus;
}

// Failures split three ways: a read that returns false fails with the caller's code and text, a
// status thrown inside passes through unchanged, and another exception becomes 3000 with the
// qualified method name as its detail.
template <class Base>
void LteNsftV3Generation<Base>::ReadV3Routes(uint32_t type, LteCompensationRouteTable& table,
                                             int32_t code, const char* what, const char* method) {
    const char* name = this->GetClassName();
    try {
        // Cleared first so that entries of an earlier reading can't remain in the table.
        table = LteCompensationRouteTable{};
        if (!this->GetCompensationRouteListV3(this->m_handleId, &type, &table)) {
            LogError(this->m_handleId, "%s::%s() Get %s compensation route list V3 failed.", name,
                     method, type == 0 ? "TX" : "RX");
            FailV3(code, what, method);
        }
        if (type == 0) {
            // ORed over what earlier flags said: calibrated routes 1, the route groups 4 and
            // 2, a low route in both groups 8.
            LteRouteFlags read{};
            // Read into a zeroed local array, since m_routeFlags may already hold bits that a
            // direct read could overwrite.
            this->GetDpdRouteTypeFlagsV3(this->m_handleId, &read, read.size());
            LteNsftV3AddRouteFlags(read, this->m_routeFlags);
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        const std::string qualified =
            std::string("QUORCalibrationLibrary::") + name + "::" + method;
        FailV3(3000, qualified.c_str(), method);
    }
}

template <class Base>
void LteNsftV3Generation<Base>::ParseTrxCaInfoForTxRoute() {
    ReadV3Routes(0, this->m_txRoutes, TxRouteTableFailureCode(), "Get Tx test path table failed",
                 "ParseTrxCaInfoForTxRoute");
}

template <class Base>
void LteNsftV3Generation<Base>::ParseTrxCaInfoForRxRoute() {
    ReadV3Routes(1, this->m_rxRoutes, 3000, "Get Rx test path table failed",
                 "ParseTrxCaInfoForRxRoute");
}

template <class Base>
void LteNsftV3Generation<Base>::TesterPresettngSyncTest(uint8_t bandwidthCode) {
    Log(this->m_handleId, "%s::TesterPresettngSyncTest()", this->GetClassName());
    const LteNsftListPreSetting setting =
        LteNsftV3Presetting(bandwidthCode, this->m_fddPresent, this->m_tddPresent);
    try {
        // Failure is taken from an exception here, unlike the phone commands below, which go
        // through ReturnedCalls() and have their result tested.
        this->Calls().VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r(static_cast<int>(this->m_handleId),
                                                               &setting);
    } catch (...) {
        // The instrument's own code is not the item's: any failure here is the presetting's.
        FailV3(5009, "VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r", "TesterPreSettingSyncTest");
    }
}

template <class Base>
void LteNsftV3Generation<Base>::ExecuteNsftDutCmd(const LteNsftPlanDutRequest& request,
                                                  LteNsftPlanConfirm& confirm) {
    Log(this->m_handleId, "%s::ExecuteNsftDutCmd()", this->GetClassName());
    // The request lives on the heap and is freed on every way out, an exception included.
    // Conversion leaves the reserved byte 0, and the hook runs after it so that a derived class's
    // value is the one sent.
    auto v3 = std::make_unique<LteNsftPlanDutRequestV3>(LteNsftV3ConvertRequest(request));
    FillV3CmdReservedParam(*v3);
    // Handed back: the confirmation's status fails the command as well as its result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_Start_TrxNsftV3_r(
        static_cast<int>(this->m_handleId), v3.get(), Base::TrxNsftTimeoutMs(request), &confirm);
    // Both must be zero: a command that was delivered (result 0) but whose confirmation holds a
    // nonzero status still counts as failed.
    if (result == 0 && confirm.status == 0) {
        return;
    }
    const std::string method =
        std::string("QUORCalibrationLibrary::") + this->GetClassName() + "::ExecuteNsftDutCmd";
    this->FailTrxCommand("QUOR_ERf_Start_TrxNsftV3_r", result, confirm, method.c_str());
}

template <class Base>
QUOR_RESULT LteNsftV3Generation<Base>::StartMixRx(const LteMixRxCaV2Request& request) {
    LteMixRxCaV3Request v3{};
    // Stops the build if the field where the copy ends moves in the generation-3 record, as the
    // memcpy would then take a different number of bytes.
    static_assert(offsetof(LteMixRxCaV3Request, reserved18) == 18, "the shared fields");
    // Copies bytes 0 to 17 only, which relies on both records starting with the same fields in the
    // same layout. From byte 18 on, the record keeps the zeros of its initialisation.
    std::memcpy(&v3, &request, offsetof(LteMixRxCaV3Request, reserved18));
    // Must follow the copy, so that no copied value is left in this field.
    v3.reserved1 = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V3_r(
        static_cast<int>(this->m_handleId), kMixRxStartTimeoutMs, &v3);
    // An error is logged and handed back, not thrown, so the caller decides what it means for the
    // test; GetMixRxReport does the same.
    if (result != 0) {
        LogError(this->m_handleId, "QUOR_ERf_StartMixRx_CaMode_V3_r error(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

template <class Base>
QUOR_RESULT LteNsftV3Generation<Base>::GetMixRxReport(LteMixRxCaV2Report& report) {
    // The generation-3 call fills the V2 report record directly, so no conversion is needed on the
    // way back.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V3_r(
        static_cast<int>(this->m_handleId), kMixRxReportTimeoutMs, &report);
    if (result != 0) {
        LogError(this->m_handleId, "QUOR_ERf_GetMixRxReport_CaMode_V3_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

// The member bodies are visible only in this source, and the class headers declare these
// instantiations extern. Using the template over a further base needs another line here, or its
// members stay unresolved at link time.
template class LteNsftV3Generation<CLteNsftV2Class>;
template class LteNsftV3Generation<CLteNsftV2MultiPortClass>;

}  // namespace QUORCalibrationLibrary
