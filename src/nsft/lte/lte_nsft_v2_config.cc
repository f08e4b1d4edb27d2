#include "nsft/lte/lte_nsft_v2_config.h"

#include <algorithm>
#include <string>

#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_base_config_rows.h"
#include "nsft/lte/lte_nsft_v2_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

uint16_t U16At(const uint8_t* record, size_t offset) {
    return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

uint32_t U32At(const uint8_t* record, size_t offset) {
    return static_cast<uint32_t>(record[offset]) |
           (static_cast<uint32_t>(record[offset + 1]) << 8) |
           (static_cast<uint32_t>(record[offset + 2]) << 16) |
           (static_cast<uint32_t>(record[offset + 3]) << 24);
}

// Five bytes for six bandwidth codes: codes 1 and 2 share the second.
std::array<uint8_t, 6> StepWidths(const uint8_t* record, size_t offset) {
    const uint8_t* w = record + offset;
    return {w[0], w[1], w[1], w[2], w[3], w[4]};
}

[[noreturn]] void SlotOutOfRange(CQuorErrorStatus& status) {
    status.SetError(3000, ErrorDetailIndexOutOfRange("bandIndex").c_str());
    throw status;
}

}  // namespace

LteNsftV2InstLimits DecodeLteNsftV2InstSettings(const uint8_t (&record)[kLteNsftV2InstRecordSize]) {
    LteNsftV2InstLimits l;
    l.maxTotalSteps = U32At(record, 0);
    l.maxRxSteps = U32At(record, 4);
    l.maxTxSteps = U32At(record, 8);
    l.routeOverheadA = record[12];
    l.routeOverheadB = record[13];
    l.duplexChange = record[14];
    l.maxTotalTime = U32At(record, 16);
    LteNsftInstrumentTiming& t = l.timing;
    t.fddTxStepWidth = StepWidths(record, 21);
    t.tddTxStepWidth = StepWidths(record, 26);
    t.fddToTddSwitchTime = record[31];
    t.fddFrequencySwitchTime = record[32];
    t.tddFrequencySwitchTime = record[33];
    t.fddBandSwitchTime = record[34];
    t.tddBandSwitchTime = record[35];
    t.fddDownlinkSyncTime = U16At(record, 36);
    t.tddDownlinkSyncTime = U16At(record, 38);
    t.listModeSupport = record[40] != 0;
    l.mcsCheckBypass = record[41] != 0;
    l.combine = record[42] != 0;
    return l;
}

LteNsftV2Config ReadLteNsftV2Config(ConfigReader& reader, const LteNsftV2InstLimits& inst,
                                    bool listMode) {
    namespace rows = lte_nsft_v2_rows;
    LteNsftV2Config c;
    c.maxTxSteps = inst.maxTxSteps;
    c.combine = inst.combine;
    if (reader.Flag(lte_nsft_base_rows::kUseUserInstrumentConfig)) {
        c.maxTxSteps = static_cast<uint32_t>(reader.Integer(rows::kTxMaxStepCount));
        c.combine = reader.Flag(rows::kTestCaseCombine) && listMode;
    }
    for (size_t i = 0; i < kLteNsftV2RxStepWidths; ++i) {
        const std::string step = std::to_string(i + 1);
        c.rxStepWidth[i] = static_cast<uint16_t>(reader.Integer(rows::kRxStepWidth, step.c_str()));
    }
    c.disableCloseLoop = static_cast<uint8_t>(reader.Integer(rows::kDisableCloseLoop));
    return c;
}

uint8_t LteNsftV2BandRouteCounts::Tx(uint8_t bandIndex, CQuorErrorStatus& status) const {
    if (bandIndex >= kLteNsftV2BandSlots)
        SlotOutOfRange(status);
    return m_tx[bandIndex];
}

uint8_t LteNsftV2BandRouteCounts::Rx(uint8_t bandIndex, CQuorErrorStatus& status) const {
    if (bandIndex >= kLteNsftV2BandSlots)
        SlotOutOfRange(status);
    return m_rx[bandIndex];
}

void LteNsftV2BandRouteCounts::SetTx(uint8_t bandIndex, uint16_t count, CQuorErrorStatus& status) {
    if (bandIndex >= kLteNsftV2BandSlots)
        SlotOutOfRange(status);
    m_tx[bandIndex] = static_cast<uint8_t>(std::min<uint16_t>(count, 255));
}

void LteNsftV2BandRouteCounts::SetRx(uint8_t bandIndex, uint16_t count, CQuorErrorStatus& status) {
    if (bandIndex >= kLteNsftV2BandSlots)
        SlotOutOfRange(status);
    m_rx[bandIndex] = static_cast<uint8_t>(std::min<uint16_t>(count, 255));
}

}  // namespace QUORCalibrationLibrary
