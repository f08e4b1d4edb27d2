// The co-TMS item's heaters and its measurement flow: the trigger's set-up, the heating and
// cooling phases and the readings of a point.

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/base/reading_judgement.h"
#include "items/multirat/multi_rat_tms_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/quor_cal_lib_target_mm_rf_stop_helper.h"
#include "target/shared_instrument_command.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Warms the phone, or lets it cool, and gathers pairs of temperature and crystal error for the
// fit. StartCalibration reads the crystal's DAC and capacitor values, then the Tx or the Rx
// trigger sets up port and instrument and runs ExecuteTmsFlow, which prepares the heaters and
// sends one or two phases through RaiseTemp and FitPhase. The heater set-ups for the PA only fill
// request members that TurnOnPaHeaterTx sends later, so they must run first. m_paPrepared and
// m_pmicEnabled say which heater may be used, m_paOn and m_pmicOn which one has to be switched
// off.
constexpr char kClass[] = "QUORCalibrationLibrary::CMultiRatTmsClass";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kLongTimeoutMs = 10000;
constexpr unsigned int kGsmStopTimeoutMs = 3000;
constexpr uint8_t kPresetSingleTone = 5;
constexpr uint8_t kTxTypeGsm = 2;
constexpr uint8_t kTxTypeWcdma = 3;
constexpr uint8_t kTxTypeLte = 4;
constexpr uint8_t kTxTypeNr = 5;
// Bits 0 to 3, one for each of the four slots whose level and coding scheme SetupGsmPaHeater
// fills.
constexpr uint8_t kGsmHeatingSlots = 0x0F;
// Stands in the frame count of the GSM request; the transmission it starts is ended by StopRfTx.
constexpr int32_t kGsmContinuous = -99;
// The shared instrument phases of the Rx trigger.
constexpr unsigned int kSyncGroup = 4;
constexpr unsigned int kCommandGroup = 1;
constexpr SharedCommandPhase kRxPortPhase{kSyncGroup, 9, kCommandGroup};

std::string Qualified(const char* operation) {
    return std::string(kClass) + "::" + operation;
}

// Fixed point in steps of 1/256 dB: 23.5 dBm becomes 6016. The cast cuts toward zero, and the
// result fits 16 bits only from -128 to just under 128 dBm.
int16_t PowerX256(double dbm) {
    return static_cast<int16_t>(dbm * 256.0);
}

}  // namespace

// ---- Heaters ----

void CMultiRatTmsClass::SetupPaHeater() {
    // Cleared first, so that a return without a PA heater leaves RaiseTemp with nothing to
    // transmit, even if an earlier run had prepared one.
    m_paPrepared = false;
    // The legacy flow does not look at the PA on/off setting. It overwrites type, band and power
    // in m_settings, because TurnOnPaHeaterTx and StopRfTx later choose their command by the same
    // paTxType.
    if (m_settings.legacy) {
        m_settings.paTxType = kTxTypeLte;
        m_settings.paBand = GetBandFromIndex(m_bandIndex, m_ratIndex);
        m_settings.paPower = m_settings.coTmsPower;
        // The answer is not needed here; the call serves to let a value without a duplex mode
        // throw before any request is built.
        GetDuplexMode(m_bandIndex);
        SetupLtePaHeater();
        return;
    }
    // A capital Y anywhere in the text switches the PA on, so "Y" and "YES" do, while "y" or an
    // empty text does not.
    if (m_settings.paHeaterOn.find('Y') == std::string::npos) {
        Log(ItemHandleId(), "User don't use PA.");
        return;
    }
    char detail[32];
    std::snprintf(detail, sizeof detail, "Tx Band: %d", m_settings.paBand);
    switch (m_settings.paTxType) {
        case kTxTypeGsm:
            // SetupGsmPaHeater indexes the ARFCN table with band - 1, so this range check has to
            // come before it.
            if (m_settings.paBand < 1 || m_settings.paBand > 4) {
                Fail(4004, "GSM Band " + std::to_string(m_settings.paBand) + " is not support !",
                     detail);
            }
            SetupGsmPaHeater();
            return;
        case kTxTypeLte: {
            const uint8_t index = GetBandIndex(m_settings.paBand, 0);
            // 255 is the index of a band the table does not hold. Outside the legacy flow an NR
            // item refuses the LTE heater for every band.
            if (IsNr() || index == 255) {
                Fail(4004, "LTE Band " + std::to_string(m_settings.paBand) + " is not support !",
                     detail);
            }
            GetDuplexMode(index);
            SetupLtePaHeater();
            return;
        }
        case kTxTypeNr:
            if (GetBandIndex(m_settings.paBand, 1) == 255) {
                Fail(4004, "NR Band " + std::to_string(m_settings.paBand) + " is not support !",
                     detail);
            }
            SetupNrPaHeater();
            return;
        case kTxTypeWcdma:
            if (!IsCoTmsWcdmaHeaterBandSupported(Owner(), m_settings.paBand)) {
                Fail(4004, "WCDMA Band " + std::to_string(m_settings.paBand) + " is not support !",
                     detail);
            }
            SetupWcdmaPaHeater();
            return;
        // Another type is no error: m_paPrepared stays false and the phase runs without the PA.
        default:
            return;
    }
}

