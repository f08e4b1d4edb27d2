// Instrument library stand-in: version, connection life cycle and multi-DUT control.

#include <cstdio>

#include "bench/file/phone_record_file.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// Reaches the instrument through the bench singleton on each use, so the exports share one
// simulated instrument and keep no reference of their own.
quorsim::SimulatedInstrument& Instrument() {
    return Bench::Instance().Instrument();
}

}  // namespace

extern "C" {

// The version belongs to no single DUT, so the call is begun with kAnyHandle.
int VANTIX_GetDLLVer(unsigned int* major, unsigned int* minor, unsigned int* build,
                     unsigned int* revision) {
    // Clearing comes before the call is begun, so a call that ends early does not leave the
    // caller's old numbers looking like a version.
    quorsim::ClearOutputs(major, minor, build, revision);
    // BeginInstrumentCall may answer with a status, which then becomes the export's result and
    // skips the rest. The exports below that return a status start with the same step, so its
    // answer takes precedence over their own argument checks.
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, quorsim::kAnyHandle, "")) {
        return *early;
    }
    // Four outputs are needed together; if one is null, none receives a version number.
    if (major == nullptr || minor == nullptr || build == nullptr || revision == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    const quorsim::DllVersion version = Instrument().Version();
    *major = version.major;
    *minor = version.minor;
    *build = version.build;
    *revision = version.revision;
    return quorsim::kInstrumentOk;
}

int VANTIX_OccupyHandler(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Instrument().Occupy(handleId);
}

int VANTIX_Common_Initialize_r(int handleId, const S_INSTRUMENT_START_RECORD* record,
                               unsigned int recordSize) {
    // The text is built before the record is judged. Each pair gives device type and use, so
    // gge=3/1 means type 3 with a used value of 1. The conversions and arguments must stay in the
    // same order.
    std::string fields = quorsim::Format("size=%u", recordSize);
    if (record != nullptr) {
        fields += quorsim::Format(
            " dut=%u gge=%u/%u wcdma=%u/%u tdscdma=%u/%u lte=%d/%u nr=%d/%u nrfr2=%d/%u "
            "c2k=%d/%u vi=%u",
            record->dutIndex, record->ggeDeviceType, record->ggeUsed, record->wcdmaDeviceType,
            record->wcdmaUsed, record->tdscdmaDeviceType, record->tdscdmaUsed,
            record->lteDeviceType, record->lteUsed, record->nrDeviceType, record->nrUsed,
            record->nrFr2DeviceType, record->nrFr2Used, record->c2kDeviceType, record->c2kUsed,
            record->viHandle);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // Record and size go on as received, a null record included, so accepting or refusing them is
    // left to Initialize.
    return Instrument().Initialize(handleId, record, recordSize);
}

int VANTIX_Common_GetLastError_r(int handleId, S_INSTRUMENT_ERROR_STATUS_RECORD* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Instrument().GetLastError(handleId, record);
}

int VANTIX_Common_Reset_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // The result is kept because the generator is cleared only after a successful reset; a refused
    // one leaves the DUT's signal as it was.
    const int result = Instrument().ResetInstrument(handleId);
    if (result == quorsim::kInstrumentOk) {
        // A reset instrument sends nothing until it is set up again.
        Bench::Instance().InstrumentRfState().SetGenerator(handleId, quorsim::GeneratorState{});
    }
    return result;
}

int VANTIX_Common_Disconnect_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Instrument().Disconnect(handleId);
}

int VANTIX_Common_Deinitialize_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // The run is over for this DUT: what its phone now holds is what the run calibrated.
    if (!quorsim::WritePhoneRecordFile(handleId)) {
        // A failed write is reported on stderr but does not change the status, and the instrument
        // is still released below. A call that ended early above does not write the file.
        std::fprintf(stderr, "quorsim: the phone record file of DUT %d could not be written\n",
                     handleId);
    }
    return Instrument().Deinitialize(handleId);
}

// The instrument's identification, once the DUT's connection to it is up.
int VANTIX_Common_GetInstrumentInfo_r(int handleId, char* info, char* detail) {
    quorsim::ClearOutputs(info, detail);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // From here on, failures return a plain -1 and leave both texts as they were cleared.
    if (info == nullptr || detail == nullptr) {
        return -1;
    }
    const quorsim::InstrumentConnection connection = Instrument().Connection(handleId);
    if (!connection.connected) {
        return -1;
    }
    const quorsim::DllVersion version = Instrument().Version();
    // Both buffers must have room for 1024 bytes, as the bound is fixed here and not passed by the
    // caller. Handle 3 with version 5.2 gives SN0003 and FW5.2 in the comma-separated text.
    std::snprintf(info, 1024, "QuorSim Bench Tester,SN%04d,FW%u.%u", handleId, version.major,
                  version.minor);
    std::snprintf(detail, 1024, "simulated bench");
    return 0;
}

const char* VANTIX_Common_GetInstrumentTypeName(int handleId, unsigned int deviceType) {
    // This export returns a name, so a status could not be handed on. It uses EnterCall directly
    // and answers with an empty name when the call is to end here.
    if (Bench::Instance().EnterCall(__func__, handleId, quorsim::Format("type=%u", deviceType))) {
        return "";
    }
    // The name depends on the device type alone; the handle serves just to enter the call.
    return quorsim::SimulatedInstrument::TypeName(deviceType);
}

int VANTIX_Common_GetMultiDutTestMode_r(int handleId, unsigned int* mode) {
    quorsim::ClearOutputs(mode);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // The mode pointer is passed on unchecked, so its handling rests with the instrument.
    return Instrument().MultiDutTestMode(handleId, mode);
}

int VANTIX_Common_WaitOtherDuts_r(int handleId, unsigned int barrier) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("barrier=%u", barrier))) {
        return *early;
    }
    // The barrier number goes on unchanged, and the instrument's answer is the caller's status.
    return Instrument().WaitOtherDuts(handleId, barrier);
}

int VANTIX_Common_EnterSyncPhase_r(int handleId, unsigned int phase, unsigned int group,
                                   unsigned int option) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("phase=%u group=%u option=%u", phase, group, option))) {
        return *early;
    }
    // Phase, group and option are passed on as given, in the same order as in LeaveSyncPhase, so a
    // caller can name the same phase in both calls.
    return Instrument().EnterSyncPhase(handleId, phase, group, option);
}

int VANTIX_Common_LeaveSyncPhase_r(int handleId, unsigned int phase, unsigned int group,
                                   unsigned int option) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("phase=%u group=%u option=%u", phase, group, option))) {
        return *early;
    }
    return Instrument().LeaveSyncPhase(handleId, phase, group, option);
}

int VANTIX_Common_SetSyncReady_r(int handleId, unsigned int ready) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId,
                                                           quorsim::Format("ready=%u", ready))) {
        return *early;
    }
    // The value is not reduced to 0 or 1 here; the instrument sees the caller's number.
    return Instrument().SetSyncReady(handleId, ready);
}

int VANTIX_Common_EnableMultiPortFhc_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Instrument().EnableMultiPortFhc(handleId);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
