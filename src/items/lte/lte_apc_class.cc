/*
 * Calibrates LTE transmit power band by band: PA gain per level, coupler loss per PA mode and,
 * when switched on, compensation per sub-band. The configuration is parsed first, then the initial
 * tables are read and written to the phone, then the sweep runs, and finally the results go to the
 * result file and the phone. The steps share m_tables, which holds a working record and a saved
 * initial record for each band. The temperature indices choose the compensation rows that are
 * measured, saved and folded back. Limits from the configuration are applied during the sweep and
 * again by the value check.
 */
#include "items/lte/lte_apc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_temperature_info.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CLteApcClass::";
constexpr E_QUORCalibrationLibrary_STATUS_CODE kApcStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2624);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kApcDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2625);
constexpr unsigned int kTimeoutMs = 5000;
constexpr int8_t kQueryCarkit = 14;
constexpr uint32_t kCouplerPauseMs = 100;
constexpr int16_t kSingleToneOffset = 90;
// Capability items of the LTE record: the frequency-based TPC record (byte 80) and the
// temperature information (byte 88).
constexpr size_t kItemFrequencyBasedTpc = 3;
constexpr size_t kItemTemperatureInfo = 5;

// The result is a temporary. Its c_str() may be passed to a call in the same expression but must
// not be kept.
std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

int32_t RoundHalfAway(double value) {
    // The cast cuts toward zero, so half a unit is added away from zero first: 2.5 gives 3 and
    // -2.5 gives -3.
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

}  // namespace

// m_tables gets two records per band index: the first half is the working set, the second the
// saved initial set.
CLteApcClass::CLteApcClass(IItemHandle* owner, uint32_t handleId)
    : ILteApcInterface(owner, handleId),
      ILteSetCalModeInterface(owner, handleId),
      m_tables(2u * kLteBandIndexLimit) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE APC (LTE only) start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE APC (LTE only) end ---------------";
    ICommonInterface::m_startStatusCode = kApcStart;
    ICommonInterface::m_endStatusCode = kApcDone;
    ICommonInterface::m_displayName = "[LTE APC Calibration]";
}

CLteApcClass::~CLteApcClass() = default;

// Does not return: the item's status is filled and then thrown, so code after a call to it can
// rely on the tested condition.
void CLteApcClass::Fail(int32_t code, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    throw ItemStatus();
}

// Table 0 is the working record and table 1 the saved initial one. With table 1 and band index 3
// the element is kLteBandIndexLimit + 3. The reference points into m_tables, so writing through it
// changes the record that later steps send, check and save.
LteTpcRecord& CLteApcClass::GetTpcTableReferenceByTableIndex(uint32_t table, uint8_t bandIndex) {
    if (table > 1 || bandIndex >= kLteBandIndexLimit) {
        LogError(ItemHandleId(),
                 "CLteApcClass::GetTpcTableReferenceByTableIndex() table index (%d) band index "
                 "(%d)",
                 table, bandIndex);
        Fail(3000, ErrorDetailIndexOutOfRange("index"));
    }
    return m_tables[table * kLteBandIndexLimit + bandIndex];
}

bool CLteApcClass::SubbandCalibrationOn() const {
    return ICommonInterface::Owner().GetStartConfig().Flag(START_FLAG_LTE_APC_OPTION) != 0;
}

// A level the table does not have gives -1 instead of a failure, so callers should pass levels
// below TpcLevelCount.
int CLteApcClass::GetPrfByPaOctLevelControlIndex(uint8_t bandIndex, uint8_t level) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const int prf = level < TpcLevelCount(record) ? TpcLevelPrf(record, level) : -1;
    Log(ItemHandleId(),
        "CLteApcClass::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: %d",
        BandNumber(bandIndex), level, prf);
    return prf;
}

// Refuses an index of kLteTpcTemperatures or more with 4005, because the index is later used
// unchecked to select compensation rows.
void CLteApcClass::SetCurrentTemperatureIndex(uint8_t index) {
    Log(ItemHandleId(), "CLteApcClass::SetCurrentTemperatureIndex() %d", index);
    if (index >= kLteTpcTemperatures) {
        Fail(4005, "temperature index " + std::to_string(index) + " outside 0..7");
    }
    m_calTemperatureIndex = index;
}

void CLteApcClass::RetrieveTempIdx() {
    const uint32_t word = LteCapability().calibrationItems[kItemTemperatureInfo];
    // Without this capability bit the index stays as the configuration or the temperature sensor
    // set it.
    if ((word & 1u) == 0) {
        return;
    }
    Log(ItemHandleId(), "CLteApcClass::RetrieveTempIdx()");
    const int16_t index = QueryLteTemperatureIndex(Calls(), ItemHandleId());
    // Tested while still signed and 16 bits wide. After the cast to a byte, -1 would be 255 and
    // 256 would pass as 0.
    if (index < 0 || index >= static_cast<int16_t>(kLteTpcTemperatures)) {
        Fail(4005, "temperature index " + std::to_string(index) + " outside 0..7");
    }
    SetCurrentTemperatureIndex(static_cast<uint8_t>(index));
}

// Counts the used sub-bands of the working record. The list ends at its first zero frequency, so a
// list of 17100, 17300, 0 counts 2, and a full list counts kLteTpcSubbands.
uint32_t CLteApcClass::GetFrequencyStep(uint8_t bandIndex) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    uint32_t count = 0;
    while (count < kLteTpcSubbands) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.subbandFrequency[count] == 0) {
            break;
        }
        ++count;
    }
    return count;
}

// ---- configuration ----

void CLteApcClass::ParseTpcCalibrationBands() {
    ParseLteCalibrationBandConfig();
}

void CLteApcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteApcClass::ParseCalibrationConfig()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(),
        [&] {
            // The band list comes first because both loops below walk it.
            ParseTpcCalibrationBands();
            ParseUpLinkCentralChannel();
            ConfigReader reader(Cfg(), ItemStatus());
            namespace rows = lte_tpc_rows;
            m_tpcDelta = reader.Real(rows::kTpcDelta);
            m_recursiveTimes = static_cast<uint32_t>(reader.Integer(rows::kTpcRecursiveTimes));
            for (const uint8_t band : m_calibrationBandList) {
                const std::string name = BandName(band);
                for (size_t m = 0; m < kLteTpcPaModes; ++m) {
                    const int32_t maximum = reader.Integer(rows::kPaGainMax[m], name.c_str());
                    const int32_t minimum = reader.Integer(rows::kPaGainMin[m], name.c_str());
                    // Limits in the wrong order are refused here. Otherwise no reading could pass
                    // the range tests of the sweep and the value check.
                    RefuseMaximumBelowMinimum(reader, rows::kPaGainMax[m], name.c_str(), maximum,
                                              minimum);
                    m_paGainMax[band][m] = static_cast<uint16_t>(maximum);
                    m_paGainMin[band][m] = static_cast<uint16_t>(minimum);
                }
                const int32_t couplerMax = reader.Integer(rows::kCouplerLossMax, name.c_str());
                const int32_t couplerMin = reader.Integer(rows::kCouplerLossMin, name.c_str());
                RefuseMaximumBelowMinimum(reader, rows::kCouplerLossMax, name.c_str(), couplerMax,
                                          couplerMin);
                m_couplerLossMax[band] = static_cast<int16_t>(couplerMax);
                m_couplerLossMin[band] = static_cast<int16_t>(couplerMin);
                m_subbandPaCompMax[band] = reader.Real(rows::kSubbandPaCompMax, name.c_str());
                m_subbandPaCompMin[band] = reader.Real(rows::kSubbandPaCompMin, name.c_str());
                m_subbandPdCompMax[band] = reader.Real(rows::kSubbandPdCompMax, name.c_str());
                m_subbandPdCompMin[band] = reader.Real(rows::kSubbandPdCompMin, name.c_str());
            }
            for (const uint8_t band : m_calibrationBandList) {
                const std::string name = BandName(band);
                WantedPowerRow& powers = m_wantedPowers[band];
                m_wantedPowerOffset[band] = reader.Real(rows::kWantedPowerOffset, name.c_str());
                // The first PA mode's maximum is read without a default and then serves as the
                // default for the other two modes. A band with one value for all three needs a
                // single entry.
                const int32_t high = reader.Integer(rows::kMaxPowerSetting[0], name.c_str());
                m_maxPowerSetting[band][0] = static_cast<int16_t>(high);
                m_maxPowerSetting[band][1] = static_cast<int16_t>(
                    reader.Integer(rows::kMaxPowerSetting[1], name.c_str(), high));
                m_maxPowerSetting[band][2] = static_cast<int16_t>(
                    reader.Integer(rows::kMaxPowerSetting[2], name.c_str(), high));
                for (size_t m = 0; m < kLteTpcPaModes; ++m) {
                    // The default list falls by 1 dB per entry from the mode's maximum. A maximum
                    // of 23 gives 23,22,21 and so on for kLteWantedPowers entries, which matches
                    // the index that TargetPower computes.
                    std::string fallback;
                    for (size_t i = 0; i < kLteWantedPowers; ++i) {
                        fallback +=
                            (i == 0 ? "" : ",") +
                            std::to_string(m_maxPowerSetting[band][m] - static_cast<int>(i));
                    }
                    const std::vector<double> wanted = reader.RealListOver(
                        rows::kWantedPower[m], name.c_str(), kLteWantedPowers, fallback.c_str());
                    // A band's powers lie in one row, PA mode after PA mode. TargetPower reads
                    // them with the same paMode * kLteWantedPowers offset, so the two must change
                    // together.
                    double* row = &powers[m * kLteWantedPowers];
                    for (size_t i = 0; i < kLteWantedPowers && i < wanted.size(); ++i) {
                        row[i] = wanted[i];
                    }
                }
            }
            m_useCalibratedTemperatureMeter = reader.Flag(rows::kUseCalibratedTemperatureMeter);
            const int32_t calibration = reader.Integer(rows::kTemperatureIndex);
            const int32_t initial = reader.Integer(rows::kInitialTemperatureIndex);
            // The configuration counts temperatures from 1 and the tables from 0: 3 becomes 2,
            // while 0 or a negative value becomes 0.
            m_calTemperatureIndex = static_cast<uint8_t>(calibration > 0 ? calibration - 1 : 0);
            m_initTemperatureIndex = static_cast<uint8_t>(initial > 0 ? initial - 1 : 0);
            m_triggerDelay = static_cast<uint32_t>(reader.Integer(rows::kTriggerDelay));
            m_midChannelCalMode = static_cast<uint8_t>(reader.Integer(rows::kMidChannelCalMode));
            m_fhcPaGainOffset = reader.Real(rows::kFhcPaGainOffset);
            m_singleToneOffset = kSingleToneOffset;
        },
        OtherFailureLine::kFailed);
}

// For each Tx band the table is read, its sub-band rows are cleared if the sub-band calibration is
// on, and the result is written to the phone. The clearing has to come before the write, so that
// the phone sweeps without the old compensation.
void CLteApcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteApcClass::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] {
            for (const uint8_t band : m_calibrationBandList) {
                if (IsRxOnlyBand(band)) {
                    continue;
                }
                ParsePaControlInitialValues(band);
                if (SubbandCalibrationOn()) {
                    ZeroSubbandCompensation(band);
                }
                WriteNvramDataByBand(band);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteApcClass::ParsePaControlInitialValues(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::ParsePaControlInitialValues() %d", BandNumber(bandIndex));
    // Fills the working record, table 0. A failed read throws the item's status as it stands,
    // without setting a code here.
    if (!ReadTpcTableFromFile(ICommonInterface::Owner().GetIni(), bandIndex,
                              GetTpcTableReferenceByTableIndex(0, bandIndex))) {
        throw ItemStatus();
    }
}

// Saves the compensation rows to table 1, except the one for the initial temperature, and then
// clears the working rows of every temperature. It needs freshly read rows: a second call without
// a new read would save zeros over the saved values. OffsetSubbandCompensation and
// RestoreSubbandCompensation later use what is saved here.
void CLteApcClass::ZeroSubbandCompensation(uint8_t bandIndex) {
    LteTpcRecord& working = GetTpcTableReferenceByTableIndex(0, bandIndex);
    LteTpcRecord& initial = GetTpcTableReferenceByTableIndex(1, bandIndex);
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
            // The initial temperature's row is not saved because the calibration writes a new one;
            // RestoreSubbandCompensation leaves out the same row.
            if (t != m_initTemperatureIndex) {
                std::memcpy(initial.paCompensation[m][t], working.paCompensation[m][t],
                            sizeof initial.paCompensation[m][t]);
                std::memcpy(initial.detectorCompensation[m][t], working.detectorCompensation[m][t],
                            sizeof initial.detectorCompensation[m][t]);
            }
        }
    }
    std::memset(working.paCompensation, 0, sizeof working.paCompensation);
    std::memset(working.detectorCompensation, 0, sizeof working.detectorCompensation);
}

// ---- the phone's record ----

void CLteApcClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::WriteNvramDataByBand() %d", BandNumber(bandIndex));
    // This is a copy on purpose: the branch below rewrites its frequencies as channel numbers,
    // while the working record must keep the 100 kHz values that the sweep and the result file
    // use.
    LteTpcRecord record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const int id = static_cast<int>(ItemHandleId());
    const auto bandNumber = static_cast<unsigned char>(BandNumber(bandIndex));
    const auto logFailure = [&](int32_t answer) {
        LogError(ItemHandleId(), "%s",
                 ErrorDetailCommandErrorString("QUOR_ERf_SetTpcSetting_r", answer,
                                               TargetErrorText(answer))
                     .c_str());
    };
    // A phone with the frequency-based record takes the table unchanged, and the conversion below
    // is skipped.
    if ((LteCapability().calibrationItems[kItemFrequencyBasedTpc] & 1u) != 0) {
        Calls()
            .WithFailureAction(logFailure)
            .QUOR_ERf_SetTpcSetting_r(id, bandNumber, &record, kTimeoutMs);
        return;
    }
    // The band-channel form carries the sub-bands as uplink EARFCNs; the item keeps 100 kHz.
    for (size_t k = 0; k < kLteTpcSubbands; ++k) {
        const uint16_t frequency = record.subbandFrequency[k];
        // A zero marks an unused slot and must stay zero, not turn into a channel number. The
        // added 0.5 rounds to the nearest channel, since the cast cuts the fraction.
        if (frequency != 0) {
            record.subbandFrequency[k] =
                static_cast<uint16_t>(ConvertFrequencyToEarfcn(bandIndex, frequency, false) + 0.5);
        }
    }
    Calls()
        .WithFailureAction(logFailure)
        .QUOR_ERf_SetTpcSetting_Bc_r(id, bandNumber, &record, kTimeoutMs);
}