// Band 3, 23.7 dBm, type 4 and generation 5 give "Set Lte PA heater fail!! (band: 3, txPower: 23,
// txType: 4, Gen: 5": the power loses its fraction in the cast and is not rounded. A type other
// than 2, 3 or 4 keeps the NR text.
PaHeaterFailureTexts PaHeaterFormMissingTexts(uint8_t txType, uint16_t band, double power,
                                              uint8_t generation) {
    // The GSM line names the RAT in capitals and its detail does not; production-line log
    // parsers read each as it is.
    const char* line = "Set Nr PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d";
    const char* detail = line;
    if (txType == kTxTypeGsm) {
        line = "Set GSM PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d";
        detail = "Set Gsm PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d";
    } else if (txType == kTxTypeWcdma) {
        line = detail = "Set WCDMA PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d";
    } else if (txType == kTxTypeLte) {
        line = detail = "Set Lte PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d";
    }
    const auto compose = [&](const char* format) {
        char text[160];
        std::snprintf(text, sizeof text, format, band, static_cast<int>(power), txType, generation);
        return std::string(text);
    };
    return PaHeaterFailureTexts{compose(line), compose(detail)};
}

void CMultiRatTmsClass::PaHeaterFormMissing() {
    const PaHeaterFailureTexts texts = PaHeaterFormMissingTexts(
        m_settings.paTxType, m_settings.paBand, m_settings.paPower, m_generation);
    // Fail does not return, which is why the set-up functions can go on after their generation
    // check without a return of their own.
    Fail(3000, texts.line, texts.detail);
}

void CMultiRatTmsClass::SetupGsmPaHeater() {
    if (m_generation < 2 || m_generation > 7) {
        PaHeaterFormMissing();
    }
    m_gsmRequest = RfMultiSlotTxExReq{};
    // The band is 1 to 4 here, as SetupPaHeater has checked.
    m_gsmRequest.arfcn = m_settings.gsmArfcn[m_settings.paBand - 1];
    m_gsmRequest.tsc = m_settings.tsc;
    m_gsmRequest.slotSelection = kGsmHeatingSlots;
    for (size_t slot = 0; slot < 4; ++slot) {
        // The low bands' top level is 5, the high bands' 0.
        m_gsmRequest.powerLevel[slot] = m_settings.paBand <= 2 ? 5 : 0;
        m_gsmRequest.codingScheme[slot] = 1;
    }
    m_gsmRequest.frames = kGsmContinuous;
    m_gsmRequest.afcDac = static_cast<uint16_t>(Owner().GetAfcDac());
    m_paPrepared = true;
}

void CMultiRatTmsClass::SetupWcdmaPaHeater() {
    if (m_generation < 2 || m_generation > 7) {
        PaHeaterFormMissing();
    }
    // The WCDMA requests live inside m_wcdmaHeater, so Prepare, Start and Stop must all go to this
    // one object. The DAC and capacitor values are those StartCalibration read before the trigger.
    m_wcdmaHeater.Prepare(Owner(), Calls(), ItemHandleId(), m_generation, m_settings.paBand,
                          m_settings.paPower, m_targetDac, m_targetCapId);
    m_paPrepared = true;
}

void CMultiRatTmsClass::SetupLtePaHeater() {
    // Generations 2 and 3 never come here: the AFC band's car-kit lookup refuses them before
    // the heaters are set up, and the item keeps no route data of theirs for a Tx route.
    if (m_generation < 4 || m_generation > 7) {
        PaHeaterFormMissing();
    }
    const uint8_t index = GetBandIndex(m_settings.paBand, 0);
    const S_LTE_BAND_RANGE_T range = GetBandFrequencyInfo(index, false);
    m_lteRequest = ErfTxPuschV5Req{};
    m_lteRequest.enable = 1;
    m_lteRequest.afcDac = m_targetDac;
    m_lteRequest.band = static_cast<uint8_t>(m_settings.paBand);
    m_lteRequest.bandIndex = index;
    // Middle of the uplink range, from MHz to units of 100 kHz: 1920 to 1980 MHz gives 1950.0 and
    // is sent as 19500. The 16-bit field ends at 6553.5 MHz.
    m_lteRequest.ulFrequency = static_cast<uint16_t>((range.low + range.high) / 2.0 * 10.0);
    m_lteRequest.bandwidth = 5;
    m_lteRequest.resourceBlocks = 100;
    m_lteRequest.powerX256 = PowerX256(m_settings.paPower);
    m_lteRequest.on = 1;
    m_lteRequest.txRoute = FindLteTxRoute(m_settings.paBand);
    // Set last, so that a refusal in one of the lookups above leaves the PA unprepared.
    m_paPrepared = true;
}

