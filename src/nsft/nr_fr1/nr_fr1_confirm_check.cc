#include "nsft/nr_fr1/nr_fr1_confirm_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "foundation/status/error_detail.h"
#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_inst_command.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kDutListFailed = 4006;
constexpr int32_t kToolFlowError = 3000;
constexpr size_t kUnitBytes = 8;
constexpr size_t kSamplesPerPath = 10;

bool IsMeasuring(uint32_t action) {
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
            return true;
        default:
            return false;
    }
}

bool IsControl(uint32_t action) {
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            return true;
        default:
            return false;
    }
}

// What is read of a four-tone confirm: the SNRs and sensitivities, and with per-tone reports
// also the tones' frequency errors and the RSSIs.
constexpr size_t kTonesWithoutReports = offsetof(NrSfftRxSens4ToneConfirm, frequencyErrorHz);
constexpr size_t kTonesWithReports = offsetof(NrSfftRxSens4ToneConfirm, reserved80);

class ConfirmReader {
  public:
    ConfirmReader(const uint8_t* confirm, size_t size, size_t units)
        : m_confirm(confirm), m_size(size), m_units(units) {}
    bool Unit(size_t i, SfftListUnit* unit) const {
        if (m_confirm == nullptr || (i + 1) * kUnitBytes > m_size) {
            return false;
        }
        std::memcpy(unit, m_confirm + i * kUnitBytes, sizeof *unit);
        return true;
    }
    // The record a unit names, when it lies after the units and inside the buffer.
    // Only the record's first `bytes` are read (the rest stays as it was).
    template <class Record>
    bool Read(const SfftListUnit& unit, Record* record, size_t bytes = sizeof(Record)) const {
        const size_t offset = unit.paramOffset;
        bytes = std::min(bytes, sizeof(Record));
        if (offset < m_units * kUnitBytes || offset + bytes > m_size) {
            return false;
        }
        std::memcpy(record, m_confirm + offset, bytes);
        return true;
    }

  private:
    const uint8_t* m_confirm;
    size_t m_size;
    size_t m_units;
};

double MeanOf(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t k = 0; k < count; ++k) {
        sum += samples[k] / 128.0;
    }
    return sum / static_cast<double>(count);
}

}  // namespace

namespace {
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
}  // namespace