// Sends the PA gains of the working record alone. The gain search uses it after each new gain, so
// that the next sample is taken with that gain, without writing the whole table.
void CLteApcClass::SetOctLevelPaControlRuntimeToTarget(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::SetOctLevelPaControlRuntimeToTarget(): Band: %d",
        BandNumber(bandIndex));
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    LteRunTimePaGains request{};
    request.band = static_cast<uint8_t>(BandNumber(bandIndex));
    // Entries of the request beyond the band's level count stay zero from its initialisation.
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        request.paGain[level] = record.paGain[level];
    }
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_UpdateRunTimePaGains_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_UpdateRunTimePaGains_r(static_cast<int>(ItemHandleId()), &request, kTimeoutMs);
}

// Starts the test tone but does not stop it. SampleTxPower, its caller, holds the helper that ends
// the tone, so a new caller has to arrange for that too.
void CLteApcClass::ApcSingleToneTx(uint8_t bandIndex, uint16_t frequency, uint8_t paMode,
                                   double powerDbm) {
    LteApcSingleToneRequest request{};
    request.duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(bandIndex));
    request.band = static_cast<uint8_t>(BandNumber(bandIndex));
    request.ulFrequency = frequency;
    request.toneType = 2;
    // With the offset of 90 set by the configuration step this gives 6.
    request.toneOffset = static_cast<uint16_t>(m_singleToneOffset / 15);
    // The power travels in 1/256 dB steps: 23 dBm is sent as 5888 and -10.5 dBm as -2688.
    request.powerQ8 = static_cast<int16_t>(RoundHalfAway(powerDbm * 256.0));
    request.enable = 1;
    request.paMode = paMode;
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_ApcSingleToneTx_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_ApcSingleToneTx_r(static_cast<int>(ItemHandleId()), &request, kTimeoutMs);
}

// Returns the detector's raw report in 1/32 dB. Callers divide it by 32.0 before comparing it with
// dBm values, so a report of 640 means 20 dB.
int16_t CLteApcClass::InitiatePdMeasurement() {
    Log(ItemHandleId(), "CLteApcClass::InitiatePdMeasurement()");
    LtePowerDetectorConfirm confirm{};
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_GetPowerDectorValue_r (%d) %s", answer,
                     TargetErrorText(answer));
        })
        .QUOR_ERf_GetPowerDectorValue_r(static_cast<int>(ItemHandleId()), kTimeoutMs, &confirm);
    Log(ItemHandleId(), "CLteApcClass::InitiatePdMeasurement() = %d", confirm.report);
    return confirm.report;
}

// ---- the instrument ----

void CLteApcClass::TesterPreSetting() {
    Log(ItemHandleId(), "CLteApcClass::TesterPreSetting()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("TesterPreSetting").c_str(), ItemStatus(),
        [&] {
            LteApcPreSetting setting{};
            setting.mode = 5;
            // The trigger delay comes from the configuration, so ParseCalibrationConfig has to run
            // before this.
            setting.triggerDelay = m_triggerDelay;
            Calls().VANTIX_LTE_APC_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
        },
        OtherFailureLine::kFailed);
}

// The band is changed before the frequency, so the tester is already on the right band when it is
// given that band's middle uplink frequency.
void CLteApcClass::TesterChangeBandForMidChannel(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::TesterChangeBandForMidChannel() %d", BandNumber(bandIndex));
    RunLoggingFailures(
        ItemHandleId(), Qualified("TesterChangeBandForMidChannel").c_str(), ItemStatus(),
        [&] {
            Calls().VANTIX_LTE_APC_ChangeBand_r(static_cast<int>(ItemHandleId()), bandIndex);
            TesterChangeUlFrequency(UpLinkCentralFrequency(bandIndex));
        },
        OtherFailureLine::kFailed);
}

void CLteApcClass::TesterChangeUlFrequency(uint16_t frequency) {
    RunLoggingFailures(
        ItemHandleId(), Qualified("TesterChangeUlFrequency").c_str(), ItemStatus(),
        [&] {
            // The tone offset goes with each frequency change. The phone's tone request derives
            // its own offset from the same member, which keeps the two sides in step.
            const LteApcUlFrequency record{frequency, m_singleToneOffset};
            Calls().VANTIX_LTE_APC_ChangeUlFrequency_r(static_cast<int>(ItemHandleId()), &record);
        },
        OtherFailureLine::kFailed);
}

void CLteApcClass::TesterChangeExpectedPower(double powerDbm) {
    RunLoggingFailures(
        ItemHandleId(), Qualified("TesterChangeExpectedPower").c_str(), ItemStatus(),
        [&] {
            // The cast drops a fraction, so 22.9 would be sent as 22. The callers in this class
            // pass whole PRF values, which lose nothing.
            Calls().VANTIX_LTE_APC_ChangeExpectedPower_r(static_cast<int>(ItemHandleId()),
                                                         static_cast<int>(powerDbm));
        },
        OtherFailureLine::kFailed);
}

// Takes one power reading: the tester is started, the phone transmits, and the result is fetched
// and judged. The value is returned in dBm. It is used by the gain search, the coupler loss step
// and the sub-band step alike, so a change here affects all three.
double CLteApcClass::SampleTxPower(uint8_t bandIndex, uint16_t frequency, uint8_t paMode,
                                   double powerDbm) {
    Log(ItemHandleId(),
        "CLteApcClass::SampleTxPower() Band: %d, Freq: %d, PA MODE: %d, Power: %.2f",
        BandNumber(bandIndex), frequency, paMode, powerDbm);
    double measured = 0.0;
    RunLoggingFailures(
        ItemHandleId(), Qualified("SampleTxPower").c_str(), ItemStatus(),
        [&] {
            // The tone ends with the measurement, also when it fails.
            const CQUORCalLibTargetLteRfStopHelper stop(ItemHandleId());
            // The tester is started before the tone, so that it is already waiting when the phone
            // begins to transmit.
            Calls().VANTIX_LTE_APC_Initiate(static_cast<int>(ItemHandleId()));
            ApcSingleToneTx(bandIndex, frequency, paMode, powerDbm);
            Calls().VANTIX_LTE_APC_FetchResult(static_cast<int>(ItemHandleId()), &measured);
            // The reading is judged here, before any caller computes a gain or a compensation from
            // it.
            JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_APC_FetchResult",
                                   measured, kTxPowerReadingDbm);
        },
        OtherFailureLine::kFailed);
    Log(ItemHandleId(), "CLteApcClass::SampleTxPower() = %.2f", measured);
    return measured;
}

// ---- the sweep ----