void CMultiRatTmsClass::SetupNrPaHeater() {
    if (m_generation < 5 || m_generation > 7) {
        PaHeaterFormMissing();
    }
    const S_NR_BAND_FREQUENCY_INFO_T range =
        CNrUtilityClass().GetBandFrequencyInfo(m_settings.paBand, false);
    // One generic lambda fills both request forms, which share these field names; a field added
    // here must exist in V7 and in V8.
    const auto fill = [&](auto& request) {
        request.enable = 1;
        request.band = m_settings.paBand;
        request.on = 1;
        // The same middle as for LTE but in kHz: 1920 to 1980 MHz is sent as 1950000.
        request.ulFrequencyKhz = static_cast<uint32_t>((range.low + range.high) / 2.0 * 1000.0);
        request.bandwidth = 5000;
        request.rbLength = 1;
        request.modulation = 2;
        request.powerX256 = PowerX256(m_settings.paPower);
        request.txRoute = FindNrTxRoute(m_settings.paBand);
    };
    // Generations 6 and 7 use the V8 form and generation 5 the V7 form. TurnOnPaHeaterTx repeats
    // this test, and the two must agree or it would send a request that was not filled.
    if (m_generation >= 6) {
        m_nrRequestV8 = NrTxPuschV8Req{};
        fill(m_nrRequestV8);
    } else {
        m_nrRequestV7 = NrTxPuschV7Req{};
        fill(m_nrRequestV7);
    }
    m_paPrepared = true;
}

// Sends the request that the matching set-up function filled earlier. RaiseTemp calls it anew for
// each heating wait, so the request members must keep their contents between calls.
void CMultiRatTmsClass::TurnOnPaHeaterTx() {
    const int id = static_cast<int>(ItemHandleId());
    if (m_settings.paTxType == kTxTypeGsm) {
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(ItemHandleId(), "g_quorApi->API_QUOR_Rf_MultiSlot_TX_Ex1_r (%d) %s",
                         answer, TargetErrorText(answer));
            })
            .QUOR_Rf_MultiSlot_TX_Ex1_r(id, kLongTimeoutMs, &m_gsmRequest);
    } else if (m_settings.paTxType == kTxTypeWcdma) {
        m_wcdmaHeater.Start(ItemHandleId(), ItemStatus(), "g_quorApi->API_QUOR_3Grf_TxDpchV7_r");
    } else if (m_settings.paTxType == kTxTypeLte) {
        // The failure action holds the status by reference and so logs what the call left in it.
        // It starts at 0, which selects the hint about the target software instead of the list of
        // codes.
        unsigned char status = 0;
        Calls()
            .WithFailureAction([&](int32_t answer) {
                LogError(ItemHandleId(), "QUOR_ERf_TxPusch (%d) %s, Status Code(%d)", answer,
                         TargetErrorText(answer), status);
                Log(ItemHandleId(), status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: "
                                                  "DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                                                : "Status Code = 0, please upgrade target sw "
                                                  "version!");
            })
            .QUOR_ERf_TxPusch_V5_r(id, kCommandTimeoutMs, &m_lteRequest, &status);
    } else if (m_settings.paTxType == kTxTypeNr) {
        unsigned int status = 0;
        const auto failed = [&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_NRf_TxPusch_V7_r(%d) %s sync_status:(%u)", answer,
                     TargetErrorText(answer), status);
        };
        if (m_generation >= 6) {
            Calls().WithFailureAction(failed).QUOR_NRf_TxPusch_V8(id, kCommandTimeoutMs,
                                                                  &m_nrRequestV8, &status);
        } else {
            Calls().WithFailureAction(failed).QUOR_NRf_TxPusch_V7_r(id, kCommandTimeoutMs,
                                                                    &m_nrRequestV7, &status);
        }
    } else {
        return;
    }
    // Set only once the start call has come back; the exit guard in RaiseTemp reads it to decide
    // whether a stop is due.
    m_paOn = true;
}

// Stops the RAT that paTxType names, without looking at m_paOn, so callers decide whether a stop
// is due. The type must not change between start and stop.
void CMultiRatTmsClass::StopRfTx() {
    const uint32_t id = ItemHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CMultiRatTmsClass::StopRfTx()");
    // A refused stop is fatal in the log and fails with the command's name alone.
    const auto failed = [this, id](const char* command) {
        return [this, id, command](int32_t) {
            LogFatal(id, "RF Stop failed: (Possibly non-recoverable error occurred)");
            ItemStatus().SetError(4001, command);
            throw ItemStatus();
        };
    };
    if (m_settings.paTxType == kTxTypeGsm) {
        Calls()
            .WithFailureAction(failed("g_quorApi->API_QUOR_Rf_Stop_Ex_r"))
            .QUOR_Rf_Stop_Ex_r(handle, kGsmStopTimeoutMs);
    } else if (m_settings.paTxType == kTxTypeWcdma) {
        m_wcdmaHeater.Stop(Calls().WithFailureAction(failed("g_quorApi->API_QUOR_3Grf_TestStop_r")),
                           id);
    } else if (m_settings.paTxType == kTxTypeLte) {
        Calls()
            .WithFailureAction(failed("QUOR_ERf_StopTestMode_r"))
            .QUOR_ERf_StopTestMode_r(handle, kLongTimeoutMs);
    } else if (m_settings.paTxType == kTxTypeNr) {
        Calls()
            .WithFailureAction(failed("QUOR_NRf_TestStop_V7_r"))
            .QUOR_NRf_TestStop_V7_r(handle, kCommandTimeoutMs);
    }
    // Not reached when a stop throws: m_paOn then stays true, and the exit guard in RaiseTemp
    // tries the stop once more.
    m_paOn = false;
}

