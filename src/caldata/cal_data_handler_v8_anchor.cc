// The V8 handler's Rx anchor write: per request the pending anchor units of one type, each
// with one route record per split band of its calibration index (or one of its own frequency
// list), never split across requests; the header carries the calibration unit's anchor step
// counts. A unit is marked written when its records are placed, or when it holds no path
// losses to place (an imported anchor route).

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Moves stored anchor path losses into request messages and sends them: the entry method picks a
// fill by type, the fill writes the request header and lets one shared template walk the units,
// and the execute method sends the result and checks its status. The two types use the same
// template and hand it their own table of lines and limits, stored-loss test and compose callback.
// Progress is kept in the units' done marks. The request's own record count doubles as the next
// free slot, so each fill zeroes it before the walk.
constexpr uint32_t kAnchorTimeoutMs = 30000;

// Whether both antenna paths of an anchor unit hold path losses stored through the setters.
template <typename Unit>
bool BothPathsStored(const CBaseCalibrationDataUnit& unit) {
    // The cast is unchecked, so Unit has to be the class behind the anchor type being filled.
    // FillAnchorRecords asks this only after TakesPart has returned true for the unit and
    // form.type.
    const auto& rx = static_cast<const Unit&>(unit);
    return rx.m_pathLoss[0].stored && rx.m_pathLoss[1].stored;
}

}  // namespace

// What the two anchor fills differ in: their type, room and lines, each a whole format.
struct CCalDataHandlerV8::AnchorForm {
    const char* method;
    uint32_t type;
    // Also the limit on one unit's split bands. It must not exceed the length of the request's
    // record array, because the running count indexes that array.
    size_t routes;  // per request
    // Takes eight arguments in the order FillAnchorRecords passes them, the last two printed with
    // %zu. A change to the call has to be made in the lines of both types.
    const char* splitLine;
    const char* plainLine;
    const char* unheldLine;
    const char* tooManyLine;
    const char* fillLine;
};

namespace {

constexpr CCalDataHandlerV8::AnchorForm kType1Form{
    "FillNvramCmdRxType1AnchorData",
    CAL_DATA_RX_TYPE1_ANCHOR,
    kAnchorRxT1Routes,
    "RX Type1 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
    "freqCount = %zu, splitBandCount = %zu",
    "RX Type1 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
    "freqCount = %zu",
    "RX Type1 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d holds no calibrated path loss "
    "on both paths, not written: the phone keeps its anchor data",
    "TOO Many split bands (count = %d) to save T1 Anchor nv.",
    "fill to setCalDataReq.anchor_rx_t1_by_route[%d]"};
constexpr CCalDataHandlerV8::AnchorForm kType2Form{
    "FillNvramCmdRxType2AnchorData",
    CAL_DATA_RX_TYPE2_ANCHOR,
    kAnchorRxT2Routes,
    "RX Type2 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
    "freqCount = %zu, splitBandCount = %zu",
    "RX Type2 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d, feIdx = %d, sxIdx = (%s), "
    "freqCount = %zu",
    "RX Type2 Anchor Cal Data[unit%d]: %s bandNo = %d, calIdx = %d holds no calibrated path loss "
    "on both paths, not written: the phone keeps its anchor data",
    "TOO Many split band (count = %d) to save T2 Anchor nv.",
    "fill to setCalDataReq.anchor_rx_t2_by_route[%d]"};

}  // namespace

// Both types travel in the same request struct, but one call fills the records of one type only.
void CCalDataHandlerV8::WriteNvramAnchorCalData(uint32_t type) {
    const char* method = "WriteNvramAnchorCalData";
    WritePerCommandBatches<MmrfAnchorRxSettingV8Request>(
        method, type,
        [&](MmrfAnchorRxSettingV8Request* request) {
            switch (type) {
                case CAL_DATA_RX_TYPE1_ANCHOR:
                    return FillNvramCmdRxType1AnchorData(request);
                case CAL_DATA_RX_TYPE2_ANCHOR:
                    return FillNvramCmdRxType2AnchorData(request);
                default:
                    // This case gives back no bool, so it relies on Fail not returning.
                    Fail(3000, Qualified(method),
                         "%s() The function does not handle calDataType = %d, Need to check flow",
                         Qualified(method).c_str(), static_cast<int>(type));
            }
        },
        [&](const MmrfAnchorRxSettingV8Request& request) {
            ExecuteSetAnchorRxCalDataCmdV8(request);
        });
}