void CLteApcClass::StartCalibration() {
    // Within a band the order matters. The gain search sets the level powers, the coupler loss is
    // then measured with those gains, and the sub-band step comes last because it compares against
    // a reference taken at the calibrated level.
    Log(ItemHandleId(), "CLteApcClass::StartCalibration()");
    // The measured temperature replaces the configured one before the sweep, because the gain
    // search already reads the row it selects. A sensor result of -1 would become 255 in the cast
    // and be refused.
    if (m_useCalibratedTemperatureMeter) {
        CLteTemperatureSensorClass sensor(&ICommonInterface::Owner(), ItemHandleId());
        SetCurrentTemperatureIndex(static_cast<uint8_t>(sensor.EvaluateCurrentTemperatureIndex()));
    }
    TesterPreSetting();
    // The guard is armed after SetCalModeOn has returned, so a failure of the switch itself leaves
    // it unarmed. Release is reached when the whole band loop has succeeded; a throw in between
    // leaves the guard armed as it goes out of scope.
    LteCalModeGuard calMode(ItemHandleId(), *this, "CLteApcClass::StartCalibration()");
    SetCalModeOn();
    calMode.Arm();
    for (const uint8_t band : m_calibrationBandList) {
        if (IsRxOnlyBand(band)) {
            continue;
        }
        // The port switch takes the band number counted from zero: band 7 is passed as 6.
        RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(BandNumber(band) - 1),
                                                      kQueryCarkit, 0, 1);
        ICommonInterface::Owner().ReportLine(GetDisplayName(), "[APC Band (%d)]", BandNumber(band));
        TesterChangeBandForMidChannel(band);
        StartPaControlLevelCalibration(band);
        StartCouplerLossCalibration(band);
        if (SubbandCalibrationOn()) {
            // Writes the new gains and coupler losses to the phone before the sub-band readings
            // are taken with them.
            WriteNvramDataByBand(band);
            StartSubbandCalibration(band);
        }
    }
    calMode.Release();
}

// Turns a PRF into the wanted power in dBm. The TPC index is the distance below the mode's maximum
// setting: a maximum of 23 and a PRF of 20 give index 3, the fourth entry of the mode's list. The
// band's offset is added to that entry. The index is also handed back for the report lines.
double CLteApcClass::TargetPower(uint8_t bandIndex, uint8_t paMode, int prf, int* tpcIndex) {
    *tpcIndex = m_maxPowerSetting[bandIndex][paMode] - prf;
    // A PRF above the maximum gives a negative index and one far below it runs past the list. Both
    // fail with 3000 before the array is read.
    if (*tpcIndex < 0 || *tpcIndex >= static_cast<int>(kLteWantedPowers)) {
        LogError(ItemHandleId(), "TPC index %d (%d - %d) outside 0..79", *tpcIndex,
                 m_maxPowerSetting[bandIndex][paMode], prf);
        Fail(3000, ErrorDetailIndexOutOfRange("tpcIndex"));
    }
    const double wanted = std::as_const(
        m_wantedPowers)[bandIndex][paMode * kLteWantedPowers + static_cast<size_t>(*tpcIndex)];
    return wanted + m_wantedPowerOffset[bandIndex];
}

// Takes the gain as a 64-bit signed value so that a negative or very large step is seen as such
// before it is narrowed. With limits of 100 and 640, 700 gives 640 and -12 gives 100. The clamped
// value is returned and the search goes on; nothing fails here.
uint16_t CLteApcClass::ClampPaGain(uint8_t bandIndex, uint8_t paMode, int64_t gain) {
    const uint16_t maximum = m_paGainMax[bandIndex][paMode];
    if (gain > maximum) {
        LogFatal(ItemHandleId(), "PA Gain (%d) exceed the max limit(%d), so set to max", maximum,
                 maximum);
        return maximum;
    }
    // Mends a negative gain wrapping to the maximum: the gain is held at the mode's minimum too.
    const uint16_t minimum = m_paGainMin[bandIndex][paMode];
    if (gain < minimum) {
        LogFatal(ItemHandleId(), "PA Gain (%lld) below the min limit(%d), so set to min",
                 static_cast<long long>(gain), minimum);
        return minimum;
    }
    return static_cast<uint16_t>(gain);
}

void CLteApcClass::StartPaControlLevelCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::StartPaControlLevelCalibration() band(%d)",
        BandNumber(bandIndex));
    ICommonInterface::Owner().ReportLine(GetDisplayName(), "[PA Gain calibration]");
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    // A band calibrates the levels it has, highest first.
    for (size_t level = TpcLevelCount(record); level-- > 0;) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        StartPaControlLevelCalibrationByIndex(bandIndex, static_cast<uint8_t>(level));
    }
}

// Reports and logs, but does not throw: the caller fails right after it. The limits are the target
// plus and minus the absolute TPC delta, so a target of 23 and a delta of 0.5 show 22.5 to 23.5.
void CLteApcClass::ReportUnconvergedLevel(uint8_t bandIndex, int level, int prf, double target,
                                          double measured) {
    const double delta = std::fabs(m_tpcDelta);
    char line[192];
    std::snprintf(line, sizeof line,
                  "LTE band %d level %d: wanted %.3f dBm, measured %.3f dBm, outside the limits "
                  "%.3f to %.3f dBm",
                  BandNumber(bandIndex), level, target, measured, target - delta, target + delta);
    LogError(ItemHandleId(), "%s", line);
    ICommonInterface::Owner().ReportLine(GetDisplayName(), "%s, FAIL", line);
    ReportTxLevelRow(bandIndex, prf, level, measured, target - delta, target + delta);
}

// The level's PA mode indexes the limit arrays without a test here. CheckTpcRecordValues has
// tested it before it calls this.
void CLteApcClass::ReportFailedPaGain(uint8_t bandIndex, const LteTpcRecord& record, size_t level) {
    const uint8_t m = record.paMode[level];
    const int gain = record.paGain[level];
    const int lower = m_paGainMin[bandIndex][m];
    const int upper = m_paGainMax[bandIndex][m];
    LogError(ItemHandleId(),
             "LTE band %d level %d: PA gain %d outside the limits %d to %d of PA mode %d",
             BandNumber(bandIndex), static_cast<int>(level), gain, lower, upper, m);
    ReportManager& reports = ICommonInterface::m_reportManager;
    // The report properties are shared state. They are reset before, so that nothing from an
    // earlier row shows up, and after, so that these values do not reach the next one.
    reports.ResetProperties();
    reports.SetProperty(0, "LTE");
    reports.SetProperty(2, static_cast<int>(BandNumber(bandIndex)));
    reports.SetProperty(3, static_cast<int>(UpLinkCentralFrequency(bandIndex)));
    reports.SetProperty(22, TpcLevelPrf(record, level));
    reports.SetProperty(23, static_cast<int>(level));
    reports.CheckAndReport("Tx-PA-Gain", "1/32 dB", gain, upper, lower);
    reports.ResetProperties();
}

