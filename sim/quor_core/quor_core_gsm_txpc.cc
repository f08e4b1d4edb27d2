// QuorCore stand-in: the closed-loop TX power control of both modulations. The phone's power
// detector reads the output of its ramp codes through the truth model: per level on the band's
// middle channel, at one PCL there, and at the centre of every sub-band at the band's
// highest-power PCL. The TXPC record compose puts the table at the front of the record image and
// keeps the other bytes; the decompose reads it from there.

#include <cstring>
#include <optional>
#include <string>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr int kFirstGsmBand = 1;
constexpr int kLastGsmBand = 4;

// The detector reading of a burst at a ramp code on an uplink carrier.
std::uint16_t DetectorAt(int handleId, int band, int code, double uplinkMHz, bool epsk = true) {
    const quorsim::PhoneTruth truth = Bench::Instance().Rf().Truth(handleId);
    quorsim::TxCommand command;
    command.code = code;
    command.epsk = epsk;
    const double output = quorsim::TxOutputDbm(truth, SimRat::kGsm, band, command, uplinkMHz);
    return quorsim::DetectorReading(truth, SimRat::kGsm, band, output);
}

// The centre channel of sub-band s of a table's maximum ARFCNs; the band's first channel
// bounds sub-band 0 (975 for an E-GSM start).
template <typename Table>
std::uint32_t SubbandCentre(int band, const Table& table, std::size_t s) {
    const int top = table[s].maxArfcn;
    if (s == 0) {
        const int first = band == 1 ? 128 : band == 2 ? (top >= 975 ? 975 : 0) : 512;
        return static_cast<std::uint32_t>((top + first) / 2);
    }
    const int below = table[s - 1].maxArfcn;
    if (band == 2 && top >= 975 && below < 125) {
        return static_cast<std::uint32_t>((top + 975) / 2);
    }
    return static_cast<std::uint32_t>((top + below) / 2);
}

// The detector at the centre of every used sub-band of a table, at the band's highest-power
// PCL, into each entry's weight field.
template <typename Entry, std::size_t N, typename Field>
QUOR_RESULT ReadSubbandDetectors(const char* function, int handleId, unsigned int timeoutMs,
                                 unsigned int band, Entry (&entries)[N], std::int16_t unused,
                                 bool epsk, Field Entry::*weight) {
    // The table is the caller's: its sub-band limits ask, the weights of the listed sub-bands
    // are the call's answer and are cleared first.
    for (std::size_t s = 0; s < N && entries[s].maxArfcn != unused; ++s) {
        entries[s].*weight = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u band=%u", timeoutMs, band),
            PhoneNeed::kReady)) {
        return *early;
    }
    const int b = static_cast<int>(band);
    if (b < kFirstGsmBand || b > kLastGsmBand) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<int> code = bench.Phone(handleId)->RampCode(b, b <= 2 ? 5 : 0, epsk);
    if (!code) {
        return quorsim::kQuorInvalidArgument;
    }
    // Every listed sub-band is answered, a full table's last entry too.
    for (std::size_t s = 0; s < N; ++s) {
        if (entries[s].maxArfcn == unused) {
            break;
        }
        const std::optional<double> uplink = quorsim::GsmUplinkMHz(b, SubbandCentre(b, entries, s));
        if (!uplink) {
            return quorsim::kQuorInvalidArgument;
        }
        entries[s].*weight = static_cast<Field>(DetectorAt(handleId, b, *code, *uplink, epsk));
    }
    return quorsim::kQuorOk;
}

// The detector of every level of every band, on the band's middle channel, at the codes of
// the phone's ramp tables of one modulation.
QUOR_RESULT ReadLevelDetectors(const char* function, int handleId, unsigned int timeoutMs,
                               RfTxpcDetectorValueEpskCnf* confirm, bool epsk) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = RfTxpcDetectorValueEpskCnf{};
    }
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        // A failed read leaves no level's reading usable.
        for (std::size_t b = 0; confirm != nullptr && b < kTxpcBandCount; ++b) {
            for (std::size_t level = 0; level < kEpskLevelCount; ++level) {
                confirm->pdValue[b][level] = quorsim::kUnusableReading;
            }
        }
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
            const std::optional<int> code = phone->RampCode(band, pcl, epsk);
            if (code) {
                confirm->pdValue[band][lastPcl - pcl] =
                    DetectorAt(handleId, band, *code, uplink, epsk);
            }
        }
    }
    return quorsim::kQuorOk;
}

