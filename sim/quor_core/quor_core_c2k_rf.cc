// QuorCore stand-in: the C2K radio. The transmitter, CDMA, the tone and the Tx AGC set-up
// decide what the phone puts on air; the AFC commands change the DAC and the CAP ID of the one
// crystal only where the request marks them valid. The multi-mode C2K transmitter, Tx AGC and
// AFC commands are the same radio's: the transmitter sends its carrier at the request's
// frequency offset, as the legacy tone does, and the Tx AGC set-up of its RF mode sends a PA
// oct level (quorsim/c2k_tx_truth.h).

#include <cstring>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kPhoneState;
using quorsim::C2kRadio;
using quorsim::PhoneNeed;

namespace {

// A radio command: journalled, then `change` applied to the radio and its transmission put
// on air; a change that answers false refuses the request.
template <typename Change>
QUOR_RESULT ChangeRadio(const char* function, int handleId, std::string fields, Change change) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return *early;
    }
    // The change works on a local copy. If it answers false halfway through, the copy is dropped,
    // and neither the stored radio nor the transmission on air has moved.
    C2kRadio radio = C2kPhoneState().Get(handleId);
    if (!change(radio)) {
        return quorsim::kQuorInvalidArgument;
    }
    // The radio has to be stored before ApplyC2kRadio, which is given only the handle and not this
    // copy. In the other order the phone would go on air with the previous settings.
    C2kPhoneState().Set(handleId, radio);
    quorsim::ApplyC2kRadio(bench, handleId);
    return quorsim::kQuorOk;
}

// The CAP ID and DAC where marked valid; a CAP ID beyond the crystal's range is refused.
QUOR_RESULT ConfigureAfc(const char* function, int handleId, std::string fields, bool capIdValid,
                         unsigned int capId, bool dacValid, unsigned int dac) {
    Bench& bench = Bench::Instance();
    // The lambda may hold references to the arguments and to the bench because ChangeRadio runs it
    // before returning and does not keep it.
    return ChangeRadio(function, handleId, std::move(fields), [&](C2kRadio& radio) {
        if (capIdValid) {
            // The highest CAP ID is itself allowed: with a maximum of 63, 63 is taken and 64
            // refused. The test comes before the DAC is looked at, so a request with a bad CAP ID
            // and a valid DAC changes neither.
            if (capId > static_cast<unsigned int>(bench.Rf().Truth(handleId).crystal.maxCapId)) {
                return false;
            }
            // The CAP ID is set on the phone directly and not in the radio copy, so dropping the
            // copy would not undo it. It therefore has to stay after the last check that can
            // refuse the request.
            bench.Phone(handleId)->SetCapId(static_cast<int>(capId));
        }
        // A DAC not marked valid leaves the held one in place. With neither value marked the
        // request still succeeds, and the unchanged radio is applied again.
        if (dacValid) {
            radio.afcDac = static_cast<int>(dac);
        }
        return true;
    });
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_C2K_TransmitterCtrl_r(int handleId, unsigned int timeoutMs, unsigned int on,
                                       unsigned int one, unsigned int bandClass,
                                       unsigned int channel) {
    return ChangeRadio(
        __func__, handleId,
        quorsim::Format("timeout=%u on=%u one=%u band=%u channel=%u", timeoutMs, on, one, bandClass,
                        channel),
        [&](C2kRadio& radio) {
            // Only switching on needs a channel that has an uplink frequency in the band class.
            // Switching off goes through with any pair, and that pair is still stored as the
            // radio's band class and channel.
            if (on != 0 && !quorsim::C2kUplinkMHz(static_cast<int>(bandClass), channel)) {
                return false;
            }
            radio.transmitter = on != 0;
            radio.bandClass = static_cast<int>(bandClass);
            radio.channel = channel;
            return true;
        });
}

QUOR_RESULT QUOR_C2K_TxCdma_r(int handleId, unsigned int timeoutMs, unsigned int on,
                              unsigned int one) {
    return ChangeRadio(__func__, handleId,
                       quorsim::Format("timeout=%u on=%u one=%u", timeoutMs, on, one),
                       [on](C2kRadio& radio) {
                           // Only the CDMA flag changes; the transmitter, band class and channel
                           // stay as other commands set them.
                           radio.cdma = on != 0;
                           return true;
                       });
}

QUOR_RESULT QUOR_C2K_TxAgcConfig_r(int handleId, unsigned int timeoutMs,
                                   const C2kTxAgcConfigRequest* request) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u paMode=%u wanted=%.3f gain=%.3f", timeoutMs,
                              request->paMode, request->wantedDbm, request->paGainDb);
    // The Quassa transceiver takes the PA mode in the low nibble, the section counted from the
    // top (7 - section) in the high one; RF chip 3 the PA mode alone.
    const bool quassa = quorsim::IsC2kQuassaPhone(handleId);
    // A null request is refused inside the change and not ahead of it, so the command is still
    // journalled and a phone that is not ready is reported first.
    return ChangeRadio(__func__, handleId, fields, [request, quassa](C2kRadio& radio) {
        if (request == nullptr) {
            return false;
        }
        // On a Quassa phone 0x52 splits into PA mode 2 and high nibble 5, which is section 2, and
        // is accepted. On RF chip 3 the same value is taken whole, as 82, and refused.
        const unsigned int mode = quassa ? request->paMode & 0x0Fu : request->paMode;
        // PA modes 0 to 2 exist on both transceivers. The high nibble is only checked to be at
        // most 7, so 0x80 is refused; the section itself is not kept in the radio.
        if (mode > 2 || (quassa && (request->paMode >> 4) > 7)) {
            return false;
        }
        radio.wantedDbm = request->wantedDbm;
        radio.paGainDb = request->paGainDb;
        radio.paMode = static_cast<int>(mode);
        radio.couplerLossDb = request->couplerLossDb;
        // The legacy and the multi-mode set-up share the wanted power, PA gain, PA mode and
        // coupler loss. This flag records which of them came last, so it must be written along
        // with those values.
        radio.multiModeAgc = false;
        return true;
    });
}