void CLteApcClass::ReportTxLevelRow(uint8_t bandIndex, int prf, int level, double dbm, double lower,
                                    double upper) {
    ReportManager& reports = ICommonInterface::m_reportManager;
    // The property numbers match those in ReportFailedPaGain, so both kinds of rows carry band,
    // frequency, PRF and level in the same places.
    reports.ResetProperties();
    reports.SetProperty(0, "LTE");
    reports.SetProperty(2, static_cast<int>(BandNumber(bandIndex)));
    reports.SetProperty(3, static_cast<int>(UpLinkCentralFrequency(bandIndex)));
    reports.SetProperty(22, prf);
    reports.SetProperty(23, level);
    reports.CheckAndReport("Tx-PA-Power", "dBm", dbm, upper, lower);
    reports.ResetProperties();
}

// Searches the PA gain of one level until the measured power lies within the TPC delta of the
// target. After the first step it either keeps stepping by the error or, once two readings lie on
// both sides of the target, draws a line through them. Each new gain goes to the phone before the
// next sample. A level that does not settle within m_recursiveTimes attempts is reported and fails
// with 3000.
void CLteApcClass::StartPaControlLevelCalibrationByIndex(uint8_t bandIndex, uint8_t level) {
    LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const uint8_t paMode = record.paMode[level];
    // The mode indexes the limits and the wanted powers, so a bad table entry fails before it is
    // used.
    if (paMode >= kLteTpcPaModes) {
        LogError(ItemHandleId(), "Invalid return of GetPaModeByPaOctLevelControlIndex(%d, %d)",
                 bandIndex, level);
        Fail(3000, ErrorDetailIndexOutOfRange("pa_mode"));
    }
    const int prf = GetPrfByPaOctLevelControlIndex(bandIndex, level);
    int tpcIndex = 0;
    const double target = TargetPower(bandIndex, paMode, prf, &tpcIndex);
    Log(ItemHandleId(),
        "CLteApcClass::StartPaControlLevelCalibrationByIndex: tpcIndex = %d, Max Power Setting = "
        "%d, iPrf =%d, TargetPower = %f",
        tpcIndex, m_maxPowerSetting[bandIndex][paMode], prf, target);
    TesterChangeExpectedPower(prf);
    const uint16_t mid = UpLinkCentralFrequency(bandIndex);
    // gain is the value the phone is using, nextGain the last computed value before clamping, and
    // previousGain the one behind the previous reading. They are signed and wide, so a step below
    // zero stays visible until ClampPaGain.
    int64_t gain = record.paGain[level];
    int64_t previousGain = 0;
    int64_t nextGain = 0;
    double previous = 0.0;
    double measured = 0.0;
    bool converged = false;
    ICommonInterface::Owner().ReportLine(GetDisplayName(), "[8-level PA control calibration]");
    ICommonInterface::Owner().ReportLine(
        GetDisplayName(), "Band, Freq, PA mode, TPC Index, PA Gain, TX Power, Target Power, delta");
    // With m_recursiveTimes at 0 no sample is taken, and the level fails below with a measured
    // value of 0.
    for (uint32_t attempt = 0; attempt < m_recursiveTimes; ++attempt) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        measured = SampleTxPower(bandIndex, mid, paMode, prf);
        ICommonInterface::Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %f, %f, %f",
                                             BandNumber(bandIndex), mid, paMode, tpcIndex,
                                             static_cast<int>(gain), measured, target, m_tpcDelta);
        // The absolute value lets a delta configured with a minus sign work the same way. Both
        // limits are included.
        const double delta = std::fabs(m_tpcDelta);
        if (measured >= target - delta && measured <= target + delta) {
            converged = true;
            break;
        }
        const double error = target - measured;
        int64_t next = 0;
        if (attempt == 0) {
            // One dB of error is 32 gain steps, and a larger gain value means less power. With
            // gain 400, target 23 and a reading of 22, the next gain is 400 - 32 = 368.
            next = static_cast<int64_t>(static_cast<double>(gain) - 32.0 * error);
            Log(ItemHandleId(), "PA Gain (%lld): CurrentPaGain(%lld) - power diff(%.2f) * 32",
                static_cast<long long>(next), static_cast<long long>(gain), error);
        } else if (std::fabs(previous - measured) < 1e-6) {
            // Two equal readings mean the last change had no effect. Starting again from half the
            // maximum leaves that spot and also keeps the slope below from dividing by zero.
            next = m_paGainMax[bandIndex][paMode] / 2;
            Log(ItemHandleId(), "PA Gain (%lld): m_usLTE_PA_GAIN_MAX(%d) / 2",
                static_cast<long long>(next), m_paGainMax[bandIndex][paMode]);
        } else if ((target - previous) * (target - measured) >= 0) {
            // Both readings lie on the same side of the target, so the search steps on from the
            // last computed gain. With target 23, gain 400 and a reading of 21 the gain becomes
            // 336; a second reading of 22.5 then gives 336 - 16 = 320.
            next = static_cast<int64_t>(static_cast<double>(nextGain) - 32.0 * error);
            Log(ItemHandleId(), "PA Gain (%lld): NextPaGain(%lld) - power diff(%.2f) * 32",
                static_cast<long long>(next), static_cast<long long>(nextGain), error);
        } else {
            // The two readings enclose the target, so the gain is read off the line through them.
            // Take gain 400 at 22 dBm, gain 368 at 23.5 dBm and a target of 23: the slope is about
            // -21.3 and the next gain 379.
            const double slope = static_cast<double>(previousGain - gain) / (previous - measured);
            double intercept = static_cast<double>(gain) - slope * measured;
            intercept += intercept >= 0 ? 0.5 : -0.5;
            const double line = slope * target + intercept;
            next = static_cast<int64_t>(line + (line >= 0 ? 0.5 : -0.5));
            Log(ItemHandleId(), "PA Gain (%lld): PreviousPaGain(%lld) ~ CurrentPaGain(%lld), ",
                static_cast<long long>(next), static_cast<long long>(previousGain),
                static_cast<long long>(gain));
        }
        // An unchanged gain would repeat the same sample until the attempts run out, so the level
        // fails at once. This happens with very narrow limits: at gain 400, a reading 0.02 dB too
        // high gives 400.64, which is cut to 400.
        if (next == gain) {
            LogError(ItemHandleId(), "PA Gain (%lld) ping/pong effect detected",
                     static_cast<long long>(next));
            ReportUnconvergedLevel(bandIndex, level, prf, target, measured);
            Fail(3000, Qualified("StartPaControlLevelCalibrationByIndex"));
        }
        // These are taken before gain is overwritten. previous and previousGain have to belong to
        // the same sample, or the line through the two points would be wrong.
        nextGain = next;
        previous = measured;
        previousGain = gain;
        gain = ClampPaGain(bandIndex, paMode, next);
        // The request is built from the working record, so the new gain must be stored before it
        // is sent.
        record.paGain[level] = static_cast<uint16_t>(gain);
        SetOctLevelPaControlRuntimeToTarget(bandIndex);
    }
    if (!converged) {
        LogError(ItemHandleId(), "PA Gain calibraion unable to converge after (%d) attempts",
                 m_recursiveTimes);
        ReportUnconvergedLevel(bandIndex, level, prf, target, measured);
        Fail(3000, Qualified("StartPaControlLevelCalibrationByIndex"));
    }
    const int middle = MiddleTpcSubband(record, mid);
    // The search ran with the working rows, which are cleared when the sub-band calibration is on.
    // The compensation taken off here comes from the saved initial record, for the current
    // temperature and the middle sub-band. Without sub-bands there is no middle and nothing is
    // taken off.
    const int16_t compensation = middle < 0
                                     ? 0
                                     : GetTpcTableReferenceByTableIndex(1, bandIndex)
                                           .paCompensation[paMode][m_calTemperatureIndex][middle];
    // Subtracting can push a gain past the limits again, so it is clamped a second time and then
    // sent to the phone. A converged gain of 379 with a compensation of 5 is stored as 374.
    record.paGain[level] =
        ClampPaGain(bandIndex, paMode, OffsetPaGainCompensation(gain, compensation));
    SetOctLevelPaControlRuntimeToTarget(bandIndex);
}

