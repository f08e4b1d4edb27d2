/*
 * Runs the Tx and Rx tests of the phone one channel at a time, then reports the Rx results and
 * writes the control-register dumps. StartTest runs Tx and then Rx; both open the adapter,
 * validate a case's band, walk its channels and repeat port set-up plus measurement until an
 * attempt passes or the retries run out. Results are filed by case index and then channel, and the
 * Check methods read them afterwards without measuring. The running and adapter flags tell the
 * clean-up what a thrown failure left open. m_dump gathers the case, channel and verdict a dump
 * describes, so it has to be filled before the dump is made.
 */
#include "wcn/wifi_rvx_nsft_class.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "portable/operator_message.h"
#include "portable/platform_time.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"
#include "wcn/wcn_instrument_lock.h"
#include "wcn/wifi_rvx_band_modes.h"

namespace QUORCalibrationLibrary {

namespace {

// These names go into the log lines and, for the caught unknown exceptions, into the error detail;
// Method() picks the Tx or the Rx one.
constexpr char kTxMethod[] = "QUORCalibrationLibrary::CWifiRVXNsftClass::StartWifiTxTest";
constexpr char kRxMethod[] = "QUORCalibrationLibrary::CWifiRVXNsftClass::StartWifiRxTest";
constexpr char kStartMethod[] = "QUORCalibrationLibrary::CWifiRVXNsftClass::StartTest";
constexpr char kRxCheckMethod[] = "QUORCalibrationLibrary::CWifiRVXNsftClass::StartRxCheck";
constexpr char kDumpMethod[] = "QUORCalibrationLibrary::CWifiRVXNsftClass::DumpCR_Log";
constexpr unsigned int kCommandMs = 5000;
// Opening the adapter gets three times the wait of an ordinary command.
constexpr unsigned int kOpenMs = 15000;
constexpr unsigned int kSyncPhase = 4;
constexpr unsigned int kSyncGroup = 0;
// The value of m_multiDutMode for which WcnInstrumentLock is told that the instrument is shared.
constexpr uint32_t kSharedInstrumentMode = 2;
constexpr unsigned int kRxInfoKind = 15;
// Caps the channel walk and the Rx report alike; the two must agree, or measured channels would go
// unreported.
constexpr int32_t kMaxChannels = 100;
// Also sizes the buffer that takes the NVRAM folder name and the reserved buffer of the Rx start.
constexpr size_t kFrameContentBytes = 100;
constexpr unsigned int kTxPayloadKind = 2;
constexpr unsigned int kReservedWord1 = 0xFFFF;
// On this band the RSSI is read from chain 0 whatever path the antenna choice gave.
constexpr int32_t kBandOfSharedRssi = 3;
constexpr int kReportDownlinkMHz = 6;

// The power in half-dB steps, cut towards zero and not rounded: 15.5 dBm gives 31, and 17.3 dBm
// gives 34 from 34.6.
int HalfDbSteps(double dbm) {
    return static_cast<int>(dbm * 2.0);
}

// Whole MHz, with the rest of the kHz division dropped. A channel below 1 gives 0 without a
// lookup, and so does a channel whose lookup gives 0 kHz.
uint32_t ChannelMHz(int32_t channel, int32_t channelType) {
    return channel < 1
               ? 0u
               : wifi::ChannelToFrequencyKHz(wifi::WifiDialect::RvxStep, channel, channelType) /
                     1000u;
}

}  // namespace

CWifiRVXNsftClass::CWifiRVXNsftClass(IItemHandle* owner, uint32_t handleId)
    : CWifiNSFTClass(owner, handleId, wifi::WifiDialect::RvxStep) {}

// Depends on m_direction, which both tests set before anything in them can fail, so a failure
// names the test that was running.
const char* CWifiRVXNsftClass::Method() const {
    return m_direction == kTx ? kTxMethod : kRxMethod;
}

// Never returns. The throw copies m_errorStatus, so later changes to the member, such as those a
// dump makes during the clean-up, do not alter the failure already under way.
void CWifiRVXNsftClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Method(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// Takes 0 as success; any other result ends the test through Fail, with the result number put into
// the detail.
void CWifiRVXNsftClass::Require(QUOR_RESULT result, int32_t code, const char* failureText) {
    if (result != 0)
        Fail(code, ErrorDetailCommand(failureText, static_cast<int>(result)));
}

// ---- The run and its clean-up ----

void CWifiRVXNsftClass::ScriptCheck(const std::string& path) {
    // Opens the script just to learn whether it is there. The answer stays in
    // m_dump.scriptPresent, which DumpCR_Log obeys, so a missing script costs the dump and not the
    // test.
    std::FILE* file = OpenSharedFile(path.c_str(), "r");
    m_dump.scriptPresent = file != nullptr;
    if (file != nullptr)
        std::fclose(file);
    if (m_dump.scriptPresent)
        Log(m_handleId, "%s%s%s Exist", "", path.c_str(), "");
    else
        Log(m_handleId, "%s%s%s Exist", "[ERROR] ", path.c_str(), " NOT");
}

void CWifiRVXNsftClass::StartTest() {
    Log(m_handleId, "%s(): DUT_OnOffStress = %d", kStartMethod, m_settings.DUT_OnOffStress ? 1 : 0);
    // The stress mode makes at most a dump and returns: no case is run, and the results of an
    // earlier run stay as they were.
    if (m_settings.DUT_OnOffStress) {
        if (m_settings.Dump_CR_Log) {
            ScriptCheck(m_settings.onoff_cr_script_path);
            DumpCR_Log();
        }
        return;
    }
    const int id = static_cast<int>(m_handleId);
    try {
        // Cleared before either test, so a test that is switched off leaves an empty map and not
        // the results of an earlier run.
        m_txResults.clear();
        m_rxResults.clear();
        m_stopTest = false;
        Calls().VANTIX_WCN_WIFI_CheckWaveform_r(id);
        if (m_txSwitch && !m_stopTest) {
            if (m_settings.Dump_CR_Log) {
                // The kind selects both the script path and the header in DumpCR_Log, so it is set
                // together with the check of the matching script.
                m_dump.kind = kTx;
                ScriptCheck(m_settings.tx_cr_script_path);
            }
            StartWifiTxTest();
        }
        // m_stopTest may have been set by the Tx test just run: a final Tx failure without
        // CheckFailContinueTest skips the Rx test too.
        if (m_rxSwitch && !m_stopTest) {
            if (m_settings.Dump_CR_Log) {
                m_dump.kind = kRx;
                ScriptCheck(m_settings.rx_cr_script_path);
            }
            StartWifiRxTest();
        }
    } catch (const CQuorErrorStatus& failure) {
        // The failure is copied before the clean-up and thrown anew after it, so the caller gets
        // the status that ended the test.
        const CQuorErrorStatus raised = failure;
        CleanUpAfterFailure();
        throw raised;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        CleanUpAfterFailure();
        throw code;
    } catch (...) {
        // An exception of any other type is replaced by status 3000 naming StartTest, so its own
        // text does not reach the caller.
        CleanUpAfterFailure();
        m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
        m_errorStatus.SetError(3000, kStartMethod);
        LogError(m_handleId, "%s() %s.", kStartMethod, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Whatever ended the test, the phone is left with nothing running, its adapter and WiFi
// closed; the refusals here are only logged, so the failure that ended the test travels on.
void CWifiRVXNsftClass::CleanUpAfterFailure() {
    const int id = static_cast<int>(m_handleId);
    // The dump comes before the stop, so the registers are read while the phone is still
    // transmitting or receiving. The stop takes the band and the words of the start that is being
    // undone.
    if (m_txRunning) {
        DumpCR_Log();
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(id, kCommandMs, m_dbdcBand, &m_txWords[0],
                                                      &m_txWords[1], &m_txWords[2]);
    } else if (m_rxRunning) {
        DumpCR_Log();
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopRX_r(id, kCommandMs, m_dbdcBand);
    }
    // Skipped when the adapter never opened or when CloseAdapter has already tried to close it.
    if (m_adapterOpen) {
        Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
        const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs);
        if (closed != 0)
            Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r() mr = %d", static_cast<int>(closed));
    }
    // Outside the adapter check: WiFi is closed after a failed test even if the adapter was never
    // opened.
    const QUOR_RESULT closed = ReturnedCalls().SP_QUOR_WIFI_CLOSE_r(id, kCommandMs);
    Log(m_handleId, "mr = SP_QUOR_WIFI_CLOSE_r() = %d", static_cast<int>(closed));
    if (closed != 0)
        Log(m_handleId, "WIFI CLOSE FAIL");
}

// ---- The adapter, the case check and the port set-up both tests share ----

void CWifiRVXNsftClass::OpenAdapter(Direction direction) {
    // Creates the instance, opens the adapter, reads the chip facts and the band table, and resets
    // what one test carries from channel to channel. Both tests begin with it, and ValidateCase
    // and PortSetUp rely on the facts it stores.
    const int id = static_cast<int>(m_handleId);
    const bool tx = direction == kTx;
    const QUOR_RESULT made = ReturnedCalls().SP_QUOR_WiFi_RVX_CreatInstance_r(id);
    // A refused creation is only logged; it is the opening below that decides whether the test
    // goes on.
    Log(m_handleId, "SP_QUOR_WiFi_RVX_CreatInstance_r mr = %d", static_cast<int>(made));
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_OpenAdapter_r(id, kOpenMs), 4001,
            tx ? "SP_QUOR_WiFi_RVX_OpenAdapter_r Fail" : "SP_QUOR_WiFi_RVX_OpenAdapter_r() FAIL!");
    // Set right after the successful open, so a failure in any later step here still has the
    // adapter closed by the clean-up.
    m_adapterOpen = true;
    if (tx) {
        unsigned int info[4] = {};
        char folder[kFrameContentBytes] = {};
        // Read for the log alone: the result is not judged, and a refusal does not end the Tx
        // test.
        const QUOR_RESULT nvram = ReturnedCalls().SP_QUOR_WIFI_RVX_GetNvramInfo_r(
            id, kCommandMs, &info[0], &info[1], &info[2], &info[3], folder);
        // The last byte is forced to zero so that printing the folder cannot run past the buffer.
        folder[sizeof folder - 1] = '\0';
        Log(m_handleId, "SP_QUOR_WIFI_RVX_GetNvramInfo_r mr = %d", static_cast<int>(nvram));
        Log(m_handleId, "WIFI Nvram folder = %s", folder);
    }
    // The Rx test runs without what the chip did not say.
    const std::optional<wifi::RvxChipFacts> chip = QueryRvxChip();
    m_chip = chip.value_or(wifi::RvxChipFacts{});
    // The Tx test cannot go on without the chip facts and ends here with 4004, while the Rx test
    // continues with default ones.
    if (!chip && tx)
        Fail(4004, "SP_QUOR_WiFi_RVX_GetChipCapability_r() not support");
    // A chip not running dual-band is put into its band mode before the band table is read, so the
    // table shows the mode that was just set.
    if (!m_chip.dbdcEnable) {
        const QUOR_RESULT set =
            ReturnedCalls().SP_QUOR_WiFi_RVX_SetBandMode_r(id, kCommandMs, 1, 1, 0, 0);
        if (set != 0) {
            LogError(m_handleId, "SP_QUOR_WiFi_RVX_SetBandMode_r() FAIL!");
            // The result is known to be non-zero here, so this call throws every time; the line
            // above adds a log entry of its own.
            Require(set, 4001,
                    tx ? "SP_QUOR_WiFi_RVX_SetBandMode_r() Fail"
                       : "SP_QUOR_WiFi_RVX_SetBandMode_r() FAIL!");
        }
    }
    // Fills m_bandTable, against which ValidateCase later checks the band and bandwidth of every
    // case.
    Require(wifi::ReadRvxBandModes(m_handleId, m_chip, m_bandTable), 4001,
            "SP_QUOR_WiFi_RVX_GetBandModeV2_r() FAIL!");
    // The result of the query is ignored. The mode starts at 0, so if the call leaves it untouched
    // the instrument is treated as not shared.
    unsigned int mode = 0;
    ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(id, &mode);
    m_multiDutMode = mode;
    // Starts the test afresh: PortSetUp hands the previous antenna choice to the next one, and
    // without this reset the Rx test would begin from the last choice of the Tx test.
    m_dbdcBand = 0;
    m_antenna = wifi::RvxAntennaChoice{};
    m_carkitChosen = false;
}

// The ordinary end of a test, also taken when a failed case stopped it early. A thrown failure
// bypasses it and leaves the closing to CleanUpAfterFailure.
void CWifiRVXNsftClass::CloseAdapter(Direction direction) {
    const int id = static_cast<int>(m_handleId);
    const bool tx = direction == kTx;
    // The antenna swap set during the attempts is put back to 0 while the adapter is still open.
    // If that is refused, m_adapterOpen is still true and the clean-up closes the adapter.
    if (m_chip.antSwap == 1) {
        const QUOR_RESULT reset =
            ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(id, kCommandMs, m_dbdcBand, 0);
        Log(m_handleId, "Reset to ANT0, mr = SP_QUOR_WiFi_RVX_AntSwapSet_r() = %d",
            static_cast<int>(reset));
        Require(
            reset, 4001,
            tx ? "SP_QUOR_WiFi_RVX_AntSwapSet_r() FAIL!" : "SP_QUOR_WiFi_RVX_AntSwapSet_r() Fail");
    }
    // Cleared first: a close that fails is not repeated by the clean-up.
    m_adapterOpen = false;
    Log(m_handleId, "SP_QUOR_WiFi_RVX_CloseAdapter_r()");
    Require(
        ReturnedCalls().SP_QUOR_WiFi_RVX_CloseAdapter_r(id, kCommandMs), 4001,
        tx ? "SP_QUOR_WiFi_RVX_CloseAdapter_r() FAIL!" : "SP_QUOR_WiFi_RVX_CloseAdapter_r() Fail");
}

// Checks one case against the chip facts and the band table before any of its channels is touched.
// A rejected case throws 1002, which ends the whole test and not just the case.
void CWifiRVXNsftClass::ValidateCase(Direction, int32_t caseBand, int32_t channelType,
                                     int32_t dbw) {
    const wifi::RvxCaseBand checked =
        wifi::CheckRvxCaseBand(m_chip, m_bandTable, caseBand, channelType, dbw);
    // Stored before the verdict is looked at. The port query, the attempts and the stop calls all
    // use this band until the next case is validated.
    m_dbdcBand = checked.dbdcBand;
    if (checked.bandwidthReached)
        Log(m_handleId, "Wifi_BW_bit = %lu", static_cast<unsigned long>(checked.bandwidthBit));
    if (checked.passed)
        return;
    if (!checked.message.empty())
        LogError(m_handleId, "%s", checked.message.c_str());
    Fail(1002, checked.detail);
}

// Chooses antenna, car kit and frequency type, then asks for the instrument port, switches to it
// and sets the cable loss. It runs before every attempt, retries included, and leaves m_antenna,
// m_rfPort and m_portQuery for the attempt that follows.
void CWifiRVXNsftClass::PortSetUp(Direction direction, int32_t ant, int32_t channel,
                                  int32_t channelType) {
    const int id = static_cast<int>(m_handleId);
    const bool tx = direction == kTx;
    if (tx)
        Log(m_handleId, "m_wifiCapability.antSwap = %d,nssswap = %d",
            static_cast<int>(m_chip.antSwap), 0);
    const wifi::RvxCarkits carkits{m_settings.carkit_24g_core0, m_settings.carkit_24g_core1,
                                   m_settings.carkit_5g_core0, m_settings.carkit_5g_core1};
    // The previous choice goes in as well as the case's ANT, so the order of the cases can matter
    // to the result.
    m_antenna = wifi::ChooseRvxAntenna(ant, channelType, m_chip, carkits, m_antenna);
    const bool singleAntenna = ant == 0 || ant == 1;
    if (!singleAntenna && !m_carkitChosen) {
        // Nothing chosen before in this test: car kit 0 is a real car kit with its own loss, so
        // both antennas start on the band's first core instead.
        m_antenna.carkit = channelType == 0 ? carkits.g24Core0 : carkits.g5Core0;
    }
    // From the second set-up of a test on, the car kit returned by ChooseRvxAntenna stands, also
    // for a selection that is neither 0 nor 1.
    m_carkitChosen = true;
    // Comes after the general choice and overrides it: an Rx case with ANT 4, for example, gets
    // antMimo 4, path 1 and nssSwap 1, while its car kit stays as chosen above.
    if (!tx && (ant < 0 || ant > 2)) {
        // The Rx test takes any other selection as the second antenna's chain.
        m_antenna.antMimo = 4;
        m_antenna.path = 1;
        m_antenna.nssSwap = 1;
    }
    Log(m_handleId,
        tx ? "Wi-Fi TX ant_mimo =  ANT%d, Path = %d, nssswap = %d"
           : "Wi-Fi RX ant_mimo =  ANT%d, Path = %d, nssswap = %d",
        static_cast<int>(m_antenna.antMimo), static_cast<int>(m_antenna.path),
        static_cast<int>(m_antenna.nssSwap));
    // The frequency type goes into the port query and, outside car-kit mode, into the cable loss
    // set-up.
    m_freqType = wifi::RvxFreqType(static_cast<uint32_t>(channel),
                                   static_cast<uint32_t>(channelType), wifi::kRvxUnknownFreqType);
    Log(m_handleId, "wifi_freq_type = %d", static_cast<int>(m_freqType));
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
    // The lock is handed m_errorStatus, so the status is given its RAT, item and mode first.
    m_errorStatus.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    // Covers the port query, the switch and the loss set-up as one step. The second argument is
    // true only in the shared mode, and 5009 is the code passed for a lock that fails.
    WcnInstrumentLock lock(m_handleId, m_multiDutMode == kSharedInstrumentMode, m_errorStatus,
                           Method(), 5009,
                           tx ? "VANTIX_Instrument_LOCK_r FAIL" : "VANTIX_Instrument_LOCK_r Fail");
    if (tx)
        Log(m_handleId, "Start to switch RF port and config cableloss...");
    // Built anew so that no field of the previous channel survives. It is a member because
    // TxAttempt switches the port again with the same query.
    m_portQuery = WifiRfPortRequest{};
    m_portQuery.frequencyGroup = m_freqType;
    m_portQuery.antenna = m_antenna.antMimo;
    m_portQuery.direction = direction;
    m_portQuery.dbdcBand = static_cast<uint8_t>(m_dbdcBand);
    // The port is an answer, not a verdict: the switch and the measurement on it judge it.
    m_rfPort = ReturnedCalls().VANTIX_WCN_WIFI_GetRfPort_r(id, &m_portQuery);
    Log(m_handleId, "carkit = %d, eRfPort = %d", m_antenna.carkit, m_rfPort);
    m_portHandle->SwitchPortAndRaiseCallback(static_cast<uint8_t>(direction),
                                             static_cast<uint8_t>(m_rfPort),
                                             static_cast<int8_t>(m_antenna.carkit));
    Calls().VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(id, &m_portQuery);
    // In car-kit mode the loss follows the chosen car kit; otherwise it is looked up by frequency
    // type and antenna.
    if (ReturnedCalls().VANTIX_Common_IsCarkitMode_r(id) > 0)
        m_portHandle->ConfigCableLossByCarkit(static_cast<int8_t>(m_antenna.carkit),
                                              static_cast<uint8_t>(direction), false);
    else
        Calls().VANTIX_WCN_WIFI_Config_CableLoss_Ex(id, m_freqType, m_antenna.antMimo, direction);
    if (tx)
        Log(m_handleId, "Switch RF port and config cableloss Done!");
    // Given back before the phone is set up, as TxAttempt takes a lock of its own around the
    // measurement.
    lock.Release();
}

// ---- Tx ----

void CWifiRVXNsftClass::StopTx(bool logged) {
    // Cleared first: a stop that fails is not repeated by the clean-up.
    m_txRunning = false;
    // Passes the same band and word variables that were handed to the start call, which is why
    // they are members. A refusal is thrown, so neither a passed nor a failed attempt goes on with
    // a transmitter that would not stop.
    const QUOR_RESULT stopped = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopTX_r(
        static_cast<int>(m_handleId), kCommandMs, m_dbdcBand, &m_txWords[0], &m_txWords[1],
        &m_txWords[2]);
    if (logged)
        Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStopTX_r mr = %d", static_cast<int>(stopped));
    Require(stopped, 4001, "SP_QUOR_WiFi_RVX_DBDCStopTX_r() FAIL!");
}

// Sets up the phone, starts the transmission and measures it into m_txResult. It returns with the
// phone still transmitting, so the caller can dump the registers before calling StopTx. A refused
// phone command throws instead of counting as a failed attempt.
void CWifiRVXNsftClass::TxAttempt(const wifi::WifiTxTestCase& c, size_t index, int32_t channel) {
    const int id = static_cast<int>(m_handleId);
    const unsigned int band = m_dbdcBand;
    // One mask for the Tx path, the Rx path, the power and the start call, so that they all
    // address the same antennas.
    const uint32_t mask = wifi::RvxPathMask(m_chip, m_antenna.path);
    // Register writes come before the path and channel set-up and are repeated on every attempt.
    if (c.Register_Write_Enable == 1) {
        Log(m_handleId, "Register_Write_Phy = %d , WF_Count = %d", c.Register_Write_Phy,
            c.WF_Count);
        // Takes at most 16 selectors and 10 writes for each: a WF_Count of 20 is cut to 16 without
        // an error, and a count of 0 or less writes nothing.
        const int32_t selectors = std::min<int32_t>(c.WF_Count, 16);
        const int32_t count = std::min<int32_t>(c.Register_Write_Count, 10);
        for (int32_t s = 0; s < selectors; ++s) {
            const uint32_t entry = c.Register_Write_WFSel[s];
            // Phy 1 uses selectors 16 higher than the entry in the case: entry 3 becomes 19,
            // logged as 0x13.
            const uint32_t selector = c.Register_Write_Phy == 1 ? entry + 16 : entry;
            Log(m_handleId, "Register_Write_WFSel = %u (0x%X) , Register_Write_Count = %d", entry,
                selector, c.Register_Write_Count);
            std::string offsets = "Offset =", values = "Value =";
            for (int32_t j = 0; j < count; ++j) {
                offsets += wifi::WifiText(" %X,", c.Register_Write_Offset[j]);
                values += wifi::WifiText(" %X,", c.Register_Write_Value[j]);
            }
            Log(m_handleId, "%s", offsets.c_str());
            Log(m_handleId, "%s", values.c_str());
            Log(m_handleId, "SP_QUOR_WIFI_RVX_RfRegWriteV2_r");
            for (int32_t j = 0; j < count; ++j) {
                const QUOR_RESULT written = ReturnedCalls().SP_QUOR_WIFI_RVX_RfRegWriteV2_r(
                    id, kCommandMs, selector, c.Register_Write_Offset[j],
                    c.Register_Write_Value[j]);
                Log(m_handleId, "loop_i = %d, mr = %d", j, static_cast<int>(written));
                // The first refused write ends the test; the writes before it are not undone here.
                Require(written, 4003, "SP_QUOR_WIFI_RVX_RfRegWriteV2_r() Fail");
            }
        }
    }
    // The mask is narrowed to a byte, so path bits above the lowest eight would be lost in this
    // call and the next.
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(id, kCommandMs,
                                                           static_cast<unsigned char>(mask), band),
            4003, "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(id, kCommandMs,
                                                           static_cast<unsigned char>(mask), band),
            4001, "SP_QUOR_WiFi_RVX_SetRxPathv2_r");
    // Chips without the swap get no swap command here, and CloseAdapter skips the matching reset
    // on the same condition.
    if (m_chip.antSwap == 1) {
        const QUOR_RESULT swapped =
            ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(id, kCommandMs, band, m_antenna.nssSwap);
        Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_AntSwapSet_r(ANT%d) = %d",
            static_cast<int>(m_antenna.nssSwap), static_cast<int>(swapped));
        Require(swapped, 4001, "SP_QUOR_WiFi_RVX_AntSwapSet_r");
    }
    // Plain conversion: a negative case value wraps round, so -1 reaches the phone as 4294967295.
    const auto u = [](int32_t v) { return static_cast<unsigned int>(v); };
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                id, kCommandMs, band, u(channel), 0, u(c.cbw), u(c.dbw), u(c.primary_channel), 0,
                u(c.channel_type), 0),
            4001, "SP_QUOR_WiFi_RVX_DBDCSetChannel_r");
    // The frame content: zeros but the broadcast address in the second buffer.
    std::array<std::array<unsigned char, kFrameContentBytes>, 4> content{};
    for (size_t i = 0; i < 6; ++i)
        content[1][i] = 0xFF;
    Require(
        ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetTXContent_r(
            id, kCommandMs, band, 0, 0, 0, kTxPayloadKind, u(c.packet_length), 1, content[0].data(),
            content[1].data(), content[2].data(), content[3].data(), 0, 0, 0),
        4001, "SP_QUOR_WiFi_RVX_DBDCSetTXContent_r");
    // The same half-dB figure goes to the power command and to the start command, so the two
    // cannot disagree.
    const int power = HalfDbSteps(c.tx_power);
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPowerExt_r(id, kCommandMs, power, band,
                                                             u(channel), u(c.channel_type), mask),
            4001, "SP_QUOR_WiFi_RVX_SetTxPowerExt_r");
    // The test condition and preamble decide whether this is a trigger-based transmission. That
    // picks the RU command sent before the start and decides whether the factors are read after
    // it.
    const wifi::RvxTriggerKind trigger =
        wifi::RvxTrigger(c.test_condition, static_cast<int32_t>(c.preamble.quor_data));
    const wifi::RvxTbRuBlock block = wifi::MakeRvxTbRuBlock(c);
    // This command takes the block directly; the two words it returns are not used.
    if (trigger == wifi::RvxTriggerKind::HeTb) {
        unsigned int out0 = 0, out1 = 0;
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetRUSettings_r(id, kCommandMs, band, 1, 0,
                                                                 block.data(), &out0, 0, &out1),
                4001, "SP_QUOR_WiFi_RVX_SetRUSettings_r");
    } else if (trigger == wifi::RvxTriggerKind::EhtTb) {
        // Names for the words of the block, in block order. The loop below indexes them by the
        // block's size, so a word added to the block needs a name here.
        static const char* const kFields[] = {"Seg0Cat",    "Seg0Alloc", "Seg0StaID", "Seg0RUIdx",
                                              "Seg0Rate",   "Seg0LDPC",  "Seg0Nss",   "Seg0Streem",
                                              "Seg0Length", "Seg0TxPwr", "Seg0MUNSS"};
        Log(m_handleId, "TB_RU_SEG = %d", c.TB_RU_SEG);
        for (size_t i = 0; i < block.size(); ++i)
            Log(m_handleId, "%s = %u", kFields[i], block[i]);
        std::array<unsigned int, 4> valid{};
        std::array<const unsigned int*, 4> blocks{};
        std::array<unsigned int, 4> lengths{};
        // The block goes into one of four slots: TB_RU_SEG 1 gives valid flags 0, 1, 0, 0 and
        // leaves the other slots with null pointers and length 0. A value outside 0 to 3 fills no
        // slot, yet the command is still sent. The length is in bytes, four for each word.
        if (c.TB_RU_SEG >= 0 && c.TB_RU_SEG < 4) {
            const size_t slot = static_cast<size_t>(c.TB_RU_SEG);
            valid[slot] = 1;
            blocks[slot] = block.data();
            lengths[slot] = static_cast<unsigned int>(sizeof(uint32_t) * block.size());
        }
        const QUOR_RESULT set = ReturnedCalls().SP_QUOR_WIFI_RVX_SetRUSettingsV2_Alias_r(
            id, kCommandMs, band, valid[0], valid[1], valid[2], valid[3], blocks[0], &lengths[0],
            blocks[1], &lengths[1], blocks[2], &lengths[2], blocks[3], &lengths[3]);
        if (set != 0) {
            LogError(m_handleId, "SP_QUOR_WIFI_RVX_SetRUSettingsV2_Alias_r() FAIL!");
            Require(set, 4001, "SP_QUOR_WIFI_RVX_SetRUSettingsV2_Alias_r() FAIL!");
        }
    }
    // Set again before every start, because the start and stop calls get the addresses of these
    // words and could change them.
    m_txWords = {static_cast<unsigned int>(m_settings.hw_tx), kReservedWord1, 0};
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStartTX_r(), pReserved1 = %x", kReservedWord1);
    const QUOR_RESULT started = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartTX_r(
        id, kCommandMs, band, 0, c.preamble.quor_data, u(c.rate.dll_data), power, 0,
        u(c.fec_coding_type), 0, 0, 0, u(m_settings.inter_packet_gap), u(c.wifi_interval.dll_data),
        mask, u(c.nss), &m_txWords[0], &m_txWords[1], &m_txWords[2]);
    Require(started, 4001, "SP_QUOR_WiFi_RVX_DBDCStartTX_r() FAIL!");
    Log(m_handleId, "mr = %d", static_cast<int>(started));
    // Raised only after the start was accepted. From here until StopTx, a thrown failure makes the
    // clean-up dump the registers and stop the transmission.
    m_txRunning = true;
    // Gives the transmission the case's delay before anything is read or measured.
    PauseMilliseconds(wifi::WifiWaitMs(c.delay_ms));
    // Read while the phone is transmitting and used for the log alone, although a refused read
    // still ends the test.
    if (trigger != wifi::RvxTriggerKind::None) {
        Log(m_handleId, "SP_QUOR_WiFi_RVX_GetAFactor_r()");
        unsigned int factor = 0, ldpc = 0, pe = 0, txPe = 0, lsig = 0;
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_GetAFactor_r(id, kCommandMs, &factor, &ldpc, &pe,
                                                              &txPe, &lsig),
                4001, "SP_QUOR_WiFi_RVX_GetAFactor_r() FAIL!");
        // The result is printed as a fixed 0 because Require has already thrown for anything else.
        Log(m_handleId,
            "mr = %d, FactorValue = %lu, LDPCExtraSym = %lu, PEDisamp = %lu, TXPEValue = %lu, "
            "LSIG = %lu",
            0, static_cast<unsigned long>(factor), static_cast<unsigned long>(ldpc),
            static_cast<unsigned long>(pe), static_cast<unsigned long>(txPe),
            static_cast<unsigned long>(lsig));
    }
    Log(m_handleId, "CWifiTestClass::ArrangeWifiTxInstPara");
    // Takes the port that the PortSetUp of this same attempt obtained.
    const WifiTxInstPara parameters =
        wifi::RvxTxInstPara(c, index, static_cast<uint32_t>(m_rfPort));
    Log(m_handleId, "wifiTxInstPara->gi = %.2f", parameters.gi);
    Log(m_handleId, "wifiTxInstPara->ax_mcs = %d", static_cast<int>(parameters.axMcs));
    Log(m_handleId, "wifiTxInstPara->ltf = %d", static_cast<int>(parameters.ltf));
    Log(m_handleId, "iterTxTestCase->wifi_interval.dll_data = %d", c.wifi_interval.dll_data);
    Log(m_handleId, "iterTxTestCase->wifi_interval.quor_data = %d",
        static_cast<int>(c.wifi_interval.quor_data));
    AnsweredCalls().VANTIX_Common_MarkSyncPhase_r(id, kSyncPhase, kSyncGroup, GetClassName());
    // Held from the port switch to the fetch, so in shared mode the measurement and its result
    // belong together.
    WcnInstrumentLock lock(m_handleId, m_multiDutMode == kSharedInstrumentMode, m_errorStatus,
                           kTxMethod);
    // The port is switched again because PortSetUp gave up its lock: in shared mode the instrument
    // may have been used for another phone in the meantime.
    m_portHandle->SwitchPortAndRaiseCallback(static_cast<uint8_t>(kTx),
                                             static_cast<uint8_t>(m_rfPort),
                                             static_cast<int8_t>(m_antenna.carkit));
    Calls().VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(id, &m_portQuery);
    Calls().VANTIX_WCN_WIFI_TX_StartIteration_r(id, &parameters);
    // The case's inputs of the fetch go with every fetch.
    m_txResult.semType = static_cast<uint32_t>(m_settings.fetch_sem_type);
    m_txResult.testCondition = static_cast<uint32_t>(c.test_condition);
    // A copy, so the case's own mask stays as it is whatever the fetch does with the one it is
    // given.
    wifi::WifiSpectralMask mask408 = c.spec.mask;
    // Auto range is requested only by the setting 1; any other value counts as off.
    Calls().VANTIX_WCN_WIFI_TX_FetchResult_r(id, m_settings.autoRange == 1 ? 1 : 0, &m_txResult,
                                             &mask408);
    // The instrument is freed before the result is judged, so a dump or an operator message does
    // not hold it.
    lock.Release();
}