QUOR_RESULT QUOR_C2K_TxTone_r(int handleId, unsigned int timeoutMs, unsigned int on, int* toneHz) {
    const std::string fields =
        quorsim::Format("timeout=%u on=%u tone=%d", timeoutMs, on, toneHz != nullptr ? *toneHz : 0);
    return ChangeRadio(__func__, handleId, fields, [on, toneHz](C2kRadio& radio) {
        // The offset is passed by pointer and is needed for switching off too. A null pointer
        // shows as tone=0 in the journalled fields but is refused here.
        if (toneHz == nullptr) {
            return false;
        }
        radio.tone = on != 0;
        radio.toneHz = *toneHz;
        return true;
    });
}

QUOR_RESULT QUOR_C2K_AfcConfig_r(int handleId, unsigned int timeoutMs, unsigned int one,
                                 unsigned int calibration, unsigned int capIdValid,
                                 unsigned int capId, unsigned int dacValid, unsigned int dac) {
    // A value counts as valid only when its mark is exactly 1; a mark of 2 is treated like 0, and
    // the value is ignored. The arguments one and calibration go only into the field string.
    return ConfigureAfc(
        __func__, handleId,
        quorsim::Format("timeout=%u one=%u calibration=%u capIdValid=%u capId=%u "
                        "dacValid=%u dac=%u",
                        timeoutMs, one, calibration, capIdValid, capId, dacValid, dac),
        capIdValid == 1, capId, dacValid == 1, dac);
}

QUOR_RESULT QUOR_C2K_AfcConfigEx_r(int handleId, unsigned int timeoutMs,
                                   const C2kAfcConfigExRequest* request) {
    // The fields of a null request cannot be read, so a change that always refuses is sent through
    // ChangeRadio. The call is thus journalled and checked for a ready phone like the others.
    if (request == nullptr) {
        return ChangeRadio(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                           [](C2kRadio&) { return false; });
    }
    return ConfigureAfc(
        __func__, handleId,
        quorsim::Format("timeout=%u capIdValid=%u capId=%u dacValid=%u dac=%u", timeoutMs,
                        request->capIdValid, request->capId, request->dacValid, request->dac),
        request->capIdValid == 1, request->capId, request->dacValid == 1, request->dac);
}

