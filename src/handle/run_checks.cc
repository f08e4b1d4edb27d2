// The handle's views of the start record's item flags and the checks run flows call: the
// start banner of enabled items, the predicates over the calibration flags, the platform
// check of a start record, the test-frequency check, the calibration-data download check and
// the calibration-complete notification.

#include <cstring>
#include <new>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Time limit in milliseconds for each phone query and for the completion notice below.
constexpr unsigned int kTargetTimeoutMs = 5000;
// Codes of the exceptions thrown here: 3000 for bad input or failed allocation, 4000 when the
// phone reports incomplete data, 4001 when a phone query fails or gives an implausible count.
constexpr int32_t kToolError = 3000;
constexpr int32_t kDutRfCheckFailed = 4000;
constexpr int32_t kDutCommandFailed = 4001;

// Byte offsets in the multi-mode RF capability block.
constexpr size_t kMmrfCddcSupportByte = 292;
// CheckCalDataDownload tests the lowest bit of the byte at 292, and NotifyCalibrationComplete
// tests the two lowest bits of this one.
constexpr size_t kMmrfCalibrationCompleteByte = 412;

// Indexed by the same number as the count and entry arrays in CheckCalDataDownload, so the order
// here must follow the order of those arrays.
const char* const kCddcArrayNames[CDDC_RAT_ARRAY_COUNT] = {"GSM",     "WCDMA", "LTE", "MULTI_RAT",
                                                           "TDSCDMA", "C2K",   "NR"};

// An offset past the end of the block reads as 0, which both callers take as "capability bit not
// set". The block is read through a byte pointer, so no named field is needed.
uint8_t MmrfByte(const S_MMRF_UE_CAPABILITY& block, size_t offset) {
    return offset < sizeof block ? reinterpret_cast<const uint8_t*>(&block)[offset] : 0;
}

// Each text is used as a format with the RAT name as its one argument, so each must hold exactly
// one %s. A kind without its own case gets the general text.
const char* IncompleteDataFormat(uint16_t kind) {
    switch (kind) {
        case CDDC_KIND_TADC:
            return "%s TADC cal data is incomplete in NVRAM... ";
        case CDDC_KIND_AFC_COTMS:
            return "%s AFC/COTMS cal data is incomplete in NVRAM... ";
        case CDDC_KIND_RX:
            return "%s Rx cal data is incomplete in NVRAM...";
        case CDDC_KIND_TX:
            return "%s Tx cal data is incomplete in NVRAM... ";
        case CDDC_KIND_FR1_SELF_CAL:
            return "%s FR1 self-cal data is incomplete in NVRAM... ";
        case CDDC_KIND_ET:
            return "%s ET data is incomplete in NVRAM... ";
        case CDDC_KIND_DPD:
            return "%s DPD data is incomplete in NVRAM... ";
        case CDDC_KIND_FR2_SELF_CAL:
            return "%s FR2 self-cak data is incomplete in NVRAM... ";
        default:
            return "%s data is incomplete in NVRAM... ";
    }
}

}  // namespace