// Calls measure for the usable channels in list order until it returns true. The list ends at its
// first value not above 0 or after 100 entries: 1, 6, 0, 11 measures 1 and 6. A channel without a
// frequency is passed over and gets no result.
void CWifiRVXNsftClass::WalkChannels(const std::vector<int32_t>& channels, int32_t channelType,
                                     const std::function<bool(size_t, int32_t)>& measure) {
    const size_t count = std::min(channels.size(), static_cast<size_t>(kMaxChannels));
    for (size_t index = 0; index < count; ++index) {
        const int32_t channel = channels[index];
        if (channel <= 0)
            break;
        const uint32_t khz =
            wifi::ChannelToFrequencyKHz(wifi::WifiDialect::RvxStep, channel, channelType);
        if (khz == 0)
            continue;
        Log(m_handleId, "channel = %d, freqkHz = %d", channel, static_cast<int>(khz));
        // Filled before the measurement, because a dump can come from within it or from the
        // clean-up. The verdict starts as a failure, so a dump made after a thrown error reads
        // Fail.
        m_dump.channel = static_cast<uint32_t>(channel);
        m_dump.frequencyMHz = khz / 1000u;
        m_dump.pass = false;
        if (measure(index, channel))
            break;
    }
}

// For each channel the attempts run until one passes; the last attempt's figures are what
// StartTxCheck reports on later. With no cases the test returns without touching the adapter.
void CWifiRVXNsftClass::StartWifiTxTest() {
    m_direction = kTx;
    Log(m_handleId, "CWifiRVXNsftClass::StartWifiTxTest(), size is %d",
        static_cast<int>(m_cases.tx.size()));
    if (m_cases.tx.empty())
        return;
    OpenAdapter(kTx);
    for (const wifi::WifiTxTestCase& c : m_cases.tx) {
        // Points into m_cases.tx, so the case list must not change while a dump may still describe
        // this case.
        m_dump.txCase = &c;
        Log(m_handleId, "iterTxTestCase->case_index = %d, test_condition = %d, preamble = %d",
            c.case_index, c.test_condition, static_cast<int>(c.preamble.quor_data));
        Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %d, nss = %d", c.channel_type, c.cbw,
            c.dbw, c.ANT);
        Log(m_handleId, "packet_length = %d, tx_power = %.2f, rate = %d", c.packet_length,
            c.tx_power, c.rate.dll_data);
        Log(m_handleId, "fec_coding_type = %d, guard interval = %d, channel_estimation = %d",
            c.fec_coding_type, c.wifi_interval.dll_data, c.channel_estimation);
        Log(m_handleId, "DBDC_band = %d, PassDumpCR = %d", c.DBDC_band, c.PassDumpCR ? 1 : 0);
        ValidateCase(kTx, c.DBDC_band, c.channel_type, c.dbw);
        std::map<int32_t, WifiTxMeasureResult> byChannel;
        WalkChannels(c.channel.channels, c.channel_type, [&](size_t index, int32_t channel) {
            const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
            for (int32_t attempt = 0; attempt < attempts; ++attempt) {
                const bool last = attempt + 1 >= attempts;
                // A retry repeats the whole path: antenna choice, port switch, cable loss, phone
                // set-up and measurement.
                PortSetUp(kTx, c.ANT, channel, c.channel_type);
                TxAttempt(c, index, channel);
                if (wifi::OlderTxAttemptPasses(c, m_txResult)) {
                    // The dump has to come before StopTx, so that it shows the registers of the
                    // passing transmission.
                    if (c.PassDumpCR) {
                        m_dump.pass = true;
                        DumpCR_Log();
                    }
                    StopTx(true);
                    break;
                }
                Log(m_handleId, "CWifiTestClass::StartWifiTxTest() CH%d evm: %.3f  (retry %d)",
                    channel, m_txResult.evmDb, attempt);
                Log(m_handleId,
                    "CWifiTestClass::StartWifiTxTest() CH%d freq_error: %.3f  (retry %d)", channel,
                    m_txResult.frequencyErrorPpm, attempt);
                Log(m_handleId,
                    "CWifiTestClass::StartWifiTxTest() CH%d output_power: %.3f  (retry %d)",
                    channel, m_txResult.outputPowerDbm, attempt);
                // Failed attempts that will be retried are logged but not dumped; the dump is made
                // on the last one, while the phone is still transmitting.
                if (last) {
                    m_dump.pass = false;
                    DumpCR_Log();
                }
                if (m_settings.debug_mode != 0)
                    ShowOperatorMessage("WIFI TX Test Fail", "ERROR");
                StopTx(false);
                // Without CheckFailContinueTest the last failed attempt ends everything that
                // follows: the other channels, the other cases and, through StartTest, the Rx
                // test.
                if (last && !m_settings.CheckFailContinueTest) {
                    m_stopTest = true;
                    Log(m_handleId, "StopTest = %d", 1);
                }
            }
            // Files the passing attempt or, failing that, the last one. A channel listed twice is
            // measured twice but keeps its first result.
            byChannel.emplace(channel, m_txResult);
            return m_stopTest;
        });
        // Done before the stop is looked at, so the channels measured in a stopped case are still
        // reported. A repeated case index keeps the map filed first.
        m_txResults.emplace(c.case_index, std::move(byChannel));
        if (m_stopTest)
            break;
    }
    CloseAdapter(kTx);
}

