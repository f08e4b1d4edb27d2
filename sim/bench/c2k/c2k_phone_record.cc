/*
 * Writes a simulated phone's C2K calibration as text, with the values the phone holds next to
 * those its truth gives, so that the two can be compared. A Quassa phone is read through its raw
 * legacy NVRAM records, a multi-mode phone through its crystal, Rx and Tx data, and other phones
 * write nothing. Rx and Tx sections cover band class 0, and Rx losses a single temperature index.
 * Sub-band lists end at their first no-channel entry, and Tx and legacy sections without a usable
 * record are left out.
 */
#include "bench/c2k/c2k_phone_record.h"

#include <cstring>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/c2k_tx.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

// The DAC span over which the crystal's slope is taken, either side of the data's DAC.
constexpr int kSlopeSpan = 100;
constexpr int kBandClass = 0;
constexpr int kTemperatureIndex = 4;

void WriteCrystal(const cal::MmC2kAfcData& data, const PhoneTruth& truth, std::ostream& out) {
    const int dac = data.initDac;
    const int capId = data.capId;
    // The true slope is the error difference over 200 DAC steps centred on the held DAC, with the
    // CapId fixed so that only the DAC moves. Errors of 500 and -500 ppb give 5 ppb per DAC, and
    // the true inverse slope is then 4096 / 4.5, about 910.
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    out << "[C2K Crystal]\n"
        << "CapId = " << capId << "\n"
        << "InitialDac = " << dac << "\n"
        << "SlopeInverse = " << data.slopeInv << "\n"
        << "ErrorPpb = " << FrequencyErrorPpb(truth, dac, capId, false) << "\n"
        << "TrueSlopeInverse = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

void WriteRx(int handle, const PhoneTruth& truth, std::ostream& out) {
    const cal::MmC2kRxLnaConfigBlock config = c2k_rx::LnaConfig(handle, kBandClass);
    for (int path = 0; path < static_cast<int>(cal::kMmC2kRxPathCount); ++path) {
        const cal::MmC2kRxCalibrationData record = c2k_rx::Record(handle, kBandClass, path);
        const cal::MmC2kRxLnaPoints& points = config.points[path];
        // Mode 0 takes the hpm points and mode 1 the lpm points, each with its own count of LNA
        // modes; the section name carries path and mode, as in 1.0.
        for (int mode = 0; mode < 2; ++mode) {
            const int lnaModes = mode == 0 ? points.hpmCount : points.lpmCount;
            out << "[C2K Rx " << path << "." << mode << "]\n";
            for (int lna = 0; lna < lnaModes && lna < static_cast<int>(cal::kMmC2kLnaModeCount);
                 ++lna) {
                const double point = mode == 0 ? points.hpmPoint[lna] : points.lpmPoint[lna];
                // The bound is tested before the channel is read, so a full list without an end
                // mark stops at the table size.
                for (int k = 0; k < static_cast<int>(cal::kMmC2kSubbandCount) &&
                                record.channel[k] != cal::kMmC2kNoChannel;
                     ++k) {
                    // A channel outside the band class still gets its held loss written; only the
                    // true value is left out, as there is no frequency to compute it at.
                    const std::optional<double> downlink =
                        C2kDownlinkMHz(kBandClass, record.channel[k]);
                    const std::optional<double> raw =
                        downlink ? RxRawLevelDbm(truth, SimRat::kC2k, kBandClass, path, lna, point,
                                                 *downlink)
                                 : std::nullopt;
                    out << "Loss." << lna << "." << k << " = "
                        << record.loss[mode][lna][kTemperatureIndex][k] << "\n";
                    if (raw) {
                        const double offset =
                            mode == 1 ? truth.c2kRx.lowPowerOffsetDb[kBandClass][path] : 0.0;
                        // Here loss is counted as reported level minus input: an input of -60 with
                        // a raw level of -57 and an offset of 1 gives 4. WriteQuassaRx uses the
                        // opposite sign, in keeping with its own record.
                        out << "TrueLoss." << lna << "." << k << " = " << *raw + offset - point
                            << "\n";
                    }
                }
            }
            out << "\n";
        }
    }
}

// Per RF mode with a Tx calibration record: each PA oct level's Prf and PA gain as the phone
// holds them, and the phone's true output at the antenna when it sends the level at its Prf
// with that gain, on the middle channel of the record's sub-bands.
void WriteTx(int handle, std::ostream& out) {
    for (int rf = 0; rf < 2; ++rf) {
        const cal::MmC2kTxCalibrationData record = c2k_tx::Record(handle, kBandClass, rf);
        if (record.sectionCount == 0) {
            continue;
        }
        int channels = 0;
        // Counts the sub-bands in use, which the choice of the middle channel needs. An RF mode
        // with none is left out.
        while (channels < static_cast<int>(cal::kMmC2kSubbandCount) &&
               record.channel[channels] != cal::kMmC2kNoChannel) {
            ++channels;
        }
        if (channels == 0) {
            continue;
        }
        // Integer division takes the middle entry, or the upper of the two middle ones: index 2
        // for both 4 and 5 channels.
        const int channel = record.channel[channels / 2];
        const std::optional<double> uplink = C2kUplinkMHz(kBandClass, channel);
        if (!uplink) {
            continue;
        }
        out << "[C2K Tx " << rf << "]\n"
            << "Channel = " << channel << "\n";
        for (int level = 0;
             level < record.sectionCount && level < static_cast<int>(cal::kMmC2kPaLevelCount);
             ++level) {
            const cal::MmC2kPaOctLevel& held = record.level[level];
            // The command asks for the level ahead of the PA, Prf minus the held gain: 23 dBm with
            // a gain of 27 dB asks for -4 dBm. An error in the held gain thus shows as a gap
            // between Prf and Output. The paLevel field takes the held PA mode, not the index in
            // the table.
            TxCommand command;
            command.paMode = held.paMode;
            command.paLevel = held.paMode;
            command.targetDbm = held.prfDbm - held.paGainDb;
            out << "Prf." << level << " = " << held.prfDbm << "\n"
                << "PaGain." << level << " = " << held.paGainDb << "\n"
                << "Output." << level << " = "
                << rf::AntennaTxDbm(handle, SimRat::kC2k, kBandClass, command, *uplink) << "\n";
        }
        out << "\n";
    }
}

// The input each gain state of the Quassa receiver is meant for (High Power LNA modes 0 to 4,
// Low Power 0 to 5): the level at which its loss is the phone's truth.
constexpr double kQuassaNominalInputDbm[2][6] = {{-97, -76, -67, -58, -46, 0},
                                                 {-97, -92, -86, -80, -74, -54}};
// These counts bound the LNA loop, so the sixth value in the first row of the input table is
// filler and is not read.
constexpr int kQuassaLnaModes[2] = {5, 6};

// The legacy record `type` of band class 0 as `Record`, when the phone holds one of its size.
template <typename Record>
std::optional<Record> LegacyRecord(int handle, unsigned int type) {
    const C2kNvram nvram = C2kNvramState().Get(handle);
    const auto held = nvram.find({static_cast<unsigned int>(kBandClass), type});
    // The stored bytes carry no layout of their own, so a record of another size is treated as
    // absent instead of being copied in part.
    if (held == nvram.end() || held->second.size() != sizeof(Record)) {
        return std::nullopt;
    }
    Record record{};
    // Copied rather than cast, since the byte storage need not meet the alignment of Record.
    // Record has to be a plain, trivially copyable type for this.
    std::memcpy(&record, held->second.data(), sizeof record);
    return record;
}

void WriteQuassaRx(int handle, const PhoneTruth& truth, std::ostream& out) {
    for (int path = 0; path < static_cast<int>(cal::kC2kQuassaRxPathCount); ++path) {
        for (int mode = 0; mode < 2; ++mode) {
            const auto record = LegacyRecord<cal::C2kQuassaRxLossRecord>(
                handle, cal::kC2kQuassaRxRecordType[path][mode]);
            // Each path and mode has its own record, so a missing one drops just its section.
            if (!record) {
                continue;
            }
            out << "[C2K Legacy Rx " << path << "." << mode << "]\n";
            for (int lna = 0; lna < kQuassaLnaModes[mode]; ++lna) {
                const double point = kQuassaNominalInputDbm[mode][lna];
                for (int k = 0; k < static_cast<int>(cal::kC2kRxSubbandCount) &&
                                record->channel[k] != cal::kC2kQuassaNoChannel;
                     ++k) {
                    const std::optional<double> downlink =
                        C2kDownlinkMHz(kBandClass, record->channel[k]);
                    const std::optional<double> raw =
                        downlink ? RxRawLevelDbm(truth, SimRat::kC2k, kBandClass, path, lna, point,
                                                 *downlink)
                                 : std::nullopt;
                    out << "Loss." << lna << "." << k << " = "
                        << record->lossDb[kTemperatureIndex][lna][k] << "\n";
                    if (raw) {
                        const double offset =
                            mode == 1 ? truth.c2kRx.lowPowerOffsetDb[kBandClass][path] : 0.0;
                        // Loss is input minus reported level in this record: an input of -76 read
                        // as -80 is a loss of 4 dB. The low power offset is part of the reported
                        // level and is therefore added before the subtraction.
                        out << "TrueLoss." << lna << "." << k << " = " << point - (*raw + offset)
                            << "\n";
                    }
                }
            }
            out << "\n";
        }
    }
}

// Each PA section of the Quassa PA control record (24) as the phone holds it, and its true
// output sending the section at its Prf with that gain on the middle channel of the EVDO
// PA sub-band record (26).
void WriteQuassaTx(int handle, std::ostream& out) {
    const auto control =
        LegacyRecord<cal::C2kPaControlTable>(handle, cal::kC2kQuassaPaControlRecordType);
    const auto subbands =
        LegacyRecord<cal::C2kTempSubbandTable>(handle, cal::kC2kQuassaEvdoPaSubbandRecordType);
    // The control record gives the sections and the sub-band record the channel to send them on,
    // so neither is of use alone.
    if (!control || !subbands) {
        return;
    }
    int channels = 0;
    while (channels < static_cast<int>(cal::kC2kTxSubbandCount) &&
           subbands->maxChannel[channels] != cal::kC2kQuassaTxNoChannel) {
        ++channels;
    }
    if (channels == 0) {
        return;
    }
    // Same choice as in WriteTx: of 4 or 5 sub-bands in use, the entry at index 2.
    const int channel = subbands->maxChannel[channels / 2];
    const std::optional<double> uplink = C2kUplinkMHz(kBandClass, channel);
    if (!uplink) {
        return;
    }
    out << "[C2K Legacy Tx]\n"
        << "Channel = " << channel << "\n";
    for (int s = 0; s < control->sectionCount && s < static_cast<int>(cal::kC2kPaSectionCount);
         ++s) {
        const cal::C2kPaOctLevel& held = control->sections[s];
        TxCommand command;
        command.paMode = static_cast<int>(held.paMode);
        command.paLevel = static_cast<int>(held.paMode);
        // As in WriteTx, the target is the level ahead of the PA, so that the held gain is what
        // brings the output to Prf.
        command.targetDbm = held.prfDbm - held.paGainDb;
        out << "Prf." << s << " = " << held.prfDbm << "\n"
            << "PaGain." << s << " = " << held.paGainDb << "\n"
            << "Output." << s << " = "
            << rf::AntennaTxDbm(handle, SimRat::kC2k, kBandClass, command, *uplink) << "\n";
    }
    out << "\n";
}

}  // namespace

void WriteC2kPhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out) {
    SimulatedPhone* phone = Bench::Instance().Phone(handle);
    if (phone == nullptr) {
        return;
    }
    // Tested ahead of the multi-mode flag, so a Quassa phone takes the legacy path and writes no
    // crystal section.
    if (IsC2kQuassaPhone(handle)) {
        WriteQuassaRx(handle, truth, out);
        WriteQuassaTx(handle, out);
        return;
    }
    if (!phone->Profile().c2kMultiMode) {
        return;
    }
    const cal::MmC2kAfcData data = phone->MmC2kAfcData();
    // All three values must be zero; a DAC of 0 with a CapId set still counts as calibrated. The
    // early return also drops the Rx and Tx sections, even if the phone holds records for them.
    if (data.initDac == 0 && data.capId == 0 && data.slopeInv == 0) {
        return;  // never calibrated
    }
    WriteCrystal(data, truth, out);
    WriteRx(handle, truth, out);
    WriteTx(handle, out);
}

}  // namespace quorsim