// Accepts the levels 1 to 3 only. The key is the configuration row that error 1002 names to the
// operator.
void CMultiRatTmsClass::CheckPmicLevel(const char* key) {
    if (m_settings.pmicLevel < 1 || m_settings.pmicLevel > 3) {
        LogError(ItemHandleId(),
                 "PMIC setting  %d wrong, please input 1/2/3 (1: 133mW, 2: 266mW, 3: 400mW)!!",
                 m_settings.pmicLevel);
        Refuse1002(key, std::to_string(m_settings.pmicLevel));
    }
}

void CMultiRatTmsClass::SetupPmicHeater() {
    const uint32_t version = m_coTms.coTmsVersion;
    m_pmicEnabled = false;
    if (m_settings.legacy) {
        ConfigReader reader(Cfg(), ItemStatus());
        const int32_t forceByTx = reader.Integer(co_tms_rows::kForceRaiseByTx);
        // In the legacy flow version 3 uses the PMIC heater unless the configuration forces the
        // PA, while version 4 and later use it whatever that row says. With the PMIC enabled,
        // RaiseTemp keeps the legacy PA off, so version 3 with the row at 1 is heated by the PA
        // and with 0 by the PMIC.
        if (version == 3 && forceByTx == 0) {
            m_pmicEnabled = true;
        } else if (version >= 4) {
            CheckPmicLevel("PMIC_HEATER");
            m_pmicEnabled = true;
        }
        return;
    }
    if (m_settings.pmicHeaterOn.find('Y') == std::string::npos) {
        Log(ItemHandleId(), "User don't use PMIC heater.");
        return;
    }
    // From version 4 the configured level counts and is checked. Version 3 has its level
    // overwritten with 1, and below 3 the heater stays disabled even if the configuration asks for
    // it.
    if (version >= 4) {
        CheckPmicLevel("PMIC_HEATER");
        m_pmicEnabled = true;
    } else if (version == 3) {
        m_settings.pmicLevel = 1;
        m_pmicEnabled = true;
    }
}

// The request is the level byte itself, so m_settings.pmicLevel must be settled by SetupPmicHeater
// before this; ShutDownPmicHeater sends 0 through the same command.
void CMultiRatTmsClass::TurnOnPmicHeater() {
    Calls()
        .WithFailureLine(ItemHandleId(), "Trun on PMIC heater control fail!")
        .QUOR_MMRf_HeaterControl_r(static_cast<int>(ItemHandleId()), kCommandTimeoutMs,
                                   &m_settings.pmicLevel);
    m_pmicOn = true;
}

void CMultiRatTmsClass::ShutDownPmicHeater(bool cooling) {
    Log(ItemHandleId(), "CMultiRatTmsClass::ShutDownPmicHeater()");
    // Off whenever it was switched on, whichever phase.
    (void)cooling;
    // Makes a second call harmless: the window check, the normal end of a phase and the exit guard
    // may all come here in one phase.
    if (!m_pmicOn) {
        return;
    }
    const unsigned char off = 0;
    Calls()
        .WithFailureLine(ItemHandleId(), "Turn off PMIC heater control fail!")
        .QUOR_MMRf_HeaterControl_r(static_cast<int>(ItemHandleId()), kCommandTimeoutMs, &off);
    // Stays true if the command throws, so that the exit guard, while armed, tries again.
    m_pmicOn = false;
}

// ---- Measurement ----

void CMultiRatTmsClass::StartCalibration() {
    Log(ItemHandleId(), "CMultiRatTmsClass::StartCalibration()");
    const std::string name =
        std::string("QUORCalibrationLibrary::CMultiRatTmsClass::StartCalibration");
    try {
        uint32_t slope = 0;
        uint32_t capId = 0;
        // Read before either trigger, because the WCDMA and LTE heater requests and the single
        // tones carry these values; a phase must run on one fixed crystal setting, or the error
        // would move for reasons other than temperature.
        GetTargetAfcDacAndSlope(&m_targetDac, &slope);
        GetTargetAfcValue3(&capId);
        m_targetCapId = static_cast<uint8_t>(capId);
        if (IsRxTrigger()) {
            RxTriggerTms();
        } else {
            TxTriggerTms();
        }
    } catch (CQuorErrorStatus&) {
        LogError(ItemHandleId(), "%s() failed.", name.c_str());
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (const std::exception& exception) {
        LogError(ItemHandleId(), "Exception: %s", exception.what());
        ItemStatus().SetError(3000, name.c_str());
        throw ItemStatus();
    }
}

// The phone transmits and the instrument measures. Port, cable loss and preset are set once here;
// each sample afterwards only initiates a measurement and fetches its result.
void CMultiRatTmsClass::TxTriggerTms() {
    const int id = static_cast<int>(ItemHandleId());
    Log(ItemHandleId(), "CMultiRatTmsClass::TxTriggerTms()");
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratIndex);
    uint8_t carkit = 0;
    GetCarkitInfo(0, &carkit);
    m_rfPort->SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0);
    // The NR preset takes the uplink frequency in kHz, the LTE preset in units of 100 kHz and 16
    // bits, which is how m_uplinkFrequency is held for each RAT.
    if (IsNr()) {
        EnAfcPreset preset{};
        preset.ulFrequencyKhz = m_uplinkFrequency;
        preset.frequencyOffset = m_frequencyOffset;
        preset.ulPowerDbm = m_afcUplinkPower;
        preset.measurement = kPresetSingleTone;
        Calls().VANTIX_EN_AFC_PreSetting_r(id, &preset);
    } else {
        LteAfcPreset preset{};
        preset.ulFrequency = static_cast<uint16_t>(m_uplinkFrequency);
        preset.frequencyOffset = m_frequencyOffset;
        preset.ulPowerDbm = m_afcUplinkPower;
        preset.measurement = kPresetSingleTone;
        Calls().VANTIX_LTE_AFC_PreSetting_r(id, &preset);
    }
    ExecuteTmsFlow();
}