// ---- Rx ----

void CWifiRVXNsftClass::ReadRxInfo(WifiAxRxInfo& info) {
    // Reads the counters and chain levels of the current band; both the PER and the RSSI come from
    // this one call.
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(
                static_cast<int>(m_handleId), kCommandMs, kRxInfoKind, m_dbdcBand, &info),
            4001, "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r() Fail");
}

void CWifiRVXNsftClass::StopRx() {
    // Cleared first: a stop that fails is not repeated by the clean-up.
    m_rxRunning = false;
    const QUOR_RESULT stopped = ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStopRX_r(
        static_cast<int>(m_handleId), kCommandMs, m_dbdcBand);
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStopRX_r mr = %d", static_cast<int>(stopped));
    Require(stopped, 4001, "SP_QUOR_WiFi_RVX_DBDCStopRX_r() Fail");
}

// Sets up reception, plays one waveform for each requested check and returns the readings. The
// phone is still receiving on return, so the caller can dump the registers before StopRx.
wifi::WifiRxChannelResult CWifiRVXNsftClass::RxAttempt(const wifi::WifiRxTestCase& c, size_t,
                                                       int32_t channel) {
    const int id = static_cast<int>(m_handleId);
    const unsigned int band = m_dbdcBand;
    const uint32_t mask = wifi::RvxPathMask(m_chip, m_antenna.path);
    const auto u = [](int32_t v) { return static_cast<unsigned int>(v); };
    // With device_support_mimo set, the paths, the antenna swap and the channel are left alone
    // here; the path mask still goes to the start call below.
    if (!m_settings.device_support_mimo) {
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetTxPathv2_r(
                    id, kCommandMs, static_cast<unsigned char>(mask), band),
                4001, "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail");
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_SetRxPathv2_r(
                    id, kCommandMs, static_cast<unsigned char>(mask), band),
                4001, "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail");
        if (m_chip.antSwap == 1) {
            const QUOR_RESULT swapped = ReturnedCalls().SP_QUOR_WiFi_RVX_AntSwapSet_r(
                id, kCommandMs, band, m_antenna.nssSwap);
            Log(m_handleId, "mr = SP_QUOR_WiFi_RVX_AntSwapSet_r(ANT%d) = %d",
                static_cast<int>(m_antenna.nssSwap), static_cast<int>(swapped));
            Require(swapped, 4001, "SP_QUOR_WiFi_RVX_AntSwapSet_r() Fail");
        }
        Require(ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCSetChannel_r(
                    id, kCommandMs, band, u(channel), 0, u(c.cbw), u(c.dbw), u(c.primary_channel),
                    0, u(c.channel_type), 0),
                4001, "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail");
    }
    WifiRxInstPara parameters{};
    parameters.reserved0 = static_cast<uint32_t>(m_rfPort);
    // Keeps the generator level between -130 and 0 dBm: -140 is played as -130, and 5 as 0.
    parameters.vsgPowerDbm = std::min(0.0, std::max(-130.0, c.vsg_power_level));
    parameters.frequencyMHz = ChannelMHz(channel, c.channel_type);
    parameters.lossDb = c.loss;
    parameters.frameCount = u(c.frame_cnt);
    parameters.testCondition = u(c.test_condition);
    parameters.preamble = u(c.preamble.dll_data);
    parameters.rate = u(c.rate.dll_data);
    parameters.bandwidth = c.bw.quor_data;
    parameters.cbw = u(c.cbw);
    parameters.fecCoding = u(c.fec_coding_type);
    Log(m_handleId, "wifiRxInstPara->wifi_rate = %u", parameters.rate);
    // This command takes a bit for each band where the others take the band number: band 0 gives 1
    // and band 1 gives 2.
    const unsigned int resetBands = static_cast<unsigned int>(std::pow(2.0, band));
    Log(m_handleId, "ResetCounterBand = %lu, SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r",
        static_cast<unsigned long>(resetBands));
    // Done before reception starts, so the good frames read later belong to this attempt. Without
    // it the frames of an earlier attempt would lower the PER.
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r(id, kCommandMs, resetBands),
            4001, "SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r() Fail");
    WifiAxRxInfo info{};
    // Extra readings for the log in debug mode 1. They go through ReadRxInfo, so a refused reading
    // ends the test even here.
    if (m_settings.debug_mode == 1) {
        for (int i = 1; i <= 2; ++i) {
            Log(m_handleId, "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r");
            ReadRxInfo(info);
            Log(m_handleId, "rxOkValue before rx start %d (%lu)", i,
                static_cast<unsigned long>(info.rxOkValue));
        }
    }
    unsigned char reserved[kFrameContentBytes] = {};
    Log(m_handleId, "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r");
    Require(ReturnedCalls().SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(id, kCommandMs, band, mask, reserved,
                                                              u(c.station_id), c.preamble.quor_data,
                                                              c.wifi_interval.quor_data),
            4001, "SP_QUOR_WiFi_RVX_DBDCStartRXExt_r() Fail");
    // From here a thrown failure makes the clean-up stop the reception.
    m_rxRunning = true;
    // The same delay is used after the reception starts and again after each waveform, before the
    // counters are read.
    const uint32_t wait = wifi::WifiWaitMs(c.delay_ms);
    PauseMilliseconds(wait);

    wifi::WifiRxChannelResult result;
    // A check that was not requested leaves its figure at 0, and of the three RSSI fields at most
    // one is filled.
    result.wifi_per = 0.0;
    result.wifi_rssi = 0;
    result.wifi_another_rssi = 0;
    result.wifi_ant2_rssi = 0;
    // Kind 0 plays the waveform for the PER and kind 1 the one for the RSSI. Closing is set back
    // to 0 here because the PER pass leaves it at 1 before the RSSI pass begins.
    const auto play = [&](uint32_t kind) {
        parameters.measurementKind = kind;
        parameters.closing = 0;
        Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &parameters);
    };
    // Repeats the call with the kind still set by play, so it closes the iteration that was just
    // played.
    const auto close = [&] {
        parameters.closing = 1;
        Calls().VANTIX_WCN_WIFI_RX_StartIteration_r(id, &parameters);
    };
    if ((c.check & wifi::kCheckPer) != 0) {
        play(0);
        if (m_settings.debug_mode == 1) {
            Log(m_handleId, "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r");
            ReadRxInfo(info);
            Log(m_handleId, "rxOkValue before playing waveform (%lu)",
                static_cast<unsigned long>(info.rxOkValue));
        }
        // The waveform is stopped and the delay waited out before the counter is read, so frames
        // still being handled can be counted.
        Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);
        PauseMilliseconds(wait);
        Log(m_handleId, "SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r for PER");
        ReadRxInfo(info);
        Log(m_handleId, "rxOkValue after playing waveform (%lu)",
            static_cast<unsigned long>(info.rxOkValue));
        // Compares the frames the case asked for with the good frames counted since the reset. A
        // result that is not a number is handled later in StartRxCheck.
        result.wifi_per = wifi::OlderPer(c.frame_cnt, info.rxOkValue);
        close();
        Log(m_handleId,
            "iterRxTestCase->frame_cnt(%d), fcsErrorValue(%lu), rxOkValue(%lu), "
            "wifi_per(%f)",
            c.frame_cnt, static_cast<unsigned long>(info.fcsErrorValue),
            static_cast<unsigned long>(info.rxOkValue), result.wifi_per);
    }
    // Plays its own waveform, also after a PER pass. The counters are not reset in between, which
    // does no harm because only the chain level is taken here.
    if ((c.check & wifi::kCheckRssi) != 0) {
        play(1);
        Calls().VANTIX_WCN_WIFI_RX_StopIteration_r(id);
        PauseMilliseconds(wait);
        ReadRxInfo(info);
        // Chain 0 is read when the chip swaps antennas or the band is 3. Otherwise the chain is
        // the path number, limited to 2: path 1 reads chain 1, and path 5 would read chain 2.
        const bool shared = m_chip.antSwap == 1 || static_cast<int32_t>(band) == kBandOfSharedRssi;
        const uint32_t path = shared ? 0u : std::min<uint32_t>(m_antenna.path, 2);
        const int32_t rssi = info.chain[path].rssiDbm;
        close();
        Log(m_handleId, "wifi_rssi(%ld)", static_cast<long>(rssi));
        // The case's ANT decides the field, with 1 and 4 sharing one. For any other value, such as
        // 3, the level is logged but neither stored nor judged.
        if (c.ANT == 0)
            result.wifi_rssi = rssi;
        else if (c.ANT == 1 || c.ANT == 4)
            result.wifi_another_rssi = rssi;
        else if (c.ANT == 2)
            result.wifi_ant2_rssi = rssi;
    }
    return result;
}

