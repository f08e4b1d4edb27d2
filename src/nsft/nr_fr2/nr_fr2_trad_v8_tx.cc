// The TX half of the NR FR2 step-mode test: the instrument's uplink set-up and fetch, the
// phone's PUSCH with its head check, the filing of what was measured, and the AWV training
// with the beam conversion that the PUSCH of a beam-book search uses.

#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using namespace nr_fr2_v8;

namespace {

// A backoff in 1/256 dB, truncated toward zero.
int16_t Backoff256(float db) {
    // The product is formed in double and cut toward zero: 1.5 dB gives 384, and -0.999 dB gives
    // -255 rather than -256. The backoff must stay below 128 dB, because 128 * 256 is 32768, one
    // past what int16_t holds.
    return static_cast<int16_t>(std::trunc(static_cast<double>(db) * 256.0));
}

}  // namespace

// Translates one power step of a case into the instrument's layout. Both the init and the fetch
// build their config here, so an action with the same fields describes the same signal to the
// instrument in either call. Callers pass a zeroed struct.
void CNrFr2TradNsftV8Class::FillInstTxStepConfig(const Action& a, NrFr2TradTxStepConfig& config) {
    Log(m_handleId, "%s() TX testCaseNo(%d), txPowerStep(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::FillInstTxStepConfig", a.testCaseNo,
        a.powerStep + 1);
    const Fr2TxTestCase& c = TxCase("FillInstTxStepConfig", a);
    // powerStep counts from 0 and is used as an index without a range check, so the action must
    // name a step the case has. The log lines add 1, so step 0 appears there as 1.
    const Fr2TxPowerStep& s = c.stepCfgVec[a.powerStep];
    // A fetch id of 0 means mode 0; any other id selects mode 1 and is handed over unchanged
    // beside it.
    config.txTestMode = a.fetchId != 0 ? 1 : 0;
    config.fetchId = a.fetchId;
    config.band = c.bandNo;
    // In AIF-only mode the carrier comes from the delegator by case number, otherwise from the
    // case. The one value then serves as both uplink and downlink sync frequency, so the two
    // cannot drift apart.
    const uint32_t khz =
        AifOnlyMode() ? m_delegator.GetAifFreqFromCaseNo(c.testCase, 0) : c.ulFrequencyKhz;
    config.ulFrequencyKhz = khz;
    config.dlSyncFrequencyKhz = khz;
    config.targetPowerDbm = s.targetPower;
    config.dlSyncPowerDbm = static_cast<float>(m_common.downlinkSyncPowerDbm);
    config.duplexMode = c.duplexMode;
    config.scs =
        static_cast<uint8_t>(CNrUtilityClass::ConvertScsToFr2EnumValue(m_handleId, c.txScsKhz));
    config.mcsMode = s.mcsMode;
    config.bandwidthMhz = static_cast<uint16_t>(c.txBandwidthMhz);
    config.rbOffset = s.rbOffset;
    config.rbLength = s.rbLength;
    config.tddSlotConfig = c.slotConfig;
    config.dmrsAntennaPort = 0;
    config.tone = a.toneMode != 0 ? 1 : 0;
    // The position in this array is the meaning of each flag: 0 is power, 1 EVM, 2 ACLR, and so on
    // to 8 for IQ imbalance. PrintInstTxStepConfig names the flags by the same positions, so a
    // change of order has to be made in both places.
    const uint8_t checks[9] = {s.txPowerCheck,  s.evmCheck,       s.aclrCheck,
                               s.semCheck,      s.flatnessCheck,  s.gainErrCheck,
                               s.phaseErrCheck, s.caLeakageCheck, s.iqImbalanceCheck};
    std::memcpy(config.checks, checks, sizeof checks);
    PrintInstTxStepConfig(config);
}

