// Instrument library stand-in: C2K. The AFC measurement reads the frequency error of the
// phone's carrier on the band class and channel it expects, as far as the tone lies off the
// offset it looks at; the Tx power measurement reads the phone's transmission through the
// link once initiated.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_instrument_state.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kInstrumentState;
using quorsim::C2kMeasurements;
using quorsim::SimRat;

namespace {

// Fetch outputs are set to this before their first check, so a failed fetch leaves NaN and not a
// plausible reading.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Fail records the detail for the handle and gives back the code, so callers return this result
// directly.
int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

// The phone's C2K transmission on (band class, channel); kInstrumentNoSignal without one.
int FindTransmission(int handle, int bandClass, std::uint32_t channel) {
    Bench& bench = Bench::Instance();
    const quorsim::PhoneRfState state = bench.Phone(handle)->Rf();
    const std::optional<double> uplink = quorsim::C2kUplinkMHz(bandClass, channel);
    // The phone must be on C2K and within 0.01 MHz of the expected uplink: 0.005 MHz off still
    // counts, 0.03 MHz off does not. A channel without an uplink in the band class fails the same
    // way, which is where a bad APC band or channel shows up, since the calls that set them do not
    // check.
    if (!uplink || !state.transmitting || state.rat != SimRat::kC2k ||
        std::fabs(state.frequencyMHz - *uplink) > 0.01) {
        return bench.Instrument().Fail(
            handle, quorsim::kInstrumentNoSignal,
            quorsim::Format("no C2K transmission on channel %u of band class %d", channel,
                            bandClass));
    }
    return quorsim::kInstrumentOk;
}

template <typename Change>
int ChangeApc(const char* function, int handleId, std::string fields, Change change) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId, std::move(fields))) {
        return *early;
    }
    C2kInstrumentState().Update(handleId, change);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_C2K_AFC_PreSetting_r(int handleId, const C2kAfcPreSetting* setting, unsigned int size) {
    std::string fields = quorsim::Format("size=%u", size);
    // The fields are built before the record is checked, so a null record must be skipped here;
    // the call is then entered with its size alone.
    if (setting != nullptr) {
        fields += quorsim::Format(" band=%u channel=%u offset=%d", setting->bandClass,
                                  setting->channel, setting->frequencyOffsetHz);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // The size must equal the record's own, and the band class must have an uplink for the
    // channel. A refused record leaves the previous pre-setting in force.
    if (setting == nullptr || size != sizeof *setting ||
        !quorsim::C2kUplinkMHz(static_cast<int>(setting->bandClass), setting->channel)) {
        return Refuse(handleId, "AFC pre-setting record");
    }
    C2kInstrumentState().Update(handleId, [setting](C2kMeasurements& set) { set.afc = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_AFC_FetchResult_r(int handleId, double* frequencyErrorHz) {
    if (frequencyErrorHz != nullptr) {
        *frequencyErrorHz = kNoValue;
    }
    // Fetches start with the measurement form of the check, which also needs the DUT's access to
    // the shared instrument; the set-up calls do not.
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    // The pre-setting is read but not used up, so one set-up serves repeated fetches.
    const auto afc = C2kInstrumentState().Get(handleId).afc;
    if (frequencyErrorHz == nullptr || !afc) {
        return Refuse(handleId, "AFC fetch without a pre-setting");
    }
    if (const int found =
            FindTransmission(handleId, static_cast<int>(afc->bandClass), afc->channel);
        found != quorsim::kInstrumentOk) {
        return found;
    }
    // The tone lies at its offset from the carrier; the instrument looks at the set-up's.
    const quorsim::C2kRadio radio = quorsim::C2kPhoneState().Get(handleId);
    // With a tone on, the reading shifts by how far the tone lies from the expected offset: a tone
    // at 20000 Hz against an offset of 19000 adds 1000 Hz to the carrier's error. Without a tone
    // nothing is added, whatever the offset.
    const double toneOffset = radio.tone ? radio.toneHz - afc->frequencyOffsetHz : 0.0;
    *frequencyErrorHz =
        *quorsim::MeasureFrequencyErrorHz(Bench::Instance(), handleId) + toneOffset;
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_APC_PreSetting_r(int handleId, const C2kApcPreSetting* setting) {
    if (setting == nullptr) {
        if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
            return *early;
        }
        return Refuse(handleId, "APC pre-setting record");
    }
    return ChangeApc(__func__, handleId, quorsim::Format("trigger=%u", setting->triggerType),
                     [](C2kMeasurements& set) {
                         set.apcSetUp = true;
                         // A new set-up drops a pending measurement, so Initiate has to be called
                         // again; the band class and channel are kept.
                         set.initiated = false;
                     });
}

int VANTIX_C2K_APC_ChangeBand_r(int handleId, unsigned int bandClass) {
    return ChangeApc(__func__, handleId, quorsim::Format("band=%u", bandClass),
                     [bandClass](C2kMeasurements& set) {
                         set.apcBandClass = static_cast<int>(bandClass);
                         // Changing the band also moves to its middle channel, so a specific
                         // channel has to be set after the band, or it is overwritten.
                         set.apcChannel = quorsim::C2kMidChannel(set.apcBandClass);
                     });
}

int VANTIX_C2K_APC_ChangeChannel_r(int handleId, unsigned int channel) {
    return ChangeApc(__func__, handleId, quorsim::Format("channel=%u", channel),
                     [channel](C2kMeasurements& set) { set.apcChannel = channel; });
}

// The expected power goes into the call's fields only; the empty change leaves the measurement
// state alone, so it has no effect on the reading.
int VANTIX_C2K_APC_ChangeExpectedPower_r(int handleId, int expectedDbm) {
    return ChangeApc(__func__, handleId, quorsim::Format("expected=%d", expectedDbm),
                     [](C2kMeasurements&) {});
}

int VANTIX_C2K_APC_Initiate_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (!C2kInstrumentState().Get(handleId).apcSetUp) {
        return Refuse(handleId, "APC measurement not set up");
    }
    // Only marks the measurement as pending. The power is read at the fetch, so the phone has to
    // be transmitting then.
    C2kInstrumentState().Update(handleId, [](C2kMeasurements& set) { set.initiated = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_C2K_APC_FetchResult_r(int handleId, double* powerDbm) {
    if (powerDbm != nullptr) {
        *powerDbm = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    const C2kMeasurements set = C2kInstrumentState().Get(handleId);
    if (powerDbm == nullptr || !set.initiated) {
        return Refuse(handleId, "APC fetch without an initiated measurement");
    }
    // The pending mark is cleared before the transmission is looked for, so a fetch that ends in
    // "no signal" uses it up too and needs a new Initiate. The band and channel below come from
    // the copy taken before.
    C2kInstrumentState().Update(handleId, [](C2kMeasurements& held) { held.initiated = false; });
    if (const int found = FindTransmission(handleId, set.apcBandClass, set.apcChannel);
        found != quorsim::kInstrumentOk) {
        return found;
    }
    *powerDbm = quorsim::MeasureSlotPowersDbm(Bench::Instance(), handleId)->front();
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