// A missing calibration unit, no answer for the index and an empty answer all come back as an
// empty list, which FillAnchorRecords takes as no split: one record with the unit's own
// frequencies.
std::vector<std::vector<uint32_t>> CCalDataHandlerV8::AnchorSplitBands(uint32_t type,
                                                                       uint16_t calIdx) const {
    if (m_calibrationUnit == nullptr) {
        return {};
    }
    return m_calibrationUnit->GetSplitBands(type == CAL_DATA_RX_TYPE2_ANCHOR, calIdx)
        .value_or(std::vector<std::vector<uint32_t>>{});
}

uint16_t CCalDataHandlerV8::AnchorStepCount(const char* method, const char* line,
                                            uint32_t count) const {
    // Tested before the narrowing below: a count of 65537 would otherwise turn into 1 and reach
    // the header as a plausible value. A count equal to the limit passes.
    if (count > kMmrfRxAnchorSteps) {
        const std::string name = Qualified(method);
        Fail(3000, name, line, name.c_str(), static_cast<int>(count),
             static_cast<int>(kMmrfRxAnchorSteps));
    }
    return static_cast<uint16_t>(count);
}

// Returns true when at least one unit placed records. `count` must start at 0, `held` tells
// whether a unit has losses to place, and `compose` writes one record into the slot it is given.
// *count is below form.routes whenever a new unit is looked at, which is why a plain unit, needing
// one slot, has no room check of its own.
template <typename Held, typename Compose>
bool CCalDataHandlerV8::FillAnchorRecords(const AnchorForm& form, uint16_t* count, Held held,
                                          Compose compose) {
    const std::string name = Qualified(form.method);
    bool filled = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, form.type); })) {
            continue;
        }
        // Mends a zero-loss record written over the phone's anchors for a route imported bare.
        if (!held(*unit)) {
            Log(m_handleId, form.unheldLine, static_cast<int>(unit->m_unitIdx), RatName(),
                static_cast<int>(unit->m_band), static_cast<int>(unit->m_calIdx));
            // `filled` stays as it was, so a walk that meets only such units marks them and still
            // returns false.
            UnitStep([&] { unit->SetNvramDoneFlag(0); });
            continue;
        }
        const std::string sx = per_command::SxText(*unit);
        const std::vector<std::vector<uint32_t>> bands =
            AnchorSplitBands(form.type, unit->m_calIdx);
        if (!bands.empty()) {
            // Such a unit would not fit even an empty request, so leaving it for the next one
            // cannot help. With this ruled out, the break below is reached only when *count is
            // above 0, that is after another unit was placed.
            if (bands.size() > form.routes) {
                Fail(3000, name, form.tooManyLine, static_cast<int>(bands.size()));
            }
            // A unit's records all go into one request.
            if (*count + bands.size() > form.routes) {
                // The walk ends at the first unit that does not fit and does not look for a
                // smaller one behind it. With room for 8 and 6 used, a unit of 3 bands ends it (9
                // > 8), while one of 2 bands goes in and fills the request. The unit stays
                // unmarked.
                break;
            }
            Log(m_handleId, form.splitLine, static_cast<int>(unit->m_unitIdx), RatName(),
                static_cast<int>(unit->m_band), static_cast<int>(unit->m_calIdx),
                static_cast<int>(unit->m_feIdx), sx.c_str(), unit->GetFrequencyCount(),
                bands.size());
        } else {
            Log(m_handleId, form.plainLine, static_cast<int>(unit->m_unitIdx), RatName(),
                static_cast<int>(unit->m_band), static_cast<int>(unit->m_calIdx),
                static_cast<int>(unit->m_feIdx), sx.c_str(), unit->GetFrequencyCount());
        }
        // From here plain and split units run the same path: a plain unit is a list of one record.
        const std::vector<std::vector<uint32_t>> records =
            bands.empty() ? std::vector<std::vector<uint32_t>>{unit->m_freqKhzList} : bands;
        // Every list is checked before the first record is composed, so one that is too long fails
        // while the request holds no part of this unit.
        for (const std::vector<uint32_t>& frequencies : records) {
            if (frequencies.size() > kMmrfRxAnchorFrequencies) {
                Fail(3000, name, "%s() freqCount = %zu > %zu, unexpected condition", name.c_str(),
                     frequencies.size(), kMmrfRxAnchorFrequencies);
            }
        }
        for (const std::vector<uint32_t>& frequencies : records) {
            UnitStep([&] { compose(*count, *unit, frequencies); });
            Log(m_handleId, form.fillLine, static_cast<int>(*count));
            ++*count;
        }
        UnitStep([&] { unit->SetNvramDoneFlag(0); });
        filled = true;
        // Also after split bands: mends a plain unit composed past the request's last slot.
        if (*count >= form.routes) {
            break;
        }
    }
    return filled;
}