// The instrument transmits and the phone measures, so the port switch must be done before the tone
// is needed.
void CMultiRatTmsClass::RxTriggerTms() {
    Log(ItemHandleId(), "CMultiRatTmsClass::RxTriggerTms()");
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratIndex);
    uint8_t carkit = 0;
    GetCarkitInfo(1, &carkit);
    const auto kit = static_cast<int8_t>(carkit);
    if (m_forcedRx) {
        // A failed switch is a failed frame for every DUT, never a wait for ever.
        const bool switched =
            RunSharedInstrumentCommand(ItemHandleId(), Calls(), kRxPortPhase, [&] {
                m_rfPort->SwitchRxPortBroadcastForMultiDutsContext(band, kit, -1);
                return true;
            });
        if (!switched) {
            Fail(5009, "SwitchRxPortBroadcastForMultiDutsContext",
                 ErrorDetailCommand("SwitchRxPortBroadcastForMultiDutsContext", 1));
        }
    } else {
        m_rfPort->SwitchRxPortBroadcast(band, kit, kit);
    }
    // The whole flow, heating included, runs as the callback under the tone, since every Rx sample
    // needs the tone to be present.
    RunUnderSharedCwTone([this] { ExecuteTmsFlow(); }, false);
}

// Puts the tone 600 kHz above the downlink frequency for both RATs: 600 in kHz for NR, 6 in units
// of 100 kHz for LTE, so LTE 21400 gives 21406, or 2140.6 MHz.
bool CMultiRatTmsClass::InstrumentConfigAndTurnOn() {
    Log(ItemHandleId(), "%s()",
        "QUORCalibrationLibrary::CMultiRatTmsClass::InstrumentConfigAndTurnOn");
    const int id = static_cast<int>(ItemHandleId());
    try {
        if (IsNr()) {
            Calls().VANTIX_NR_GPRF_CW_PreSetting_r(id);
            Calls().VANTIX_NR_GPRF_CW_Config_r(id, m_downlinkFrequency + 600, m_downlinkPower);
        } else {
            Calls().VANTIX_LTE_GPRF_CW_PreSetting_r(id);
            Calls().VANTIX_LTE_GPRF_CW_Config_r(id, m_downlinkFrequency + 6, m_downlinkPower);
        }
    } catch (...) {
        // Whatever was thrown becomes false, so the caller must look at the result to learn of a
        // failure.
        return false;
    }
    return true;
}

bool CMultiRatTmsClass::InstrumentCwToneOff() {
    Log(ItemHandleId(), "%s()", "QUORCalibrationLibrary::CMultiRatTmsClass::InstrumentCwToneOff");
    const int id = static_cast<int>(ItemHandleId());
    try {
        if (IsNr()) {
            Calls().VANTIX_NR_GPRF_CW_TurnOff_r(id);
        } else {
            Calls().VANTIX_LTE_GPRF_CW_TurnOff_r(id);
        }
    } catch (...) {
        // As with switching on, a failure is told by the result alone and no exception gets out.
        return false;
    }
    return true;
}

void CMultiRatTmsClass::FitPhase(const CoTmsPhasePoints& points, bool cooling, float* c0,
                                 float* c1) {
    const PhaseSettings& settings = cooling ? m_settings.cooling : m_settings.heating;
    // The count is the configured number of points, not the collected one. That holds because
    // RaiseTemp fails a phase that is not complete, so the arrays have that many entries.
    CalcualteC0C1(c0, c1, settings.points, points.Temperatures().data(), points.Ratios().data(),
                  points.FrequencyErrors().data(), cooling);
}

// Runs the first phase, fits it, and adds the opposite phase when crystalCheck is 1. Mode 1 begins
// with cooling, any other mode with heating.
void CMultiRatTmsClass::ExecuteTmsFlow() {
    SetupPaHeater();
    SetupPmicHeater();
    const bool coolFirst = m_settings.tmsMode == 1;
    const CoTmsPhasePoints first = RaiseTemp(coolFirst);
    float* c0 = coolFirst ? &m_coolC0 : &m_heatC0;
    float* c1 = coolFirst ? &m_coolC1 : &m_heatC1;
    FitPhase(first, coolFirst, c0, c1);
    // The start of the first phase is kept to be set against the end of the second, which shows
    // how far the crystal came back to its first error.
    const uint16_t start = first.FirstMeasuredIndex();
    m_startTemperature = first.Temperatures()[start];
    m_startFrequency = first.FrequencyErrors()[start];
    // The final coefficients are those of the first phase. The second phase below fills only the
    // other pair and leaves these alone.
    m_finalC0 = *c0;
    m_finalC1 = *c1;
    // Without the crystal check the second pair and the end values are not touched by this run.
    if (m_settings.crystalCheck != 1) {
        return;
    }
    const CoTmsPhasePoints second = RaiseTemp(!coolFirst);
    FitPhase(second, !coolFirst, coolFirst ? &m_heatC0 : &m_coolC0,
             coolFirst ? &m_heatC1 : &m_coolC1);
    const uint16_t end = second.LastMeasuredIndex();
    m_endTemperature = second.Temperatures()[end];
    m_endFrequency = second.FrequencyErrors()[end];
    Log(ItemHandleId(), "Start temperature:%f, frequency:%f. End temperature:%f, frequency:%f",
        m_startTemperature, m_startFrequency, m_endTemperature, m_endFrequency);
}

