#pragma once
// The Bluetooth calibration's configuration: the common settings of [BT TEST Common Settings]
// (the keys it shares with the Bluetooth test are that test's rows) and its cases, up to 100
// "BT TX CAL TEST Case_n" sections for the power calibration (a missing one is skipped, the
// numbers keep their gaps) or the single "BT TX Crystal Trim TEST Case" for the crystal trim.
// Every key is read through its row. The power calibration always transmits PRBS9; the
// crystal trim's pattern name must name a pattern (1002 otherwise). Each case has one channel,
// the first of its list (39 when the list has none); a channel outside 0-78 would be sent as a
// byte of another channel and is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace bt {

enum BtCalType : int32_t { kPowerCalibration = 0, kCrystalTrim = 1 };

struct BtCalSettings {
    bool autoRange = true;
    int32_t retryTimes = 1;
    int32_t rfPort = 1;
    int32_t calibrationRetry = 1;
    int32_t cleanBeforePowerCalibration = 0;
    int32_t cleanBeforeCrystalTrim = 0;
    int32_t retryTestItem = 0;
    int32_t debugMode = 0;
    int32_t carkit = 0;
};

struct BtTxCalCase {
    uint8_t caseNumber = 0;
    uint32_t pattern = 0;
    uint32_t packetType = 0;
    uint32_t minPayloadLength = 0;
    uint32_t maxPayloadLength = 0;
    uint32_t payloadLow = 0;   // the clamped packet length's low byte
    uint32_t payloadHigh = 0;  // and the rest of it
    int32_t channel = 39;
    double amplitudeMarginDb = 0.0;
    double loss = 1.0;
    double minPowerOffsetDb = -0.5;  // limits on target - measured
    double maxPowerOffsetDb = 0.5;
    double negativeFrequencyLimitKhz = -5.0;
    double positiveFrequencyLimitKhz = 5.0;
    int32_t maxLoopIterations = 10;
    std::string patternText;
    std::string packetTypeText;
    int32_t powerControlLevel = 7;
    int32_t efemPowerDbm = 10;
    int32_t antenna = 0;
    double targetPowerDbm = 10.0;
    int32_t skipLevel = 0;
    uint32_t path = 0;
};

std::vector<const ConfigRow*> BtCalCommonRows();
std::vector<const ConfigRow*> BtCalCaseRows();

BtCalSettings ReadBtCalSettings(ConfigReader& reader);
// The cases of a calibration type, in section order; the log shows the resets the reading
// makes (a skip level reaching below level 7, a channel list without a number).
std::vector<BtTxCalCase> ReadBtCalCases(TIniFile& cfg, ConfigReader& reader, int32_t calType,
                                        uint32_t handleId);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
