// The plan side of the uplink fast-hopping item: the plan header, the DAC sweep of the
// middle-channel entries, the execution of a plan on the tester and the phone, and the item's
// own two sweeps (every PCL at C0, one PCL over the sub-bands).

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gge_uts_plan_steps.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSequenceTimeoutMs = 10000;

// The band's samples key of the modulation, as its row names it.
std::string MeasureSamplesKey(int32_t modulation, const char* band) {
    return ConfigKeyName(
        modulation == kUtsEpsk ? gsm_rows::kEpskMeasureSamples : gsm_rows::kGmskMeasureSamples,
        band);
}

}  // namespace

double CGgeFhcUtsClass::RoundNearest(double x) {
    const double a = std::trunc(x + 0.5);
    const double b = std::trunc(x);
    return std::fabs(x - b) <= std::fabs(x - a) ? b : a;
}

uint32_t CGgeFhcUtsClass::ModeFlags() const {
    return HasCapabilityBits(kGgeCapabilityGprs) ? 8u : 4u;
}

void CGgeFhcUtsClass::TesterPreSetting(int32_t band, int32_t modulation, int32_t,
                                       GgeUtsPlan& plan) {
    Log(Id(), "CGgeFhcUtsClass::TesterPreSetting()");
    const int32_t slots = SlotCount();
    const int32_t samples = GetMeasureSamples(band, modulation);
    int32_t steps = samples / slots + (samples % slots != 0 ? 1 : 0);
    if (steps > static_cast<int32_t>(kUtsSteps50)) {
        steps = static_cast<int32_t>(kUtsSteps50);
    }
    // Every burst of the sweep needs a result place in the plan's entry.
    if (steps * slots > static_cast<int32_t>(kUtsEntryResults)) {
        const std::string key = MeasureSamplesKey(modulation, BandName(band));
        Fail(1002, ErrorDetailSectionKeywordValue(kGsmTxPclTableSection, key.c_str(), samples));
    }
    plan.band = band;
    plan.modulation = modulation;
    plan.mathMode = GetMathMode(band, modulation);
    plan.stepCount = steps;
    plan.slotCount = slots;
    plan.repeatCount = slots;
}

void CGgeFhcUtsClass::ArrangeCalibrationPlan(int32_t band, int32_t modulation) {
    Log(Id(), "CGgeFhcUtsClass::ArrangeCalibrationPlan()");
    (void)band;
    IGsmApcInterface* companion = Companion(modulation);
    if (companion == nullptr) {
        return;
    }
    companion->ArrangeCalibrationPlan(m_plan);
    for (GgeUtsPlanEntry& entry : m_plan.entries) {
        if (entry.request.uss[0].dacSweep != 1) {
            continue;
        }
        for (int32_t step = 0; step < entry.instrument.stepCount; ++step) {
            FillStepApcDacs(entry, modulation, step);
        }
    }
}

void CGgeFhcUtsClass::ArrangeSubbandCalibrationPlan(int32_t band, int32_t modulation) {
    Log(Id(), "CGgeFhcUtsClass::ArrangeSubbandCalibrationPlan()");
    (void)band;
    IGsmApcInterface* companion = Companion(modulation);
    if (companion != nullptr) {
        companion->ArrangeSubbandCalibrationPlan(m_plan, static_cast<uint16_t>(kUtsSteps50));
    }
}