// The detector at one PCL's code on the band's middle channel.
QUOR_RESULT ReadDetectorAtPcl(const char* function, int handleId, unsigned int timeoutMs,
                              const RfTxpcDetectorByPclReq* request,
                              RfTxpcDetectorByPclCnf* confirm, bool epsk) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        confirm->pdValue = static_cast<std::int16_t>(quorsim::kUnusableReading);  // until read
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u pcl=%u", request->band, request->pcl);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const int band = request->band;
    const std::optional<int> code = bench.Phone(handleId)->RampCode(band, request->pcl, epsk);
    if (!code) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->pdValue = static_cast<std::int16_t>(DetectorAt(
        handleId, band, *code, *quorsim::GsmUplinkMHz(band, quorsim::GsmMidArfcn(band)), epsk));
    return quorsim::kQuorOk;
}

// The TXPC table between the item's record and the front of the record image, either way.
QUOR_RESULT CopyTxpcTable(const char* function, int handleId, unsigned int length, void* to,
                          const void* from) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (to == nullptr || from == nullptr || length < sizeof(ClosedLoopTxpcTable)) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memcpy(to, from, sizeof(ClosedLoopTxpcTable));
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_GetTXPCDetectorValueEPSK_r(int handleId, unsigned int timeoutMs,
                                               RfTxpcDetectorValueEpskCnf* confirm) {
    return ReadLevelDetectors(__func__, handleId, timeoutMs, confirm, true);
}

QUOR_RESULT QUOR_Rf_GetTXPCDetectorValueGMSK_r(int handleId, unsigned int timeoutMs,
                                               RfTxpcDetectorValueGmskCnf* confirm) {
    return ReadLevelDetectors(__func__, handleId, timeoutMs, confirm, false);
}

QUOR_RESULT QUOR_Rf_GetTXPCDetectorValueByPCLEPSK_r(int handleId, unsigned int timeoutMs,
                                                    const RfTxpcDetectorByPclReq* request,
                                                    RfTxpcDetectorByPclCnf* confirm) {
    return ReadDetectorAtPcl(__func__, handleId, timeoutMs, request, confirm, true);
}

QUOR_RESULT QUOR_Rf_GetTXPCDetectorValueByPCLGMSK_r(int handleId, unsigned int timeoutMs,
                                                    const RfTxpcDetectorByPclReq* request,
                                                    RfTxpcDetectorByPclCnf* confirm) {
    return ReadDetectorAtPcl(__func__, handleId, timeoutMs, request, confirm, false);
}

QUOR_RESULT QUOR_Rf_GetTXPCSubbandCompensationEPSK_r(int handleId, unsigned int timeoutMs,
                                                     unsigned int band, EpskRampTable* table) {
    if (table == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return ReadSubbandDetectors(__func__, handleId, timeoutMs, band, table->subband,
                                kEpskSubbandUnused, true, &EpskSubband::highWeight);
}

QUOR_RESULT QUOR_Rf_GetTXPCSubbandCompensationGMSK_r(int handleId, unsigned int timeoutMs,
                                                     unsigned int band, GsmRampTable* table) {
    if (table == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return ReadSubbandDetectors(__func__, handleId, timeoutMs, band, table->subbands,
                                kGsmSubbandUnused, false, &GsmSubbandEntry::weightA);
}

QUOR_RESULT QUOR_NVRAM_Compose_ClosedLoopTXPC_r(int handleId, const ClosedLoopTxpcTable* table,
                                                unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(ClosedLoopTxpcTable));
    return CopyTxpcTable(__func__, handleId, length, buffer, table);
}

QUOR_RESULT QUOR_NVRAM_Decompose_ClosedLoopTXPC_r(int handleId, ClosedLoopTxpcTable* table,
                                                  const unsigned char* buffer,
                                                  unsigned int length) {
    quorsim::ClearOutputs(table);
    return CopyTxpcTable(__func__, handleId, length, table, buffer);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
