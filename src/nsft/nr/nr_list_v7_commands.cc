#include "nsft/nr/nr_list_v7_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kTxSteps = 8;
constexpr size_t kRxSteps = 5;
constexpr size_t kSlots = 8;
constexpr size_t kRoutes = 8;

bool HasRx(uint32_t type) {
    return NrListHasRxm(type) || NrListHasRxd(type);
}

template <typename T>
T At(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}
bool Bit(const std::vector<bool>& bits, size_t i) {
    return i < bits.size() && bits[i];
}

// A power in 1/256 dBm, truncated towards zero and held to the field's range.
int16_t PowerX256(float dbm) {
    const double scaled = std::trunc(static_cast<double>(dbm) * 256.0);
    return static_cast<int16_t>(std::clamp(scaled, double{std::numeric_limits<int16_t>::min()},
                                           double{std::numeric_limits<int16_t>::max()}));
}

constexpr char kQualifier[] = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";

[[noreturn]] void Refuse(const char* operation, const std::string& detail) {
    throw NrListFillRefusal(operation, 3000, detail);
}

const NrNsftTestCase& CaseOf(const NrListCommandStep& s, const char* operation) {
    if (s.step == nullptr || s.unit == nullptr || s.detail.testCase == nullptr) {
        Refuse(operation, ErrorDetailNullPointer("step"));
    }
    return *s.detail.testCase;
}

// The slot a step takes; the arrangement gives 0..7 only.
void CheckSlot(const NrListPlanStep& step, const char* operation) {
    if (step.posX >= kSlots || step.posY >= kSlots) {
        Refuse(operation, "Plan arrangement error");
    }
}

// The Rx steps of a step: its descriptors, or the one default step of a type without Rx. None
// for a type with Rx is refused with the line of the phone's or the instrument's record.
size_t RxStepCount(const NrListModeTestUnit& unit, bool instrument, NrListLogLines& lines) {
    if (!HasRx(unit.testType)) {
        return 1;
    }
    if (unit.testInfoVec.empty()) {
        const std::string method =
            std::string(kQualifier) +
            (instrument ? "FillInstrumentRxPowerSteps" : "FillDutCommandRxPowerSteps");
        lines.push_back(
            {true, instrument ? NrListFormat("%s() Unexpected error: ucRxTestStepNum = %d. Number "
                                             "of RX steps should not be 0",
                                             method.c_str(), 0)
                              : NrListFormat("%s() Unexpected error: rxStepNum = %d. Number of RX "
                                             "steps should not be 0",
                                             method.c_str(), 0)});
        Refuse(instrument ? "FillInstrumentRxPowerSteps" : "FillDutCommandRxPowerSteps",
               "Plan arrangement error");
    }
    return unit.testInfoVec.size();
}

// The power a Tx step is sent at, translated through the step's first Tx route. A step without
// a Tx route keeps 0: the printer refuses its route count before anything is sent.
float TxPowerOf(const NrListCommandSettings& settings, const NrListModeTestUnit& unit,
                float configured) {
    return unit.txRoutes.empty()
               ? 0.0f
               : settings.txPower(unit.txRoutes.front(), unit.bandwidth, configured);
}

void FillDutTxPowerSteps(const NrListCommandSettings& settings, const NrListCommandStep& s,
                         NrTrxNsftV7DutFreq& freq) {
    const NrListModeTestUnit& unit = *s.unit;
    if (!NrListHasTx(unit.testType)) {
        freq.txStepNum = 1;
        freq.txPowerX256[0] = PowerX256(kNrListDefaultTxPowerDbm);
        freq.txRbLength[0] = 1;
        freq.txMcs[0] = 1;
        return;
    }
    const NrNsftTxStepCfg& tx = CaseOf(s, "FillDutCommandTxPowerSteps").tx;
    freq.txStepNum = tx.txStepCount;
    for (size_t i = 0; i < std::min<size_t>(tx.txStepCount, kTxSteps); ++i) {
        freq.txPowerX256[i] = PowerX256(TxPowerOf(settings, unit, At(tx.uplinkPowers, i)));
        freq.txRbOffset[i] = At(tx.rbOffsets, i);
        freq.txRbLength[i] = At(tx.rbLengths, i);
        freq.txMcs[i] = At(tx.mcsModes, i);
    }
}

