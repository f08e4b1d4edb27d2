#pragma once
// LteNsftTestCase: one LTE non-signalling test case as the CFG file describes it, or one
// segment of it (the steps one request to the phone can carry). A plain value: lists are
// copied with it. A parsed record holds its route lists, reports and step selections empty;
// the test execution fills the reports, and a retry copy carries the selections.

#include <array>
#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_route_reports.h"

namespace QUORCalibrationLibrary {

struct LteNsftTxStepCommand {
    uint8_t stepCount = 0;
    std::vector<bool> txPowerCheck;
    std::vector<bool> evmCheck;
    std::vector<bool> aclrCheck;
    std::vector<bool> semCheck;
    std::vector<bool> obwCheck;  // never cut: every segment keeps the whole case's list
    std::vector<bool> flatnessCheck;
    std::vector<bool> gainErrorCheck;
    std::vector<bool> phaseErrorCheck;
    std::vector<uint8_t> mcsMode;  // 0 QPSK, 1 16QAM, 2 64QAM, 3 256QAM
    std::vector<int8_t> rbOffset;
    std::vector<uint8_t> rbLength;  // 255: the full bandwidth
    std::vector<float> power;       // dBm; 999 is the route's maximum
    std::vector<float> powerDeltaHigh;
    std::vector<float> powerDeltaLow;
};

struct LteNsftTxSweepCommand {
    uint8_t stepCount = 0;
    bool txPowerCheck = false;
    uint8_t rbOffset1 = 0;
    uint8_t rbOffset2 = 0;
    uint8_t rbLength1 = 0;
    uint8_t rbLength2 = 0;
    uint8_t rbChangeStepNumber = 0;
    float startPower = 0.0f;
    float endPower = 0.0f;
    float stepPower = 0.0f;
};

struct LteNsftTxTestConfig {
    LteNsftTxStepCommand step;
    LteNsftTxSweepCommand sweep;
    uint16_t ulFrequency = 0;  // 100 kHz
    std::vector<uint8_t> txBandwidthList;
    uint8_t txMeasurementOperation = 0;
};

struct LteNsftRxStepCommand {
    uint8_t stepCount = 0;  // old layout: its steps; separated layouts: 0 in segments
    uint8_t bothRxmCount = 0;
    uint8_t bothRxdCount = 0;
    uint8_t rssiBothCount = 0;
    uint8_t rssiRxmCount = 0;
    uint8_t rssiRxdCount = 0;
    uint8_t berBothCount = 0;
    uint8_t berRxmCount = 0;
    uint8_t berRxdCount = 0;
    std::vector<bool> berCheck;
    std::vector<bool> rsrpCheck;
    std::vector<bool> rsrqCheck;
    std::vector<bool> rssiCheck;
    std::vector<float> bothBothPower;
    std::vector<float> bothRxmPower;
    std::vector<float> bothRxdPower;
    std::vector<float> rssiBothPower;
    std::vector<float> rssiRxmPower;
    std::vector<float> rssiRxdPower;
    std::vector<float> berBothPower;
    std::vector<float> berRxmPower;
    std::vector<float> berRxdPower;
};

struct LteNsftRxSweepCommand {
    uint8_t stepCount = 0;
    bool berCheck = false;
    bool rsrpCheck = false;
    bool rsrqCheck = false;
    bool rssiCheck = false;
    float startPower = 0.0f;
    float endPower = 0.0f;
    float stepPower = 0.0f;
};

struct LteNsftRxTestConfig {
    LteNsftRxStepCommand step;
    LteNsftRxSweepCommand sweep;
    uint16_t dlFrequency = 0;  // 100 kHz
    uint8_t rxMeasurementBandwidth = 0;
    std::vector<uint8_t> rxBandwidthList;
    float desenseRssiPower = 0.0f;
    float desenseSensitivityPower = 0.0f;
    uint8_t desenseRbOffset = 0;
    uint8_t desenseRbLength = 0;
    uint8_t desenseMcs = 0;
    // Maximum, DRX maximum, minimum, DRX minimum and the list-mode downlink level, dBm.
    std::array<double, 5> sensitivity{};
    bool snrCheck = false;
};

struct LteNsftTestCase {
    uint16_t testCaseIndex = 0;  // the section's number
    uint16_t segment = 0;
    uint16_t band = 0;
    uint8_t bandIndex = 0;
    uint8_t duplexMode = 0;  // 0 TDD, 1 FDD
    uint8_t mcsMode = 0;
    uint8_t measurementOperation = 0;  // 0 step by step, 1 sweeping
    uint8_t signalPath = 0;
    std::array<uint8_t, 6> measurementBandwidth{255, 255, 255, 255, 255, 255};
    LteNsftTxTestConfig tx;
    LteNsftRxTestConfig rx;
    std::vector<uint16_t> txRouteList;
    std::vector<uint16_t> rxRouteList;
    std::vector<LteNsftTxRouteReport> txRouteReports;
    std::vector<LteNsftRxRouteReport> rxRouteReports;
    // Empty for a first run; in a retry copy, the steps to run again per route and bandwidth.
    LteNsftTxStepSelection txStepSelection;
    LteNsftRxStepSelection rxStepSelection;
};

// Where the RX powers of a step command are held; the first layout whose counts are not all
// zero, in this order.
enum class LteNsftRxStepLayout : uint8_t {
    kSeparateRxmRxdSeparateBerRssi,
    kSeparateRxmRxd,
    kSeparateBerRssi,
    kOldVersionBitMap,
};

LteNsftRxStepLayout RxStepLayoutOf(const LteNsftRxStepCommand& command);

// Steps per request to the phone.
inline constexpr uint8_t kLteNsftTxStepsPerSegment = 8;
inline constexpr uint8_t kLteNsftRxStepsPerSegment = 5;

}  // namespace QUORCalibrationLibrary
