// Instrument library stand-in: the functionality check's repeated LTE and NR RF KPI
// measurements, read from the phone's PA model at the state it holds with the shift of the LUT in
// force (quorsim/func_check.h), the waveform checks and the temperature chamber.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/func_check_phone.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
namespace etdpd = quorsim::etdpd;
namespace fc = quorsim::func_check;

namespace {

// FetchKpi starts from this answer, so a path that leaves its callback early reports failure
// without setting anything.
constexpr int kFailed = -1;
// SEM levels sit this far below the carrier at the model's own SEM margin.
constexpr double kSemBelowCarrierDb = 53.0;

// Serves both RATs: rat is 0 from the LTE export and 1 from the NR one. The function name comes
// from the export, so the call is begun under that name and not this helper's.
int CheckWaveform(const char* function, int handleId, std::uint8_t rat,
                  const S_CHECK_WAVEFORM_REQUEST* request) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("band=%u code=%u scs=%u", request->band, request->bandwidthCode,
                                 request->scsIndex);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(function, handleId, fields)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "no waveform request");
    }
    bool held = false;
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        // The request is noted before it is judged, so a refused waveform is on the list too. The
        // key packs band, bandwidth code and SCS index: band 78, code 5 and index 1 give 0x4E0501.
        // The RAT is not part of it.
        phone.seen.waveformKeys.push_back(static_cast<std::uint32_t>(request->band) << 16 |
                                          static_cast<std::uint32_t>(request->bandwidthCode) << 8 |
                                          request->scsIndex);
        // With allWaveforms set the answer is already yes; otherwise one entry must match in RAT,
        // band, bandwidth code and SCS index together.
        held = phone.truth.allWaveforms;
        for (const fc::Waveform& w : phone.truth.waveforms) {
            held = held ||
                   (w.rat == rat && w.band == request->band &&
                    w.bandwidthCode == request->bandwidthCode && w.scsIndex == request->scsIndex);
        }
    });
    return held ? 0 : quorsim::RefuseInvalidArgument(handleId, "waveform not loaded");
}

// One fetch of `checkTimes` repeats of the RAT's PUSCH on `band` into the RAT's records; -1 when
// the phone transmits nothing there.
template <class Result>
int FetchKpi(int handleId, etdpd::EtRat rat, std::uint16_t band, int checkTimes, Result* result) {
    // Picks the RAT's side for the LUT shift: 0 for LTE, 1 for NR.
    const std::uint8_t select = rat == etdpd::EtRat::kLte ? 0 : 1;
    // The PA model and the check state are read before the phone is updated, and the callback
    // below works from these local values.
    const std::optional<etdpd::Readings> model = etdpd::Evaluate(handleId);
    fc::FuncCheckPhone check = fc::FuncCheckPhones().Get(handleId);
    // The fetch is counted before its outcome is known, so failed fetches count as well.
    fc::FuncCheckPhones().Update(handleId,
                                 [](fc::FuncCheckPhone& phone) { ++phone.seen.kpiFetches; });
    int answer = kFailed;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        // Leaving here keeps the answer at -1 and the result as the export cleared it. The phone
        // must be transmitting on this very RAT and band; a fetch for LTE band 3 fails while it
        // sends on band 7.
        if (!model || phone.knobs.fetchFails || phone.tx.rat != rat || phone.tx.band != band) {
            return;
        }
        const fc::LutShift shift = fc::ShiftAt(check, select, phone.tx.band, phone.tx.ulKhz);
        // The link gain is looked up in MHz while the phone holds kHz, so 1950000 becomes 1950.0.
        const double link = quorsim::LinkGainDb(
            Bench::Instance(), handleId,
            rat == etdpd::EtRat::kLte ? quorsim::SimRat::kLte : quorsim::SimRat::kNr, 0,
            phone.tx.ulKhz / 1000.0);
        // The sum is in dB: a model power of 23 dBm, a shift of -0.5 dB and a link gain of -10 dB
        // give 12.5 dBm at the instrument.
        const double carrierDbm = model->txPowerDbm + shift.powerErrorDb + link;
        // A negative override means that the caller's count applies. An override of 0 is a real
        // one: the fetch then succeeds with no measurements.
        const int asked =
            check.truth.fetchCountOverride >= 0 ? check.truth.fetchCountOverride : checkTimes;
        result->count = static_cast<std::uint16_t>(asked);
        // The count above reports the number asked for, while the records filled stop at the
        // array's size. A reader has to bound its loop by both.
        const int filled = std::min(asked, kDpdKpiMaxMeasurements);
        for (int i = 0; i < filled; ++i) {
            auto& m = result->measurements[i];
            // The power repeats scatter by the ACLR noise setting, with a fresh Noise call for
            // each value.
            m.txPowerDbm = carrierDbm + etdpd::Noise(phone, phone.knobs.aclrNoiseDb);
            for (int k = 0; k < 6; ++k) {
                // The model's order is the records': E-UTRA, UTRA1, UTRA2, left and right.
                m.aclrDbc[k] =
                    model->aclrDbc[k] + shift.aclrDb + etdpd::Noise(phone, phone.knobs.aclrNoiseDb);
            }
            m.evmPercent =
                model->evmPct + shift.evmPct + etdpd::Noise(phone, phone.knobs.evmNoisePct);
            // Half of the ACLR shift goes into the SEM margin. With a carrier of 20 dBm, a model
            // margin of 2 dB and a shift of 4 dB, the margin is 4 dB and the levels lie around 20
            // - 53 + 4 = -29 dBm before noise.
            const double margin = model->semMarginDb + shift.aclrDb / 2.0;
            // The four levels on either side share one base value and differ by their noise alone.
            for (int k = 0; k < 4; ++k) {
                m.semLeftDbm[k] = carrierDbm - kSemBelowCarrierDb + margin +
                                  etdpd::Noise(phone, phone.knobs.aclrNoiseDb);
                m.semRightDbm[k] = carrierDbm - kSemBelowCarrierDb + margin +
                                   etdpd::Noise(phone, phone.knobs.aclrNoiseDb);
            }
        }
        // Set last, so 0 means that the records were filled as asked, up to the array's size.
        answer = 0;
    });
    return answer;
}

}  // namespace