void FillDutFreqParam(const NrListCommandSettings& settings, const NrListCommandStep& s,
                      NrTrxNsftV7DutFreq& freq, NrListLogLines& lines) {
    const NrNsftTestCase& testCase = CaseOf(s, "FillDutCommandFreqParam");
    const NrListModeTestUnit& unit = *s.unit;
    if (unit.scs > 1) {
        lines.push_back({true, NrListFormat("%sFillDutCommandFreqParam() Not supported SCS(%d)",
                                            kQualifier, int{unit.scs})});
        Refuse("FillDutCommandFreqParam", ErrorDetailInvalidEnum("NL1TST_SCS_E"));
    }
    freq.ulFrequencyKhz = testCase.tx.ulFrequencyKhz;
    freq.dlFrequencyKhz = testCase.rx.dlFrequencyKhz;
    freq.rbCount = settings.rbCount(unit.bandwidth, unit.scs);
    freq.scs = unit.scs;
    FillDutTxPowerSteps(settings, s, freq);
}

void FillDutFreq(const NrListCommandSettings& settings, const NrListCommandStep& s,
                 NrTrxNsftV7DutFreq& freq, NrListLogLines& lines) {
    CaseOf(s, "FillDutCommandFreqPart");
    const NrListModeTestUnit& unit = *s.unit;
    freq.txRouteNum = static_cast<uint16_t>(unit.txRoutes.size());
    std::copy_n(unit.txRoutes.begin(), std::min(unit.txRoutes.size(), kRoutes), freq.txRoute);
    freq.rxRouteNum = static_cast<uint16_t>(unit.rxRoutes.size());
    std::copy_n(unit.rxRoutes.begin(), std::min(unit.rxRoutes.size(), kRoutes), freq.rxRoute);
    const size_t rxSteps = RxStepCount(unit, false, lines);
    freq.rxStepNum = static_cast<uint16_t>(rxSteps);
    std::fill_n(freq.rxStepWidth, std::min(rxSteps, kRxSteps), settings.timing.rxStepWidth);
    FillDutFreqParam(settings, s, freq, lines);
}

void FillInstrumentTxSteps(const NrListCommandSettings& settings, const NrListCommandStep& s,
                           NrNsftTrxFreqCmd& f) {
    const NrListModeTestUnit& unit = *s.unit;
    if (!NrListHasTx(unit.testType)) {
        f.txTestStepNum = 1;
        NrNsftTxStepCmd& step = f.txStepCmd[0];
        step.rbLength = 1;
        step.targetPowerDbm = kNrListDefaultTxPowerDbm;
        step.powerUpperMarginDb = 2.0f;
        step.powerLowerMarginDb = 2.0f;
        step.mcsMode = 1;
        return;
    }
    const NrNsftTxStepCfg& tx = CaseOf(s, "FillInstrumentTxPowerSteps").tx;
    const std::vector<bool>* const maps[9] = {
        &tx.txPowerTestBits,   &tx.evmTestBits,        &tx.aclrTestBits,
        &tx.semTestBits,       &tx.obwTestBits,        &tx.flatnessTestBits,
        &tx.gainErrorTestBits, &tx.phaseErrorTestBits, &tx.carrierLeakageTestBits};
    f.txTestStepNum = tx.txStepCount;
    for (size_t i = 0; i < std::min<size_t>(tx.txStepCount, kTxSteps); ++i) {
        NrNsftTxStepCmd& step = f.txStepCmd[i];
        for (size_t k = 0; k < 9; ++k) {
            step.checkItems[k] = Bit(*maps[k], i) ? 1 : 0;
        }
        step.rbOffset = static_cast<int16_t>(At(tx.rbOffsets, i));
        step.rbLength = At(tx.rbLengths, i);
        step.targetPowerDbm = TxPowerOf(settings, unit, At(tx.uplinkPowers, i));
        step.powerUpperMarginDb = At(tx.powerUpperMargins, i);
        step.powerLowerMarginDb = At(tx.powerLowerMargins, i);
        step.mcsMode = At(tx.mcsModes, i);
    }
}