NrFr1ConfirmResult CheckNrFr1Confirm(const ListModeCommand& command, const uint8_t* confirm,
                                     size_t size, float openRxWindowMs, NrFr1SensitivityForm form) {
    NrFr1ConfirmResult out;
    std::vector<std::string>& lines = out.lines;
    const auto& steps = command.listModeStepInfoVec;
    const ConfirmReader reader(confirm, size, steps.size());
    auto failStep = [&out](size_t i, std::string detail = std::string()) {
        out.code = kDutListFailed;
        out.failedIndex = i;
        out.detailIsStep = detail.empty();
        out.detail = std::move(detail);
        out.readings.clear();
        out.bift.clear();
        return out;
    };

    // A band without calibration answers for the whole command, before any other check.
    std::vector<uint16_t> uncalibrated;
    for (size_t i = 0; i < steps.size(); ++i) {
        SfftListUnit unit{};
        if (reader.Unit(i, &unit) && IsMeasuring(steps[i].actionType) &&
            unit.value == kSfftListResultNotCalibrated && steps[i].testcase != nullptr) {
            const uint16_t band = steps[i].testcase->bandNo;
            if (std::find(uncalibrated.begin(), uncalibrated.end(), band) == uncalibrated.end()) {
                uncalibrated.push_back(band);
            }
        }
    }
    if (!uncalibrated.empty()) {
        std::string bands;
        for (uint16_t band : uncalibrated) {
            bands += (bands.empty() ? "" : ",") + std::to_string(band);
        }
        out.code = kDutListFailed;
        out.detail = "Band " + bands + " is not calibrated before testing";
        return out;
    }

    for (size_t i = 0; i < steps.size(); ++i) {
        const uint32_t action = steps[i].actionType;
        SfftListUnit unit{};
        if (!reader.Unit(i, &unit)) {
            return failStep(i);
        }
        lines.push_back(Text(
            "     [Cnf PDU Unit] Index: %u,  Result: %u,  ParamMemOffset: %u,  PduMemOffset: %u",
            unsigned{unit.type}, unsigned{unit.value}, unsigned{unit.paramOffset},
            unsigned{unit.pduOffset}));
        if (IsControl(action)) {
            if (unit.value != kSfftListResultControl) {
                return failStep(i);
            }
            continue;
        }
        switch (action) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX: {
                NrSfftGeneralResult general{};
                const bool read = reader.Read(unit, &general);
                if (read) {
                    lines.push_back(Text(
                        "          [General Result] L1Status: %d,  Debug1: %u,  "
                        "Debug2: %u,  Debug3: %u",
                        general.l1Status, general.debug[0], general.debug[1], general.debug[2]));
                }
                if (unit.value != kSfftListResultMeasured || !read || general.l1Status != 0) {
                    return failStep(i);
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH: {
                SfftTxFetchConfirm fetch{};
                const bool read = reader.Read(unit, &fetch);
                if (read) {
                    lines.push_back(
                        Text("          [Tx Ftch] BiftCnfValidBitmap: %u,  TxPower(0): "
                             "%d,  Evm(1): %d,  AclrLowerEutra(8): %d,  "
                             "AclrUpperEutra(8): %d",
                             fetch.validBitmap, fetch.txPower, fetch.evm, fetch.aclrLowerEutra,
                             fetch.aclrUpperEutra));
                }
                if (unit.value != kSfftListResultMeasured || !read) {
                    return failStep(i);
                }
                const TxTestStepCfg* power = NrFr1TxPowerStepOf(steps[i]);
                if (power == nullptr) {
                    out = NrFr1ConfirmResult{};
                    out.code = kToolFlowError;
                    out.detail = ErrorDetailNullPointer("stepReport");
                    out.failedIndex = i;
                    return out;
                }
                if (fetch.validBitmap != NrFr1BiftBitmapOf(*power)) {
                    failStep(i);
                    out.detailIsStep = false;  // the phone measured something else
                    return out;
                }
                NrFr1BiftReading reading;
                reading.stepIndex = i;
                reading.powerDbm = fetch.txPower / 32.0;
                reading.evmPct = fetch.evm / 100.0;
                reading.aclrLowerDb = fetch.aclrLowerEutra / 32.0;
                reading.aclrUpperDb = fetch.aclrUpperEutra / 32.0;
                out.bift.push_back(reading);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX: {
                SfftRxTriggerConfirm trigger{};
                const bool read = reader.Read(unit, &trigger);
                if (read) {
                    lines.push_back(Text("          [Trigger By Rx] stage: %u ", trigger.stage));
                    lines.push_back(Text("          [Trigger By Rx] result: %u ", trigger.result));
                    lines.push_back(Text("          [Trigger By Rx] rssi_report_num: %u ",
                                         unsigned{trigger.fetchTimeMs}));
                    lines.push_back(Text("          [Trigger By Rx] stop_cnf_time: %u ",
                                         unsigned{trigger.stopTimeMs}));
                }
                if (unit.value != kSfftListResultMeasured || !read ||
                    trigger.stage != kSfftRxTriggerStageDone ||
                    trigger.result != kSfftRxTriggerResultTriggered) {
                    return failStep(i);
                }
                if (static_cast<double>(trigger.fetchTimeMs) + trigger.stopTimeMs >
                    openRxWindowMs) {
                    return failStep(i, "fetch and stop time is longer than expected");
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                NrSfftRxRssiReport report{};
                if (unit.value != kSfftListResultMeasured || !reader.Read(unit, &report) ||
                    report.l1Status != 0 || report.count == 0) {
                    return failStep(i);
                }
                NrFr1RxReading reading;
                reading.stepIndex = i;
                const size_t count = std::min<size_t>(report.count, kSamplesPerPath);
                reading.rssiDb[0] = MeanOf(report.rssi[0], count);
                reading.rssiDb[1] = MeanOf(report.rssi[1], count);
                out.readings.push_back(reading);
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX: {
                if (form.fourTone) {
                    NrSfftRxSens4ToneConfirm tones{};
                    const bool read = reader.Read(
                        unit, &tones, form.toneReports ? kTonesWithReports : kTonesWithoutReports);
                    if (read && form.toneReports) {
                        lines.push_back(Text(
                            "          [RX Sens 4 Tone] Status: %u,  AntMask: %u,  "
                            "SnrRxM:(%d,%d,%d,%d),  SnrRxD:(%d,%d,%d,%d),  FoeRxM:(%d,%d,%d,%d),  "
                            "FoeRxD:(%d,%d,%d,%d),  Sen:( %d, %d), Rssi:( %d, %d)",
                            tones.status, unsigned{tones.antMask}, tones.snr[0][0], tones.snr[1][0],
                            tones.snr[2][0], tones.snr[3][0], tones.snr[0][1], tones.snr[1][1],
                            tones.snr[2][1], tones.snr[3][1], tones.frequencyErrorHz[0][0],
                            tones.frequencyErrorHz[1][0], tones.frequencyErrorHz[2][0],
                            tones.frequencyErrorHz[3][0], tones.frequencyErrorHz[0][1],
                            tones.frequencyErrorHz[1][1], tones.frequencyErrorHz[2][1],
                            tones.frequencyErrorHz[3][1], tones.sensitivity[0],
                            tones.sensitivity[1], tones.rssi[0], tones.rssi[1]));
                    } else if (read) {
                        lines.push_back(
                            Text("          [RX Sens 4 Tone] Status: %u,  AntMask: %u,  "
                                 "SnrRxM:(%d,%d,%d,%d),  SnrRxD:(%d,%d,%d,%d),  Sen:( %d, %d)",
                                 tones.status, unsigned{tones.antMask}, tones.snr[0][0],
                                 tones.snr[1][0], tones.snr[2][0], tones.snr[3][0], tones.snr[0][1],
                                 tones.snr[1][1], tones.snr[2][1], tones.snr[3][1],
                                 tones.sensitivity[0], tones.sensitivity[1]));
                    }
                    if (unit.value != kSfftListResultMeasured || !read || tones.status != 0) {
                        return failStep(i);
                    }
                    NrFr1RxReading reading;
                    reading.stepIndex = i;
                    reading.sensitivity = true;
                    reading.toneReports = form.toneReports;
                    for (size_t p = 0; p < 2; ++p) {
                        reading.sensitivityDbm[p] = tones.sensitivity[p] / 32.0;
                        // The search's SNR is the first tone's.
                        reading.snrDb[p] = tones.snr[0][p] / 32.0;
                        reading.rssiDb[p] = form.toneReports ? tones.rssi[p] / 32.0 : 0.0;
                        for (size_t t = 0; t < 4 && form.toneReports; ++t) {
                            reading.toneFrequencyErrorHz[2 * t + p] = tones.frequencyErrorHz[t][p];
                        }
                    }
                    out.readings.push_back(reading);
                    break;
                }
                NrSfftRxSensitivityConfirm sens{};
                const bool read = reader.Read(unit, &sens);
                if (read) {
                    lines.push_back(
                        Text("          [RX Sens] Status: %u,  AntMask: %u,  Snr:( %d, "
                             "%d),  Sen:( %d, %d)",
                             sens.status, unsigned{sens.antMask}, sens.snr[0], sens.snr[1],
                             sens.sensitivity[0], sens.sensitivity[1]));
                }
                // Any status but 0 is a measurement the phone did not make.
                if (unit.value != kSfftListResultMeasured || !read || sens.status != 0) {
                    return failStep(i);
                }
                NrFr1RxReading reading;
                reading.stepIndex = i;
                reading.sensitivity = true;
                for (size_t p = 0; p < 2; ++p) {
                    reading.sensitivityDbm[p] = sens.sensitivity[p] / 32.0;
                    reading.snrDb[p] = sens.snr[p] / 32.0;
                }
                out.readings.push_back(reading);
                break;
            }
            default:
                out.code = kToolFlowError;
                out.detail = "Invalid ENUM:E_DUT_LIST_MODE_ACTION";
                out.failedIndex = i;
                out.readings.clear();
                out.bift.clear();
                return out;
        }
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
