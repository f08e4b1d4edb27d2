#include "nsft/lte/lte_nsft_test_case_segments.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kSplitName[] = "QUORCalibrationLibrary::CLteNsftDelegator::SplitAndPushBackTestCase";
constexpr char kPrintName[] = "QUORCalibrationLibrary::CLteNsftDelegator::PrintTestCaseList";

// One power list of a separated layout with its count.
struct RxList {
    std::vector<float> LteNsftRxStepCommand::*power;
    uint8_t LteNsftRxStepCommand::*count;
};
constexpr RxList kSeparateBoth[] = {
    {&LteNsftRxStepCommand::rssiRxmPower, &LteNsftRxStepCommand::rssiRxmCount},
    {&LteNsftRxStepCommand::berRxmPower, &LteNsftRxStepCommand::berRxmCount},
    {&LteNsftRxStepCommand::rssiRxdPower, &LteNsftRxStepCommand::rssiRxdCount},
    {&LteNsftRxStepCommand::berRxdPower, &LteNsftRxStepCommand::berRxdCount},
};
constexpr RxList kSeparatePath[] = {
    {&LteNsftRxStepCommand::bothRxmPower, &LteNsftRxStepCommand::bothRxmCount},
    {&LteNsftRxStepCommand::bothRxdPower, &LteNsftRxStepCommand::bothRxdCount},
};
constexpr RxList kSeparateKind[] = {
    {&LteNsftRxStepCommand::rssiBothPower, &LteNsftRxStepCommand::rssiBothCount},
    {&LteNsftRxStepCommand::berBothPower, &LteNsftRxStepCommand::berBothCount},
};

template <class T>
std::vector<T> Slice(const std::vector<T>& whole, size_t start, size_t length) {
    const size_t from = std::min(start, whole.size());
    const size_t to = std::min(start + length, whole.size());
    return std::vector<T>(whole.begin() + static_cast<std::ptrdiff_t>(from),
                          whole.begin() + static_cast<std::ptrdiff_t>(to));
}

// Takes up to `length` entries of the concatenation of the lists, from `start`.
template <size_t N>
void TakeSeparated(const RxList (&lists)[N], size_t start, size_t length,
                   const LteNsftRxStepCommand& whole, LteNsftRxStepCommand& segment) {
    size_t position = 0;
    size_t taken = 0;
    for (const RxList& list : lists) {
        for (const float power : whole.*list.power) {
            if (taken == length) {
                break;
            }
            if (position >= start) {
                (segment.*list.power).push_back(power);
                ++taken;
            }
            ++position;
        }
        segment.*list.count = static_cast<uint8_t>((segment.*list.power).size());
    }
}

template <class T>
std::string Joined(const char* label, const std::vector<T>& values) {
    std::ostringstream line;
    line << label;
    for (const T& value : values) {
        line << ' ' << +value;
    }
    return line.str();
}

std::string Bits(const char* label, const std::vector<bool>& values) {
    std::ostringstream line;
    line << label;
    for (const bool value : values) {
        line << ' ' << (value ? 1 : 0);
    }
    return line.str();
}

void PrintList(uint32_t logId, const char* countLabel, const char* label, uint8_t count,
               const std::vector<float>& values) {
    Log(logId, countLabel, count);
    if (count != 0) {
        Log(logId, "%s", Joined(label, values).c_str());
    }
}

}  // namespace

LteNsftRxStepLayout RxStepLayoutOf(const LteNsftRxStepCommand& c) {
    if (c.berRxmCount != 0 || c.berRxdCount != 0 || c.rssiRxmCount != 0 || c.rssiRxdCount != 0) {
        return LteNsftRxStepLayout::kSeparateRxmRxdSeparateBerRssi;
    }
    if (c.bothRxmCount != 0 || c.bothRxdCount != 0) {
        return LteNsftRxStepLayout::kSeparateRxmRxd;
    }
    if (c.berBothCount != 0 || c.rssiBothCount != 0) {
        return LteNsftRxStepLayout::kSeparateBerRssi;
    }
    return LteNsftRxStepLayout::kOldVersionBitMap;
}

