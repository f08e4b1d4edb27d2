#pragma once
// The rules of one Bluetooth Tx attempt, apart from the phone and the instrument: the HCI
// commands that start the transmission (by kind, path and the firmware's features), the
// analyser's reference level, and the attempt's judgement. A measured value that is not a
// number fails the attempt: it is no measurement, and passing it would end the retries on it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "wcn/bt_hci_commands.h"
#include "wcn/bt_hci_events.h"
#include "wcn/bt_test_config.h"

namespace QUORCalibrationLibrary {
namespace bt {

// Where the power control levels stand in the phone's AP-NVRAM record.
inline constexpr size_t kNvramBlePclOffset = 0x10;
inline constexpr size_t kNvramBrPclOffset = 0x11;
inline constexpr size_t kNvramMinLength = 0x12;

// 1 EDR for the 2- and 3-DH packet codes, 0 BR for every other.
uint32_t ModTypeOfPacketType(uint32_t packetType);
bool IsLittleRadioPath(uint32_t path);

// One command of a start sequence, the feature it needs (kFeatureCount: none) and the lines
// logged before it is sent (the form's own: the port, the power chosen, the handler).
struct BtTxStep {
    HciCommandRecord command;
    int needs = kFeatureCount;
    std::vector<std::string> lines;
};
struct BtTxStart {
    std::vector<BtTxStep> steps;
    std::optional<uint8_t> powerControlLevel;  // when a level command is among the steps
};

struct BtTxStartInput {
    int kind = kBrEdr;
    const BtTxTestCase* txCase = nullptr;
    uint8_t channel = 0;
    int attempt = 0;  // 0 first
    BtFeatureFlags features{};
    uint8_t nvramBrPcl = 0;
    uint8_t nvramBlePcl = 0;
    std::array<uint8_t, 8> accessCode{};
};
BtTxStart TxStartSequence(const BtTxStartInput& input);

// The analyser's reference level, dBm: the dBm setting + 10 when the firmware takes dBm
// powers, else by the power control level last sent (0 for a level without a row).
int VsaLevel(int kind, uint32_t modType, bool dbmPower, int efemPowerDbm, int powerControlLevel);

// Whether the attempt's measurement passes the case's enabled checks for its kind (BR and
// EDR by the measured modulation type; a BR/EDR measurement of any other type fails).
bool TxAttemptPasses(int kind, const BtTxTestCase& c, const BtTxChannelResult& r);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