// Mirrors the Tx test with the same retry and stop rules, but the readings come back from
// RxAttempt by value and not through a member.
void CWifiRVXNsftClass::StartWifiRxTest() {
    m_direction = kRx;
    Log(m_handleId, "CWifiTestClass::StartWifiRxTest(), size is %d",
        static_cast<int>(m_cases.rx.size()));
    if (m_cases.rx.empty())
        return;
    OpenAdapter(kRx);
    for (const wifi::WifiRxTestCase& c : m_cases.rx) {
        m_dump.rxCase = &c;
        // Gives the log lines below their band; ValidateCase then replaces it with the band it
        // worked out.
        m_dbdcBand = m_chip.dbdcEnable ? static_cast<uint32_t>(c.DBDC_band) : 0u;
        Log(m_handleId, "iterRxTestCase->case_index = %d, test_condition = %d, preamble = %d",
            c.case_index, c.test_condition, c.preamble.dll_data);
        Log(m_handleId, "channel_type = %d, cbw = %d, dbw = %u, nss = %d", c.channel_type, c.cbw,
            static_cast<unsigned>(c.dbw), c.ANT);
        Log(m_handleId, "rate.dll_data = %d, rate.quor_data = %u", c.rate.dll_data,
            c.rate.quor_data);
        Log(m_handleId, "guard_interval = %u, DBDC_band = %d, PassDumpCR = %d",
            c.wifi_interval.quor_data, static_cast<int>(m_dbdcBand), c.PassDumpCR ? 1 : 0);
        ValidateCase(kRx, c.DBDC_band, c.channel_type, c.dbw);
        std::map<int32_t, wifi::WifiRxChannelResult> byChannel;
        WalkChannels(c.channel.channels, c.channel_type, [&](size_t index, int32_t channel) {
            // Declared outside the attempts, so the readings of the last one are still there to be
            // filed.
            wifi::WifiRxChannelResult result;
            const int32_t attempts = wifi::WifiAttempts(m_settings.retry);
            for (int32_t attempt = 0; attempt < attempts; ++attempt) {
                const bool last = attempt + 1 >= attempts;
                PortSetUp(kRx, c.ANT, channel, c.channel_type);
                result = RxAttempt(c, index, channel);
                bool failed = false;
                // A PER equal to the limit passes. One that is not a number also compares as not
                // above it, so it causes no retry here and is failed in StartRxCheck.
                if ((c.check & wifi::kCheckPer) != 0 && result.wifi_per > c.per_ulimit) {
                    failed = true;
                    Log(m_handleId, "CWifiTestClass::StartWifiRxTest() CH%d PER: %.3f  (retry %d)",
                        channel, result.wifi_per, attempt);
                }
                if ((c.check & wifi::kCheckRssi) != 0) {
                    // Marks the attempt as failed and logs its line only when the level is outside
                    // the limits; a PER failure noted before is kept.
                    const auto judge = [&](int32_t rssi, const std::string& line) {
                        if (wifi::RssiWithin(rssi, c.rssi_lower_limit, c.rssi_upper_limit))
                            return;
                        failed = true;
                        Log(m_handleId, "%s", line.c_str());
                    };
                    if (c.ANT == 0)
                        judge(
                            result.wifi_rssi,
                            wifi::WifiText("CWifiTestClass::StartWifiRxTest() CH%d ANT0 RSSI %ld  "
                                           "(retry %d)",
                                           channel, static_cast<long>(result.wifi_rssi), attempt));
                    else if (c.ANT == 1 || c.ANT == 4)
                        judge(
                            result.wifi_another_rssi,
                            wifi::WifiText("CWifiTestClass::StartWifiRxTest() CH%d ANT%d RSSI %ld  "
                                           "(retry %d)",
                                           channel, c.ANT,
                                           static_cast<long>(result.wifi_another_rssi), attempt));
                    else if (c.ANT == 2)
                        judge(result.wifi_ant2_rssi,
                              wifi::WifiText(
                                  "CWifiTestClass::StartWifiRxTest() CH%d ANT2 RSSI %ld  "
                                  "(retry %d)",
                                  channel, static_cast<long>(result.wifi_ant2_rssi), attempt));
                }
                // The passing attempt dumps while still receiving and leaves the stop to the call
                // after the loop.
                if (!failed) {
                    if (c.PassDumpCR) {
                        m_dump.pass = true;
                        DumpCR_Log();
                    }
                    break;
                }
                // The dump and the operator message both come before StopRx, so the registers are
                // those of the failing reception.
                if (last) {
                    m_dump.pass = false;
                    DumpCR_Log();
                }
                if (m_settings.debug_mode != 0)
                    ShowOperatorMessage("Wi-Fi RX or RSSI Test Fail", "ERROR");
                StopRx();
                // Ends the remaining channels and cases; this channel's readings are still filed
                // below.
                if (last && !m_settings.CheckFailContinueTest) {
                    m_stopTest = true;
                    Log(m_handleId, "StopTest = %d", 1);
                }
            }
            StopRx();
            // The last attempt's readings, passed or not. As with Tx, a channel listed twice keeps
            // its first result.
            byChannel.emplace(channel, result);
            return m_stopTest;
        });
        m_rxResults.emplace(c.case_index, std::move(byChannel));
        if (m_stopTest)
            break;
    }
    // Reached after a stopped test as well, so the antenna swap is reset and the adapter closed in
    // both cases.
    CloseAdapter(kRx);
}

