#pragma once
// One smart-characterisation test case: an uplink setting (band, frequencies, bandwidths,
// subcarrier spacings) and its sub-cases, one per uplink power, each with its RB allocation,
// MCS mode and the measurements asked of it. CMmrfSmartCharUtil::ParseTestCaseFromFile fills
// it from a CFG section; the owners fill the fields marked as theirs.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct SmartCharSubCase {
    uint8_t enabled = 0;       // 1 after parsing; 0 when no TX measurement is asked
    uint8_t maxPowerFlag = 0;  // the entry was "max"
    float ulPower[2] = {};     // dBm per carrier; 23.0 for "max"
    double checkPower = 0.0;   // the owner's, before a measurement
    double txPower = 0.0;      // the owner's, before a measurement
    uint16_t rbOffset = 0;
    uint16_t rbLength[2] = {};
    uint8_t mcsMode = 0;  // LTE 0-3, NR 0-8
    uint8_t txPowerBitMap = 0;
    uint8_t evmBitMap = 0;
    uint8_t aclrBitMap = 0;
    uint8_t semBitMap = 0;
    uint8_t spurBitMap = 0;
    uint8_t currentBitMap = 0;
    uint8_t desenseBitMap = 0;
    double desenseInitialDlPower = 0.0;  // dBm
    double desenseDlPowerStep = 0.0;     // dB
    uint16_t desenseCount = 0;
};

struct SmartCharTestCase {
    uint8_t caFlag = 0;  // non-zero: two uplink carriers (PCC and SCC)
    uint16_t testCaseIndex = 0;
    uint16_t band = 0;
    uint16_t dlScs = 0;            // kHz
    uint16_t ulScs = 0;            // kHz
    uint32_t dlFrequency = 0;      // LTE 100 kHz, NR kHz
    uint32_t ulFrequency[2] = {};  // LTE 100 kHz, NR kHz
    double dlPower = 0.0;          // dBm
    double dlBandwidth = 0.0;      // MHz
    double ulBandwidth[2] = {};    // MHz
    uint8_t bypassAmprFlag = 0;
    uint8_t slotFormat = 0;  // NR TDD slot format
    std::vector<SmartCharSubCase> subCases;
    uint16_t ownerWord = 0;
    uint8_t tddConfig = 0;           // LTE: 3 on a TDD band
    uint8_t tddSpecialSubframe = 0;  // LTE: 7 on a TDD band
    std::vector<uint16_t> subCaseWords;
};

}  // namespace QUORCalibrationLibrary
