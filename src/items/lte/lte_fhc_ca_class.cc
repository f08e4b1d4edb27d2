#include "items/lte/lte_fhc_ca_class.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/guarded_step.h"
#include "items/lte/lte_agc_ca_class.h"
#include "items/lte/lte_apc_ca_class.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr unsigned int kPortTypeRxd = 2;
constexpr uint32_t kTimeoutBaseMs = 3000;
constexpr size_t kPathZeroPowers = 10;
constexpr uint32_t kNccaFixedPadding = 4;
constexpr uint8_t kNccaFirstPartMask = 0x09;
constexpr uint32_t kTddExtraSteps = 11;

template <size_t N>
uint32_t NonZero(const int16_t (&values)[N]) {
    return static_cast<uint32_t>(
        std::count_if(values, values + N, [](int16_t v) { return v != 0; }));
}

}  // namespace

uint8_t LteFhcNccaAlignDummy(uint32_t partOneSteps, bool fdd, uint32_t rowCount) {
    const uint32_t total = partOneSteps + (fdd ? 0u : kTddExtraSteps);
    return static_cast<uint8_t>(rowCount - total % rowCount);
}

// The first part's saved CA results and the list of cell powers both parts share.
struct CLteFhcCaClass::NccaSplit {
    uint8_t mask = 0;
    uint8_t normalCount = 0;
    std::vector<double> powers;
    uint8_t savedCount = 0;
    std::unique_ptr<LteFhcCaNccaResult[]> saved;
};

CLteFhcCaClass::CLteFhcCaClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaClass* agc,
                               CLteApcCaClass* apc)
    : CLteFhcClass(owner, handleId, agc, apc), m_agcCa(agc), m_apcCa(apc) {
    ICommonInterface::m_displayName = "[LTE FHC CA]";
}

CLteFhcCaClass::~CLteFhcCaClass() = default;

std::string CLteFhcCaClass::CaQualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::CLteFhcCaClass::") + operation;
}

void CLteFhcCaClass::Fail(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", CaQualified(operation).c_str(),
             ItemStatus().GetStatusText());
    throw ItemStatus();
}

void CLteFhcCaClass::CaTesterPreSetting() {
    Log(ItemHandleId(), "CLteFhcCaClass::TesterPreSetting()");
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CLteFhcCaClass::TesterPreSetting", ItemStatus(),
        [&] {
            const LteFhcPreSetting setting{};
            Calls().VANTIX_LTE_FHC_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
        },
        OtherFailureLine::kFailed);
}

uint32_t CLteFhcCaClass::CountDutTxSteps(const LteFhcCaRound& round) {
    return static_cast<uint32_t>(round.txBlock.frequencyCount) * kLteFhcCaTxPoints;
}

uint32_t CLteFhcCaClass::CountDutRxSteps(const LteFhcCaRound& round) {
    const LteFhcCaDutPart& dut = round.dut;
    uint32_t perPass = 0;
    for (size_t b = 0; b < kLteFhcCaRxPaths; ++b) {
        if (((dut.caMask >> b) & 1u) == 0) {
            continue;
        }
        for (size_t i = 0; i < kLteCaLnaModes; ++i) {
            perPass += dut.type1Gain[b][0][i] != 0 && dut.type1Gain[b][1][i] != 0 ? 1 : 0;
        }
    }
    if ((dut.caMask & kLteFhcCaGroupBit) != 0) {
        const uint16_t* a = &dut.nccaMainGain[0][0][0];
        const uint16_t* b = &dut.nccaDiversityGain[0][0][0];
        for (size_t i = 0; i < kLteFhcCaGroupEntries; ++i) {
            perPass += a[i] != 0 && b[i] != 0 ? 1 : 0;
        }
    }
    return perPass * dut.frequencyCount;
}

void CLteFhcCaClass::CopySwitchTimesToCommands() {
    LteFhcCaRequest& request = *m_caRequest;
    request.fddToTddSwitchTime = m_times.fddToTdd;
    request.fddTxToRxSwitchTime = m_times.fddTxToRx;
    request.tddTxToRxSwitchTime = m_times.tddTxToRx;
    request.frequencySwitchTime = m_times.frequency;
    request.bandSwitchTime = m_times.band;
    request.txStepWidth = m_times.txStepWidth;
    LteFhcCaInstrumentPlan& plan = *m_caPlan;
    plan.fddTxToRxSwitchTime = m_times.fddTxToRx;
    plan.tddTxToRxSwitchTime = m_times.tddTxToRx;
    plan.frequencySwitchTime = m_times.frequency;
    plan.bandSwitchTime = m_times.band;
    plan.txStepWidth = m_times.txStepWidth;
    plan.fddToTddSwitchTime = m_times.fddToTdd;
}

void CLteFhcCaClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaClass::ExecuteCalibrationPlan()");
    for (const auto& plan : m_plans) {
        SweepRecord(*plan, false);
    }
}

void CLteFhcCaClass::SwitchSweepPorts(uint16_t portBand, bool /*diversityEntry*/) {
    RfPortHandle().SwitchTxPortAndConfigCableLoss(portBand, kQueryCarkit, 0, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(portBand, kQueryCarkit, 0, 1, false);
    if (ICommonInterface::Owner().GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) == 0) {
        SwitchDiversityPort(portBand, kPortTypeRxd, 0);
    }
}

bool CLteFhcCaClass::NccaSplitApplies(const LteFhcCaRequest& request) const {
    return m_times.nccaSeparate != 0 && request.rxTail[0].pathMask >= kLteFhcCaGroupBit &&
           m_rx != nullptr;
}

void CLteFhcCaClass::SweepRecord(LteFhcBandPlan& plan, bool diversityEntry) {
    IItemHandle& owner = ICommonInterface::Owner();
    const int id = static_cast<int>(ItemHandleId());
    owner.CheckIfUserTerminate();
    LogLteTemperature();
    LteFhcCaRequest& request = *m_caRequest;
    request = LteFhcCaRequest{};
    *m_caConfirm = LteFhcCaConfirm{};
    CopySwitchTimesToCommands();
    owner.CheckIfUserTerminate();
    auto round = std::make_unique<LteFhcCaRound>();
    ReadCaRound(plan, *round);
    const uint16_t band = GetBandNumberByIndex(round->bandIndex);
    if (band == 0) {
        Fail(3000, "ExecuteCalibrationPlan", ErrorDetailIndexOutOfRange("band"));
    }
    Log(ItemHandleId(), "<<<<< Band %d Execute>>>>>", band);
    request.tx[0] = round->txBlock;
    // The Rx block is the request's Rx paths and CA group, then its first Rx tail.
    std::memcpy(
        reinterpret_cast<unsigned char*>(&request) + offsetof(LteFhcCaRequest, rxPath),
        reinterpret_cast<const unsigned char*>(&round->dut) + offsetof(LteFhcCaDutPart, type1Gain),
        sizeof request.rxPath + sizeof request.caGroup);
    std::memcpy(
        &request.rxTail[0],
        reinterpret_cast<const unsigned char*>(&round->dut) + offsetof(LteFhcCaDutPart, tailBand),
        sizeof request.rxTail[0]);
    m_caPlan->band[0] = round->instrument;
    const uint32_t antType = round->antennaPathType;
    const uint32_t txSteps = CountDutTxSteps(*round);
    Log(ItemHandleId(), "Current TX Step: %u, MAX TX supported Step: %u", txSteps, m_maxTxSteps);
    const uint32_t rxSteps = CountDutRxSteps(*round);
    Log(ItemHandleId(), "Current RX Step: %u, MAX RX supported Step: %u", rxSteps, m_maxRxSteps);
    request.bandCount = 1;
    request.txStepsPerFrequency = static_cast<uint8_t>(kLteFhcCaTxPoints);
    request.rxBandCount = m_rx != nullptr ? 1 : 0;
    m_caPlan->bandCount = 1;
    m_caPlan->txEnabled = m_tx != nullptr ? 1 : 0;
    m_caPlan->rxEnabled = m_rx != nullptr ? 1 : 0;
    SwitchSweepPorts(static_cast<uint16_t>(band - 1), diversityEntry);
    const uint32_t timeoutMs = std::max(txSteps, rxSteps) + kTimeoutBaseMs;
    if (NccaSplitApplies(request)) {
        NccaSplit split;
        PrepareNccaFirstPart(*round, split);
        SendSweep(timeoutMs, antType, true);
        RunNccaSecondPart(split, timeoutMs, antType);
    } else {
        SendSweep(timeoutMs, antType, true);
    }
    Calls().VANTIX_LTE_FHC_CA_FetchResult_r(id, m_caPlan.get(), m_caResult.get());
    owner.CheckIfUserTerminate();
    owner.CheckIfUserTerminate();
    Log(ItemHandleId(), "<<<<< Band %d Collect Results>>>>>", band);
    CollectDutBandResult(static_cast<uint8_t>(band), *round, diversityEntry);
    // A diversity entry keeps the instrument's result of the band's Tx/Rx sweep.
    if (!diversityEntry) {
        round->instrumentResult = m_caResult->band[0];
    }
    WriteCaRound(plan, *round);
    LogLteTemperature();
}

