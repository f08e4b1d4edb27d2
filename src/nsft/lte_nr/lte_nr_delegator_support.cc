#include "nsft/lte_nr/lte_nr_delegator_support.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {

CQuorErrorStatus& DelegatorFailure::Status(const char* method) const {
    if (*status == nullptr) {
        // No status to carry the failure: a fresh one carries it to the caller.
        CQuorErrorStatus fresh;
        fresh.SetError(3000, ErrorDetailNullPointer("m_errorStatus").c_str());
        LogError(logId, "%s%s() %s", qualifier, method, fresh.GetStatusText());
        throw fresh;
    }
    return **status;
}

void DelegatorFailure::Fail(const char* method, int32_t code, const std::string& detail) const {
    CQuorErrorStatus& s = Status(method);
    s.SetError(code, detail.c_str());
    LogError(logId, "%s%s() %s", qualifier, method, s.GetStatusText());
    throw s;
}

void DelegatorFailure::FailNull(const char* method, const char* member) const {
    Fail(method, 3000, ErrorDetailNullPointer(member));
}

void ApplyReportLogType(ReportManager& report, int32_t logType) {
    // Outputs per type: the log, the report files, the caller's callback.
    static constexpr bool kOutputs[4][3] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, true, true}};
    if (logType >= 0 && logType < 4) {
        report.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, kOutputs[logType][0]);
        report.SetReportTypeEnable(REPORT_TYPE_REPORT, kOutputs[logType][1]);
        report.SetReportTypeEnable(REPORT_TYPE_EXT_CB, kOutputs[logType][2]);
    }
    report.PrintReportTypeInformation();
}

namespace {

// The keys in the order of the limits, with their defaults.
struct AclrLimitKey {
    const char* key;
    double fallback;
};
// clang-format off
constexpr AclrLimitKey kLteAclrKeys[24] = {
    {"MAX Lower Offset EUtra - relative power", -30.0},
    {"MIN Lower Offset EUtra - relative power", -500.0},
    {"MAX Upper Offset EUtra - relative power", -30.0},
    {"MIN Upper Offset EUtra - relative power", -500.0},
    {"MAX Lower Offset Utra1 - relative power", -30.0},
    {"MIN Lower Offset Utra1 - relative power", -500.0},
    {"MAX Upper Offset Utra1 - relative power", -30.0},
    {"MIN Upper Offset Utra1 - relative power", -500.0},
    {"MAX Lower Offset Utra2 - relative power", -30.0},
    {"MIN Lower Offset Utra2 - relative power", -500.0},
    {"MAX Upper Offset Utra2 - relative power", -30.0},
    {"MIN Upper Offset Utra2 - relative power", -500.0},
    {"MAX Lower Offset EUtra - relative power - power class2", -31.0},
    {"MIN Lower Offset EUtra - relative power - power class2", -500.0},
    {"MAX Upper Offset EUtra - relative power - power class2", -31.0},
    {"MIN Upper Offset EUtra - relative power - power class2", -500.0},
    {"MAX Lower Offset Utra1 - relative power - power class2", -33.0},
    {"MIN Lower Offset Utra1 - relative power - power class2", -500.0},
    {"MAX Upper Offset Utra1 - relative power - power class2", -33.0},
    {"MIN Upper Offset Utra1 - relative power - power class2", -500.0},
    {"MAX Lower Offset Utra2 - relative power - power class2", -36.0},
    {"MIN Lower Offset Utra2 - relative power - power class2", -500.0},
    {"MAX Upper Offset Utra2 - relative power - power class2", -36.0},
    {"MIN Upper Offset Utra2 - relative power - power class2", -500.0},
};
constexpr AclrLimitKey kNrAclrKeys[24] = {
    {"MAX Lower Offset NrAclr - relative power", -30.0},
    {"MIN Lower Offset NrAclr - relative power", -500.0},
    {"MAX Upper Offset NrAclr - relative power", -30.0},
    {"MIN Upper Offset NrAclr - relative power", -500.0},
    {"MAX Lower Offset Utra1 - relative power", -30.0},
    {"MIN Lower Offset Utra1 - relative power", -500.0},
    {"MAX Upper Offset Utra1 - relative power", -30.0},
    {"MIN Upper Offset Utra1 - relative power", -500.0},
    {"MAX Lower Offset Utra2 - relative power", -30.0},
    {"MIN Lower Offset Utra2 - relative power", -500.0},
    {"MAX Upper Offset Utra2 - relative power", -30.0},
    {"MIN Upper Offset Utra2 - relative power", -500.0},
    {"MAX Lower Offset NrAclr - relative power - power class2", -31.0},
    {"MIN Lower Offset NrAclr - relative power - power class2", -500.0},
    {"MAX Upper Offset NrAclr - relative power - power class2", -31.0},
    {"MIN Upper Offset NrAclr - relative power - power class2", -500.0},
    {"MAX Lower Offset Utra1 - relative power - power class2", -33.0},
    {"MIN Lower Offset Utra1 - relative power - power class2", -500.0},
    {"MAX Upper Offset Utra1 - relative power - power class2", -33.0},
    {"MIN Upper Offset Utra1 - relative power - power class2", -500.0},
    {"MAX Lower Offset Utra2 - relative power - power class2", -36.0},
    {"MIN Lower Offset Utra2 - relative power - power class2", -500.0},
    {"MAX Upper Offset Utra2 - relative power - power class2", -36.0},
    {"MIN Upper Offset Utra2 - relative power - power class2", -500.0},
};
// clang-format on

}  // namespace

void ReadAclrLimits(const std::function<double(const std::string&, double)>& limit,
                    const char* mainChannel, std::array<double, 24>& values) {
    const AclrLimitKey* keys = std::strcmp(mainChannel, "NrAclr") == 0 ? kNrAclrKeys : kLteAclrKeys;
    for (size_t at = 0; at < values.size(); ++at) {
        values[at] = limit(keys[at].key, keys[at].fallback);
    }
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