// Does more than print: a non-null record is copied into m_startConfig first, and
// AnyCalibrationItemEnabled, CheckTestRatInfo and CheckCalDataDownload read their flags from
// there. With a null record the flags already stored are printed. The return value is that of the
// last Log call alone.
int QUORCalibrationLibrary_HANDLE::PrintCalibrationItems(const S_START_CONFIG* cfg) {
    if (cfg != nullptr) {
        m_startConfig.CopyFlagBlocks(*cfg);
    }
    const StartConfigImage& c = m_startConfig;
    // Prints the stored value rather than a yes or no, so a flag holding 2 shows as 2. The cast
    // matches the %d in the formats.
    auto f = [&c](E_START_CONFIG_FLAG flag) { return static_cast<int>(c.Value(flag)); };
    // The NR records hold a "traditional" flag where the banner shows list mode, so the value is
    // inverted: 0 prints ListMode(1), and anything else prints ListMode(0).
    auto listMode = [&c](E_START_CONFIG_FLAG flag) { return c.Value(flag) == 0 ? 1 : 0; };
    auto type = [this, &c](StartDeviceType device) {
        const char* name = ReturnedCalls().VANTIX_Common_GetInstrumentTypeName(
            static_cast<int>(m_handleId), c.DeviceType(device));
        // A null name becomes an empty string, because passing null to %s is undefined.
        return name != nullptr ? name : "";
    };
    const uint32_t id = m_handleId;

    // In these calls the values are matched to the labels by position only. A label added to a
    // text needs its flag at the same place in the argument list.
    Log(id,
        "Pre Self Calibration Items:GSM(%d),WCDMA(%d),TDSCDMA(%d),C2K(%d),LTE(%d),"
        "Multi-Mode FR1(%d),FR2(%d)",
        f(START_FLAG_GSM_PRE_SELF_CAL), f(START_FLAG_WCDMA_PRE_SELF_CAL),
        f(START_FLAG_TDSCDMA_PRE_SELF_CAL), f(START_FLAG_C2K_PRE_SELF_CAL),
        f(START_FLAG_LTE_PRE_SELF_CAL), f(START_FLAG_MMRF_FR1_PRE_SELF_CAL),
        f(START_FLAG_FR2_PRE_SELF_CAL));
    // There is no FR2 value in this line: six placeholders, against seven in the line above.
    Log(id,
        "Post Self Calibration Items:GSM(%d),WCDMA(%d),TDSCDMA(%d),C2K(%d),LTE(%d),"
        "Multi-Mode FR1(%d)",
        f(START_FLAG_GSM_POST_SELF_CAL), f(START_FLAG_WCDMA_POST_SELF_CAL),
        f(START_FLAG_TDSCDMA_POST_SELF_CAL), f(START_FLAG_C2K_POST_SELF_CAL),
        f(START_FLAG_LTE_POST_SELF_CAL), f(START_FLAG_MMRF_FR1_POST_SELF_CAL));
    Log(id, "GGE Device Type:     %s", type(StartDeviceType::kGge));
    // GSM and EDGE flags are mixed with the GGE ones here, because the APC and TXIQ labels take
    // theirs from START_FLAG_GSM_APC, START_FLAG_EDGE_APC and START_FLAG_GSM_TX_IQ.
    Log(id,
        "GGE Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),APC(%d),EDGE APC(%d),"
        "FHC(%d),AD6546: FBDAC(%d) SlopeSkew(%d), TRX Offset(%d), TXIQ(%d), AGC WCoef(%d),"
        "Two Port Cal(%d)",
        f(START_FLAG_GGE_TADC), f(START_FLAG_GGE_CAP_ID), f(START_FLAG_GGE_AFC),
        f(START_FLAG_GGE_AGC), f(START_FLAG_GSM_APC), f(START_FLAG_EDGE_APC), f(START_FLAG_GGE_FHC),
        f(START_FLAG_GGE_FBDAC), f(START_FLAG_GGE_SLOPE_SKEW), f(START_FLAG_GGE_TRX_OFFSET),
        f(START_FLAG_GSM_TX_IQ), f(START_FLAG_GGE_AGC_W_COEFFICIENT),
        f(START_FLAG_GGE_TWO_PORT_CAL));
    Log(id, "GGE NSFT Items:GMSK(%d),BER(%d),EPSK(%d),ListMode(%d)", f(START_FLAG_GGE_NSFT_GMSK),
        f(START_FLAG_GGE_NSFT_BER), f(START_FLAG_GGE_NSFT_EPSK), f(START_FLAG_GGE_NSFT_LIST_MODE));
    Log(id, "WCDMA Device Type:   %s", type(StartDeviceType::kWcdma));
    Log(id,
        "WCDMA Calibration Items:TADC(%d),DCXO AFC(%d),AFC(%d),AGC(%d),RXD Check(%d),"
        "RXD Two Port(%d),APC(%d),FHC(%d),DPD(%d)",
        f(START_FLAG_WCDMA_TADC), f(START_FLAG_WCDMA_DCXO_AFC), f(START_FLAG_WCDMA_AFC),
        f(START_FLAG_WCDMA_AGC), f(START_FLAG_WCDMA_RXD_CHECK), f(START_FLAG_WCDMA_RXD_TWO_PORT),
        f(START_FLAG_WCDMA_APC), f(START_FLAG_WCDMA_FHC), f(START_FLAG_WCDMA_DPD));
    Log(id, "WCDMA NSFT Items(R99):TPC(%d),BER(%d),PRACH(%d),ListMode(%d)",
        f(START_FLAG_WCDMA_NSFT_TPC), f(START_FLAG_WCDMA_NSFT_BER), f(START_FLAG_WCDMA_NSFT_PRACH),
        f(START_FLAG_WCDMA_NSFT_LIST_MODE));
    Log(id, "WCDMA NSFT Items(HSPA):HSDPA(%d),HSUPA(%d)", f(START_FLAG_WCDMA_NSFT_HSDPA),
        f(START_FLAG_WCDMA_NSFT_HSUPA));
    Log(id, "TDSCDMA Device Type: %s", type(StartDeviceType::kTdscdma));
    Log(id, "TDSCDMA Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),APC(%d),FHC(%d)",
        f(START_FLAG_TDSCDMA_TADC), f(START_FLAG_TDSCDMA_CAP_ID), f(START_FLAG_TDSCDMA_AFC),
        f(START_FLAG_TDSCDMA_AGC), f(START_FLAG_TDSCDMA_APC), f(START_FLAG_TDSCDMA_FHC));
    Log(id, "TDSCDMA NSFT Items:TPC(%d),BER(%d),ListMode(%d)", f(START_FLAG_TDSCDMA_NSFT_TPC),
        f(START_FLAG_TDSCDMA_NSFT_BER), f(START_FLAG_TDSCDMA_NSFT_LIST_MODE));
    Log(id, "LTE Device Type: %s", type(StartDeviceType::kLte));
    // The Main and Div values qualify the two-port value just before them, so these three
    // arguments must stay together.
    Log(id,
        "LTE Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),2PortCal(%d) with "
        "Main(%d) & Div(%d),APC(%d),FHC(%d),Multi-CPL(%d),SRS(%d),DPD(%d),ET(%d),TAS Rx(%d),"
        "TAS Tx(%d)",
        f(START_FLAG_LTE_TADC), f(START_FLAG_LTE_CAP_ID), f(START_FLAG_LTE_AFC),
        f(START_FLAG_LTE_AGC), f(START_FLAG_LTE_TWO_PORT_CAL), f(START_FLAG_LTE_TWO_PORT_CAL_MAIN),
        f(START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY), f(START_FLAG_LTE_APC), f(START_FLAG_LTE_FHC),
        f(START_FLAG_LTE_MULTI_COUPLER), f(START_FLAG_LTE_SRS), f(START_FLAG_LTE_DPD),
        f(START_FLAG_LTE_ET), f(START_FLAG_LTE_TAS_RX), f(START_FLAG_LTE_TAS_TX));
    Log(id, "LTE NSFT Items:TX(%d),RX(%d),2PortNSFT(%d)", f(START_FLAG_LTE_NSFT_TX),
        f(START_FLAG_LTE_NSFT_RX), f(START_FLAG_LTE_TWO_PORT_NSFT));
    Log(id, "NR Device Type: %s", type(StartDeviceType::kNr));
    Log(id,
        "NR Calibration Items: AFC(%d), CAP ID(%d), AGC(%d),APC(%d),APC Subband(%d),"
        "Multi-CPL(%d),SRS(%d),FR1 DPD(%d),FR2 DPD(%d),ET(%d),TAS Rx(%d),TAS Tx(%d)",
        f(START_FLAG_NR_AFC), f(START_FLAG_NR_CAP_ID), f(START_FLAG_NR_AGC), f(START_FLAG_NR_APC),
        f(START_FLAG_NR_APC_SUBBAND), f(START_FLAG_NR_MULTI_COUPLER), f(START_FLAG_NR_SRS),
        f(START_FLAG_NR_FR1_DPD), f(START_FLAG_NR_FR2_DPD), f(START_FLAG_NR_ET),
        f(START_FLAG_NR_TAS_RX), f(START_FLAG_NR_TAS_TX));
    // ListMode goes through the inverting helper here and in the FR2 line below, while the GGE,
    // WCDMA, TDSCDMA and C2K lines print their list-mode flag directly.
    Log(id, "NR NSFT Items:TX(%d),RX(%d),ListMode(%d),MultiPort(%d)", f(START_FLAG_NR_NSFT_TX),
        f(START_FLAG_NR_NSFT_RX), listMode(START_FLAG_NR_NSFT_TRADITIONAL),
        f(START_FLAG_NR_NSFT_MULTIPORT));
    Log(id, "NR FR2 NSFT Items:TX(%d),RX(%d),ListMode(%d),MultiPort(%d)",
        f(START_FLAG_NR_FR2_NSFT_TX), f(START_FLAG_NR_FR2_NSFT_RX),
        listMode(START_FLAG_NR_FR2_NSFT_TRADITIONAL), f(START_FLAG_NR_FR2_NSFT_MULTIPORT));
    Log(id, "C2K Device Type:   %s", type(StartDeviceType::kC2k));
    Log(id,
        "C2K Calibration Items:TADC(%d),DCXO AFC(%d),AFC(%d),AGC(%d),RXD Check(%d),"
        "RXD Two Port(%d),APC(%d),FHC(%d)",
        f(START_FLAG_C2K_TADC), f(START_FLAG_C2K_DCXO_AFC), f(START_FLAG_C2K_AFC),
        f(START_FLAG_C2K_AGC), f(START_FLAG_C2K_RXD_CHECK), f(START_FLAG_C2K_RXD_TWO_PORT),
        f(START_FLAG_C2K_APC), f(START_FLAG_C2K_FHC));
    Log(id, "C2K NSFT Items(CS0011):TPC(%d),FER(%d),ListMode(%d)", f(START_FLAG_C2K_NSFT_TPC),
        f(START_FLAG_C2K_NSFT_FER), f(START_FLAG_C2K_NSFT_LIST_MODE));
    // These are the TAS test flags, separate from the TAS Rx and Tx calibration flags printed in
    // the LTE and NR lines.
    Log(id,
        "TAS Test Items:LTE TAS TX(%d),LTE TAS RX(%d),NR TAS TX(%d),NR TAS RX(%d),"
        "GGE TAS TX(%d),GGE TAS RX(%d)WCDMA TAS TX(%d),WCDMA TAS RX(%d),TDSCDMA TAS TX(%d),"
        "TDSCDMA TAS RX(%d),C2K TAS TX(%d),C2K TAS RX(%d)",
        f(START_FLAG_LTE_TAS_TEST_TX), f(START_FLAG_LTE_TAS_TEST_RX), f(START_FLAG_NR_TAS_TEST_TX),
        f(START_FLAG_NR_TAS_TEST_RX), f(START_FLAG_GGE_TAS_TEST_TX), f(START_FLAG_GGE_TAS_TEST_RX),
        f(START_FLAG_WCDMA_TAS_TEST_TX), f(START_FLAG_WCDMA_TAS_TEST_RX),
        f(START_FLAG_TDSCDMA_TAS_TEST_TX), f(START_FLAG_TDSCDMA_TAS_TEST_RX),
        f(START_FLAG_C2K_TAS_TEST_TX), f(START_FLAG_C2K_TAS_TEST_RX));
    // One per-RAT flag is enough to choose the per-RAT line; the general Co-TMS flag and its
    // solution value are printed only when all three are clear.
    if (c.Flag(START_FLAG_GSM_CO_TMS) || c.Flag(START_FLAG_LTE_CO_TMS) ||
        c.Flag(START_FLAG_NR_CO_TMS)) {
        Log(id, "Co-TMS Items: GSM Co-TMS(%d), LTE Co-TMS(%d), NR Co-TMS(%d)",
            f(START_FLAG_GSM_CO_TMS), f(START_FLAG_LTE_CO_TMS), f(START_FLAG_NR_CO_TMS));
    } else {
        Log(id, "Other Items:Co-TMS(%d), Co-TMS solution(%d)", f(START_FLAG_CO_TMS),
            f(START_FLAG_CO_TMS_SOLUTION));
    }
    Log(id, "BlueTooth Device Type:   %s", type(StartDeviceType::kBluetooth));
    Log(id, "WLAN Device Type:   %s", type(StartDeviceType::kWlan));
    Log(id, "GPS Device Type:   %s", type(StartDeviceType::kGps));
    Log(id, "WCN Crystal Trim:BlueTooth(%d),WLAN(%d)", f(START_FLAG_BLUETOOTH_CRYSTAL_TRIM),
        f(START_FLAG_WLAN_CRYSTAL_TRIM));
    Log(id, "WCN CAL Items:BlueTooth(%d),WLAN(%d)", f(START_FLAG_BLUETOOTH_CAL),
        f(START_FLAG_WLAN_CAL));
    return Log(id, "WCN NSFT Items:BlueTooth(%d),WLAN(%d),GPS(%d)", f(START_FLAG_BLUETOOTH_NSFT),
               f(START_FLAG_WLAN_NSFT), f(START_FLAG_GPS_NSFT));
}