void CNrFr2TradNsftV8Class::PrintInstTxStepConfig(const NrFr2TradTxStepConfig& config) {
    Log(m_handleId, "S_VANTIX_NRFR2_TRAD_NSFT_TX_STEP_CONFIG_T : ");
    Log(m_handleId,
        "txTestMode(%d), fetchId(%d), band(n%d), duplexMode(%d), scs(%d), bandwidthMhz(%d)",
        config.txTestMode, config.fetchId, config.band, config.duplexMode, config.scs,
        config.bandwidthMhz);
    Log(m_handleId, "targetPower(%f), dlSyncPower(%.3f) ulFrequencyKhz(%d), dlSyncFrequencyKhz(%d)",
        config.targetPowerDbm, config.dlSyncPowerDbm, config.ulFrequencyKhz,
        config.dlSyncFrequencyKhz);
    Log(m_handleId,
        "mcsMode(%d), rbOffset(%d) rbLength(%d), tddSlotConfig(%d), dmrsAntennaPort(%d)",
        config.mcsMode, config.rbOffset, config.rbLength, config.tddSlotConfig,
        config.dmrsAntennaPort);
    Log(m_handleId, "bTxPowerCheck(%d), bEvmCheck(%d) bAclrCheck(%d), bSemCheck(%d)",
        config.checks[0], config.checks[1], config.checks[2], config.checks[3]);
    Log(m_handleId,
        "bFlatnessCheck(%d), bGainErrCheck(%d), bPhaseErrCheck(%d), bCaLeakageCheck(%d), "
        "bIQImbalanceCheck(%d)",
        config.checks[4], config.checks[5], config.checks[6], config.checks[7], config.checks[8]);
}

void CNrFr2TradNsftV8Class::ExecuteInstTxInit(const Action& a) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstTxInit");
    NrFr2TradTxStepConfig config{};
    FillInstTxStepConfig(a, config);
    Calls().VANTIX_NRFR2_TRAD_NSFT_TxInit_r(static_cast<int>(m_handleId), &config);
}

// Rebuilds the step's config for the fetch instead of keeping the one from the init, reads the
// result into a local, and files it only if FilesTxFetch accepts this action. A result that is not
// accepted is dropped when the method ends.
void CNrFr2TradNsftV8Class::ExecuteInstTxFetch(const Action& a) {
    Log(m_handleId, "%s() fetchId(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstTxFetch", a.fetchId);
    NrFr2TradTxStepConfig config{};
    FillInstTxStepConfig(a, config);
    Fr2TxMeasurement measurement;
    measurement.powerStep = a.powerStep;
    Calls().VANTIX_NRFR2_TRAD_NSFT_TxFetch_r(static_cast<int>(m_handleId), &config,
                                             &measurement.result);
    if (FilesTxFetch(a, TxCase("ExecuteInstTxFetch", a))) {
        SaveInstResult(a, measurement.result);
    }
}

void CNrFr2TradNsftV8Class::SaveInstResult(const Action& a, const NrFr2TradTxResult& result) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::SaveInstResult");
    // Taken by non-const reference, because the measurement is filed in the case's own
    // switchReports.
    Fr2TxTestCase& c = TxCase("SaveInstResult", a);
    // Filed under the switch port and the polarisation measured: under the V port alone, or
    // with V and H on one port, H's results could not be told from V's.
    const uint32_t polarisation = a.switchPolar != 0 ? 1 : 0;
    const uint16_t key = m_ports.switchPort[c.aim.headIdx][polarisation];
    Fr2TxMeasurement measurement;
    measurement.powerStep = a.powerStep;
    measurement.result = result;
    FileTxMeasurement(c.switchReports, key, polarisation, measurement);
}