void CGgeFhcUtsClass::FillStepApcDacs(GgeUtsPlanEntry& entry, int32_t modulation, int32_t step) {
    if (step < 0) {
        Fail(3000, "step_idx cannot be negative");
    }
    if (step >= static_cast<int32_t>(kUtsSteps100)) {
        Fail(3000, ErrorDetailIndexOutOfRange("step_idx"));
    }
    const int32_t band = static_cast<int32_t>(entry.request.uss[step].band);
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        Fail(3000, "Undefined FrequencyBand");
    }
    const double max = GetMaxApcDac(band, modulation);
    const double min = GetMinApcDac(band, modulation);
    const int32_t n = entry.request.stepCount;
    const bool linear = m_config.apcDacMode[modulation == kUtsEpsk] == 0;
    // A linear sweep of one step has no DAC step to go down by.
    if (linear && n < 2) {
        const std::string key = MeasureSamplesKey(modulation, BandName(band));
        Fail(1002, ErrorDetailSectionKeyword(kGsmTxPclTableSection, key.c_str()));
    }
    for (int32_t k = 0; k < static_cast<int32_t>(kUtsSlotCount); ++k) {
        const double j = static_cast<double>(n * k + step);
        double value = 0.0;
        if (linear) {
            const double delta = (max - min) / static_cast<double>(n - 1);
            value = max - j * delta;
        } else {
            double offset = modulation == kUtsEpsk ? 0.0 : GetApcLogSpaceOffset(band, 0, false);
            if (min + offset <= 0.0) {
                offset = 1.0 - min;
            }
            const double a = std::log(max + offset);
            const double b = std::log(min + offset);
            value = std::exp(a - (a - b) * j / static_cast<double>(n)) - offset;
        }
        int32_t dac = static_cast<int16_t>(RoundNearest(value));
        if (dac < min) {
            dac = static_cast<int32_t>(min);
        }
        entry.request.uss[step].apc_dac_pcl_value[k] = static_cast<uint16_t>(dac);
    }
}

void CGgeFhcUtsClass::StartPhoneSweep(const GgeUtsPhoneRequest& request) {
    static_assert(offsetof(GgeUtsPhoneRequest, uss) == offsetof(GgeUtsPhoneRequest50, uss),
                  "the 100-step request begins as the 50-step one");
    GgeUtsPhoneRequest50 first{};
    std::memcpy(&first, &request, sizeof first);
    StartPhoneSweep(first);
}

void CGgeFhcUtsClass::StartPhoneSweep(const GgeUtsPhoneRequest50& request) {
    // The 50-step command takes the request in the phone's sweep record of the same bytes.
    auto sweep = std::make_unique<FdtUlRequest>();
    std::memcpy(sweep.get(), &request, sizeof *sweep);
    Calls().QUOR_Rf_StartFdtUL_r(static_cast<int>(Id()), kSequenceTimeoutMs, sweep.get());
}

void CGgeFhcUtsClass::ExecuteCalibrationPlan(int32_t band, int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsClass::ExecuteCalibrationPlan()");
    const int32_t slots = SlotCount();
    for (GgeUtsPlanEntry& entry : m_plan.entries) {
        const int32_t steps = entry.request.stepCount;
        if (steps == 0) {
            Log(id, "Empty Arrangement... Skip");
            continue;
        }
        // The phone's command takes 50 steps, and every burst needs a result place.
        if (steps > static_cast<int32_t>(kUtsSteps50) ||
            steps * slots > static_cast<int32_t>(kUtsEntryResults) ||
            entry.instrument.stepCount != entry.request.stepCount) {
            Fail(1002, "Measurement step(" + std::to_string(steps) +
                           ") exceeds the limitation(50) of instrument");
        }
        Log(id, " Setting instrument FHC iterations.... (start)");
        SequenceCalls().VANTIX_GGE_FHC_UTS_SetIteration_r(static_cast<int>(id), &entry.instrument);
        Log(id, " Setting instrument FHC iterations.... (end)");
        for (USS& step : entry.request.uss) {
            step.repeat_cnt = entry.instrument.repeat_cnt;
        }
        Log(id, " Target FHC UTS Settings: repeat_cnt(%d)", entry.instrument.repeat_cnt);
        CQUORCalLibTargetGsmRfStopHelper rfStop(id);
        Log(id, " MS FHC iterations.... (start)");
        StartPhoneSweep(entry.request);
        std::memset(m_resultBuffer.get(), 0, sizeof *m_resultBuffer);
        SequenceCalls().VANTIX_GGE_FHC_UTS_StartIteration_r(static_cast<int>(id), &entry.instrument,
                                                            m_resultBuffer.get());
        const double compensation =
            modulation == kUtsEpsk ? m_config.epskPowerCompensate[band] : 0.0;
        StoreResults(entry, m_resultBuffer->power, steps, compensation, false,
                     "VANTIX_GGE_FHC_UTS_StartIteration_r");
        Log(id, " MS FHC iterations.... (end)");
    }
}