// Looks at four RATs. The C2K TADC flag is not among them; AnyCalibrationItemEnabled reaches it
// through its C2K range.
bool QUORCalibrationLibrary_HANDLE::AnyTadcItemEnabled() {
    const StartConfigImage& c = m_startConfig;
    return c.Flag(START_FLAG_GGE_TADC) || c.Flag(START_FLAG_WCDMA_TADC) ||
           c.Flag(START_FLAG_TDSCDMA_TADC) || c.Flag(START_FLAG_LTE_TADC);
}

// NotifyCalibrationComplete uses this to decide whether there was any calibration to report. NSFT
// flags are not named here, so a run that only tests is not meant to count.
bool QUORCalibrationLibrary_HANDLE::AnyCalibrationItemEnabled() {
    const StartConfigImage& c = m_startConfig;
    // The ranges rest on the order of the flag enumeration: a flag inserted between two end points
    // joins the answer without a change here, and one added outside them has to be named.
    auto anyIn = [&c](E_START_CONFIG_FLAG first, E_START_CONFIG_FLAG last) {
        return c.AnyFlag(first, last);
    };
    return AnyTadcItemEnabled() || IsGgeCalibrationSelected() ||
           // WCDMA, TD-SCDMA, LTE
           anyIn(START_FLAG_WCDMA_DCXO_AFC, START_FLAG_WCDMA_APC_OPTION) ||
           c.Flag(START_FLAG_WCDMA_DPD) ||
           anyIn(START_FLAG_TDSCDMA_AFC, START_FLAG_TDSCDMA_APC_OPTION) ||
           c.Flag(START_FLAG_LTE_TADC) || anyIn(START_FLAG_LTE_AFC, START_FLAG_LTE_FHC) ||
           anyIn(START_FLAG_LTE_SRS, START_FLAG_LTE_TAS_TX) ||
           // NR, self-calibration, C2K
           anyIn(START_FLAG_NR_AGC, START_FLAG_NR_APC_SUBBAND) ||
           anyIn(START_FLAG_NR_SRS, START_FLAG_NR_CAP_ID) ||
           anyIn(START_FLAG_MMRF_FR1_PRE_SELF_CAL, START_FLAG_LTE_POST_SELF_CAL) ||
           anyIn(START_FLAG_C2K_TADC, START_FLAG_C2K_APC_OPTION) || c.Flag(START_FLAG_C2K_DPD) ||
           // co-TMS
           c.Flag(START_FLAG_CO_TMS) || c.Flag(START_FLAG_GSM_CO_TMS) ||
           c.Flag(START_FLAG_LTE_CO_TMS);
}

