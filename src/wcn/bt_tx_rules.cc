/*
 * Builds the command list that starts one Bluetooth transmission, picks the analyser's reference
 * level for it and judges what was measured. TxStartSequence sends nothing: it returns ordered
 * steps with their log lines, the feature needed and, where a level command is among them, the
 * power control level. VsaLevel takes such a level, or the dBm setting, and turns it into the
 * reference level. TxAttemptPasses then holds the channel result against the case's enabled
 * checks, through one table for BR and one for EDR. The functions share no mutable state, so their
 * results depend on their arguments alone.
 */
#include "wcn/bt_tx_rules.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

// A log line of a start step, formatted as the log would.
std::string LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string LogLine(const char* format, ...) {
    // Text beyond 159 characters is cut, and vsnprintf still ends it with a null, so a long line
    // is shortened rather than overrunning the buffer.
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

constexpr uint8_t kLittlePowerSelector = 'a';

// Only these four fields come from the case and the channel; the others, whitening among them,
// keep the values a new BrTxParameters has.
BrTxParameters TxParametersOf(const BtTxTestCase& c, uint8_t channel) {
    BrTxParameters tx;
    tx.pattern = c.pattern;
    tx.packetType = c.packetType;
    tx.channel = channel;
    tx.packetLength = c.packetLength;
    return tx;
}

// An attempt's checks fail only a value outside its limits: a value that is no number passes
// here (no retry for it); the result checks fail it.
bool InRange(double v, const Limits& limits) {
    // The negated form matters: a NaN compares false with both limits, so both negations are true
    // and it passes. Written as v >= min && v <= max it would fail instead. A value equal to a
    // limit passes.
    return !(v < limits.min) && !(v > limits.max);
}
bool NotAbove(double v, double limit) {
    return !(v > limit);
}

// Ties a check switch to its test. The lambdas in the tables capture nothing, which is what lets
// them convert to this plain function pointer.
struct AttemptCheck {
    BtTxCheck check;
    bool (*passes)(const BtTxTestCase&, const BtTxChannelResult&);
};

const AttemptCheck kBrChecks[] = {
    {kCheckPower,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.outputPowerDbm, c.outputPower);
     }},
    {kCheckFrequencyOffset,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.frequencyOffsetKhz, c.frequencyOffset);
     }},
    {kCheckDrift,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         // The case holds a single drift limit, used on both sides of zero: 25 accepts -25 to 25
         // kHz.
         return InRange(r.frequencyDriftKhz, {-c.driftLimit, c.driftLimit});
     }},
    {kCheckDf1Avg,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) { return InRange(r.df1Khz, c.df1Avg); }},
    {kCheckDf2Max,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) { return !(r.df2Khz < c.df2MaxMin); }},
};
// Used when the measured modulation type is 1. The three DEVM checks have an upper limit only; the
// powers and frequency errors have two.
const AttemptCheck kEdrChecks[] = {
    {kCheckPower,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.outputPowerDbm, c.outputPower);
     }},
    {kCheckGfskPower,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.gfskPowerDbm, c.gfskPower);
     }},
    {kCheckDpskPower,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.dpskPowerDbm, c.dpskPower);
     }},
    {kCheckRelativePower,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.relativePowerDb, c.relativePower);
     }},
    {kCheckPeakDevm,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return NotAbove(r.peakDevm, c.peakDevmLimit);
     }},
    {kCheckRmsDevm, [](const BtTxTestCase& c,
                       const BtTxChannelResult& r) { return NotAbove(r.rmsDevm, c.rmsDevmLimit); }},
    {kCheck99Devm, [](const BtTxTestCase& c,
                      const BtTxChannelResult& r) { return NotAbove(r.devm99, c.devm99Limit); }},
    {kCheckInitialFrequencyError,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.initialFrequencyErrorKhz, c.initialFrequencyError);
     }},
    {kCheckBlockFrequencyError,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.blockFrequencyErrorKhz, c.blockFrequencyError);
     }},
    {kCheckTotalFrequencyError,
     [](const BtTxTestCase& c, const BtTxChannelResult& r) {
         return InRange(r.totalFrequencyErrorKhz, c.totalFrequencyError);
     }},
};