void FillTxStepCommand(uint32_t logId, uint8_t start, uint8_t length,
                       const LteNsftTxStepCommand& whole, LteNsftTxStepCommand& segment) {
    Log(logId, "====== 0: Fill [TX Step Cmd] TX Test Bit Map ======");
    segment.txPowerCheck = Slice(whole.txPowerCheck, start, length);
    segment.evmCheck = Slice(whole.evmCheck, start, length);
    segment.aclrCheck = Slice(whole.aclrCheck, start, length);
    segment.semCheck = Slice(whole.semCheck, start, length);
    segment.flatnessCheck = Slice(whole.flatnessCheck, start, length);
    segment.gainErrorCheck = Slice(whole.gainErrorCheck, start, length);
    segment.phaseErrorCheck = Slice(whole.phaseErrorCheck, start, length);
    Log(logId, "====== 1: Fill [TX Step Cmd] TX Power Step Setting ======");
    segment.mcsMode = Slice(whole.mcsMode, start, length);
    segment.rbOffset = Slice(whole.rbOffset, start, length);
    segment.rbLength = Slice(whole.rbLength, start, length);
    segment.power = Slice(whole.power, start, length);
    segment.powerDeltaHigh = Slice(whole.powerDeltaHigh, start, length);
    segment.powerDeltaLow = Slice(whole.powerDeltaLow, start, length);
    Log(logId, "====== 2: Fill [TX Step Cmd] TX Power Step Count:(%d) ======", length);
    segment.stepCount = length;
}

void FillRxStepCommand(uint32_t logId, uint8_t start, uint8_t length,
                       const LteNsftRxStepCommand& whole, LteNsftRxStepCommand& segment) {
    Log(logId, "====== 0: Fill [RX Step Cmd] Clear All Vector ======");
    segment = LteNsftRxStepCommand{};
    switch (RxStepLayoutOf(whole)) {
        case LteNsftRxStepLayout::kOldVersionBitMap: {
            Log(logId, "====== 1: Fill [RX Step Cmd] Downlink Power (old version + bitmap) ======");
            const size_t steps = std::min<size_t>({whole.stepCount, whole.bothBothPower.size(),
                                                   whole.berCheck.size(), whole.rsrpCheck.size(),
                                                   whole.rsrqCheck.size(), whole.rssiCheck.size()});
            for (size_t i = start; i < steps && segment.bothBothPower.size() < length; ++i) {
                segment.berCheck.push_back(whole.berCheck[i]);
                segment.rsrpCheck.push_back(whole.rsrpCheck[i]);
                segment.rsrqCheck.push_back(whole.rsrqCheck[i]);
                segment.rssiCheck.push_back(whole.rssiCheck[i]);
                segment.bothBothPower.push_back(whole.bothBothPower[i]);
            }
            segment.stepCount = static_cast<uint8_t>(segment.bothBothPower.size());
            Log(logId, "====== 2: Fill [RX Step Cmd] Downlink Power Count, Test:(%d) ======",
                segment.stepCount);
            break;
        }
        case LteNsftRxStepLayout::kSeparateRxmRxdSeparateBerRssi:
            Log(logId,
                "====== 1: Fill [RX Step Cmd] Downlink Power (separate RXM/RXD, separate "
                "BER/RSSI) ======");
            TakeSeparated(kSeparateBoth, start, length, whole, segment);
            Log(logId,
                "====== 2: Fill [RX Step Cmd] Downlink Power Count, BER+RXM:(%d), BER+RXD:(%d), "
                "RSSI+RXM:(%d), RSSI+RXD:(%d) ======",
                segment.berRxmCount, segment.berRxdCount, segment.rssiRxmCount,
                segment.rssiRxdCount);
            break;
        case LteNsftRxStepLayout::kSeparateRxmRxd:
            Log(logId, "====== 1: Fill [RX Step Cmd] Downlink Power (separate RXM/RXD) ======");
            TakeSeparated(kSeparatePath, start, length, whole, segment);
            Log(logId,
                "====== 2: Fill [RX Step Cmd] Downlink Power Count, RXM:(%d), RXD:(%d) ======",
                segment.bothRxmCount, segment.bothRxdCount);
            break;
        case LteNsftRxStepLayout::kSeparateBerRssi:
            Log(logId, "====== 1: Fill [RX Step Cmd] Downlink Power (separate BER/RSSI) ======");
            TakeSeparated(kSeparateKind, start, length, whole, segment);
            Log(logId,
                "====== 2: Fill [RX Step Cmd] Downlink Power Count, BER:(%d), RSSI:(%d) ======",
                segment.berBothCount, segment.rssiBothCount);
            break;
    }
}