// Works in two steps: it first settles the stored platform-support flag, then judges the start
// record. The flag is therefore updated even when the record is refused afterwards.
void QUORCalibrationLibrary_HANDLE::CheckPlatformSupport(const S_START_CONFIG* cfg) {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::CheckPlatformSupport";
    // A phone too old for the capability queries keeps every gated getter from asking it for
    // the rest of the handle's life. A question that failed passes on and leaves the flag as
    // it was: its failure is no answer, and a cleared flag would have the run go on with zero
    // capability records.
    S_PLATFORM_SUPPORT_INFO support{};
    bool targetBuilt = true;
    try {
        GetPlatformSupportInfo(&support);
    } catch (...) {
        // Target information that cannot be built holds no flag; the run's first capability
        // question builds it again, inside the run's error handling.
        targetBuilt = false;
    }
    // Only a set flag is questioned again. A flag that is already 0 stays 0, so this step can
    // clear support but never grant it.
    if (targetBuilt && support.flags[0] != 0) {
        // This call stands outside the try block, so an exception from it leaves the function
        // before SetPlatformSupportInfo runs.
        support.flags[0] = IsLabTuningSupported() ? 1 : 0;
        SetPlatformSupportInfo(support);
    }
    // Serves as the result as well as the text: it stays null while nothing is wrong. The null
    // test comes first because the flag macro reads through cfg.
    const char* detail = nullptr;
    if (cfg == nullptr) {
        detail = "QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: NULL ptr of Calibration cfg";
    } else if (QUORCAL_START_FLAG(cfg, START_FLAG_GSM_TX_IQ) != 0) {
        detail =
            "QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: GSM TX IQ calibration is not "
            "supported";
    }
    if (detail == nullptr) {
        return;
    }
    CQuorErrorStatus status(kToolError, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            detail);
    LogError(m_handleId, "%s() %s", kName, status.GetStatusText());
    throw status;
}