CoTmsPhasePoints CMultiRatTmsClass::RaiseTemp(bool cooling) {
    const uint32_t id = ItemHandleId();
    // With the Tx trigger NR needs m_singleTone set and LTE needs it clear. After this check
    // toneError can choose by m_singleTone alone and still reach the measurement that fits the
    // RAT.
    if (!IsRxTrigger()) {
        if (IsNr() && !m_singleTone) {
            Fail(4004, "NR only support MMRF AFC flow", "Need support support_mm_afc");
        }
        if (!IsNr() && m_singleTone) {
            Fail(4004, "LTE not support MMRF AFC flow", "Need not support support_mm_afc");
        }
    }
    Log(id, cooling ? "CMultiRatTmsClass::RaiseTemp(Cooling Start)"
                    : "CMultiRatTmsClass::RaiseTemp(Heating Start)");
    const PhaseSettings& settings = cooling ? m_settings.cooling : m_settings.heating;
    // Checked before the points object is made, so that it is not asked for more points than the
    // limit.
    if (settings.points > kCoTmsMaxPoints) {
        LogError(id, "Request FT points %d higher than upper limit 12", settings.points);
        Refuse1002(cooling ? "COOLING_FREQ_TEMP_POINT" : "HEATING_FREQ_TEMP_POINT",
                   std::to_string(settings.points));
    }
    CoTmsPhasePoints points(cooling, settings.points, settings.step);
    const double duration = cooling ? m_settings.cooling.durationMs : m_settings.heating.durationMs;

    // The heaters go off on every way out of the phase (a failure, the operator's stop); the
    // failure that ended it stays the item's.
    struct HeatersOffOnExit {
        CMultiRatTmsClass& item;
        bool cooling;
        bool armed = true;
        ~HeatersOffOnExit() {
            if (!armed) {
                return;
            }
            // StopRfTx sets error 4001 when it is refused. The status is copied before and put
            // back after, so that the switch-off does not replace the failure that ended the
            // phase.
            const CQuorErrorStatus failure = item.ItemStatus();
            // Each switch-off has its own try: a PA that will not stop must not keep the PMIC
            // heater on, and an exception leaving a destructor during unwinding would end the
            // program.
            try {
                if (item.m_paOn) {
                    item.StopRfTx();
                }
            } catch (...) {
                item.m_paOn = false;
            }
            try {
                item.ShutDownPmicHeater(cooling);
            } catch (...) {
                item.m_pmicOn = false;
            }
            item.ItemStatus() = failure;
        }
    } heatersOff{*this, cooling};

    const auto checkWindow = [&](double temperature) {
        // Both limits belong to the window. Written as a negation, the test also refuses a
        // temperature that is not a number, for which every comparison is false.
        if (!(temperature >= m_settings.minTemperature &&
              temperature <= m_settings.maxTemperature)) {
            ShutDownPmicHeater(cooling);
            LogError(id, "Current temporature (%.2f) is not within %d~%d degree Celcius.",
                     temperature, m_settings.minTemperature, m_settings.maxTemperature);
            Fail(3000, "RaiseTemp",
                 std::string("QUORCalibrationLibrary::CMultiRatTmsClass::RaiseTemp"));
        }
    };
    const auto toneError = [&] { return m_singleTone ? MeasureMmTxFreqErr() : MeasureTxFreqErr(); };
    // The legacy flow keeps one point before any heater of this phase is on. It goes in without
    // asking Accepts, and it counts toward the number of points.
    if (m_settings.legacy) {
        const Sample sample = MeasureSample();
        checkWindow(sample.temperature);
        points.Keep(sample.temperature, sample.ratio,
                    IsRxTrigger() ? sample.errorPpm : static_cast<float>(toneError()));
    }
    // The PMIC heater is switched on once and stays on through waits and samples, unlike the PA,
    // which is started and stopped in every round. The legacy flow has it on in a cooling phase
    // too.
    if (m_pmicEnabled && (!cooling || m_settings.legacy)) {
        TurnOnPmicHeater();
    }
    // The extra wait is spent in the first round only. That round takes no sample and does not
    // count toward the duration.
    uint32_t buffer = settings.bufferMs;
    double elapsed = 0.0;
    // Elapsed time is the sum of the sampling periods, not the clock: 60000 ms with a period of
    // 5000 ms allows 12 samples, however long the measurements take. A duration of 0 skips the
    // loop, and the phase then fails unless the legacy first point was enough.
    while (duration > 0.0 && !points.Complete() && elapsed < duration) {
        Owner().CheckIfUserTerminate();
        // The PA transmits during the wait only, and only where it is the heater.
        const bool txOn = m_paPrepared && !cooling && !(m_pmicEnabled && m_settings.legacy);
        if (txOn) {
            TurnOnPaHeaterTx();
        }
        if (buffer > 0) {
            PauseMilliseconds(buffer);
            buffer = 0;
            if (txOn) {
                StopRfTx();
            }
            continue;
        }
        PauseMilliseconds(settings.periodMs);
        elapsed += settings.periodMs;
        // The heating transmission ends before the sample, so it does not run while the
        // temperature is read or the single tone is measured.
        if (txOn) {
            StopRfTx();
        }
        const Sample sample = MeasureSample();
        checkWindow(sample.temperature);
        // With the Tx trigger the tone is measured only for a temperature that will be kept, which
        // spares an instrument measurement in the other rounds. With the Rx trigger the error
        // already came with the sample.
        if (points.Accepts(sample.temperature)) {
            const float error = IsRxTrigger() ? sample.errorPpm : static_cast<float>(toneError());
            points.Keep(sample.temperature, sample.ratio, error);
        }
    }
    // Disarmed before the regular switch-off, so that a failure of that command reaches the caller
    // instead of being swallowed by the guard. The PA needs no stop here, as each round that
    // started it has stopped it.
    heatersOff.armed = false;
    ShutDownPmicHeater(cooling);
    // The duration ran out first. Failing here keeps a partly filled set from FitPhase.
    if (!points.Complete()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Expected to collected %d FT points but only collected %d points !!",
                      settings.points, points.Collected());
        Fail(4000, text, text);
    }
    return points;
}