// Both values are in 1/32 dB. A negative compensation raises the gain: 379 with -5 gives 384. The
// result is not limited here, so the caller clamps it.
int64_t CLteApcClass::OffsetPaGainCompensation(int64_t gain, int16_t compensation) {
    const int64_t offset = gain - compensation;
    Log(ItemHandleId(),
        "CLteApcClass::OffsetPaGainCompensation() PA Gain(%lld) = Ori. PA Gain(%lld) - Comp.(%d)",
        static_cast<long long>(offset), static_cast<long long>(gain), compensation);
    return offset;
}

// Corrects the stored coupler loss by the difference between what the detector reports and what
// the instrument measured, less the band's power offset. With a report of 640 (20 dB), a measured
// power of 19.5, an offset of 0.5 and a present loss of 10, the result is 32 * (20 - 19) + 10 =
// 42.
int16_t CLteApcClass::CouplerLossEvaluation(uint8_t bandIndex, int prf, double offset,
                                            double measured, int16_t report, int16_t couplerLoss) {
    Log(ItemHandleId(), "CLteApcClass::CouplerLossEvaluation()");
    Log(ItemHandleId(), "[Info] Power detector report: %d", report);
    // Tested before it is narrowed: a loss beyond the field must fail, not wrap into range,
    // and one that is no number or beyond every integer fails before any conversion.
    const double exact = 32.0 * (report / 32.0 - (measured - offset)) + couplerLoss;
    const std::optional<int64_t> loss = TruncatedInto<int64_t>(exact);
    char shown[32];
    // The log lines print the loss as text, because a value that did not convert has no integer to
    // show.
    if (loss) {
        std::snprintf(shown, sizeof shown, "%lld", static_cast<long long>(*loss));
    } else {
        std::snprintf(shown, sizeof shown, "%g", exact);
    }
    Log(ItemHandleId(),
        "[Result] PD Gain: (%s, %.2f dBm) from [PRF:%d] (%d, %d, %.2f dBm) when real Pout(%.2f)- "
        "offset(%.2f)",
        shown, measured - offset, prf, couplerLoss, report, report / 32.0, measured, offset);
    // The order of the tests matters: an empty result must not be dereferenced. The configured
    // limits were read into 16-bit fields, so a loss that passes them also fits the return type.
    if (!loss || *loss > m_couplerLossMax[bandIndex] || *loss < m_couplerLossMin[bandIndex]) {
        LogError(ItemHandleId(), "coupler loss (%s) exceed the range[%d,%d]", shown,
                 m_couplerLossMax[bandIndex], m_couplerLossMin[bandIndex]);
        Fail(4000, "PD Coupler Loss");
    }
    return static_cast<int16_t>(*loss);
}

// Measures one coupler loss per PA mode at the band's middle frequency. Modes that no level uses
// keep the value read from the file. The gains must be settled before this, since the measured
// power is set against the detector report.
void CLteApcClass::StartCouplerLossCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::StartCouplerLossCalibration()");
    ICommonInterface::Owner().CheckIfUserTerminate();
    ICommonInterface::Owner().ReportLine(GetDisplayName(), "[Coupler Loss calibration]");
    ICommonInterface::Owner().ReportLine(
        GetDisplayName(),
        "Band, Freq, PA mode, PRF, Coupler Loss, TX Power, PD Report, Evaluated Coupler Loss");
    LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const uint16_t mid = UpLinkCentralFrequency(bandIndex);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (!IsTpcModeUsed(record, m)) {
            continue;
        }
        // The middle PRF of the mode's levels stands for the whole mode, since the record has one
        // coupler loss per mode and not one per level.
        const int prf = MiddleTpcPrf(record, m);
        TesterChangeExpectedPower(prf);
        const double measured = SampleTxPower(bandIndex, mid, m, prf);
        PauseMilliseconds(kCouplerPauseMs);
        const int16_t report = InitiatePdMeasurement();
        // The present loss goes into the evaluation, so the result is a correction of it and not a
        // fresh absolute value. Running the step again starts from the last result.
        const int16_t current = record.couplerLoss[m];
        const int16_t loss = CouplerLossEvaluation(bandIndex, prf, m_wantedPowerOffset[bandIndex],
                                                   measured, report, current);
        ICommonInterface::Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %f, %d, %d",
                                             BandNumber(bandIndex), mid, m, prf, current, measured,
                                             report, loss);
        Log(ItemHandleId(),
            "CLteApcClass::SetCouplerLossByPaMode(): Band: %d, PA mode: %d, coupler_loss: %d "
            "(%.3lf dB)",
            BandNumber(bandIndex), m, loss, loss / 32.0);
        record.couplerLoss[m] = loss;
        Log(ItemHandleId(), "CLteApcClass::SetCompensationRuntimeToTarget(): Band: %d",
            BandNumber(bandIndex));
    }
}