std::vector<LteNsftTestCase> SplitTestCase(uint32_t logId, const LteNsftTestCase& record) {
    const unsigned txTotal = record.tx.step.stepCount;
    const unsigned rxTotal = record.rx.step.stepCount;
    Log(logId, "%s()", kSplitName);
    Log(logId, "=== 0: Split Testcase:(%d), TX Step Count:(%d), RX Step Count:(%d) ===",
        record.testCaseIndex, txTotal, rxTotal);
    LteNsftTestCase work = record;
    std::vector<LteNsftTestCase> segments;
    unsigned txStart = 0;
    unsigned rxStart = 0;
    while (txStart < txTotal || rxStart < rxTotal) {
        const unsigned txLength =
            txStart < txTotal ? std::min<unsigned>(kLteNsftTxStepsPerSegment, txTotal - txStart)
                              : 0;
        const unsigned rxLength =
            rxStart < rxTotal ? std::min<unsigned>(kLteNsftRxStepsPerSegment, rxTotal - rxStart)
                              : 0;
        const bool both = txStart < txTotal && rxStart < rxTotal;
        // "1" while both directions have steps left, "2" once one of them is done.
        Log(logId,
            both ? "=== 1: Split TX Start:(%d), TX Length:(%d), RX Start:(%d), RX Length:(%d) ==="
                 : "=== 2: Split TX Start:(%d), TX Length:(%d), RX Start:(%d), RX Length:(%d) ===",
            txStart, txLength, rxStart, rxLength);
        FillTxStepCommand(logId, static_cast<uint8_t>(txStart), static_cast<uint8_t>(txLength),
                          record.tx.step, work.tx.step);
        FillRxStepCommand(logId, static_cast<uint8_t>(rxStart), static_cast<uint8_t>(rxLength),
                          record.rx.step, work.rx.step);
        segments.push_back(work);
        txStart += txLength;
        rxStart += rxLength;
    }
    Log(logId, "=== 3: Push Back Testcase:(%d), Segment Count:(%d) ===", record.testCaseIndex,
        static_cast<int>(segments.size()));
    for (size_t k = 0; k < segments.size(); ++k) {
        if (k > 0) {
            segments[k].rx.snrCheck = false;
        }
        segments[k].segment = static_cast<uint16_t>(k);
    }
    return segments;
}