// Builds the phone's side of the same power step. It refuses a step whose beam is still unknown,
// so with a beam-book search the training for the polarisation has to come before the PUSCH. The
// caller hands in a zeroed request.
void CNrFr2TradNsftV8Class::FillDutPuschTxRequest(const Action& a,
                                                  QUOR_NR_FR2_PUSCH_TX_REQ& request) {
    Log(m_handleId, "%s() testCaseNo(%d), txPowerStep(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::FillDutPuschTxRequest", a.testCaseNo,
        a.powerStep + 1);
    const Fr2TxTestCase& c = TxCase("FillDutPuschTxRequest", a);
    const Fr2TxPowerStep& s = c.stepCfgVec[a.powerStep];
    const bool tone = a.toneMode != 0;
    request.one0 = 1;
    // Tone and modulated signal differ in three fields that must agree: mode 2 with toneValue 1000
    // for a tone, mode 1 with toneValue 0 otherwise, and the MPR flag further down.
    request.mode = tone ? 2 : 1;
    request.headIdx = c.aim.headIdx;
    request.bankIdx = c.aim.bankIdx;
    request.one12 = 1;
    // An empty result means that no beam has been trained for this polarisation. Fail has to leave
    // the method then, since the value is dereferenced right after the check.
    const std::optional<uint8_t> beam = PuschBeamIndex(c, a.switchPolar, tone);
    if (!beam) {
        LogError(m_handleId,
                 "Unexpected Flow: TX testcase(%d) txPowerStep(%d) attempts to apply Tx Beam Book "
                 "Search, but AWV in switchPolar(%d) has not trained",
                 c.testCase, a.powerStep + 1, a.switchPolar);
        Fail("FillDutPuschTxRequest", 3000, "AWV training flow error");
    }
    request.txBeamIdx = *beam;
    request.one36 = 1;
    request.toneValue = tone ? 1000 : 0;
    request.one44 = 1;
    request.slotConfig = c.slotConfig;
    request.bandNo = c.bandNo;
    request.backoffV256 = Backoff256(s.backoffPowerPolarV);
    request.backoffH256 = Backoff256(s.backoffPowerPolarH);
    request.rbOffset = s.rbOffset;
    request.rbLength = s.rbLength;
    request.mcsMode = s.mcsMode;
    // Set before the bandwidth lookup below, which takes request.scs as its input. With the two
    // swapped, the lookup would work on the zero the caller left there.
    request.scs = CNrUtilityClass::ConvertScsToFr2EnumValue(m_handleId, c.txScsKhz);
    request.ulFrequencyKhz = c.ulFrequencyKhz;
    CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(m_handleId, &request.bandwidth, request.scs,
                                                     static_cast<int32_t>(c.txBandwidthMhz));
    // The flag is 0 in one case only: mprMode is 1 and the signal is not a tone. A tone gives 1
    // whatever the mode, and so does any mode other than 1.
    request.mprFlag = (m_common.mprMode != 1 || tone) ? 1 : 0;
    request.carrierSearch = m_disableTxCarrierSearch ? 0 : 1;
    Log(m_handleId, "%s(): PuschTxRequest beam book index(%d)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::FillDutPuschTxRequest", request.txBeamIdx);
}

// Starts the phone's transmission and returns only on success. After a failed start it runs a head
// check to pick the error to report, in this order: the check command failed, the check returned
// 2, the PUSCH confirmation had sync status 2, and last the plain command failure.
void CNrFr2TradNsftV8Class::ExecuteDutPuschTxStart(const Action& a) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutPuschTxStart");
    Log(m_handleId, "%s()", name.c_str());
    QUOR_NR_FR2_PUSCH_TX_REQ request{};
    QUOR_NR_FR2_PUSCH_TX_CNF confirm{};
    FillDutPuschTxRequest(a, request);
    const int id = static_cast<int>(m_handleId);
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_TxPusch_V8_r(id, 10000, &request, &confirm);
    if (r == 0) {
        return;
    }
    LogError(m_handleId, "%s() QUOR_NRf_FR2_TxPusch_V8_r(%d) %s sync_status:(%u)", name.c_str(),
             static_cast<int>(r), TargetErrorText(r), confirm.syncStatus);
    LogError(m_handleId, "%s() [DEBUG] Pusch Tx fail.  Start head check command ... ",
             name.c_str());
    QUOR_NR_FR2_HEAD_CHECK_REQ check{};
    // The head is copied from the request that failed, so the check looks at the very head that
    // was told to transmit.
    check.headId = request.headIdx;
    QUOR_NR_FR2_HEAD_CHECK_CNF checked{};
    Log(m_handleId, "headCheck_req.head_id = %d", check.headId);
    Log(m_handleId, "Head check start");
    const QUOR_RESULT h = ReturnedCalls().QUOR_NRf_FR2_HeadCheck_V8_r(id, 3000, &check, &checked);
    Log(m_handleId, "Head check done");
    if (h != 0) {
        Fail("ExecuteDutPuschTxStart", 4001, ErrorDetailCommand("QUOR_NRf_FR2_HeadCheck_V8_r", h));
    }
    Log(m_handleId, "headCheck_cnf.result = %d", checked.result);
    // The check command itself went through here, so the detail carries 0 as its return code; it
    // is the result of 2 that ends the step. This test comes before the sync status, so a head
    // result of 2 is reported even when sync failed as well.
    if (checked.result == 2) {
        Fail("ExecuteDutPuschTxStart", 4001, ErrorDetailCommand("QUOR_NRf_FR2_HeadCheck_V8_r", 0));
    }
    // This is still the confirmation of the PUSCH command, as the head check answered into a
    // struct of its own. The detail names the case, band, head, bank and both AWV indices, which
    // tells which beam setting did not sync.
    if (confirm.syncStatus == 2) {
        const Fr2TxTestCase& c = TxCase("ExecuteDutPuschTxStart", a);
        Fail("ExecuteDutPuschTxStart", 4008,
             ErrorDetailTestCaseAwv(c.testCase, c.bandNo, c.aim.headIdx, c.aim.bankIdx,
                                    c.aim.awvV_Idx, c.aim.awvH_Idx));
    }
    Fail("ExecuteDutPuschTxStart", 4001, ErrorDetailCommand("QUOR_NRf_FR2_TxPusch_2_V8_r", r));
}