void FillInstrumentRxSteps(const NrListCommandSettings& settings, const NrListCommandStep& s,
                           NrNsftTrxFreqCmd& f, NrListLogLines& lines) {
    const NrListModeTestUnit& unit = *s.unit;
    const char* operation = "FillInstrumentRxPowerSteps";
    const size_t rxSteps = RxStepCount(unit, true, lines);
    f.rxTestStepNum = static_cast<uint8_t>(rxSteps);
    if (!HasRx(unit.testType)) {
        f.rxTargetPowerDbm[0] = kNrListDefaultRxPowerDbm;
        return;
    }
    const NrNsftTestCase& testCase = CaseOf(s, operation);
    for (size_t i = 0; i < std::min(rxSteps, kRxSteps); ++i) {
        f.rxTargetPowerDbm[i] = settings.rxPower(testCase.rx, unit.testInfoVec[i]);
        lines.push_back(
            {false, NrListFormat("Fill Inst Rx Power = %f", double{f.rxTargetPowerDbm[i]})});
    }
}

void FillInstrumentFreq(const NrListCommandSettings& settings, const NrListCommandStep& s,
                        NrNsftTrxFreqCmd& f, NrListLogLines& lines) {
    const NrNsftTestCase& testCase = CaseOf(s, "FillInstrumentFreqConfig");
    const NrListModeTestUnit& unit = *s.unit;
    f.bandwidthMhz = unit.bandwidth;
    f.scs = unit.scs;
    f.ulFrequencyKhz = testCase.tx.ulFrequencyKhz;
    f.dlFrequencyKhz = testCase.rx.dlFrequencyKhz;
    // Routes, port switching and car kits.
    f.txRouteNum = static_cast<uint16_t>(unit.txRoutes.size());
    f.rxRouteNum = static_cast<uint16_t>(unit.rxRoutes.size());
    const bool main = NrListHasTx(unit.testType) || NrListHasRxm(unit.testType);
    const bool diversity = NrListHasRxd(unit.testType);
    if (settings.switchPort) {
        f.switchTxPort = 1;
        f.switchRxmPort = main ? 1 : 0;
        f.switchRxdPort = diversity ? 1 : 0;
    }
    const NrListStepDetail& d = s.detail;
    std::copy_n(d.txCarkits.begin(), std::min(d.txCarkits.size(), kRoutes), f.txCarkit);
    if (main) {
        std::copy_n(d.rxmCarkits.begin(), std::min(d.rxmCarkits.size(), kRoutes), f.rxmCarkit);
    }
    if (diversity) {
        std::copy_n(d.rxdCarkits.begin(), std::min(d.rxdCarkits.size(), kRoutes), f.rxdCarkit);
    }
    FillInstrumentTxSteps(settings, s, f);
    FillInstrumentRxSteps(settings, s, f, lines);
}

}  // namespace

NrListFillRefusal::NrListFillRefusal(const char* operation, int32_t code, const std::string& detail)
    : CQuorErrorStatus(code, detail.c_str()), m_operation(operation) {}

void FillNrListDutCommand(const NrListCommandSettings& settings, const NrListPlanStage& stage,
                          const std::vector<NrListCommandStep>& steps,
                          NrTrxNsftV7DutCommand& command, NrListLogLines& lines) {
    const NrListModeTiming& t = settings.timing;
    command.one = 1;
    command.phyCellId = settings.phyCellId;
    command.dlSyncTime = t.dlSyncTime;
    command.freqSwitchTime = static_cast<uint8_t>(t.freqSwitchTime);
    command.txStepWidth = t.txStepWidth;
    command.routeSwitchTime = static_cast<uint8_t>(t.routeSwitchTime);
    command.mprDisable = settings.mprMode != 1 ? 1 : 0;
    command.closeLoopDisable = settings.closeLoopDisable == 1 ? 1 : 0;
    command.bandCount = static_cast<uint8_t>(stage.bandCount);
    for (size_t j = 0; j < steps.size(); ++j) {
        const NrListCommandStep& s = steps[j];
        lines.push_back({false, NrListFormat("Fill Dut Command Step %d", static_cast<int>(j))});
        CaseOf(s, "FillDutCommand");
        CheckSlot(*s.step, "FillDutCommand");
        NrTrxNsftV7DutBand& band = command.band[s.step->posX];
        band.band = static_cast<uint8_t>(s.unit->bandNo);
        band.freqCount = static_cast<uint8_t>(band.freqCount + 1);
        FillDutFreq(settings, s, band.freq[s.step->posY], lines);
    }
}

