// QuorCore stand-in: the EPSK closed-loop TX power control. The phone's power detector reads
// the output of its EPSK ramp codes through the truth model: per level on the band's middle
// channel, and at the centre of every sub-band at the band's highest-power PCL. The TXPC
// record compose puts the table at the front of the record image and keeps the other bytes.

#include <cstring>
#include <optional>

#include "bench/bench.h"
#include "bench/gsm_bands.h"
#include "bench/phone_truth.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr int kFirstGsmBand = 1;
constexpr int kLastGsmBand = 4;

// The detector reading of an EPSK burst at a ramp code on an uplink carrier.
std::uint16_t DetectorAt(int handleId, int band, int code, double uplinkMHz) {
    const quorsim::PhoneTruth truth = Bench::Instance().Rf().Truth(handleId);
    quorsim::TxCommand command;
    command.code = code;
    command.epsk = true;
    const double output = quorsim::TxOutputDbm(truth, SimRat::kGsm, band, command, uplinkMHz);
    return quorsim::DetectorReading(truth, SimRat::kGsm, band, output);
}

// The centre channel of sub-band s of a list of maximum ARFCNs; the band's first channel
// bounds sub-band 0 (975 for an E-GSM start).
std::uint32_t SubbandCentre(int band, const EpskRampTable& table, std::size_t s) {
    const int top = table.subband[s].maxArfcn;
    if (s == 0) {
        const int first = band == 1 ? 128 : band == 2 ? (top >= 975 ? 975 : 0) : 512;
        return static_cast<std::uint32_t>((top + first) / 2);
    }
    const int below = table.subband[s - 1].maxArfcn;
    if (band == 2 && top >= 975 && below < 125) {
        return static_cast<std::uint32_t>((top + 975) / 2);
    }
    return static_cast<std::uint32_t>((top + below) / 2);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_GetTXPCDetectorValueEPSK_r(int handleId, unsigned int timeoutMs,
                                               RfTxpcDetectorValueEpskCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = RfTxpcDetectorValueEpskCnf{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    for (int band = kFirstGsmBand; band <= kLastGsmBand; ++band) {
        const double uplink = *quorsim::GsmUplinkMHz(band, quorsim::GsmMidArfcn(band));
        const int lastPcl = band <= 2 ? 19 : 15;
        const int firstPcl = band <= 2 ? 5 : 0;
        for (int pcl = firstPcl; pcl <= lastPcl; ++pcl) {
            const std::optional<int> code = phone->RampCode(band, pcl, true);
            if (code) {
                confirm->pdValue[band][lastPcl - pcl] = DetectorAt(handleId, band, *code, uplink);
            }
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_GetTXPCSubbandCompensationEPSK_r(int handleId, unsigned int timeoutMs,
                                                     unsigned int band, EpskRampTable* table) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u band=%u", timeoutMs, band),
            PhoneNeed::kReady)) {
        return *early;
    }
    const int b = static_cast<int>(band);
    if (table == nullptr || b < kFirstGsmBand || b > kLastGsmBand) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<int> code = bench.Phone(handleId)->RampCode(b, b <= 2 ? 5 : 0, true);
    if (!code) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t s = 0; s + 1 < kEpskSubbandEntries; ++s) {
        if (table->subband[s].maxArfcn == kEpskSubbandUnused) {
            break;
        }
        const std::optional<double> uplink = quorsim::GsmUplinkMHz(b, SubbandCentre(b, *table, s));
        if (!uplink) {
            return quorsim::kQuorInvalidArgument;
        }
        table->subband[s].highWeight =
            static_cast<std::int16_t>(DetectorAt(handleId, b, *code, *uplink));
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_ClosedLoopTXPC_r(int handleId, const ClosedLoopTxpcTable* table,
                                                unsigned char* buffer, unsigned int length) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (table == nullptr || buffer == nullptr || length < sizeof *table) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(buffer, table, sizeof *table);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