void CLteFhcCaClass::SendSweep(uint32_t timeoutMs, uint32_t antType, bool signalPath) {
    const int id = static_cast<int>(ItemHandleId());
    Calls().VANTIX_LTE_FHC_CA_StartIteration_r(id, m_caPlan.get());
    ICommonInterface::Owner().CheckIfUserTerminate();
    if (signalPath) {
        SetSignalPathFlag();
    }
    SetRxAntPathType(antType);
    const auto sweep = [&] {
        Calls().QUOR_ERf_FHC_CaMode_r(id, m_caRequest.get(), timeoutMs, m_caConfirm.get());
    };
    if (!m_sweepFailureLine) {
        sweep();
        return;
    }
    // The sweep's refusal is the plan execution's failure.
    RunLoggedStep(ItemHandleId(), "QUORCalibrationLibrary::CLteFhcCaClass::ExecuteCalibrationPlan",
                  sweep);
}

void CLteFhcCaClass::PrepareNccaFirstPart(const LteFhcCaRound& round, NccaSplit& split) {
    LteFhcCaRequest& request = *m_caRequest;
    LteFhcCaInstrumentBandPlan& instrument = m_caPlan->band[0];
    const uint32_t pathZero = NonZero(request.rxPath[0].a);
    Log(ItemHandleId(), " DummyStep = %d",
        static_cast<int>(kPathZeroPowers) - static_cast<int>(pathZero));
    uint32_t normal = kNccaFixedPadding;
    for (const LteFhcCaRxPath& path : request.rxPath) {
        normal += NonZero(path.a);
    }
    const uint32_t rowCount = NonZero(request.caGroup.a[0][0]);
    const uint16_t band = GetBandNumberByIndex(round.bandIndex);
    // The alignment divides by the CA row: a group without its first row cannot be aligned.
    if (rowCount == 0) {
        Fail(3000, "ExecuteCalibrationPlan", "NCCA rowCount 0, Band " + std::to_string(band));
    }
    const size_t n = instrument.frequency[0].powerCount;
    const int64_t count = static_cast<int64_t>(n) - normal + kPathZeroPowers;
    // Both parts' power lists must fit the instrument's entry.
    if (n > kLteFhcCaCellPowers || count < 0 || count > static_cast<int64_t>(kLteFhcCaCellPowers)) {
        Fail(3000, "ExecuteCalibrationPlan",
             ErrorDetailBufferTooSmall("NCCA cell powers") + ", Band " + std::to_string(band));
    }
    split.powers.assign(instrument.frequency[0].cellPowerDbm,
                        instrument.frequency[0].cellPowerDbm + n);
    split.normalCount = static_cast<uint8_t>(normal);
    split.mask = request.rxTail[0].pathMask;
    request.rxTail[0].pathMask = kNccaFirstPartMask;
    for (LteFhcCaInstrumentFrequency& entry : instrument.frequency) {
        entry.powerCount = static_cast<uint8_t>(count);
        for (size_t t = kPathZeroPowers; t < static_cast<size_t>(count); ++t) {
            entry.cellPowerDbm[t] = split.powers[normal + t - kPathZeroPowers];
        }
    }
    const uint8_t alignDummy =
        LteFhcNccaAlignDummy(static_cast<uint32_t>(count), instrument.duplexMode == 1, rowCount);
    Log(ItemHandleId(), "  Part 1 Rx Pwr Step Num = %d", static_cast<int>(count));
    request.fddTxToRxSwitchTime = alignDummy;
    request.tddTxToRxSwitchTime = alignDummy;
    request.frequencySwitchTime = static_cast<uint8_t>(rowCount);
    m_caPlan->fddTxToRxSwitchTime = alignDummy;
    m_caPlan->tddTxToRxSwitchTime = alignDummy;
    m_caPlan->frequencySwitchTime = static_cast<uint8_t>(rowCount);
    m_caPlan->txStepWidth = static_cast<uint8_t>(rowCount);
}