void FillNrListInstrumentCommand(const NrListCommandSettings& settings,
                                 const NrListPlanStage& stage,
                                 const std::vector<NrListCommandStep>& steps,
                                 NrNsftTrxConfig& command, NrListLogLines& lines) {
    const NrListModeTiming& t = settings.timing;
    command.txStepWidth = static_cast<uint8_t>(t.txStepWidth);
    command.rxStepWidth = static_cast<uint8_t>(t.rxStepWidth);
    command.freqSwitchTime = static_cast<uint8_t>(t.freqSwitchTime);
    command.routeSwitchTime = static_cast<uint8_t>(t.routeSwitchTime);
    command.dlSyncTime = t.dlSyncTime;
    command.dlSyncPowerDbm = settings.dlSyncPowerDbm;
    command.bandNum = static_cast<uint8_t>(stage.bandCount);
    command.ratCapabilityFlag = settings.ratCapabilityFlag ? 1 : 0;
    for (size_t j = 0; j < steps.size(); ++j) {
        const NrListCommandStep& s = steps[j];
        lines.push_back({false, NrListFormat("Fill Inst Command Step %d", static_cast<int>(j))});
        CaseOf(s, "FillInstrumentCommand");
        CheckSlot(*s.step, "FillInstrumentCommand");
        NrNsftTrxBandCmd& band = command.band[s.step->posX];
        band.freqNum = static_cast<uint8_t>(band.freqNum + 1);
        band.band = static_cast<uint8_t>(s.unit->bandNo);
        band.duplexMode = s.unit->duplexMode;
        FillInstrumentFreq(settings, s, band.freq[s.step->posY], lines);
    }
}