// Type 1 composes straight into the request's slot, so a field that ComposeAnchorCalData leaves
// alone keeps what the request held there.
bool CCalDataHandlerV8::FillNvramCmdRxType1AnchorData(MmrfAnchorRxSettingV8Request* request) {
    request->rat = m_ratIndex;
    request->opMode = 1;
    request->rxT1Count = 0;
    const bool filled = FillAnchorRecords(
        kType1Form, &request->rxT1Count, BothPathsStored<CRxT1CalibrationDataUnit>,
        [&](size_t slot, const CBaseCalibrationDataUnit& unit,
            const std::vector<uint32_t>& frequencies) {
            static_cast<const CRxT1CalibrationDataUnit&>(unit).ComposeAnchorCalData(
                &request->rxT1[slot], frequencies);
        });
    IRxDataUnitSources& sources = *m_rxSourcesInUse;
    // The step counts come from the gain sources, not from the units, and are set even when no
    // record was placed. The second argument is 0 for HPM and 1 for LPM.
    request->rxT1HpmSteps = AnchorStepCount(
        kType1Form.method, "%s() anchor_rx_t1_hpm_step_count = %d > %d, unexpected condition",
        sources.GetScGainStepCount(true, 0, 0));
    request->rxT1LpmSteps = AnchorStepCount(
        kType1Form.method, "%s() anchor_rx_t1_lpm_step_count = %d > %d, unexpected condition",
        sources.GetScGainStepCount(true, 1, 0));
    return filled;
}

bool CCalDataHandlerV8::FillNvramCmdRxType2AnchorData(MmrfAnchorRxSettingV8Request* request) {
    request->rat = m_ratIndex;
    request->opMode = 1;
    request->rxT2Count = 0;
    auto scratch = std::make_unique<MmrfRxType2AnchorRecordV8>();
    const bool filled = FillAnchorRecords(
        kType2Form, &request->rxT2Count, BothPathsStored<CRxT2CalibrationDataUnit>,
        [&](size_t slot, const CBaseCalibrationDataUnit& unit,
            const std::vector<uint32_t>& frequencies) {
            // The buffer serves all records of this request and still holds the previous one.
            // Without the clearing, fields that compose leaves alone would carry an earlier
            // record's values into this slot.
            std::memset(scratch.get(), 0, sizeof *scratch);
            static_cast<const CRxT2CalibrationDataUnit&>(unit).ComposeAnchorCalData(scratch.get(),
                                                                                    frequencies);
            request->rxT2[slot] = *scratch;
        });
    IRxDataUnitSources& sources = *m_rxSourcesInUse;
    const char* method = kType2Form.method;
    request->rxT2ScHpmSteps = AnchorStepCount(
        method, "%s() anchor_rx_t2_sc_hpm_step_count = %d > %d, unexpected condition",
        sources.GetScGainStepCount(true, 0, 0));
    request->rxT2ScLpmSteps = AnchorStepCount(
        method, "%s() anchor_rx_t2_sc_lpm_step_count = %d > %d, unexpected condition",
        sources.GetScGainStepCount(true, 1, 0));
    request->rxT2GbgHpmSteps = AnchorStepCount(
        method, "%s() anchor_rx_t2_gbg_hpm_step_count = %d > %d, unexpected condition",
        sources.GetGbgGainStepCount(true, 0));
    request->rxT2GbgLpmSteps = AnchorStepCount(
        method, "%s() anchor_rx_t2_gbg_lpm_step_count = %d > %d, unexpected condition",
        sources.GetGbgGainStepCount(true, 1));
    return filled;
}

void CCalDataHandlerV8::ExecuteSetAnchorRxCalDataCmdV8(
    const MmrfAnchorRxSettingV8Request& request) {
    const char* method = "ExecuteSetAnchorRxCalDataCmdV8";
    Log(m_handleId, "%s() %s", Qualified(method).c_str(), RatName());
    MmrfAnchorRxSettingV8Confirm confirm{};
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetAnchorRxSetting_V8_r(
        static_cast<int>(m_handleId), kAnchorTimeoutMs, &request, &confirm);
    // The call can go through and still report a bad status, so the confirm is checked separately.
    // The text made by Text() lives only until the end of this statement.
    CheckSetTrxConfirm(
        method, "QUOR_MMRf_EN_SetAnchorRxSetting_V8_r OK! status = %d",
        "QUOR_MMRf_EN_SetAnchorRxSetting_V8_r failed! status = %d", confirm.status,
        {{"set_ini_status_code: %s", per_command::Text(confirm.setIniStatus).c_str()}});
}

}  // namespace QUORCalibrationLibrary
