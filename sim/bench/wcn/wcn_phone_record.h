#pragma once
// The connectivity part of a phone record file (phone_record_file.h): what a phone's WiFi and
// Bluetooth hold after a run beside their truth, written only for a radio the run used.
//   [WCN WiFi]       CommandSet (0 older, 1 RVX); the older set's FEM bytes FemNv.<i> (i 0
//                    for 2.4 GHz, 1 for 5/6 GHz) and TrueFem.<i>, the byte of nominal gain; the
//                    RVX crystal's true error at the trim words it holds (CrystalErrorPpm);
//                    per compensation the firmware holds for (channel type t, channel c,
//                    antenna a), Compensation.<t>.<c>.<a> (1/256 dB) and
//                    TrueCompensation.<t>.<c>.<a>, -256 times the truth's error there.
//   [WCN Bluetooth]  the crystal trim step the NVRAM holds (XoStep) and the carrier offset it
//                    gives by the truth (IcftKhz); per antenna a, TxErrorDb.<a>: how far the
//                    antenna's output at the highest power level lies from its setting with
//                    the compensation byte the NVRAM holds, by the truth.

#include <ostream>

namespace quorsim {
namespace wcn {

void WriteWcnPhoneRecord(int handle, std::ostream& out);

// The phone's WiFi NVRAM file as the phone holds it, which ADB pulls from
// /mnt/vendor/nvdata/APCFG/APRDEB/WIFI: "[WIFI NVRAM]" and the command set, then the older
// set's FEM bytes (FemNv.<i>) or the RVX crystal words (C1, C2) and each Tx compensation the
// firmware stores (Compensation.<t>.<c>.<a>, 1/256 dB); no truth.
void WriteWifiNvramFile(int handle, std::ostream& out);
// Writes that file into the fake ADB's folder of the phone's device
// ("<folder>/quorsim-<handle>/WIFI"), the folder QUORSIM_ADB_DIR names, else the one
// QUORCAL_HOST_PROGRAM_DIR names; nothing without either.
void KeepWifiNvramFile(int handle);

}  // namespace wcn
}  // namespace quorsim