void PrintNrListInstrumentCommand(const NrNsftTrxConfig& c, NrListLogLines& lines) {
    const auto add = [&lines](std::string text) { lines.push_back({false, std::move(text)}); };
    // Each count is refused by the printer of its part of the record, which the line names.
    const auto refuse = [&lines](const char* operation, std::string text) {
        lines.push_back({true, std::move(text)});
        Refuse(operation, "Plan arrangement error");
    };
    const std::string record = std::string(kQualifier) + "PrintInstrumentCommand";
    add("S_VANTIX_NR_NSFT_TRX_CONFIG_T : ");
    add(NrListFormat(
        "ucTxStepWidth = %d, ucRxStepWidth = %d, ucFreqSwitchTime = %d, ucRouteSwitchTime = "
        "%d, dDownlinkSyncPowerDbm = %.3f, ucBandNum = %d",
        c.txStepWidth, c.rxStepWidth, c.freqSwitchTime, c.routeSwitchTime, c.dlSyncPowerDbm,
        c.bandNum));
    if (c.bandNum < 1 || c.bandNum > kSlots) {
        refuse("PrintInstrumentCommand",
               NrListFormat("%s() Unexpected error: instCommand.ucBandNum = %d is not allowed.",
                            record.c_str(), c.bandNum));
    }
    for (int b = 0; b < c.bandNum; ++b) {
        const NrNsftTrxBandCmd& band = c.band[b];
        add(NrListFormat("trxBandCmd[%d].ucBand = %d, ucDuplexMode = %d, ucFreqNum = %d", b,
                         band.band, band.duplexMode, band.freqNum));
        if (band.freqNum < 1 || band.freqNum > kSlots) {
            refuse("PrintInstrumentCommand",
                   NrListFormat("%s() Unexpected error: instCommand.trxBandCmd[%d].ucFreqNum = "
                                "%d is not allowed.",
                                record.c_str(), b, band.freqNum));
        }
        for (int f = 0; f < band.freqNum; ++f) {
            const NrNsftTrxFreqCmd& q = band.freq[f];
            add(NrListFormat(
                "trxBandCmd[%d].trxFreqCmd[%d].ucBandwidth = %d, ucScs = %d, usUlFrequency = "
                "%d, usDlFrequency = %d",
                b, f, q.bandwidthMhz, q.scs, static_cast<int>(q.ulFrequencyKhz),
                static_cast<int>(q.dlFrequencyKhz)));
            add(
                NrListFormat("trxBandCmd[%d].trxFreqCmd[%d].usTxRouteNum = %d, usRxRouteNum = %d, "
                             "ucTxTestStepNum = %d, ucRxTestStepNum = %d",
                             b, f, q.txRouteNum, q.rxRouteNum, q.txTestStepNum, q.rxTestStepNum));
            // `line` is the refusal's whole format: the printer, the slots, the count.
            const auto check = [&](const char* operation, const char* line, unsigned value,
                                   size_t max) {
                if (value < 1 || value > max) {
                    const std::string printer = std::string(kQualifier) + operation;
                    refuse(operation,
                           NrListFormat(line, printer.c_str(), b, f, static_cast<int>(value)));
                }
            };
            check("PrintInstrumentCommand",
                  "%s() Unexpected error: instCommand.trxBandCmd[%d].trxFreqCmd[%d].usTxRouteNum "
                  "= %d is not allowed.",
                  q.txRouteNum, kRoutes);
            check("PrintInstrumentCommand",
                  "%s() Unexpected error: instCommand.trxBandCmd[%d].trxFreqCmd[%d].usRxRouteNum "
                  "= %d is not allowed.",
                  q.rxRouteNum, kRoutes);
            check("PrintInstrumentTxStepConifg",
                  "%s() Unexpected error: instCommand.trxBandCmd[%d].trxFreqCmd[%d]."
                  "ucTxTestStepNum = %d is not allowed.",
                  q.txTestStepNum, kTxSteps);
            for (int i = 0; i < q.txTestStepNum; ++i) {
                const NrNsftTxStepCmd& t = q.txStepCmd[i];
                add(
                    NrListFormat("trxBandCmd[%d].trxFreqCmd[%d].txStepCmd[%d].fTargetPower = %.3f, "
                                 "sRbOffset = %d, usRbLength = %d, ucMcsMode = %d",
                                 b, f, i, t.targetPowerDbm, t.rbOffset, t.rbLength, t.mcsMode));
            }
            check("PrintInstrumentRxStepConifg",
                  "%s() Unexpected error: instCommand.trxBandCmd[%d].trxFreqCmd[%d]."
                  "ucRxTestStepNum = %d is not allowed.",
                  q.rxTestStepNum, kRxSteps);
            for (int i = 0; i < q.rxTestStepNum; ++i) {
                add(NrListFormat("trxBandCmd[%d].trxFreqCmd[%d].rxStepCmd[%d].fTargetPower = %.3f",
                                 b, f, i, q.rxTargetPowerDbm[i]));
            }
            add(NrListFormat(
                "trxBandCmd[%d].trxFreqCmd[%d].bSwitchTxPort = %d, bSwitchRxmPort = %d, "
                "bSwitchRxdPort = %d",
                b, f, q.switchTxPort, q.switchRxmPort, q.switchRxdPort));
            const struct {
                uint8_t on;
                const char* line;
                const int8_t* carkits;
                unsigned count;
            } ports[] = {{q.switchTxPort, "trxBandCmd[%d].trxFreqCmd[%d].txCarkit[%d] = %d ",
                          q.txCarkit, q.txRouteNum},
                         {q.switchRxmPort, "trxBandCmd[%d].trxFreqCmd[%d].rxmCarkit[%d] = %d ",
                          q.rxmCarkit, q.rxRouteNum},
                         {q.switchRxdPort, "trxBandCmd[%d].trxFreqCmd[%d].rxdCarkit[%d] = %d ",
                          q.rxdCarkit, q.rxRouteNum}};
            for (const auto& port : ports) {
                for (unsigned i = 0; port.on != 0 && i < port.count; ++i) {
                    add(NrListFormat(port.line, b, f, static_cast<int>(i), port.carkits[i]));
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
