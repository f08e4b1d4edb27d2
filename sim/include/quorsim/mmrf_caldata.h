#pragma once
// The calibration data an LTE or NR phone keeps beside its blocks (quorsim/mmrf_fhc.h): the
// RF tuning record (128 bytes) of each Tx and Rx calibration index, the Tx power offset
// (TPWO, 1/32 dB) of each Tx calibration index and bandwidth, both as the library last wrote
// them, and the PC-max custom setting the phone answers per calibration index (three values,
// zeros unless a test sets them); a test reads the Rx records it holds. A test can make the phone
// answer its per-command V9 writes with status 0 while the command itself succeeds, and claim more
// tuning records than asked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {

using PcMaxSetting = std::array<std::int16_t, 3>;
inline constexpr std::size_t kTuningRecordBytes = 128;

namespace mmrf_caldata {

void SetPcMaxSetting(int handle, int rat, std::uint16_t calIndex, const PcMaxSetting& setting);
// trxType 0 Tx, 1 Rx; none when the library never wrote that index.
std::optional<std::vector<std::uint8_t>> TuningRecord(int handle, int rat, int trxType,
                                                      std::uint16_t calIndex);
// A record the phone holds as if the library had written it (kTuningRecordBytes).
void SetTuningRecord(int handle, int rat, int trxType, std::uint16_t calIndex,
                     const std::vector<std::uint8_t>& record);
std::optional<std::int16_t> StoredTpwo(int handle, int rat, std::uint32_t bandwidthKhz,
                                       std::uint16_t calIndex);
void SetTrxWriteStatusRefused(int handle, bool refused);
// The per-command set requests of the V9 form (SetTRxSetting_V9) or the V9r form
// (SetTRxSetting_MRx10_V9), byte for byte as the library sent them, oldest first: the last 16
// of each form since the bench was reset.
std::vector<std::vector<std::uint8_t>> TrxWriteRequests(int handle, bool v9r);
// The requests of a calibration-data command (its name as the library calls it, such as
// "QUOR_MMRf_EN_GetTRxSetting_V9_r"), byte for byte as sent, oldest first: the last 16 the
// phone took since the bench was reset. The Set/Get TRx (V8, V9, V9r), Set/Get TAS (V9, V9r),
// anchor and multi-TRx header requests are kept.
std::vector<std::vector<std::uint8_t>> RequestsAsSent(int handle, const std::string& command);
// The Rx record the phone holds for a calibration index in a record version (100 base
// blocks, 101 LMHB and 102 CB groups), byte for byte as written; none when never written.
std::optional<std::vector<std::uint8_t>> StoredRxRecord(int handle, int rat, std::uint32_t version,
                                                        std::uint16_t calIndex);
// The phone holds these Rx blocks (of blockBytes each) for a calibration index in a record
// version, as if the library had written them: a phone calibrated before.
void SetStoredRxRecord(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                       const std::vector<std::uint8_t>& blocks, std::size_t blockBytes);
// The V9r Tx blocks (516 bytes each) the phone holds for a calibration index and bandwidth,
// byte for byte as written; none when never written.
std::optional<std::vector<std::uint8_t>> StoredTxV9rRecord(int handle, int rat,
                                                           std::uint16_t calIndex,
                                                           std::uint32_t bandwidthKhz);
// The phone holds these V9r Tx blocks for a calibration index and bandwidth, as if the library
// had written them.
void SetStoredTxV9rRecord(int handle, int rat, std::uint16_t calIndex, std::uint32_t bandwidthKhz,
                          const std::vector<std::uint8_t>& blocks);
// The per-command TAS Tx record (126 bytes) of a calibration index, bandwidth index and
// carkit; none when never written.
std::optional<std::vector<std::uint8_t>> StoredTasTxRecord(int handle, int rat,
                                                           std::uint16_t calIndex,
                                                           std::uint8_t bandwidthIndex,
                                                           std::uint8_t carkit);
// The per-command V9r TAS Tx record (156 bytes, the PD-extension form) of a calibration index,
// bandwidth index and carkit; none when never written.
std::optional<std::vector<std::uint8_t>> StoredTasTxV9rRecord(int handle, int rat,
                                                              std::uint16_t calIndex,
                                                              std::uint8_t bandwidthIndex,
                                                              std::uint8_t carkit);
// The per-command TAS Rx record (544 bytes) of a calibration index, which the TAS Rx units
// of the index share; none when never written.
std::optional<std::vector<std::uint8_t>> StoredTasRxRecord(int handle, int rat,
                                                           std::uint16_t calIndex);
// The phone's tuning answers claim this many records more than were asked for.
void SetTuningExtraRecords(int handle, std::uint16_t extra);
// The phone's V9 Get TRx answers claim this many LMHB and CB entries more than were asked for.
void SetTrxReadExtraEntries(int handle, std::uint16_t extra);
// The phone's V9 Get TRx answers give each LMHB and CB group it holds this block count (the
// group itself as held); -1, the default, the one block it is.
void SetTrxReadGroupBlockCount(int handle, int count);
// The phone's multi-TRx read confirms claim this many Rx records more than they answered.
void SetMultiReadExtraRecords(int handle, std::uint16_t extra);

// A phone of calibration-data version 104 for a RAT (0 LTE, 1 NR): its multi-TRx exchange keeps
// the Tx base data as dynamic-VCC blocks (532 bytes, two PA tables) and the Rx base data as
// version 100 blocks, its type map names the APT2 Tx forms (Tx base 10, TAS Tx 11) and the
// plain Rx base (2), and it holds for each Tx route of the RAT in its truth and each of the
// route's bandwidth indexes the initial tables it transmits by (quorsim/mmrf_fhc.h): one block
// of eight channels 7.5 MHz apart from 2.5 MHz above the route's low edge, on both tables
// entry e (0 to 9) on PA level e in PA mode e * 3 / 10 at 23 - 2e dBm with the route's nominal
// PA gain, no coupler losses and no sub-band compensations. A handle that read the phone's
// configuration before must read it again.
void UseApt2Phone(int handle, int rat);
// The dynamic-VCC Tx blocks (532 bytes each) the phone holds for a calibration index and
// bandwidth index (any carkit), the last written, byte for byte; none when never written.
std::optional<std::vector<std::uint8_t>> StoredTxApt2Record(int handle, int rat,
                                                            std::uint16_t calIndex,
                                                            std::uint8_t bandwidthIndex);

}  // namespace mmrf_caldata
}  // namespace quorsim