// Accepts a list when all entries name the same RAT and, for the RATs in the switch, at least one
// of the listed NSFT flags is set. Otherwise it throws error 3000.
void QUORCalibrationLibrary_HANDLE::CheckTestRatInfo(uint32_t handleId, int count,
                                                     const S_TEST_FREQUENCY* entries) {
    // A missing list is not an error: the function warns and returns, and neither the RAT nor the
    // flags are checked. A negative count is treated the same way.
    if (count < 1 || entries == nullptr) {
        LogWarning(handleId, "TestFreq count is 0 or freq array is null, will test all testcase");
        return;
    }
    // Built once, ahead of the loop, because a mixed list and a RAT without enabled tests throw
    // the same status.
    const CQuorErrorStatus status(kToolError, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                  RAT_INDEX_GENERAL, "CheckTestRatInfo");
    // The first entry sets the RAT that the others must match; reading it is valid because the
    // count is at least 1 here.
    const uint32_t rat = entries[0].rat;
    for (int i = 0; i < count; ++i) {
        const S_TEST_FREQUENCY& entry = entries[i];
        // A RAT number without a name prints as '?'.
        const char* name = entry.rat < RAT_INDEX_COUNT ? RatNames[entry.rat] : "";
        // Only the first character of the name is printed, and an empty name has none, hence the
        // question mark.
        const char letter = name[0] != '\0' ? name[0] : '?';
        // Logged before the comparison, so the entry that breaks the rule is in the log. With RATs
        // LTE, LTE, NR three lines appear and the exception comes at index 2.
        Log(handleId, "TestFreq%d: [RAT]%c, [Band]%d, [Freq/Channel]%u", i, letter,
            static_cast<int>(entry.band), static_cast<unsigned>(entry.channel));
        if (entry.rat != rat) {
            throw status;
        }
    }
    const StartConfigImage& c = m_startConfig;
    // Starts as true so that a RAT without a case below passes unchecked.
    bool enabled = true;
    switch (rat) {
        case RAT_INDEX_GSM:
            enabled = c.Flag(START_FLAG_GGE_NSFT_GMSK) || c.Flag(START_FLAG_GGE_NSFT_BER) ||
                      c.Flag(START_FLAG_GGE_NSFT_EPSK);
            break;
        case RAT_INDEX_TDSCDMA:
            enabled = c.Flag(START_FLAG_TDSCDMA_NSFT_TPC) || c.Flag(START_FLAG_TDSCDMA_NSFT_BER);
            break;
        case RAT_INDEX_C2K:
            enabled = c.Flag(START_FLAG_C2K_NSFT_TPC) || c.Flag(START_FLAG_C2K_NSFT_FER);
            break;
        case RAT_INDEX_WCDMA:
            // One flag of either group is enough, the R99 tests or the HSPA ones.
            enabled = c.Flag(START_FLAG_WCDMA_NSFT_TPC) || c.Flag(START_FLAG_WCDMA_NSFT_BER) ||
                      c.Flag(START_FLAG_WCDMA_NSFT_PRACH) || c.Flag(START_FLAG_WCDMA_NSFT_HSDPA) ||
                      c.Flag(START_FLAG_WCDMA_NSFT_HSUPA);
            break;
        case RAT_INDEX_LTE:
            enabled = c.Flag(START_FLAG_LTE_NSFT_TX) || c.Flag(START_FLAG_LTE_NSFT_RX);
            break;
        case RAT_INDEX_NR:
            enabled = c.Flag(START_FLAG_NR_NSFT_TX) || c.Flag(START_FLAG_NR_NSFT_RX);
            break;
        default:
            break;
    }
    if (!enabled) {
        throw status;
    }
}

