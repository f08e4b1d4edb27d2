#include "items/gsm/gge_uts_plan_steps.h"

#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kModeFlagsGprs = 8;
constexpr uint32_t kModeFlagsPlain = 4;

}  // namespace

USS UtsPhoneStep(const IGsmInterface& item, uint32_t band, uint16_t arfcn, uint8_t slots,
                 uint8_t dacSweep, uint32_t modulationCode) {
    USS step{};
    step.band = band;
    step.arfcn = arfcn;
    step.slots = slots;
    step.dacSweep = dacSweep;
    for (uint32_t& code : step.modulationCode) {
        code = modulationCode;
    }
    step.repeat_cnt = 1;
    step.afcDac = static_cast<uint16_t>(item.GetStoredAfcDac());
    step.tsc = item.GetTrainingSequence();
    step.modeFlags = item.HasCapabilityBits(kGgeCapabilityGprs) ? kModeFlagsGprs : kModeFlagsPlain;
    return step;
}

bool UtsInstrumentStep(uint32_t band, uint16_t arfcn, uint8_t slots, uint32_t handleId,
                       GgeUtsInstrumentStep* step) {
    double uplinkMHz = 0.0;
    if (GetGsmCarrierFrequency(band, arfcn, false, &uplinkMHz, handleId) != 0 || uplinkMHz == 0.0) {
        return false;
    }
    *step = GgeUtsInstrumentStep{};
    step->band = static_cast<uint8_t>(band);
    step->arfcn = arfcn;
    step->uplinkMHz = uplinkMHz;
    step->slots = slots;
    step->repeat = 1;
    return true;
}

void SetUtsEntryHeader(GgeUtsPlanEntry& entry, const UtsEntryHeader& header) {
    entry.request.stepCount = static_cast<uint8_t>(header.steps);
    entry.request.apcDcOffset[header.band] = header.apcDcOffset;
    GgeUtsInstrumentBlock& block = entry.instrument;
    block.stepCount = static_cast<uint8_t>(header.steps);
    block.stepCount2 = static_cast<uint16_t>(header.steps);
    block.modulation = static_cast<uint8_t>(header.modulation);
    block.channelSweep = header.channelSweep;
    block.targetPower = header.targetPower;
    block.repeat_cnt = header.repeat;
}

void PutUtsStep(ICommonInterface& item, GgeUtsPlanEntry& entry, size_t k, const USS& phoneStep) {
    // A tester step at no carrier would measure nothing the phone sends.
    if (!UtsInstrumentStep(phoneStep.band, phoneStep.arfcn, phoneStep.slots, item.GetHandleId(),
                           &entry.instrument.step[k])) {
        item.ErrorStatus().SetError(1002, ErrorDetailIndexOutOfRange("arfcn").c_str());
        throw CQuorErrorStatus(item.ErrorStatus());
    }
    entry.request.uss[k] = phoneStep;
}

}  // namespace QUORCalibrationLibrary
