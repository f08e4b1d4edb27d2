#pragma once
// The phone record file: what a phone holds in its NVRAM beside what its truth record says of
// the same quantity, so that a check outside the process (the sample runs) can judge a run's
// calibration against the truth. Written when a DUT's instrument connection is de-initialised,
// into the folder that the environment variable QUORSIM_RECORD_DIR names, as
// "phone<handle>.ini"; nothing without the variable.
//
// Sections (INI text, real numbers with three decimals; written only for what the phone
// holds):
//   [TDSCDMA Crystal]    CapId, InitialDac and Slope of the TD-SCDMA CAP and AFC records;
//                        ErrorPpb, the crystal's true error at that DAC and CAP ID, and
//                        TrueSlope, 4096 over the true Hz per DAC step at 900 MHz there (the
//                        record's slope field).
//   [TDSCDMA Rx <band>]  per LNA mode m and listed sub-band s of the NV band's path-loss
//                        record, Loss.<m>.<s> (1/8 dB) and TrueLoss.<m>.<s>: eight times the
//                        true loss from the antenna to the mode's report at the sub-band's
//                        centre (between the previous sub-band's highest UARFCN, or the band's
//                        first, and its own, at most the band's last).
//   [TDSCDMA Tx <band>]  per PA mode m and point p with a VGA DAC, Dac.<m>.<p>, Power.<m>.<p>
//                        (1/32 dB) and TruePower.<m>.<p>: 32 times the phone's true output at
//                        that DAC on the band's middle channel; MaxPowerDac, MaxPower and
//                        TrueMaxPower likewise.
// and the WCDMA sections of wcdma_phone_record.h.
//   [C2K Crystal], [C2K Rx <path>.<power mode>]  of a multi-mode C2K phone: c2k_phone_record.h.
//   [LTE Crystal], [LTE Rx <band>], [LTE Tx <band>]  of an LTE phone: lte_phone_record.h.
//   [WCN WiFi], [WCN Bluetooth]  of the connectivity radios a run used: wcn_phone_record.h.
//   [LTE NSFT]           of an LTE phone's test: TruePower.<band>.<UL kHz>.<power> (the
//                        requested power in thousandths of a dBm), the phone's true output of
//                        each Tx step the instrument measured; per Rx step, by Rx route and
//                        downlink power (thousandths of a dBm) and path p, RxLevel.<..>.<p>,
//                        the level the path heard (none when nothing reached it), and
//                        Sensitivity.<..>.<p>, its sensitivity truth at the step's bandwidth.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {

inline constexpr const char* kRecordDirVariable = "QUORSIM_RECORD_DIR";

// The record the phone holds under the LID when it was written (not all zeros).
std::optional<std::vector<std::uint8_t>> StoredRecord(int handle, const char* lid);

// A field of a record's bytes; zero past their end.
template <typename T>
T RecordFieldAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    T value{};
    if (bytes.size() >= offset + sizeof value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

// Writes the handle's record file when the variable names a folder; false when it could not.
bool WritePhoneRecordFile(int handle);
// The record text of a handle.
std::string PhoneRecordText(int handle);

}  // namespace quorsim