// Asks the phone in two rounds, first how many entries each RAT has and then for the entries
// themselves. An entry stands for incomplete data, so the good result is that all the arrays are
// empty. The function returns 0 then, and also when the check is switched off or not supported;
// the failures it detects are thrown.
int QUORCalibrationLibrary_HANDLE::CheckCalDataDownload() {
    // A reference to the handle's own status object, so the error set below stays in the handle
    // after the throw, while the exception carries a copy.
    CQuorErrorStatus& status = m_errorStatus;
    // Done before the first return, so the handle's status names this item even when the check is
    // skipped.
    status.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_CDDC, MODE_INDEX_NONE);
    if (!m_startConfig.CAL_DATA_DOWNLOAD_CHECK()) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY mmrf;
    // Only bit 0 counts: 0x03 goes on with the check, and 0x02 skips it as unsupported.
    if ((MmrfByte(*GetMmrfUeCapability(&mmrf), kMmrfCddcSupportByte) & 0x01) == 0) {
        return 0;
    }
    const uint32_t id = m_handleId;
    Log(id, "Calibration data download check start...");

    const MMRfTestCmd_CddcInfoCountReq countRequest{0};
    MMRfTestCmd_CddcInfoCountCnf counts{};
    if (!AnsweredCalls().QUOR_MMRf_QueryCddcInfo_DQ_cnt_r(static_cast<int>(id), kTargetTimeoutMs,
                                                          &countRequest, &counts)) {
        LogError(id, "query cddc information count fail...");
        status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r");
        throw status;
    }
    // The counts come from the phone: one beyond any plausible answer is refused rather than
    // allocated.
    for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
        // A count equal to the limit is accepted. The counts are checked for all RATs before the
        // first array is allocated.
        if (counts.count[rat] > kMaxCddcEntriesPerArray) {
            LogError(id, "query cddc information count fail...");
            LogError(id, "%s cddc information count %u exceeds %u", kCddcArrayNames[rat],
                     static_cast<unsigned>(counts.count[rat]),
                     static_cast<unsigned>(kMaxCddcEntriesPerArray));
            status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r");
            throw status;
        }
    }

    // These arrays own the memory that data.entries points into, so they must live until the
    // entries have been read at the end of the function.
    std::vector<MMRfTestCmd_CddcInfoEntry> arrays[CDDC_RAT_ARRAY_COUNT];
    MMRfTestCmd_CddcInfoDataReq dataRequest{};
    MMRfTestCmd_CddcInfoDataCnf data{};
    try {
        for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
            // Sized before its address is taken below and not resized afterwards, since a later
            // resize could leave data.entries pointing at freed memory.
            arrays[rat].assign(counts.count[rat], MMRfTestCmd_CddcInfoEntry{});
            // The second request repeats the counts of the first answer, so the phone is asked for
            // as many entries as each array has room for.
            dataRequest.count[rat] = counts.count[rat];
            // An empty RAT gets an explicit null, because data() of an empty vector may return any
            // pointer.
            data.entries[rat] = arrays[rat].empty() ? nullptr : arrays[rat].data();
        }
    } catch (const std::bad_alloc&) {
        LogError(id, "Allocate memory space for quering cddc information fail...");
        status.SetError(kToolError, "Allocate memory space fail");
        throw status;
    }
    // Sent even when all counts are zero; a failed answer is an error in that case too.
    if (!AnsweredCalls().QUOR_MMRf_QueryCddcInfo_DQ_data_r(static_cast<int>(id), kTargetTimeoutMs,
                                                           &dataRequest, &data)) {
        LogError(id, "query cddc information data fail...");
        status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_data_r");
        throw status;
    }

    // The first RAT with entries ends the check, and only the kind of its first entry is logged.
    // With counts 0, 0, 2, 0, 0, 0, 1 the message names LTE, and the NR entry goes unmentioned.
    for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
        if (!arrays[rat].empty()) {
            LogError(id, IncompleteDataFormat(arrays[rat].front().kind), kCddcArrayNames[rat]);
            status.SetError(kDutRfCheckFailed, "");
            throw status;
        }
    }
    return 0;
}

