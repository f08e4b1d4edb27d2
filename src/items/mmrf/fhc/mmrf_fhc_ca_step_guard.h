#pragma once
// How each step of the V9/V9r fast-hopping driver logs and passes on what fails in it. The
// error status, a status code and any other fault each have the step's own line: an error
// status is kept as the driver's and thrown again as a copy, a status code is thrown again
// unchanged, anything else becomes 3000 with the step's qualified name. A step whose row has
// no line for a kind does not catch that kind.

#include <cstdint>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "handle_view/status_code.h"
#include "items/mmrf/mmrf_v7_item_reports.h"

namespace QUORCalibrationLibrary {

struct FhcCaStepFailure {
    const std::string& name;  // the step's qualified name
    const char* rat;          // the RAT's name
    const char* statusText;   // the caught error status's text (empty for the other kinds)
    int code;                 // the caught status code (0 for the other kinds)
};

using FhcCaStepLine = std::string (*)(const FhcCaStepFailure&);

struct FhcCaStepLines {
    const char* method;
    FhcCaStepLine onStatus;
    FhcCaStepLine onCode;   // nullptr: a status code passes through unlogged
    FhcCaStepLine onOther;  // nullptr: any other fault passes through unlogged
};

// The row of a guarded step; nullptr for a method that has none.
inline const FhcCaStepLines* FhcCaStepLinesOf(const std::string& method) {
    static const FhcCaStepLine kFailed = [](const FhcCaStepFailure& f) {
        return mmrf_v7_text::Printed("%s() failed.", f.name.c_str());
    };
    static const FhcCaStepLine kFailedWithCode = [](const FhcCaStepFailure& f) {
        return mmrf_v7_text::Printed("%s() failed. Error Code = %d", f.name.c_str(), f.code);
    };
    static const FhcCaStepLine kStatusText = [](const FhcCaStepFailure& f) {
        return mmrf_v7_text::Printed("%s() %s", f.name.c_str(), f.statusText);
    };
    static const FhcCaStepLines kRows[] = {
        {"ParseCalibrationConfig", kFailed, kFailedWithCode, kFailed},
        {"PopulateInitialValues", kFailed, kFailedWithCode, kFailed},
        {"StartCalibration",
         [](const FhcCaStepFailure& f) {
             return mmrf_v7_text::Printed("CMmrfFhcCaClass::StartCalibration () %s failed.", f.rat);
         },
         [](const FhcCaStepFailure& f) {
             return mmrf_v7_text::Printed("CMmrfFhcCaClass::StartCalibration () %s failed.", f.rat);
         },
         [](const FhcCaStepFailure& f) {
             return mmrf_v7_text::Printed(
                 "CMmrfFhcCaClass::StartCalibration () %s failed. Unknown error type.", f.rat);
         }},
        {"WriteCalibrationData", kStatusText, nullptr,
         [](const FhcCaStepFailure& f) {
             return mmrf_v7_text::Printed("%s() %s failed.", f.name.c_str(), f.rat);
         }},
        {"GetInstrumentSpecificSettings", kStatusText, nullptr,
         [](const FhcCaStepFailure&) {
             return std::string("CMmrfFhcCaClass::GetInstrumentSpecificSettings () failed.");
         }},
        {"InstrumentPreSetting", kStatusText, nullptr,
         [](const FhcCaStepFailure&) {
             return std::string("CMmrfFhcCaClass::InstrumentPreSetting () failed.");
         }},
    };
    for (const FhcCaStepLines& row : kRows) {
        if (method == row.method) {
            return &row;
        }
    }
    return nullptr;
}

// Runs `body` as the step `row` names (`name` its qualified name), logging under `handleId`.
template <typename Body>
void GuardedFhcCaStep(uint32_t handleId, CQuorErrorStatus& status, const FhcCaStepLines& row,
                      const std::string& name, const char* rat, Body&& body) {
    try {
        body();
    } catch (const CQuorErrorStatus& caught) {
        LogError(handleId, "%s", row.onStatus({name, rat, caught.GetMessage(), 0}).c_str());
        status = caught;
        throw CQuorErrorStatus(caught);
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE& code) {
        if (row.onCode != nullptr) {
            LogError(handleId, "%s", row.onCode({name, rat, "", static_cast<int>(code)}).c_str());
        }
        throw;
    } catch (...) {
        if (row.onOther == nullptr) {
            throw;
        }
        LogError(handleId, "%s", row.onOther({name, rat, "", 0}).c_str());
        status.SetError(3000, name.c_str());
        throw CQuorErrorStatus(status);
    }
}

}  // namespace QUORCalibrationLibrary