// The signal type and the rtt values go only into the field string. The carrier on air is decided
// by the on flag, band class, channel and frequency offset.
QUOR_RESULT QUOR_MMC2K_TxControl_r(int handleId, unsigned int timeoutMs,
                                   const MmC2kTxControlRequest* request) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format(
                  "timeout=%u rfMode=%u on=%u signal=%u band=%u channel=%u offset=%d "
                  "rtt=%u,%u,%u,%u",
                  timeoutMs, request->rfMode, request->on, request->signalType, request->bandClass,
                  request->channel, request->frequencyOffsetHz, request->rtt[0], request->rtt[1],
                  request->rtt[2], request->rttWord);
    return ChangeRadio(__func__, handleId, fields, [request](C2kRadio& radio) {
        if (request == nullptr) {
            return false;
        }
        const bool on = request->on != 0;
        if (on && !quorsim::C2kUplinkMHz(request->bandClass, request->channel)) {
            return false;
        }
        radio.transmitter = on;
        // The transmitter and the tone are switched together, so a tone left by the legacy command
        // ends when this one switches off. The CDMA flag is not touched.
        radio.tone = on;
        radio.toneHz = request->frequencyOffsetHz;
        radio.bandClass = request->bandClass;
        radio.channel = request->channel;
        // The RF mode is kept even when switching off, because QUOR_MMC2K_TxAgcConfig_r compares
        // its own request with it.
        radio.rfMode = request->rfMode;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_TxAgcConfig_r(int handleId, unsigned int timeoutMs,
                                     const MmC2kTxAgcConfigRequest* request) {
    const std::string fields =
        request == nullptr ? quorsim::Format("timeout=%u", timeoutMs)
                           : quorsim::Format(
                                 "timeout=%u rfMode=%u level=%u paMode=%u requested=%.3f gain=%.3f "
                                 "coupler=%.3f",
                                 timeoutMs, request->rfMode, request->paOctLevel, request->paMode,
                                 request->requestedDbm, request->paGainDb, request->couplerLossDb);
    return ChangeRadio(__func__, handleId, fields, [request](C2kRadio& radio) {
        if (request == nullptr || request->paMode > 2) {
            return false;
        }
        // The PA oct level is an index, so the count itself is already out of range. The RF mode
        // must equal the one the radio holds, so a set-up for another mode is refused until
        // QUOR_MMC2K_TxControl_r has selected that mode.
        if (request->paOctLevel >= kMmC2kPaLevelCount || request->rfMode != radio.rfMode) {
            return false;
        }
        radio.wantedDbm = request->requestedDbm;
        radio.paGainDb = request->paGainDb;
        radio.paMode = request->paMode;
        // The flag and the PA oct level belong together: a later legacy set-up clears the flag but
        // leaves the level behind, so the level means something only while the flag is set.
        radio.multiModeAgc = true;
        radio.paOctLevel = request->paOctLevel;
        radio.couplerLossDb = request->couplerLossDb;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_AfcConfig_r(int handleId, unsigned int timeoutMs,
                                   const MmC2kAfcConfigRequest* request) {
    if (request == nullptr) {
        return ChangeRadio(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                           [](C2kRadio&) { return false; });
    }
    // This ends in the same ConfigureAfc as the two legacy AFC commands, so all three act on one
    // DAC and one CAP ID, and the last valid value wins whichever command sent it.
    return ConfigureAfc(
        __func__, handleId,
        quorsim::Format("timeout=%u capIdValid=%u capId=%u dacValid=%u dac=%u", timeoutMs,
                        request->capIdValid, request->capId, request->dacValid, request->dac),
        request->capIdValid == 1, request->capId, request->dacValid == 1, request->dac);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