void PrintTestCaseList(uint32_t logId, const std::vector<LteNsftTestCase>& list) {
    Log(logId, "%s()", kPrintName);
    Log(logId, "%s: TestCase Count:(%d)", kPrintName, static_cast<int>(list.size()));
    for (const LteNsftTestCase& c : list) {
        Log(logId, "========== LTE TestCase %d, Segment %d ==========", c.testCaseIndex, c.segment);
        Log(logId, "=== [Common] ===");
        Log(logId, "Band:(%2d), Duplex Mode:(%2d)", c.band, c.duplexMode);
        Log(logId, "MCS Mode:(%2d), Measurement:(%d), Signal Path:(%d)", c.mcsMode,
            c.measurementOperation, c.signalPath);
        Log(logId, "=== [TX Request] ===");
        Log(logId, "UL Freq:(%7d)", c.tx.ulFrequency);
        const LteNsftTxStepCommand& tx = c.tx.step;
        Log(logId, "=== [TX Step] ===");
        Log(logId, "TX Step Num:(%d)", tx.stepCount);
        if (tx.stepCount != 0) {
            Log(logId, "%s", Bits("TX Check Power:", tx.txPowerCheck).c_str());
            Log(logId, "%s", Bits("TX Check EVM:", tx.evmCheck).c_str());
            Log(logId, "%s", Bits("TX Check ACLR: ", tx.aclrCheck).c_str());
            Log(logId, "%s", Bits("TX Check SEM:", tx.semCheck).c_str());
            Log(logId, "%s", Bits("TX Check Flatness:", tx.flatnessCheck).c_str());
            Log(logId, "%s", Bits("TX Check Gain Error:", tx.gainErrorCheck).c_str());
            Log(logId, "%s", Bits("TX Check Phase Error:", tx.phaseErrorCheck).c_str());
            Log(logId, "%s", Joined("TX Test MCS Mode:", tx.mcsMode).c_str());
            Log(logId, "%s", Joined("TX Test RB Offset:", tx.rbOffset).c_str());
            Log(logId, "%s", Joined("TX Test RB Length:", tx.rbLength).c_str());
            Log(logId, "%s", Joined("TX Test Power:", tx.power).c_str());
            Log(logId, "%s", Joined("TX Test Power Delta High:", tx.powerDeltaHigh).c_str());
            Log(logId, "%s", Joined("TX Test Power Delta Low:", tx.powerDeltaLow).c_str());
        }
        const LteNsftRxTestConfig& rx = c.rx;
        Log(logId, "=== [RX Request] ===");
        Log(logId, "DL Freq:(%7d)", rx.dlFrequency);
        Log(logId,
            "Desense RSSI Power:(%lf), Desense Sensitivity Power:(%lf), Desense RB Offset:(%3d), "
            "Desense RB Length:(%3d), Desense MCS Mode:(%d)",
            static_cast<double>(rx.desenseRssiPower),
            static_cast<double>(rx.desenseSensitivityPower), rx.desenseRbOffset, rx.desenseRbLength,
            rx.desenseMcs);
        Log(logId, "Sense Power:(%lf)", rx.sensitivity[4]);
        Log(logId, "Sense Max:(%lf, %lf)", rx.sensitivity[0], rx.sensitivity[1]);
        Log(logId, "Sense Min:(%lf, %lf)", rx.sensitivity[2], rx.sensitivity[3]);
        const LteNsftRxStepCommand& s = rx.step;
        Log(logId, "=== [RX Step] ===");
        Log(logId, "Separate RXM/RXD, Separate BER/RSSI");
        PrintList(logId, "RSSI + RXM Step Num:(%d)", "RSSI + RXM:", s.rssiRxmCount, s.rssiRxmPower);
        PrintList(logId, "RSSI + RXD Step Num:(%d)", "RSSI + RXD:", s.rssiRxdCount, s.rssiRxdPower);
        PrintList(logId, "BER + RXM Step Num:(%d)", "BER + RXM:", s.berRxmCount, s.berRxmPower);
        PrintList(logId, "BER + RXD Step Num:(%d)", "BER + RXD:", s.berRxdCount, s.berRxdPower);
        Log(logId, "Separate RXM/RXD");
        PrintList(logId, "Both + RXM Step Num:(%d)", "Both + RXM:", s.bothRxmCount, s.bothRxmPower);
        PrintList(logId, "Both + RXD Step Num:(%d)", "Both + RXD:", s.bothRxdCount, s.bothRxdPower);
        Log(logId, "Separate BER/RSSI");
        PrintList(logId, "RSSI + Both Step Num:(%d)", "RSSI + Both:", s.rssiBothCount,
                  s.rssiBothPower);
        PrintList(logId, "BER + Both Step Num:(%d)", "BER + Both:", s.berBothCount, s.berBothPower);
        Log(logId, "Old Version + Bit Map");
        // In a separated layout the step count is the layout's total, not old-layout steps.
        const bool old = RxStepLayoutOf(s) == LteNsftRxStepLayout::kOldVersionBitMap;
        const uint8_t oldSteps = old ? s.stepCount : 0;
        PrintList(logId, "Both + Both Step Num:(%d)", "Both + Both:", oldSteps, s.bothBothPower);
        if (oldSteps != 0) {
            Log(logId, "%s", Bits("RX Check BER:", s.berCheck).c_str());
            Log(logId, "%s", Bits("RX Check RSRP:", s.rsrpCheck).c_str());
            Log(logId, "%s", Bits("RX Check RSRQ:", s.rsrqCheck).c_str());
            Log(logId, "%s", Bits("RX Check RSSI:", s.rssiCheck).c_str());
        }
        Log(logId, "=================================================");
    }
}

}  // namespace QUORCalibrationLibrary