CMultiRatTmsClass::Sample CMultiRatTmsClass::MeasureSample() {
    Sample sample;
    if (IsRxTrigger()) {
        double error = 0.0;
        MeasureRxFreqErrAndDegree(&sample.temperature, &error, &sample.ratio);
        sample.errorPpm = static_cast<float>(error);
    } else {
        // The error stays 0 here; RaiseTemp measures it separately if it keeps the temperature.
        sample.temperature = MeasureTemp(&sample.ratio);
    }
    return sample;
}

// Turns one raw reading into the temperature, returned, and the ratio, written through the
// pointer. The ratio is not written when the reading is refused, because Fail does not return.
double CMultiRatTmsClass::ReadThermistor(uint32_t auxAdc, float* ratio, const char* operation) {
    const auto reading = ConvertAuxAdcToDegree(auxAdc);
    // A reading of 0 or of the full scale is no temperature.
    if (!reading) {
        Fail(3000,
             std::string("CMultiRatTmsClass::") + operation + "() AUXADC " +
                 std::to_string(auxAdc) + " is no temperature",
             Qualified(operation));
    }
    *ratio = reading->ratio;
    return reading->temperatureC;
}

double CMultiRatTmsClass::MeasureTemp(float* ratio) {
    const uint32_t id = ItemHandleId();
    if (m_coTms.degreeMode) {
        unsigned char request = 0;
        MMRfCoTmsDegreeCnf confirm{};
        Calls()
            .WithFailureLine(id, "g_quorApi->API_QUOR_MMRf_QueryCoTmsDegree_r Error")
            .QUOR_MMRf_QueryCoTmsDegree_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          &confirm);
        // The phone reports in steps of 1/1024 degree: 31232 is 30.5. No ratio is known in this
        // mode, so the caller's value stays as it was, 0 in a fresh Sample.
        const double temperature = confirm.degreeX1024 / 1024.0;
        Log(id, "AUXADC value = %u, equal to %f degree Celcius, degree Celcius query from L1",
            confirm.auxAdc, temperature);
        return temperature;
    }
    // Without the degree query only the LTE command below is left to read the thermistor, so NR
    // has to stop here.
    if (IsNr()) {
        Fail(3000, "NR need support support_query_tms_degree_c or support_rx_cotms_cal.",
             std::string("QUORCalibrationLibrary::CMultiRatTmsClass::MeasureTemp"));
    }
    unsigned int auxAdc = 0;
    Calls().QUOR_ERf_QueryTempAuxAdc_r(static_cast<int>(id), kCommandTimeoutMs, &auxAdc);
    const double temperature = ReadThermistor(auxAdc, ratio, "MeasureTemp");
    Log(id, "AUXADC value = %u, equal to %f degree Celcius", auxAdc, temperature);
    return temperature;
}