// Measures how far each sub-band departs from the middle one, for the transmitted power and for
// the detector. One level per PA mode is used. A departure outside the band's limits fails with
// 4000 and ends the sweep, with the sub-bands before it already stored in the working record.
void CLteApcClass::StartSubbandCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::StartSubbandCalibration()");
    ICommonInterface::Owner().ReportLine(GetDisplayName(), "[Subband calibration]");
    LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const uint16_t mid = UpLinkCentralFrequency(bandIndex);
    const int middle = MiddleTpcSubband(record, mid);
    const double offset = m_wantedPowerOffset[bandIndex];
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (!IsTpcModeUsed(record, m)) {
            continue;
        }
        // The level is that of the first entry of this PA mode. IsTpcModeUsed has passed, so the
        // mode has such an entry.
        const int level = FirstTpcLevelOfMode(record, m);
        Log(ItemHandleId(),
            "CLteApcClass::GetPaOctLevelControlForSubbandCal(): Band: %d, PA mode: %d, Level: %d",
            BandNumber(bandIndex), m, level);
        const int prf = GetPrfByPaOctLevelControlIndex(bandIndex, static_cast<uint8_t>(level));
        int tpcIndex = 0;
        // Called for the TPC index in the report lines and for its range check; the target power
        // itself is not needed, because sub-bands are compared with the measured reference.
        TargetPower(bandIndex, m, prf, &tpcIndex);
        TesterChangeExpectedPower(prf);
        // The mode before this one left the tester on the last sub-band it measured, so the middle
        // frequency is set again before the reference sample.
        TesterChangeUlFrequency(mid);
        const double reference = SampleTxPower(bandIndex, mid, m, prf);
        InitiatePdMeasurement();
        ICommonInterface::Owner().ReportLine(GetDisplayName(),
                                             "Band, PA mode, Freq, TPC Index, Reference Power, PD "
                                             "Report, PA Compensation, Coupler Compensation");
        for (size_t k = 0; k < TpcSubbandCount(record); ++k) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            const uint16_t frequency = record.subbandFrequency[k];
            // The middle sub-band is the reference, so its departure is zero by definition. Its
            // cells keep what ZeroSubbandCompensation left there, and OffsetSubbandCompensation
            // relies on that.
            if (static_cast<int>(k) == middle) {
                Log(ItemHandleId(), "Skip mid-channel: %d", frequency);
                continue;
            }
            TesterChangeUlFrequency(frequency);
            const double power = SampleTxPower(bandIndex, frequency, m, prf);
            const int16_t report = InitiatePdMeasurement();
            // The temperature is read before the results are stored, because both cells written
            // below lie in the row that it selects.
            RetrieveTempIdx();
            // A sub-band that transmits more than the middle gets a positive value: 22.5 dBm
            // against a reference of 23 gives -0.5 dB, stored as -16.
            const double paCompensation = power - reference;
            if (paCompensation < m_subbandPaCompMin[bandIndex] ||
                paCompensation > m_subbandPaCompMax[bandIndex]) {
                LogError(ItemHandleId(),
                         "Power offset DB compensation(%.2f) is invalid[%.2f, %.2f] in UL:%5d",
                         paCompensation, m_subbandPaCompMin[bandIndex],
                         m_subbandPaCompMax[bandIndex], frequency);
                Fail(4000, "PA Compensation");
            }
            // The limits above are tested in dB on the full value. The cast then cuts toward zero,
            // so 0.51 dB gives 16.32 and is stored as 16.
            record.paCompensation[m][m_calTemperatureIndex][k] =
                static_cast<int16_t>(32.0 * paCompensation);
            ICommonInterface::Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %f, %d, %f, %s",
                                                 bandIndex, m, frequency, tpcIndex, reference,
                                                 report, paCompensation, "N/A");
            // The detector is compared with this sub-band's own measured power, not with the
            // reference. A report of 640, a power of 19.75 and no offset give 20 - 19.75 = 0.25
            // dB, stored as 8.
            const double pdCompensation = report / 32.0 - (power - offset);
            if (pdCompensation < m_subbandPdCompMin[bandIndex] ||
                pdCompensation > m_subbandPdCompMax[bandIndex]) {
                LogError(ItemHandleId(),
                         "Power detector offset DB compensation(%.2f) from (%d, %.2f) is "
                         "invalid[%.2f, %.2f] in UL:%5d",
                         pdCompensation, report, report / 32.0, m_subbandPdCompMin[bandIndex],
                         m_subbandPdCompMax[bandIndex], frequency);
                Fail(4000, "PD offset");
            }
            record.detectorCompensation[m][m_calTemperatureIndex][k] =
                static_cast<int16_t>(32.0 * pdCompensation);
            ICommonInterface::Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %f, %d, %s, %f",
                                                 bandIndex, m, frequency, tpcIndex, reference,
                                                 report, "N/A", pdCompensation);
        }
    }
}

// ---- the value check ----

void CLteApcClass::StartCheck() {
    // The first value outside its limits throws, so bands after a failing one are not checked.
    for (const uint8_t band : m_calibrationBandList) {
        StartValueCheck(band);
    }
}

void CLteApcClass::StartValueCheck(uint8_t bandIndex) {
    if (IsRxOnlyBand(bandIndex)) {
        Log(ItemHandleId(), "CLteApcClass::StartValueCheck(): Band %d, Rx only!",
            BandNumber(bandIndex));
        return;
    }
    Log(ItemHandleId(), "CLteApcClass::StartValueCheck(): Band %d", BandNumber(bandIndex));
    // Checks the working record. Compensation is read from the calibration temperature's row, and
    // WriteCalibrationData puts saved values back into that row when it is not the initial one.
    // With the sub-band calibration on, the check therefore judges the measured values if it runs
    // before that write.
    CheckTpcRecordValues(bandIndex, GetTpcTableReferenceByTableIndex(0, bandIndex));
}

void CLteApcClass::CheckTpcRecordValues(uint8_t bandIndex, const LteTpcRecord& record) {
    // Unlike Fail, this logs the name of the single check together with the status, and its code
    // is fixed at 4000. It throws, so nothing after a call to it runs.
    const auto fail = [&](const char* method, const char* detail) {
        ItemStatus().SetError(4000, detail);
        LogError(ItemHandleId(), "%s() %s", Qualified(method).c_str(),
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    };
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        const uint8_t m = record.paMode[level];
        // The mode is tested first because the limit arrays are indexed by it in the next
        // comparison.
        if (m >= kLteTpcPaModes) {
            Fail(3000, ErrorDetailIndexOutOfRange("pa_mode"));
        }
        const int gain = record.paGain[level];
        Log(ItemHandleId(),
            "CLteApcClass::CheckPaGainDac(): Band: %d, PA mode: %d, PA Gain DAC: %d",
            BandNumber(bandIndex), m, gain);
        if (gain < m_paGainMin[bandIndex][m] || gain > m_paGainMax[bandIndex][m]) {
            LogError(ItemHandleId(), "CheckPaGainDac failed: check %d min: %d min: %d", gain,
                     m_paGainMin[bandIndex][m], m_paGainMax[bandIndex][m]);
            // The failing level is reported as a row before the throw, since nothing can be added
            // to the report after it.
            ReportFailedPaGain(bandIndex, record, level);
            fail("CheckPaGainDac", "PA Gain");
        }
    }
    // Here the loop covers modes that no level uses as well, so their values from the file must
    // also lie within the limits.
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        const int loss = record.couplerLoss[m];
        Log(ItemHandleId(), "CLteApcClass::CheckCouplerLossDac(): Band: %d, DAC: %d",
            BandNumber(bandIndex), loss);
        if (loss < m_couplerLossMin[bandIndex] || loss > m_couplerLossMax[bandIndex]) {
            LogError(ItemHandleId(), "CheckCouplerLossDac failed: check %d min: %d min: %d", loss,
                     m_couplerLossMin[bandIndex], m_couplerLossMax[bandIndex]);
            fail("CheckCouplerLossDac", "PD Coupler Loss");
        }
        for (size_t k = 0; k < TpcSubbandCount(record); ++k) {
            // Stored values are in 1/32 dB and the limits in dB: a stored -16 is compared as -0.5.
            const double pa = record.paCompensation[m][m_calTemperatureIndex][k] / 32.0;
            Log(ItemHandleId(),
                "CLteApcClass::CheckPaGainSubbandCompensation(): Band: %d, compensation: %.2f",
                BandNumber(bandIndex), pa);
            if (pa < m_subbandPaCompMin[bandIndex] || pa > m_subbandPaCompMax[bandIndex]) {
                LogError(ItemHandleId(),
                         "CheckPaGainSubbandCompensation failed: check %.2f min: %.2f min: %.2f",
                         pa, m_subbandPaCompMin[bandIndex], m_subbandPaCompMax[bandIndex]);
                fail("CheckPaGainSubbandCompensation", "Subband PA compensation");
            }
            const double pd = record.detectorCompensation[m][m_calTemperatureIndex][k] / 32.0;
            Log(ItemHandleId(),
                "CLteApcClass::CheckDetectorSubbabndCompensation(): Band: %d, compensation: %.2f",
                BandNumber(bandIndex), pd);
            if (pd < m_subbandPdCompMin[bandIndex] || pd > m_subbandPdCompMax[bandIndex]) {
                LogError(ItemHandleId(),
                         "CheckDetectorSubbabndCompensation failed: check %.2f min: %.2f min: %.2f",
                         pd, m_subbandPdCompMin[bandIndex], m_subbandPdCompMax[bandIndex]);
                fail("CheckDetectorSubbabndCompensation", "Subband PD compensation");
            }
        }
    }
}