// True means that the phone was notified or that no notice was due; false means that a due notice
// failed or that this could not be determined. Exceptions from the steps in the try block become
// false and are not passed on.
bool QUORCalibrationLibrary_HANDLE::NotifyCalibrationComplete() {
    try {
        S_MMRF_UE_CAPABILITY mmrf;
        // Both low bits must be set: 0x03 and 0x07 go on, while 0x01 and 0x02 return true without
        // a notice.
        if ((MmrfByte(*GetMmrfUeCapability(&mmrf), kMmrfCalibrationCompleteByte) & 0x03) != 0x03) {
            return true;
        }
        // Without an enabled calibration item there is nothing to announce, so this counts as
        // success.
        if (!AnyCalibrationItemEnabled()) {
            return true;
        }
        const MMRfTestCmd_CalibrationCompleteReq request{1, 0};
        // A refused or unanswered command falls out of the try block and meets the caught
        // exceptions at the log line below.
        if (AnsweredCalls().QUOR_MMRf_NotifyCalibrationComplete_r(static_cast<int>(m_handleId),
                                                                  kTargetTimeoutMs, &request)) {
            return true;
        }
    } catch (...) {
        // A capability that cannot be read leaves the phone unnotified, which is a failure.
    }
    LogError(m_handleId, "Notify Calibration complete event fail.");
    return false;
}

}  // namespace QUORCalibrationLibrary