// Runs fill, command and save for the side the action names. ExecuteDutAwvTrainCmd fails on a
// non-zero result, so the save step sees only a confirmation the phone reported as successful. RX
// keeps phase tables per polarisation, TX keeps a beam index.
void CNrFr2TradNsftV8Class::ExecuteDutAwvTraining(const Action& a) {
    const char* operation = "ExecuteDutAwvTraining";
    Log(m_handleId, "%s() testTrx(%s)", Qualified(operation).c_str(), TrxName(a.testTrx));
    QUOR_NR_FR2_AWV_TRAINING_REQ request{};
    QUOR_NR_FR2_AWV_TRAINING_CNF confirm{};
    if (a.testTrx == kRx) {
        FillDutAwvTrainConfigFromRxCase(a, request);
        ExecuteDutAwvTrainCmd(request, confirm);
        SaveTrainedAwvToRxCase(a, confirm);
    } else if (a.testTrx == kTx) {
        FillDutAwvTrainConfigFromTxCase(a, request);
        ExecuteDutAwvTrainCmd(request, confirm);
        SaveTrainedAwvToTxCase(a, confirm);
    } else {
        Fail(operation, 3000, ErrorDetailInvalidEnum("E_NR_FR2_TRX"));
    }
}

namespace {

// The training request of a case's carrier (its own frequency, also in AIF-only mode).
void FillAwvTraining(uint32_t handleId, uint16_t band, uint16_t scsKhz, uint32_t khz,
                     uint32_t bandwidthMhz, const Fr2AimTestCfg& aim,
                     QUOR_NR_FR2_AWV_TRAINING_REQ& request) {
    request.one1 = 1;
    request.bandNo = band;
    request.one12 = 1;
    // Has to precede the bandwidth lookup, which reads request.scs.
    request.scs = CNrUtilityClass::ConvertScsToFr2EnumValue(handleId, scsKhz);
    request.frequencyKhz = khz;
    CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(handleId, &request.bandwidth, request.scs,
                                                     static_cast<int32_t>(bandwidthMhz));
    request.ten30 = 10;
    request.headIdx = aim.headIdx;
    request.bankIdx = aim.bankIdx;
}

}  // namespace

void CNrFr2TradNsftV8Class::FillDutAwvTrainConfigFromRxCase(const Action& a,
                                                            QUOR_NR_FR2_AWV_TRAINING_REQ& request) {
    const Fr2RxTestCase& c = RxCase("FillDutAwvTrainConfigFromRxCase", a);
    FillAwvTraining(m_handleId, c.bandNo, c.rxScsKhz, c.dlFrequencyKhz, c.rxBandwidthMhz, c.aim,
                    request);
}

void CNrFr2TradNsftV8Class::FillDutAwvTrainConfigFromTxCase(const Action& a,
                                                            QUOR_NR_FR2_AWV_TRAINING_REQ& request) {
    const Fr2TxTestCase& c = TxCase("FillDutAwvTrainConfigFromTxCase", a);
    FillAwvTraining(m_handleId, c.bandNo, c.txScsKhz, c.ulFrequencyKhz, c.txBandwidthMhz, c.aim,
                    request);
}

void CNrFr2TradNsftV8Class::ExecuteDutAwvTrainCmd(const QUOR_NR_FR2_AWV_TRAINING_REQ& request,
                                                  QUOR_NR_FR2_AWV_TRAINING_CNF& confirm) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutAwvTrainCmd");
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_AwvTraining_V8_r(
        static_cast<int>(m_handleId), 60000, &request, &confirm);
    if (r != 0) {
        Fail("ExecuteDutAwvTrainCmd", 4001, ErrorDetailCommand("QUOR_NRf_FR2_AwvTraining_V8_r", r));
    }
}

