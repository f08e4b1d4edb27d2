// QuorCore stand-in: the legacy C2K NVRAM records by band class and record type, the
// calibration session around them, and the C2K temperature ADC. A record reads back as written
// (zero bytes until written; a read of another length than the record's is refused); the AFC
// record, once written, holds the crystal's DAC and CAP ID. The power-on calibration reports
// the phone's POC data size and, when the phone calibrates itself (mode 1), writes each of its
// band classes' POC data (record 15) from its Tx chains. The temperature ADC of either sensor
// is the thermistor's reading of the phone's temperature.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/c2k/c2k_phone_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

// The limit is 65536 bytes and is inclusive: a record of exactly 65536 bytes is accepted, one of
// 65537 is refused. Writes, reads and the power-on calibration share it.
constexpr unsigned int kMaxRecordBytes = 64 * 1024;
constexpr unsigned int kPocRecordType = 15;

// A session command: journalled, then `change` applied to the phone's session.
template <typename Change>
QUOR_RESULT ChangeSession(const char* function, int handleId, std::string fields, Change change) {
    // The session is changed only after the command has been accepted, so an early result leaves
    // it as it was. The change cannot refuse: it returns nothing, and the command then reports
    // success.
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return *early;
    }
    quorsim::C2kSessionState().Update(handleId, change);
    return quorsim::kQuorOk;
}

// What the phone's own power-on calibration of a band class leaves: bytes of its PA's true
// gains in 1/8 dB.
std::vector<std::uint8_t> PocData(const quorsim::PhoneTruth& truth, unsigned int bandClass,
                                  unsigned int size) {
    std::vector<std::uint8_t> bytes(size, 0);
    // The phone may have no C2K Tx chain for this band class. The lookup then yields the end
    // iterator, which has to be tested before each use of the chain.
    const auto chain = truth.tx.find({quorsim::SimRat::kC2k, static_cast<int>(bandClass)});
    for (unsigned int i = 0; i < size; ++i) {
        // The index runs through the chain's first three PA levels over and over: bytes 0, 3 and 6
        // come from level 0, bytes 1, 4 and 7 from level 1. Without a chain the gain is 0, and the
        // data is then the bare count 0, 1, 2 and so on, not a block of zeros.
        const double gain = chain != truth.tx.end() ? chain->second.paLevelGainDb[i % 3] : 0.0;
        // The byte's position is added to the scaled gain, and the sum keeps its low 8 bits. A
        // gain of 10.3 dB gives 82.4, rounded to 82; at position 4 that is stored as 86, and at
        // position 200 the sum 282 wraps to 26. A negative gain wraps the same way: -2.0 dB at
        // position 3 is -13, stored as 243.
        bytes[i] = static_cast<std::uint8_t>(static_cast<int>(std::lround(gain * 8.0)) + i);
    }
    return bytes;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_C2K_WriteNvram_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                  unsigned int recordType, const unsigned char* data,
                                  unsigned int length) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u band=%u type=%u length=%u",
                                                     timeoutMs, bandClass, recordType, length),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    // The arguments are checked only once the command has begun, and before anything is stored, so
    // a refused write leaves the old record and the flushed flag alone. Band classes 0 to 15 are
    // accepted, the same sixteen that the power-on calibration fills.
    if (data == nullptr || length == 0 || length > kMaxRecordBytes || bandClass > 15) {
        return quorsim::kQuorInvalidArgument;
    }
    // The bytes are copied into a vector of their own, so the stored record does not depend on the
    // caller's buffer after the call. The vector's size is also the record's length, which a later
    // read has to match.
    std::vector<std::uint8_t> bytes(data, data + length);
    quorsim::C2kNvramState().Update(handleId, [&](quorsim::C2kNvram& nvram) {
        nvram[{bandClass, recordType}] = bytes;
    });
    // A stored record makes an earlier flush out of date, so the session counts as unflushed until
    // QUOR_C2K_FlushNvram_r is called again.
    quorsim::C2kSessionState().Update(
        handleId, [](quorsim::C2kSession& session) { session.flushed = false; });
    // The crystal is set only when the data covers the whole AFC structure. A shorter AFC record
    // is still stored and reads back, but leaves the DAC and CAP ID as they were; bytes beyond the
    // structure are stored and not interpreted.
    if (quorsim::IsC2kAfcRecordType(recordType) && length >= sizeof(C2kAfcNvramRecord)) {
        C2kAfcNvramRecord record{};
        // The copy goes through memcpy because a byte buffer need not be aligned for the
        // structure.
        std::memcpy(&record, data, sizeof record);
        quorsim::HoldC2kAfcRecord(bench, handleId, record.initDac, static_cast<int>(record.capId));
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_ReadNvram_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                 unsigned int recordType, unsigned char* data,
                                 unsigned int length) {
    quorsim::ClearOutputs(data);
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u band=%u type=%u length=%u",
                                                     timeoutMs, bandClass, recordType, length),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (data == nullptr || length == 0 || length > kMaxRecordBytes) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::C2kNvram nvram = quorsim::C2kNvramState().Get(handleId);
    const auto found = nvram.find({bandClass, recordType});
    // A record that was never written has no length to compare with, so a read of any accepted
    // length succeeds and gives that many zeros. There is no band class check here either: a band
    // class the write command refuses simply reads as unwritten.
    if (found == nvram.end()) {
        std::fill(data, data + length, 0);
        return quorsim::kQuorOk;
    }
    // The length has to match exactly in both directions. After a write of 32 bytes, reads of 16
    // and of 64 are both refused, which also keeps the copy below inside the caller's buffer.
    if (found->second.size() != length) {
        return quorsim::kQuorInvalidArgument;
    }
    std::copy(found->second.begin(), found->second.end(), data);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_PsPower_r(int handleId, unsigned int timeoutMs, unsigned int on) {
    return ChangeSession(__func__, handleId, quorsim::Format("timeout=%u on=%u", timeoutMs, on),
                         [on](quorsim::C2kSession& session) { session.stackOn = on != 0; });
}