// N is deduced from the table, so a new row needs no count changed. A switch without a row in the
// table passed in has no effect on the result.
template <size_t N>
bool AllPass(const AttemptCheck (&checks)[N], const BtTxTestCase& c, const BtTxChannelResult& r) {
    for (const AttemptCheck& check : checks)
        if (c.Checks(check.check) && !check.passes(c, r))
            return false;
    // Reached also when no switch of this table is on, so a case without enabled checks passes.
    return true;
}

// The reference levels by power control level 4-9.
constexpr int kVsaBr[6] = {0, 0, 0, 20, 25, 30};
// Indexed by level minus 4, like the other two tables; all three need exactly one entry for each
// level from 4 to 9.
constexpr int kVsaEdr[6] = {0, 0, 0, 17, 22, 27};
constexpr int kVsaBle[6] = {5, 10, 10, 15, 20, 25};

}  // namespace

uint32_t ModTypeOfPacketType(uint32_t packetType) {
    switch (packetType) {
        case 0x24:
        case 0x28:
        case 0x2A:
        case 0x2B:
        case 0x2E:
        case 0x2F:
            return 1;
        default:
            return 0;
    }
}

bool IsLittleRadioPath(uint32_t path) {
    return path == 7 || path == 8;
}

// txCase must be set, as it is dereferenced at once. The little radio's path is decided first,
// then BLE, then BR/EDR, and each branch returns its own sequence.
BtTxStart TxStartSequence(const BtTxStartInput& in) {
    const BtTxTestCase& c = *in.txCase;
    const bool ble = in.kind == kBle;
    const bool split = in.features[kFeatureRf0Rf1] != 0;
    BtTxStart start;
    auto add = [&](const HciCommandRecord& command, int needs, std::vector<std::string> lines) {
        start.steps.push_back({command, needs, std::move(lines)});
    };
    // kFeatureCount lies outside the real features and marks a step that needs none.
    constexpr int kNone = kFeatureCount;
    const std::string port = "eRfPortType = TX";
    // The dBm setting as the command carries it: its low byte.
    const unsigned dbmByte = static_cast<unsigned>(c.efemPowerDbm) & 0xFFu;
    if (IsLittleRadioPath(c.path)) {
        // Only a BR/EDR retry gets the awake command, ahead of the power step; the first attempt
        // (0) and BLE go straight to setting the power.
        if (!ble && in.attempt > 0)
            add(LittleAwakeCommand(), kFeatureLittle, {"Set little awake"});
        // A setting of -3 is logged as "-3 (FD)", the signed value and then the byte.
        add(LittleTxPowerCommand(ble, kLittlePowerSelector, c.efemPowerDbm), kFeatureLittle,
            {port, LogLine("little radio set tx power by dBm = %d (%X)", c.efemPowerDbm, dbmByte)});
        if (ble) {
            // PHY, payload length and pattern are narrowed to one byte each, so they must fit in
            // 0-255 to arrive unchanged.
            add(LittleBleTxStartCommand(in.channel, static_cast<uint8_t>(c.phy),
                                        static_cast<uint8_t>(c.payloadLength),
                                        static_cast<uint8_t>(c.pattern)),
                kFeatureLittle, {port, "little radio BLE tx start"});
        } else {
            add(LittleBrTxStartCommand(TxParametersOf(c, in.channel)), kFeatureLittle,
                {port, "little radio tx start"});
        }
        return start;
    }
    if (ble) {
        // The RF0/RF1 feature chooses between dBm and level control, while the dBm step itself
        // names the dBm power feature as its need. That need is only recorded here, not tested.
        if (split) {
            add(TxPowerByDbmCommand(TxPowerTableOf(true, 0, c.phy), c.efemPowerDbm),
                kFeatureDbmPower,
                {LogLine("Set TX power by dBm = %d (%X)", c.efemPowerDbm, dbmByte),
                 "call_back = CNF_SendHCIEvent"});
        } else {
            const uint8_t level = ChoosePowerControlLevel(c.powerControlLevel, in.nvramBlePcl);
            add(BlePowerControlLevelCommand(level), kNone,
                {LogLine("The Final BLE Power Control Level=%x ", level),
                 "call_back = CNF_ChangePCLHCIEvent"});
            // Handed back so that the caller knows the level chosen; the dBm branch leaves it
            // empty.
            start.powerControlLevel = level;
        }
        add(LeTransmitterTestCommand(in.channel, static_cast<uint8_t>(c.payloadLength),
                                     static_cast<uint8_t>(c.pattern), static_cast<uint8_t>(c.phy)),
            kNone, {"BLE TX Start"});
        return start;
    }
    const BrTxParameters tx = TxParametersOf(c, in.channel);
    const std::vector<std::string> txStartLines{port, "call_back = CNF_SendTxParameterHCIEvent"};
    if (split) {
        // Packet code 0x28 gives 1, so the EDR power table is asked for and "EDR" is logged.
        const uint32_t modType = ModTypeOfPacketType(c.packetType);
        add(TxPowerByDbmCommand(TxPowerTableOf(false, modType, 0), c.efemPowerDbm),
            kFeatureDbmPower,
            {LogLine("mod_type = %s", modType == 0 ? "BR" : "EDR"),
             LogLine("Set TX power by dBm = %d (%X)", c.efemPowerDbm, dbmByte),
             "call_back = CNF_SendHCIEvent"});
        add(BrTxStartCommand(tx), kNone, txStartLines);
        return start;
    }
    // Without the split feature the sequence is start, level, whitening, start again, access code.
    // Both starts carry the same parameters, and the second follows the level and whitening
    // commands.
    const uint8_t level = ChoosePowerControlLevel(c.powerControlLevel, in.nvramBrPcl);
    add(BrTxStartCommand(tx), kNone, txStartLines);
    add(BrPowerControlLevelCommand(level), kNone,
        {LogLine("The Final BT Power Control Level=%x ", level),
         "call_back = CNF_ChangePCLHCIEvent"});
    add(WhiteningCommand(tx.whitening), kNone, {"call_back = SendWhitenHCIEvent"});
    add(BrTxStartCommand(tx), kNone, txStartLines);
    add(AccessCodeCommand(in.accessCode), kNone, {"call_back = SendWhitenHCIEvent"});
    start.powerControlLevel = level;
    return start;
}

// A dBm setting of 10 gives 20. By level, 7 reads index 3: 15 for BLE, 20 for BR and 17 for EDR.
// For BLE the modulation type is ignored.
int VsaLevel(int kind, uint32_t modType, bool dbmPower, int efemPowerDbm, int powerControlLevel) {
    if (dbmPower)
        return efemPowerDbm + 10;
    // Guards the table index: level 3 would read index -1 and level 10 index 6, both outside the
    // six entries.
    if (powerControlLevel < 4 || powerControlLevel > 9)
        return 0;
    const int* table = kind == kBle ? kVsaBle : modType == 0 ? kVsaBr : kVsaEdr;
    return table[powerControlLevel - 4];
}

bool TxAttemptPasses(int kind, const BtTxTestCase& c, const BtTxChannelResult& r) {
    if (kind == kBle) {
        const double power = r.outputPowerDbm;
        // For BLE the output power is the only value judged here, and only if its switch is on.
        return !c.Checks(kCheckPower) || InRange(power, c.outputPower);
    }
    if (r.modType > 1)
        return false;  // neither BR nor EDR: nothing measured to pass
    return r.modType == 1 ? AllPass(kEdrChecks, c, r) : AllPass(kBrChecks, c, r);
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