// One training fills just the slot of the action's switchPolar and leaves the other as it was, so
// both polarisations need a training of their own. Training the same one again overwrites its
// slot.
void CNrFr2TradNsftV8Class::SaveTrainedAwvToRxCase(const Action& a,
                                                   const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm) {
    Fr2RxTestCase& c = RxCase("SaveTrainedAwvToRxCase", a);
    const uint32_t s = a.switchPolar != 0 ? 1 : 0;
    Fr2TrainedRxAwv& trained = c.trainedRxAwv[s];
    trained.switchPolar = s;
    trained.trained = 1;
    Log(m_handleId, "RX testcase(%d), switchPolar(%s), RX AWV training report :", c.testCase,
        PolarName(s));
    CopyTrainedRxAwv(trained, confirm);
}

void CNrFr2TradNsftV8Class::CopyTrainedRxAwv(Fr2TrainedRxAwv& trained,
                                             const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm) {
    // Row 0 takes the V phases and row 1 the H phases. The byte counts come from the
    // confirmation's arrays, so each row of phases must be at least as large as those.
    std::memcpy(trained.phases[0], confirm.awvV, sizeof confirm.awvV);
    std::memcpy(trained.phases[1], confirm.awvH, sizeof confirm.awvH);
    m_delegator.PrintAwvPhaseTable("Trained RX AWV", trained.phases);
}

void CNrFr2TradNsftV8Class::SaveTrainedAwvToTxCase(const Action& a,
                                                   const QUOR_NR_FR2_AWV_TRAINING_CNF& confirm) {
    Fr2TxTestCase& c = TxCase("SaveTrainedAwvToTxCase", a);
    c.txBeamTrained = 1;
    c.trainedTxBeamIdx = confirm.txBeamIdx;
    // Both polarisations start from the trained index, while trainedTxBeamIdx keeps it as the
    // input for later conversions. If training returns 12, the pair is {12, 12}; a conversion for
    // polarisation 1 that yields 30 makes it {12, 30}, and the trained index remains 12.
    c.txBeamIdx[0] = c.txBeamIdx[1] = confirm.txBeamIdx;
    Log(m_handleId, "TX testcase(%d), Tx Beam Book Index : %d", c.testCase, confirm.txBeamIdx);
}

// Replaces one polarisation's beam index with the phone's converted one, and needs an earlier TX
// training of the same case. It converts from the trained index and not from the current one, so a
// repeated call does not convert an already converted value.
void CNrFr2TradNsftV8Class::ExecuteDutConvertTxBeamIdx(const Action& a) {
    const char* operation = "ExecuteDutConvertTxBeamIdx";
    Log(m_handleId, "%s() testTrx(%s)", Qualified(operation).c_str(), TrxName(a.testTrx));
    Fr2TxTestCase& c = TxCase(operation, a);
    if (c.txBeamTrained == 0) {
        LogError(m_handleId, "Unexpected Flow: TX testcase(%d) is not trained", c.testCase);
        Fail(operation, 3000, "AWV training flow error");
    }
    const uint32_t s = a.switchPolar != 0 ? 1 : 0;
    QUOR_NR_FR2_CONVERT_TX_BEAM_REQ request{c.trainedTxBeamIdx, s};
    QUOR_NR_FR2_CONVERT_TX_BEAM_CNF confirm{};
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_Convert_tx_beam_r(
        static_cast<int>(m_handleId), 1000, &request, &confirm);
    // Both the command's return code and the conversion result in the answer must be 0. When only
    // the second is non-zero, the error detail shows a return code of 0, and the log line above it
    // is where the conversion result can be read.
    if (r != 0 || confirm.conversionResult != 0) {
        LogError(m_handleId, "QUOR_NRf_FR2_Convert_tx_beam_r, ReturnCode: %d, ConversionResult: %d",
                 static_cast<int>(r), static_cast<int>(confirm.conversionResult));
        Fail(operation, 4001, ErrorDetailCommand("QUOR_NRf_FR2_Convert_tx_beam_r", r));
    }
    // Written only after both checks, so a failed conversion leaves the earlier index in place.
    c.txBeamIdx[s] = confirm.convertedBeamIdx;
}

}  // namespace QUORCalibrationLibrary