extern "C" {

int VANTIX_LTE_DPD_KPI_V7_Initiate_r(int handleId, const S_LTE_DPD_KPI_CONFIG* config) {
    std::string fields;
    if (config != nullptr) {
        fields = quorsim::Format("band=%u ul=%u mask=0x%x times=%u", config->band,
                                 config->ulFrequency100Khz[0], config->measurementMask,
                                 config->checkTimes);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // Bandwidth indices 0 to 5 of the first entry are accepted. Nothing is stored, because the
    // fetch receives the set-up again.
    if (config == nullptr || config->band == 0 || config->bandwidthIndex[0] > 5) {
        return quorsim::RefuseInvalidArgument(handleId, "no KPI set-up, band or bandwidth");
    }
    return 0;
}

int VANTIX_LTE_DPD_KPI_V7_FetchResult_r(int handleId, const S_LTE_DPD_KPI_CONFIG* config,
                                        S_LTE_DPD_KPI_RESULT* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (config == nullptr || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "no KPI set-up or result");
    }
    // Band and repeat count come from the set-up given to this call, not from the one given to the
    // initiate.
    return FetchKpi(handleId, etdpd::EtRat::kLte, config->band, config->checkTimes, result);
}

int VANTIX_NR_DPD_KPI_V7_Initiate_r(int handleId, const S_NR_DPD_KPI_CONFIG* config) {
    std::string fields;
    if (config != nullptr) {
        fields = quorsim::Format("band=%u ul=%u dl=%u bw=%u times=%u", config->band,
                                 config->ulFrequencyKhz, config->dlFrequencyKhz,
                                 config->bandwidthMhz, config->checkTimes);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // Both bandwidth limits are inclusive, so 5 and 100 MHz pass. The downlink frequency is in the
    // call text but is not checked.
    if (config == nullptr || config->band == 0 || config->bandwidthMhz < 5 ||
        config->bandwidthMhz > 100 || config->ulFrequencyKhz == 0) {
        return quorsim::RefuseInvalidArgument(handleId, "no NR KPI set-up, band or bandwidth");
    }
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        // The accepted set-up is kept as raw bytes, replacing the previous one. This is a copy, so
        // the caller's structure need not outlive the call.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(config);
        phone.seen.lastNrKpiSetup.assign(bytes, bytes + sizeof *config);
    });
    return 0;
}