void CLteFhcCaClass::RunNccaSecondPart(NccaSplit& split, uint32_t timeoutMs, uint32_t antType) {
    IItemHandle& owner = ICommonInterface::Owner();
    LteFhcCaConfirm& confirm = *m_caConfirm;
    split.saved = std::make_unique<LteFhcCaNccaResult[]>(kLteFhcCaGroupResults);
    split.savedCount = confirm.caRxCount;
    std::copy(confirm.caRx, confirm.caRx + kLteFhcCaGroupResults, split.saved.get());
    owner.CheckIfUserTerminate();
    LteFhcCaRequest& request = *m_caRequest;
    request.rxTail[0].pathMask = static_cast<uint8_t>(split.mask - kLteFhcCaGroupBit);
    for (LteFhcCaInstrumentFrequency& entry : m_caPlan->band[0].frequency) {
        std::copy(split.powers.begin(), split.powers.end(), entry.cellPowerDbm);
        entry.powerCount = split.normalCount;
    }
    Log(ItemHandleId(), "  Part 2 Rx Pwr Step Num = %d",
        static_cast<int>(m_caPlan->band[0].frequency[0].powerCount));
    CopySwitchTimesToCommands();
    SendSweep(timeoutMs, antType, false);
    request.rxTail[0].pathMask = split.mask;
    confirm.caRxCount = split.savedCount;
    std::copy(split.saved.get(), split.saved.get() + kLteFhcCaGroupResults, confirm.caRx);
    owner.CheckIfUserTerminate();
}

void CLteFhcCaClass::CollectDutBandResult(uint8_t band, LteFhcCaRound& round, bool diversityEntry) {
    const LteFhcCaConfirm& confirm = *m_caConfirm;
    // The phone's counts are read only within the confirm's capacity.
    if (confirm.rxCount > kLteFhcCaRxResults || confirm.caRxCount > kLteFhcCaGroupResults ||
        confirm.txCount > kLteFhcCaTxResults) {
        Fail(4005, "CollectDutBandResult",
             "result counts Rx " + std::to_string(confirm.rxCount) + ", CA Rx " +
                 std::to_string(confirm.caRxCount) + ", Tx " + std::to_string(confirm.txCount));
    }
    const uint8_t bandIndex = GetBandIndexByNumber(band);
    if (m_agcCa != nullptr) {
        for (size_t i = 0; i < confirm.rxCount; ++i) {
            const LteFhcCaType1Result& result = confirm.rx[i];
            if (result.band != band) {
                continue;
            }
            const uint8_t slot = m_agcCa->GetCaIndexByRoute(bandIndex, result.route);
            if (slot >= kLteCaNccaSlot) {
                continue;
            }
            if (diversityEntry) {
                CopyRxdValues(result, round.type1Result[slot]);
            } else {
                round.type1Result[slot] = result;
            }
        }
        for (size_t i = 0; i < confirm.caRxCount; ++i) {
            const LteFhcCaNccaResult& result = confirm.caRx[i];
            if (result.band != band) {
                continue;
            }
            if (diversityEntry) {
                CopyRxdValues(result, round.nccaResult);
            } else {
                round.nccaResult = result;
            }
            break;
        }
    }
    if (m_apcCa != nullptr && !diversityEntry) {
        for (size_t i = 0; i < confirm.txCount; ++i) {
            if (confirm.tx[i].band == band) {
                round.txResult = confirm.tx[i];
                break;
            }
        }
    }
}

void CLteFhcCaClass::CopyRxdValues(const LteFhcCaType1Result& from, LteFhcCaType1Result& into) {
    for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
        std::memcpy(into.frequency[k].diversityRssi, from.frequency[k].diversityRssi,
                    sizeof into.frequency[k].diversityRssi);
    }
}

void CLteFhcCaClass::CopyRxdValues(const LteFhcCaNccaResult& from, LteFhcCaNccaResult& into) {
    for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
        std::memcpy(into.frequency[k].diversityRssi, from.frequency[k].diversityRssi,
                    sizeof into.frequency[k].diversityRssi);
    }
}

void CLteFhcCaClass::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhcCaClass::EvaluateCalibrationResult()");
    if (m_tx != nullptr) {
        m_tx->PreEvaluateCalibrationResult();
    }
    if (m_rx != nullptr) {
        m_rx->PreEvaluateCalibrationResult();
    }
    for (const auto& plan : m_plans) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (m_tx != nullptr) {
            m_tx->EvaluateCalibrationResult(*plan);
        }
        if (m_rx != nullptr) {
            m_rx->EvaluateCalibrationResult(*plan);
        }
    }
}

}  // namespace QUORCalibrationLibrary