void CMultiRatTmsClass::MeasureRxFreqErrAndDegree(double* temperature, double* errorPpm,
                                                  float* ratio) {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::MeasureRxFreqErrAndDegree()");
    MmrfRxCoTmsReq request{};
    request.rat = m_ratIndex;
    request.band = GetBandFromIndex(m_bandIndex, m_ratIndex);
    request.route = m_route;
    // The power is cut to whole dBm before it is scaled: -60.5 becomes -60 and is sent as -1920.
    request.dlPowerX32 = static_cast<int16_t>(static_cast<int32_t>(m_downlinkPower) * 32);
    // The request is in kHz for both RATs, so LTE 21400 becomes 2140000. It names the plain
    // downlink frequency, without the 600 kHz by which the tone is shifted.
    request.dlFrequencyKhz = IsNr() ? m_downlinkFrequency : m_downlinkFrequency * 100u;
    MmrfRxCoTmsCnf confirm{};
    // One query returns error and temperature, so both belong to the same moment. If degreeX1024
    // holds kRxCoTmsNoTemperature, the temperature and the ratio are worked out from the AUXADC
    // value; otherwise the ratio is left alone.
    Calls().QUOR_MMRf_Query_RxCotms_FoeAndDegreeC_r(static_cast<int>(id), kCommandTimeoutMs,
                                                    &request, &confirm);
    // Hz divided by MHz is ppm: 2140 Hz at 2140 MHz is 1 ppm.
    const double carrierMHz = IsNr() ? m_downlinkFrequency / 1000.0 : m_downlinkFrequency / 10.0;
    *errorPpm = confirm.foeHz / carrierMHz;
    *temperature = confirm.degreeX1024 == kRxCoTmsNoTemperature
                       ? ReadThermistor(confirm.auxAdc, ratio, "MeasureRxFreqErrAndDegree")
                       : confirm.degreeX1024 / 1024.0;
    Log(id, "AUXADC value = %u, equal to %f degree Celcius, degree Celcius query from L1",
        confirm.auxAdc, *temperature);
}

double CMultiRatTmsClass::MeasureTxFreqErr() {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::MeasureTxFreqErr()");
    if (IsNr()) {
        Fail(3000, "Current ERf flow only support LTE only.", "Unexpected generation");
    }
    // The instrument is started before the phone sends its tone, and the result is fetched after
    // it; the order of the three calls matters.
    Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(id));
    // The phone's RF test stops after every tone, also when a call fails.
    CQUORCalLibTargetMmRfStopHelper stop(id, m_ratIndex, m_singleTone);
    double hz = 0.0;
    try {
        ErfAfcSingleToneRequest tone{};
        tone.duplexMode = GetDuplexMode(m_bandIndex);
        tone.band = static_cast<uint8_t>(GetBandFromIndex(m_bandIndex, m_ratIndex) & 0xFF);
        tone.ulFrequency = static_cast<uint16_t>(m_uplinkFrequency);
        tone.capId = m_targetCapId;
        tone.afcDac = m_targetDac;
        tone.enable = 1;
        tone.txPower = PowerX256(m_afcUplinkPower);
        Calls().QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(id), &tone, kCommandTimeoutMs);
        Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(id), &hz);
        // Judged inside the try, so that the tone is stopped even if the reading is refused.
        JudgeInstrumentReading(id, ItemStatus(), "VANTIX_LTE_AFC_FetchResult_r", hz,
                               kFrequencyErrorReadingHz);
    } catch (...) {
        stop.Stop();
        throw;
    }
    stop.Stop();
    // The uplink frequency in units of 100 kHz is brought to MHz, which makes the quotient ppm:
    // 975 Hz at 19500, or 1950 MHz, is 0.5.
    return hz / (m_uplinkFrequency / 10.0);
}

// The NR counterpart of MeasureTxFreqErr, with the same order of initiate, tone and fetch and the
// same stop on both ways out.
double CMultiRatTmsClass::MeasureMmTxFreqErr() {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::MeasureMmTxFreqErr()");
    if (!IsNr()) {
        Fail(3000, "Current MMRf flow only support NR only.", "Unexpected generation");
    }
    Calls().VANTIX_EN_AFC_Initiate_r(static_cast<int>(id));
    CQUORCalLibTargetMmRfStopHelper stop(id, m_ratIndex, m_singleTone);
    double hz = 0.0;
    try {
        MmrfAfcSingleToneRequest tone{};
        tone.rat = m_ratIndex;
        tone.band = m_bandIndex;
        tone.ulFrequencyKhz = m_uplinkFrequency;
        tone.capId = m_targetCapId;
        tone.afcDac = m_targetDac;
        tone.enable = 1;
        tone.txPower = PowerX256(m_afcUplinkPower);
        Calls().QUOR_MMRf_AfcSingleToneTx_r(static_cast<int>(id), kCommandTimeoutMs, &tone);
        Calls().VANTIX_EN_AFC_FetchResult_r(static_cast<int>(id), &hz);
        JudgeInstrumentReading(id, ItemStatus(), "VANTIX_EN_AFC_FetchResult_r", hz,
                               kFrequencyErrorReadingHz);
        Log(id, "freq_err=%f", hz);
    } catch (...) {
        stop.Stop();
        throw;
    }
    stop.Stop();
    // Here the frequency is in kHz, so 1000 brings it to MHz: -1950 Hz at 1950000 kHz is -1 ppm.
    return hz / (m_uplinkFrequency / 1000.0);
}

// Both triggers use m_rfPort without a test for null, so this may run only when no further
// measurement follows, or the port must be made again first.
void CMultiRatTmsClass::ReleaseRequestBuffers() {
    m_carkitMappingAgent.reset();
    m_nsftRouteAgent.reset();
    m_rfPort.reset();
    m_wcdmaHeater.Release();
}

}  // namespace QUORCalibrationLibrary