int VANTIX_NR_DPD_KPI_V7_FetchResult_r(int handleId, const S_NR_DPD_KPI_CONFIG* config,
                                       S_NR_DPD_KPI_RESULT* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (config == nullptr || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "no NR KPI set-up or result");
    }
    return FetchKpi(handleId, etdpd::EtRat::kNr, config->band, config->checkTimes, result);
}

int VANTIX_LTE_CheckWaveform_r(int handleId, const S_CHECK_WAVEFORM_REQUEST* request) {
    return CheckWaveform(__func__, handleId, 0, request);
}

int VANTIX_NR_CheckWaveform_r(int handleId, const S_CHECK_WAVEFORM_REQUEST* request) {
    return CheckWaveform(__func__, handleId, 1, request);
}

int VANTIX_TempChamber_Common_Initialize_r(int handleId, const S_TEMP_CHAMBER_START_RECORD* record,
                                           unsigned int recordSize) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // The size must match the structure exactly, and enable must be 1, not merely nonzero.
    if (record == nullptr || recordSize != sizeof *record || record->enable != 1) {
        return quorsim::RefuseInvalidArgument(handleId, "no chamber start record");
    }
    // The chamber's driver reads its connection from the configuration file, logs through the
    // caller's sink and asks the caller's abort query while it waits.
    if (record->cfgPath == nullptr || record->handle == nullptr || record->logSink == nullptr ||
        record->abortQuery == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "incomplete chamber start record");
    }
    // An abort gives 1, distinct from a refused record, and returns before the chamber is marked
    // ready.
    if (record->abortQuery(record->handle) != 0) {
        return 1;
    }
    // The path is copied into a string of its own, which needs the null check above, since a wide
    // string must not be built from a null pointer.
    const std::wstring path = record->cfgPath;
    fc::FuncCheckPhones().Update(handleId, [&path](fc::FuncCheckPhone& phone) {
        phone.chamberReady = true;
        phone.seen.chamberCfgPath = path;
    });
    return 0;
}

int VANTIX_TempChamber_SetTemperature_r(int handleId, float celsius) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("target=%.1f", celsius))) {
        return *early;
    }
    bool ready = false;
    // Before initialisation the target is neither set nor noted. Setting it does not move the
    // chamber's temperature; the readings do that.
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        ready = phone.chamberReady;
        if (ready) {
            phone.chamberTarget = celsius;
            phone.seen.chamberTargets.push_back(celsius);
        }
    });
    return ready ? 0 : quorsim::RefuseInvalidArgument(handleId, "chamber not initialised");
}

int VANTIX_TempChamber_GetTemperature_r(int handleId, float* celsius) {
    if (celsius != nullptr) {
        *celsius = std::nanf("");
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (celsius == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "no chamber reading");
    }
    bool ready = false;
    float reading = 0.0f;
    double noiseC = 0.0;
    fc::FuncCheckPhones().Update(handleId, [&](fc::FuncCheckPhone& phone) {
        ready = phone.chamberReady;
        if (ready && phone.chamberTarget && !phone.truth.chamberStuck) {
            // Each reading moves the chamber a fraction of the remaining way. With a lag of 0.5, a
            // start at 25 and a target of 45, successive readings give 35 and then 40 before
            // noise. Polling, not elapsed time, drives it; without a target, or when stuck, it
            // stays put.
            phone.chamberC += phone.truth.chamberLag * (*phone.chamberTarget - phone.chamberC);
        }
        reading = phone.chamberC;
        noiseC = phone.truth.chamberNoiseC;
    });
    if (!ready) {
        return quorsim::RefuseInvalidArgument(handleId, "chamber not initialised");
    }
    // Noise is added to the returned reading alone, so it does not build up in the stored
    // temperature. It is drawn from the other phone state, in an update that follows the chamber's
    // own.
    double noise = 0.0;
    etdpd::UpdatePhone(handleId,
                       [&](etdpd::EtDpdPhone& phone) { noise = etdpd::Noise(phone, noiseC); });
    *celsius = reading + static_cast<float>(noise);
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