// ---- Checks ----

bool CWifiRVXNsftClass::StartTxCheck() {
    Log(m_handleId, "CWifiTestClass::StartTxCheck()");
    return ReportRvxTxCheck(m_txResults, wifi::kRvxStepTxCheck);
}

// Judges the stored Rx results against the case limits, writes the report rows and returns true if
// anything failed. Nothing is measured, and without any results it returns false.
bool CWifiRVXNsftClass::StartRxCheck() {
    Log(m_handleId, "%s()", kRxCheckMethod);
    if (m_rxResults.empty())
        return false;
    bool failed = false;
    // Indexed by the pass flag: false picks FAIL and true picks PASS.
    const char* verdict[] = {"FAIL", "PASS"};
    for (const wifi::WifiRxTestCase& c : m_cases.rx) {
        const auto byCase = m_rxResults.find(c.case_index);
        // A case without results means that the test stopped before reaching it. The report ends
        // there with the verdict of the cases already judged.
        if (byCase == m_rxResults.end()) {
            Log(m_handleId, "case_index = %d, iterRxTestReseult == m_WifiRxTestReseult.end()",
                c.case_index);
            return failed;
        }
        StartRvxRxCaseRows(c);
        const size_t channels =
            std::min(c.channel.channels.size(), static_cast<size_t>(kMaxChannels));
        for (size_t index = 0; index < channels; ++index) {
            const int32_t channel = c.channel.channels[index];
            const auto found = byCase->second.find(channel);
            if (found == byCase->second.end())
                break;
            const wifi::WifiRxChannelResult& r = found->second;
            const int mhz = static_cast<int>(ChannelMHz(channel, c.channel_type));
            CheckLine(wifi::WifiText("Channel: %d, Frequency: %d MHz", channel, mhz));
            m_reportManager.SetProperty(kReportDownlinkMHz, mhz);
            if ((c.check & wifi::kCheckPer) != 0) {
                // Starts as a failure, so a PER that is not a number fails the test without being
                // handed to the report manager.
                bool pass = false;
                if (std::isnan(r.wifi_per))
                    Log(m_handleId, "Here means channel_result.wifi_per invalib, may frame_cnt==0");
                else
                    pass = m_reportManager.CheckUpperAndReport("PER", "", r.wifi_per, c.per_ulimit);
                CheckLine(wifi::WifiText("PER : %f, spec:(%f), Check Result: %s", r.wifi_per,
                                         c.per_ulimit, verdict[pass]));
                failed = failed || !pass;
            }
            if ((c.check & wifi::kCheckRssi) != 0) {
                // Each format passed in has to take one integer, two floating-point limits with
                // the upper one first, and the verdict text, in that order.
                const auto judge = [&](const char* item, const char* format, int32_t rssi) {
                    // The upper limit comes before the lower one in this call; exchanging them
                    // would turn the verdict round.
                    const bool pass =
                        m_reportManager.CheckAndReport(item, "", static_cast<double>(rssi),
                                                       c.rssi_upper_limit, c.rssi_lower_limit);
                    CheckLine(wifi::WifiText(format, static_cast<int>(rssi), c.rssi_upper_limit,
                                             c.rssi_lower_limit, verdict[pass]));
                    failed = failed || !pass;
                };
                if (c.ANT == 0)
                    judge("RSSI", "RSSI : %d, Spec:(upper:%f,lower:%f), Check Result: %s",
                          r.wifi_rssi);
                else if (c.ANT == 1 || c.ANT == 4)
                    judge("RSSI", "RSSI : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                          r.wifi_another_rssi);
                else if (c.ANT == 2)
                    judge("RSSI2", "RSSI2 : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                          r.wifi_ant2_rssi);
            }
        }
    }
    return failed;
}

// ---- The control-register dump ----

std::string CWifiRVXNsftClass::DumpHeader() const {
    // Builds the text placed with a dump from what m_dump holds. Without a matching case pointer
    // it stays empty.
    std::string header;
    const wifi::WifiDialect d = wifi::WifiDialect::RvxStep;
    // Appends to the header, so the title line has to be assigned before this is called.
    const auto texts = [&](int32_t condition, int32_t dbw, int32_t rate, int32_t type) {
        const bool is24 = type == 0;
        // Each translation logged, with the dump's direction (0 Tx, 1 Rx).
        const uint32_t direction = m_dump.kind == kTx ? 0u : 1u;
        // The condition goes along with each translation; kind 0 is used for the condition itself,
        // 2 for the bandwidth and 5 for the rate.
        const auto traced = [&](int32_t value, int32_t kind) {
            const wifi::TracedText t =
                wifi::TraceTranslation(d, value, condition, kind, is24, direction);
            for (const std::string& line : t.log)
                Log(m_handleId, "%s", line.c_str());
            return t.text;
        };
        header += wifi::WifiText("WIFI TEST Condition = %s\n", traced(condition, 0).c_str());
        header += wifi::WifiText("WIFI CBW/DBW = %s\n", traced(dbw, 2).c_str());
        header +=
            wifi::WifiText("WIFI TEST Channel = %d (%d MHz)\n", static_cast<int>(m_dump.channel),
                           static_cast<int>(m_dump.frequencyMHz));
        header += wifi::WifiText("WIFI Rate = %s\n", traced(rate, 5).c_str());
    };
    const char* verdict = m_dump.pass ? "Pass" : "Fail";
    // The stress mode comes first because it runs no case: its header is this one line, whatever
    // case m_dump may still point to.
    if (m_settings.DUT_OnOffStress) {
        header = "[DUT OnOff Stress]\n";
    } else if (m_dump.kind == kTx && m_dump.txCase != nullptr) {
        const wifi::WifiTxTestCase& c = *m_dump.txCase;
        header = wifi::WifiText("[WIFI TX Test Case_%d] [%s]\n", c.case_index, verdict);
        texts(c.test_condition, c.dbw, c.rate.dll_data, c.channel_type);
        header += wifi::WifiText("WIFI TX Power = %.2f\n", c.tx_power);
        header += wifi::WifiText("ANT = %d\n", c.ANT);
    } else if (m_dump.kind == kRx && m_dump.rxCase != nullptr) {
        const wifi::WifiRxTestCase& c = *m_dump.rxCase;
        header = wifi::WifiText("[WIFI RX Test Case_%d] [%s]\n", c.case_index, verdict);
        texts(c.test_condition, c.dbw, c.rate.dll_data, c.channel_type);
        header += wifi::WifiText("VSG power level = %.2f\n", c.vsg_power_level);
        header += wifi::WifiText("ANT = %d\n", c.ANT);
    }
    return header;
}

// Never fails the test: whatever goes wrong ends only the dump, logged.
void CWifiRVXNsftClass::DumpCR_Log() {
    // Needs both the setting and a script found by the last ScriptCheck, so callers can ask for a
    // dump without checking first.
    if (!m_settings.Dump_CR_Log || !m_dump.scriptPresent)
        return;
    wifi::CrDumpPlan plan;
    plan.method = kDumpMethod;
    // Has to choose the same path that StartTest gave to ScriptCheck, since scriptPresent speaks
    // for that file alone.
    plan.scriptPath = m_settings.DUT_OnOffStress ? m_settings.onoff_cr_script_path
                      : m_dump.kind == kTx       ? m_settings.tx_cr_script_path
                                                 : m_settings.rx_cr_script_path;
    const StartConfigImage& start = m_owner->GetStartConfig();
    plan.logPath = wifi::CrLogPath(start.Path(StartConfigImage::kResultFolder),
                                   start.Path(StartConfigImage::kCalResultPath));
    plan.description = DumpHeader();
    // A file that cannot be opened is noted as 3000 in m_errorStatus and logged, but not thrown.
    // During a clean-up this overwrites the member, while the failure being passed on is a
    // separate copy.
    plan.onOpenFailure = [this](const char* which) {
        m_errorStatus.SetError(3000, ErrorDetailNullPointer(which).c_str());
        LogError(m_handleId, "%s() %s.", kDumpMethod, m_errorStatus.GetStatusText());
    };
    wifi::RunCrDump(m_handleId, plan);
}

}  // namespace QUORCalibrationLibrary