// ---- the results ----

void CLteApcClass::WriteCalibrationData() {
    // Finishes the tables and hands them out, to the result file first and then to the phone. It
    // belongs once after a sweep: RestoreSubbandCompensation overwrites the measured row when the
    // two temperatures differ, so a second run would find no measurement to fold.
    Log(ItemHandleId(), "CLteApcClass::WriteCalibrationData()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationData").c_str(), ItemStatus(),
        [&] {
            for (const uint8_t band : m_calibrationBandList) {
                if (IsRxOnlyBand(band)) {
                    continue;
                }
                // Without the sub-band switch nothing was calibrated or saved to fold back: the
                // initial rows stay as they were read.
                if (SubbandCalibrationOn()) {
                    // The offset step must come first. It reads the measured row, which the
                    // restore step replaces with the saved one.
                    OffsetSubbandCompensation(band);
                    RestoreSubbandCompensation(band);
                }
                TIniFile* file = ICommonInterface::Owner().GetCalibrationResult();
                // No result file is a normal case: the file is left out and the phone still gets
                // its table. A failed write throws before the phone is updated.
                if (file != nullptr &&
                    !WriteTpcTableToFile(*file, band, GetTpcTableReferenceByTableIndex(0, band))) {
                    throw ItemStatus();
                }
                WriteNvramDataByBand(band);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteApcClass::OffsetSubbandCompensation(uint8_t bandIndex) {
    // Rebuilds the initial temperature's row from the row measured at the calibration temperature.
    // First the saved compensation for that temperature is taken off, then the whole row is
    // shifted so that the middle sub-band becomes zero. The rows of the other temperatures are
    // left to RestoreSubbandCompensation.
    Log(ItemHandleId(), "CLteApcClass::OffsetSubbandCompensation() %d", BandNumber(bandIndex));
    const size_t c = m_calTemperatureIndex;
    const size_t i = m_initTemperatureIndex;
    Log(ItemHandleId(), "CLetApcClass::OffsetSubbandCompensation() initial temp index(%d)",
        static_cast<int>(i));
    Log(ItemHandleId(), "CLetApcClass::OffsetSubbandCompensation() cal temp index(%d)",
        static_cast<int>(c));
    LteTpcRecord& working = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const LteTpcRecord& initial = GetTpcTableReferenceByTableIndex(1, bandIndex);
    // The middle is found with the same call and arguments as in the gain search and the sub-band
    // step, so the three agree on which sub-band is the reference.
    const int middle = MiddleTpcSubband(working, UpLinkCentralFrequency(bandIndex));
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        for (size_t f = 0; f < kLteTpcSubbands; ++f) {
            Log(ItemHandleId(),
                "CLetApcClass::OffsetSubbandCompensation() for PA Gain[%d]: PaMode(%d), "
                "val_cal(%d), val_ini(%d)",
                static_cast<int>(f), static_cast<int>(m), working.paCompensation[m][c][f],
                initial.paCompensation[m][c][f]);
            Log(ItemHandleId(),
                "CLetApcClass::OffsetSubbandCompensation() for PD Gain[%d]: PaMode(%d), "
                "val_cal(%d), val_ini(%d)",
                static_cast<int>(f), static_cast<int>(m), working.detectorCompensation[m][c][f],
                initial.detectorCompensation[m][c][f]);
            // With a measured value of 20 and a saved one of 4 the sub-band becomes 16. The middle
            // was not measured and holds 0, so with a saved value of 6 it becomes -6. If both
            // temperature indices are the same, the row is rewritten in place.
            working.paCompensation[m][i][f] = static_cast<int16_t>(working.paCompensation[m][c][f] -
                                                                   initial.paCompensation[m][c][f]);
            working.detectorCompensation[m][i][f] = static_cast<int16_t>(
                working.detectorCompensation[m][c][f] - initial.detectorCompensation[m][c][f]);
        }
        if (middle < 0) {
            continue;  // no sub-bands: nothing to normalise to the middle
        }
        // Both middle values are copied before the loop, because the loop also sets the middle
        // cell to zero. Read from the row each time, they would shift the sub-bands after the
        // middle by nothing.
        const int16_t pa = working.paCompensation[m][i][middle];
        const int16_t pd = working.detectorCompensation[m][i][middle];
        for (size_t f = 0; f < kLteTpcSubbands; ++f) {
            Log(ItemHandleId(),
                "CLetApcClass::OffsetSubbandCompensation() for PA Gain[%d]: PaMode(%d), "
                "val_mid(%d), val_cal(%d)",
                static_cast<int>(f), static_cast<int>(m), pa, working.paCompensation[m][i][f]);
            Log(ItemHandleId(),
                "CLetApcClass::OffsetSubbandCompensation() for PD Gain[%d]: PaMode(%d), "
                "val_mid(%d), val_cal(%d)",
                static_cast<int>(f), static_cast<int>(m), pd,
                working.detectorCompensation[m][i][f]);
            // Continuing the numbers above, the sub-band becomes 16 - (-6) = 22 and the middle -6
            // - (-6) = 0.
            working.paCompensation[m][i][f] =
                static_cast<int16_t>(working.paCompensation[m][i][f] - pa);
            working.detectorCompensation[m][i][f] =
                static_cast<int16_t>(working.detectorCompensation[m][i][f] - pd);
        }
    }
}

void CLteApcClass::RestoreSubbandCompensation(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteApcClass::RestoreSubbandCompensation() %d", BandNumber(bandIndex));
    Log(ItemHandleId(), "CLetApcClass::RestoreSubbandCompensation() initial temp index(%d)",
        m_initTemperatureIndex);
    // Puts back the rows that ZeroSubbandCompensation saved, so the finished table holds the
    // file's values for every other temperature and the new row for the initial one.
    LteTpcRecord& working = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const LteTpcRecord& initial = GetTpcTableReferenceByTableIndex(1, bandIndex);
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
            // The initial temperature's row was not saved and now holds the calibrated values, so
            // copying it from table 1 would lose them. The condition must stay the same as in
            // ZeroSubbandCompensation.
            if (t != m_initTemperatureIndex) {
                std::memcpy(working.paCompensation[m][t], initial.paCompensation[m][t],
                            sizeof working.paCompensation[m][t]);
                std::memcpy(working.detectorCompensation[m][t], initial.detectorCompensation[m][t],
                            sizeof working.detectorCompensation[m][t]);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