USS CGgeFhcUtsClass::SweepStep(int32_t band, uint16_t arfcn, int32_t modulation, uint16_t pcl,
                               uint32_t repeat, bool allSlotCodes) const {
    USS step{};
    step.band = static_cast<uint32_t>(band);
    step.arfcn = arfcn;
    step.slots = 1;
    step.dacSweep = 0;
    step.apc_dac_pcl_value[0] = pcl;
    const uint32_t code = modulation == kUtsEpsk ? kUtsModulationCodeEpsk : kUtsModulationCodeGmsk;
    for (size_t t = 0; t < (allSlotCodes ? kUtsSlotCount : 1); ++t) {
        step.modulationCode[t] = code;
    }
    step.repeat_cnt = repeat;
    step.afcDac = static_cast<uint16_t>(m_afcDac);
    step.tsc = m_trainingSequence;
    step.modeFlags = ModeFlags();
    return step;
}

GgeUtsInstrumentStep CGgeFhcUtsClass::InstrumentStep(int32_t band, uint16_t arfcn,
                                                     uint32_t repeat) {
    GgeUtsInstrumentStep step{};
    // A tester step at no carrier would measure nothing the phone sends.
    if (!UtsInstrumentStep(static_cast<uint32_t>(band), arfcn, 1,
                           ICalibrationInterface::GetHandleId(), &step)) {
        m_errorStatus.SetError(1002, ErrorDetailIndexOutOfRange("arfcn").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    step.repeat = repeat;
    return step;
}

GgeUtsPlanEntry CGgeFhcUtsClass::PclSweepEntry(int32_t band, int32_t modulation,
                                               double targetPower) {
    const auto b = static_cast<uint32_t>(band);
    const int32_t minPcl = GetGsmMinPcl(b);
    const int16_t n = GetGsmPclLevelCount(b, false);
    GgeUtsPlanEntry entry;
    entry.instrument.stepCount = static_cast<uint8_t>(n);
    entry.instrument.modulation = static_cast<uint8_t>(modulation);
    entry.instrument.stepCount2 = static_cast<uint16_t>(n);
    entry.instrument.channelSweep = 0;
    entry.instrument.targetPower = targetPower;
    entry.instrument.repeat_cnt = 1;
    const auto c0 = static_cast<uint16_t>(GetC0(b));
    for (int16_t i = 0; i < n; ++i) {
        entry.request.uss[i] =
            SweepStep(band, c0, modulation, static_cast<uint16_t>(minPcl + i), 1, false);
        entry.instrument.step[i] = InstrumentStep(band, c0, 1);
    }
    entry.request.apcDcOffset[b] = 0;
    entry.request.stepCount = static_cast<uint8_t>(n);
    return entry;
}

bool CGgeFhcUtsClass::FHC_UTS_PCLSweep(bool useInstrument, int32_t, int32_t band,
                                       int32_t modulation, double targetPower, double* powers) {
    Log(Id(), " CGgeFhcUtsClass::FHC_UTS_PCLSweep");
    m_plan.entries.clear();
    const int16_t n = GetGsmPclLevelCount(static_cast<uint32_t>(band), false);
    m_plan.stepCount = n;
    m_plan.repeatCount = 1;
    m_plan.band = band;
    m_plan.entries.push_back(PclSweepEntry(band, modulation, targetPower));
    if (useInstrument) {
        CGgeFhcUtsClass::ExecuteCalibrationPlan(band, modulation);
        std::memcpy(powers, m_plan.entries.front().power, sizeof(double) * static_cast<size_t>(n));
    } else {
        // The phone sends the sweep for its own closed loop; nothing is measured.
        StartPhoneSweep(m_plan.entries.front().request);
    }
    return true;
}

bool CGgeFhcUtsClass::FHC_UTS_ChannelSweep(int32_t, int16_t repeat, int32_t band,
                                           int32_t modulation, int16_t pcl, double* powers) {
    const uint32_t id = Id();
    const auto b = static_cast<uint32_t>(band);
    uint16_t levelIndex = 0;
    ConvertGsmPclToLevelIndex(b, static_cast<uint16_t>(pcl), &levelIndex);
    const double target = CompanionWantedPower(band, modulation, levelIndex);
    m_plan.entries.clear();
    m_plan.repeatCount = 1;
    m_plan.band = band;
    const GsmTxBandBlock block = CompanionRampBlock(band, modulation);
    uint32_t count = 0;
    while (count < kGsmSubbandCount && block.subbands[count].maxArfcn != kGsmSubbandUnused) {
        ++count;
    }
    m_plan.entries.emplace_back();
    GgeUtsPlanEntry& entry = m_plan.entries.back();
    const auto repeats = static_cast<uint32_t>(repeat);
    for (uint32_t s = 0; s < count; ++s) {
        const uint16_t arfcn = SubbandArfcn(band, modulation, block, s);
        entry.request.uss[s] =
            SweepStep(band, arfcn, modulation, static_cast<uint16_t>(pcl), repeats, true);
        Log(id, "[subband] USS[%d].apc_dac_pcl_value[0]: %d arfcn: %d", s, pcl, arfcn);
        entry.instrument.step[s] = InstrumentStep(band, arfcn, repeats);
    }
    entry.instrument.stepCount = static_cast<uint8_t>(count);
    entry.instrument.modulation = static_cast<uint8_t>(modulation);
    entry.instrument.stepCount2 = static_cast<uint16_t>(count);
    entry.instrument.channelSweep = 1;
    entry.instrument.targetPower = target;
    entry.instrument.repeat_cnt = repeats;
    entry.request.apcDcOffset[b] = 0;
    entry.request.stepCount = static_cast<uint8_t>(count);
    m_plan.stepCount = static_cast<int32_t>(count);
    CGgeFhcUtsClass::ExecuteCalibrationPlan(band, modulation);
    const GgeUtsPlanEntry& done = m_plan.entries.front();
    for (uint32_t s = 0; s < count; ++s) {
        powers[s] = done.power[s];
        Log(id, "[subband]: ARFCN %d power %3.2f", done.request.uss[s].arfcn, powers[s]);
    }
    return true;
}

GsmTxBandBlock CGgeFhcUtsClass::CompanionRampBlock(int32_t band, int32_t modulation) const {
    static_assert(sizeof(GsmTxBandBlock) == sizeof(EpskRampTable), "one ramp block layout");
    GsmTxBandBlock block{};
    const auto b = static_cast<uint32_t>(band);
    if (modulation == kUtsEpsk && m_edgeItem != nullptr) {
        std::memcpy(&block, &m_edgeItem->RampTable(b), sizeof block);
    } else if (modulation == kUtsGmsk && m_gmskItem != nullptr) {
        block = m_gmskItem->RampTable(b);
    }
    return block;
}

void CGgeFhcUtsClass::SetCompanionRampBlock(int32_t band, int32_t modulation,
                                            const GsmTxBandBlock& block) {
    const auto b = static_cast<uint32_t>(band);
    if (modulation == kUtsEpsk && m_edgeItem != nullptr) {
        std::memcpy(&m_edgeItem->MutableRampTable(b), &block, sizeof block);
    } else if (modulation == kUtsGmsk && m_gmskItem != nullptr) {
        m_gmskItem->SetBandTxBlock(b, &block);
    }
}

uint16_t CGgeFhcUtsClass::SubbandArfcn(int32_t band, int32_t modulation,
                                       const GsmTxBandBlock& block, uint32_t subband) {
    const auto b = static_cast<uint32_t>(band);
    uint16_t arfcn = 0;
    bool found = true;
    if (m_config.subbandCalibratedOnMaxArfcn) {
        arfcn = static_cast<uint16_t>(block.subbands[subband].maxArfcn);
    } else if (modulation == kUtsEpsk) {
        found = m_edgeItem != nullptr && m_edgeItem->GetSubbandCenterArfcn(b, subband, &arfcn);
    } else {
        found = m_gmskItem != nullptr && m_gmskItem->GetSubbandCenterArfcn(b, subband, &arfcn) != 0;
    }
    // A sub-band without a centre channel (or a channel the band does not have) would send the
    // phone to a carrier the tester never listens on.
    double frequency = 0.0;
    if (!found || GetGsmCarrierFrequency(b, arfcn, false, &frequency, Id()) != 0) {
        Fail(1002, "Sub-band " + std::to_string(subband) + " of " + BandName(band) +
                       " has no channel to measure");
    }
    return arfcn;
}

}  // namespace QUORCalibrationLibrary