QUOR_RESULT QUOR_C2K_SetCalibrationFlag_r(int handleId, unsigned int timeoutMs, unsigned int flag) {
    return ChangeSession(__func__, handleId, quorsim::Format("timeout=%u flag=%u", timeoutMs, flag),
                         [flag](quorsim::C2kSession& session) {
                             // Changing the flag, even to the value it already has, marks the
                             // session as unflushed, just as a record write does.
                             session.calibrationFlag = flag != 0;
                             session.flushed = false;
                         });
}

// The change is empty on purpose of the session: the command is journalled and still needs a ready
// phone, but leaves the session's values alone.
QUOR_RESULT QUOR_C2K_MPATestRelease_r(int handleId, unsigned int timeoutMs) {
    return ChangeSession(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                         [](quorsim::C2kSession&) {});
}

QUOR_RESULT QUOR_C2K_CalInitNvram_r(int handleId, unsigned int timeoutMs, unsigned int zero) {
    // This form has no mode argument, so it is entered in the list as -1, which keeps it apart
    // from modes 0 and 1 of the extended form. The entries stay in call order, and no stored
    // record is erased.
    return ChangeSession(__func__, handleId, quorsim::Format("timeout=%u zero=%u", timeoutMs, zero),
                         [](quorsim::C2kSession& session) { session.nvramInits.push_back(-1); });
}

QUOR_RESULT QUOR_C2K_CalInitNvramEx_r(int handleId, unsigned int timeoutMs, unsigned int zero,
                                      unsigned int mode) {
    return ChangeSession(__func__, handleId,
                         quorsim::Format("timeout=%u zero=%u mode=%u", timeoutMs, zero, mode),
                         [mode](quorsim::C2kSession& session) {
                             session.nvramInits.push_back(static_cast<int>(mode));
                         });
}

QUOR_RESULT QUOR_C2K_FlushNvram_r(int handleId, unsigned int timeoutMs) {
    return ChangeSession(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                         [](quorsim::C2kSession& session) { session.flushed = true; });
}

QUOR_RESULT QUOR_C2K_PocCalibration_r(int handleId, unsigned int timeoutMs, unsigned int mode,
                                      unsigned int* dataSize) {
    Bench& bench = Bench::Instance();
    if (dataSize != nullptr) {
        *dataSize = 0;
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u mode=%u", timeoutMs, mode),
            PhoneNeed::kReady)) {
        return *early;
    }
    // Mode 0 only reports the size and mode 1 also writes the data; any higher mode is refused
    // with the size left at 0.
    if (dataSize == nullptr || mode > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    const unsigned int size = bench.Phone(handleId)->Profile().c2kPocDataSize;
    *dataSize = size;
    // The size has already been reported by now, so a phone with no POC data still succeeds with
    // size 0 and gets no records.
    if (mode == 1 && size > 0 && size <= kMaxRecordBytes) {
        // The truth is taken once, ahead of the loop, so the data of all sixteen band classes
        // comes from the same state of the phone. An earlier record 15 is replaced, whatever its
        // length was.
        const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
        quorsim::C2kNvramState().Update(handleId, [&](quorsim::C2kNvram& nvram) {
            for (unsigned int band = 0; band < 16; ++band) {
                nvram[{band, kPocRecordType}] = PocData(truth, band, size);
            }
        });
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_GetTemperatureAdcEx_r(int handleId, unsigned int timeoutMs,
                                           unsigned int sensor, unsigned short* adc) {
    quorsim::ClearOutputs(adc);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u sensor=%u", timeoutMs, sensor),
            PhoneNeed::kReady)) {
        return *early;
    }
    // Sensors 0 and 1 exist. The number is checked but does not enter the reading, so both give
    // the value that QUOR_C2K_GetTemperatureAdc_r gives for the same temperature.
    if (adc == nullptr || sensor > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    // Both sensors sit on the same board temperature behind the same divider.
    *adc = quorsim::ThermistorAdcOf(bench.Rf().Truth(handleId));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_GetTemperatureAdc_r(int handleId, unsigned int timeoutMs,
                                         unsigned short* adc) {
    quorsim::ClearOutputs(adc);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (adc == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *adc = quorsim::ThermistorAdcOf(bench.Rf().Truth(handleId));
    return quorsim::kQuorOk;
}

// The text does not depend on which command failed or why, so a caller cannot tell refusals apart
// by it. Both returns are string literals: they stay valid after the call, and the caller must not
// free or change them.
const char* QUOR_C2K_GetLastErrorString_r(int handleId) {
    Bench& bench = Bench::Instance();
    if (bench.EnterCall(__func__, handleId, "")) {
        return "";
    }
    return "C2K command refused";
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
