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
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTargetTimeoutMs = 5000;
constexpr int32_t kToolError = 3000;
constexpr int32_t kDutRfCheckFailed = 4000;
constexpr int32_t kDutCommandFailed = 4001;

// Byte offsets in the multi-mode RF capability block.
constexpr size_t kMmrfCddcSupportByte = 292;
constexpr size_t kMmrfCalibrationCompleteByte = 412;

const char* const kCddcArrayNames[CDDC_RAT_ARRAY_COUNT] = {"GSM",     "WCDMA", "LTE", "MULTI_RAT",
                                                           "TDSCDMA", "C2K",   "NR"};

uint8_t MmrfByte(const S_MMRF_UE_CAPABILITY& block, size_t offset) {
    return offset < sizeof block ? reinterpret_cast<const uint8_t*>(&block)[offset] : 0;
}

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

int QUORCalibrationLibrary_HANDLE::PrintCalibrationItems(const S_START_CONFIG* cfg) {
    if (cfg != nullptr) {
        m_startConfig.CopyBytes(*cfg, 60, 93);
        m_startConfig.CopyBytes(*cfg, 120, 239);
    }
    const StartConfigImage& c = m_startConfig;
    auto f = [&c](size_t offset) { return static_cast<int>(c.Byte(offset)); };
    auto listMode = [&c](size_t offset) { return c.Byte(offset) == 0 ? 1 : 0; };
    auto type = [this, &c](size_t offset) {
        const char* name = platform::VANTIX_Common_GetInstrumentTypeName(
            static_cast<int>(m_handleId), c.U32(offset));
        return name != nullptr ? name : "";
    };
    const uint32_t id = m_handleId;

    Log(id,
        "Pre Self Calibration Items:GSM(%d),WCDMA(%d),TDSCDMA(%d),C2K(%d),LTE(%d),"
        "Multi-Mode FR1(%d),FR2(%d)",
        f(80), f(82), f(84), f(86), f(88), f(77), f(78));
    Log(id,
        "Post Self Calibration Items:GSM(%d),WCDMA(%d),TDSCDMA(%d),C2K(%d),LTE(%d),"
        "Multi-Mode FR1(%d)",
        f(81), f(83), f(85), f(87), f(89), f(79));
    Log(id, "GGE Device Type:     %s", type(0x24));
    Log(id,
        "GGE Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),APC(%d),EDGE APC(%d),"
        "FHC(%d),AD6546: FBDAC(%d) SlopeSkew(%d), TRX Offset(%d), TXIQ(%d), AGC WCoef(%d),"
        "Two Port Cal(%d)",
        f(120), f(121), f(124), f(126), f(127), f(128), f(130), f(122), f(123), f(125), f(129),
        f(132), f(139));
    Log(id, "GGE NSFT Items:GMSK(%d),BER(%d),EPSK(%d),ListMode(%d)", f(140), f(141), f(142),
        f(143));
    Log(id, "WCDMA Device Type:   %s", type(0x28));
    Log(id,
        "WCDMA Calibration Items:TADC(%d),DCXO AFC(%d),AFC(%d),AGC(%d),RXD Check(%d),"
        "RXD Two Port(%d),APC(%d),FHC(%d),DPD(%d)",
        f(144), f(145), f(146), f(147), f(151), f(152), f(148), f(149), f(153));
    Log(id, "WCDMA NSFT Items(R99):TPC(%d),BER(%d),PRACH(%d),ListMode(%d)", f(154), f(155), f(156),
        f(159));
    Log(id, "WCDMA NSFT Items(HSPA):HSDPA(%d),HSUPA(%d)", f(157), f(158));
    Log(id, "TDSCDMA Device Type: %s", type(0x2C));
    Log(id, "TDSCDMA Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),APC(%d),FHC(%d)", f(160),
        f(161), f(162), f(163), f(164), f(166));
    Log(id, "TDSCDMA NSFT Items:TPC(%d),BER(%d),ListMode(%d)", f(167), f(168), f(171));
    Log(id, "LTE Device Type: %s", type(0x30));
    Log(id,
        "LTE Calibration Items:TADC(%d),CAP ID(%d),AFC(%d),AGC(%d),2PortCal(%d) with "
        "Main(%d) & Div(%d),APC(%d),FHC(%d),Multi-CPL(%d),SRS(%d),DPD(%d),ET(%d),TAS Rx(%d),"
        "TAS Tx(%d)",
        f(172), f(173), f(174), f(175), f(179), f(180), f(181), f(176), f(178), f(185), f(182),
        f(183), f(184), f(186), f(187));
    Log(id, "LTE NSFT Items:TX(%d),RX(%d),2PortNSFT(%d)", f(188), f(189), f(190));
    Log(id, "NR Device Type: %s", type(0x34));
    Log(id,
        "NR Calibration Items: AFC(%d), CAP ID(%d), AGC(%d),APC(%d),APC Subband(%d),"
        "Multi-CPL(%d),SRS(%d),FR1 DPD(%d),FR2 DPD(%d),ET(%d),TAS Rx(%d),TAS Tx(%d)",
        f(71), f(72), f(60), f(61), f(62), f(68), f(64), f(65), f(66), f(67), f(69), f(70));
    Log(id, "NR NSFT Items:TX(%d),RX(%d),ListMode(%d),MultiPort(%d)", f(73), f(74), listMode(75),
        f(76));
    Log(id, "NR FR2 NSFT Items:TX(%d),RX(%d),ListMode(%d),MultiPort(%d)", f(90), f(91),
        listMode(92), f(93));
    Log(id, "C2K Device Type:   %s", type(0x60));
    Log(id,
        "C2K Calibration Items:TADC(%d),DCXO AFC(%d),AFC(%d),AGC(%d),RXD Check(%d),"
        "RXD Two Port(%d),APC(%d),FHC(%d)",
        f(192), f(193), f(194), f(195), f(199), f(200), f(196), f(197));
    Log(id, "C2K NSFT Items(CS0011):TPC(%d),FER(%d),ListMode(%d)", f(202), f(203), f(204));
    Log(id,
        "TAS Test Items:LTE TAS TX(%d),LTE TAS RX(%d),NR TAS TX(%d),NR TAS RX(%d),"
        "GGE TAS TX(%d),GGE TAS RX(%d)WCDMA TAS TX(%d),WCDMA TAS RX(%d),TDSCDMA TAS TX(%d),"
        "TDSCDMA TAS RX(%d),C2K TAS TX(%d),C2K TAS RX(%d)",
        f(214), f(215), f(216), f(217), f(226), f(227), f(220), f(221), f(222), f(223), f(224),
        f(225));
    if (c.Flag(230) || c.Flag(231) || c.Flag(232)) {
        Log(id, "Co-TMS Items: GSM Co-TMS(%d), LTE Co-TMS(%d), NR Co-TMS(%d)", f(230), f(231),
            f(232));
    } else {
        Log(id, "Other Items:Co-TMS(%d), Co-TMS solution(%d)", f(228), f(229));
    }
    Log(id, "BlueTooth Device Type:   %s", type(0x64));
    Log(id, "WLAN Device Type:   %s", type(0x68));
    Log(id, "GPS Device Type:   %s", type(0x6C));
    Log(id, "WCN Crystal Trim:BlueTooth(%d),WLAN(%d)", f(211), f(212));
    Log(id, "WCN CAL Items:BlueTooth(%d),WLAN(%d)", f(210), f(209));
    return Log(id, "WCN NSFT Items:BlueTooth(%d),WLAN(%d),GPS(%d)", f(206), f(207), f(208));
}

bool QUORCalibrationLibrary_HANDLE::AnyTadcItemEnabled() {
    const StartConfigImage& c = m_startConfig;
    return c.Flag(120) || c.Flag(144) || c.Flag(160) || c.Flag(172);
}

bool QUORCalibrationLibrary_HANDLE::AnyCalibrationItemEnabled() {
    const StartConfigImage& c = m_startConfig;
    auto anyIn = [&c](size_t first, size_t last) {
        for (size_t offset = first; offset <= last; ++offset) {
            if (c.Flag(offset)) {
                return true;
            }
        }
        return false;
    };
    return AnyTadcItemEnabled() ||
           // GSM/EDGE
           c.Flag(120) || anyIn(122, 129) || anyIn(131, 138) || (c.Flag(228) && c.Byte(229) == 0) ||
           // WCDMA, TD-SCDMA, LTE
           anyIn(145, 150) || c.Flag(153) || anyIn(162, 165) || c.Flag(172) || anyIn(174, 178) ||
           anyIn(182, 187) ||
           // NR, self-calibration, C2K
           anyIn(60, 62) || anyIn(64, 72) || anyIn(77, 89) || anyIn(192, 198) || c.Flag(201) ||
           // co-TMS
           c.Flag(228) || c.Flag(230) || c.Flag(231);
}

void QUORCalibrationLibrary_HANDLE::CheckPlatformSupport(const S_START_CONFIG* cfg) {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::CheckPlatformSupport";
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

void QUORCalibrationLibrary_HANDLE::CheckTestRatInfo(uint32_t handleId, int count,
                                                     const S_TEST_FREQUENCY* entries) {
    if (count < 1 || entries == nullptr) {
        LogWarning(handleId, "TestFreq count is 0 or freq array is null, will test all testcase");
        return;
    }
    const CQuorErrorStatus status(kToolError, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                  RAT_INDEX_GENERAL, "CheckTestRatInfo");
    const uint32_t rat = entries[0].rat;
    for (int i = 0; i < count; ++i) {
        const S_TEST_FREQUENCY& entry = entries[i];
        // A RAT number without a name prints as '?'.
        const char* name = entry.rat < RAT_INDEX_COUNT ? RatNames[entry.rat] : "";
        const char letter = name[0] != '\0' ? name[0] : '?';
        Log(handleId, "TestFreq%d: [RAT]%c, [Band]%d, [Freq/Channel]%u", i, letter,
            static_cast<int>(entry.band), static_cast<unsigned>(entry.channel));
        if (entry.rat != rat) {
            throw status;
        }
    }
    const StartConfigImage& c = m_startConfig;
    bool enabled = true;
    switch (rat) {
        case RAT_INDEX_GSM:
            enabled = c.Flag(140) || c.Flag(141) || c.Flag(142);
            break;
        case RAT_INDEX_TDSCDMA:
            enabled = c.Flag(167) || c.Flag(168);
            break;
        case RAT_INDEX_C2K:
            enabled = c.Flag(202) || c.Flag(203);
            break;
        case RAT_INDEX_WCDMA:
            enabled = c.Flag(154) || c.Flag(155) || c.Flag(156) || c.Flag(157) || c.Flag(158);
            break;
        case RAT_INDEX_LTE:
            enabled = c.Flag(188) || c.Flag(189);
            break;
        case RAT_INDEX_NR:
            enabled = c.Flag(73) || c.Flag(74);
            break;
        default:
            break;
    }
    if (!enabled) {
        throw status;
    }
}

int QUORCalibrationLibrary_HANDLE::CheckCalDataDownload() {
    CQuorErrorStatus& status = m_errorStatus;
    status.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_CDDC, MODE_INDEX_NONE);
    if (!m_startConfig.Flag(233)) {
        return 0;
    }
    S_MMRF_UE_CAPABILITY mmrf;
    if ((MmrfByte(*GetMmrfUeCapability(&mmrf), kMmrfCddcSupportByte) & 0x01) == 0) {
        return 0;
    }
    const uint32_t id = m_handleId;
    Log(id, "Calibration data download check start...");

    const MMRfTestCmd_CddcInfoCountReq countRequest{0};
    MMRfTestCmd_CddcInfoCountCnf counts{};
    if (platform::QUOR_MMRf_QueryCddcInfo_DQ_cnt_r(static_cast<int>(id), kTargetTimeoutMs,
                                                   &countRequest, &counts) != 0) {
        LogError(id, "query cddc information count fail...");
        status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r");
        throw status;
    }
    // The counts come from the phone: one beyond any plausible answer is refused rather than
    // allocated.
    for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
        if (counts.count[rat] > kMaxCddcEntriesPerArray) {
            LogError(id, "query cddc information count fail...");
            LogError(id, "%s cddc information count %u exceeds %u", kCddcArrayNames[rat],
                     static_cast<unsigned>(counts.count[rat]),
                     static_cast<unsigned>(kMaxCddcEntriesPerArray));
            status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r");
            throw status;
        }
    }

    std::vector<MMRfTestCmd_CddcInfoEntry> arrays[CDDC_RAT_ARRAY_COUNT];
    MMRfTestCmd_CddcInfoDataReq dataRequest{};
    MMRfTestCmd_CddcInfoDataCnf data{};
    try {
        for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
            arrays[rat].assign(counts.count[rat], MMRfTestCmd_CddcInfoEntry{});
            dataRequest.count[rat] = counts.count[rat];
            data.entries[rat] = arrays[rat].empty() ? nullptr : arrays[rat].data();
        }
    } catch (const std::bad_alloc&) {
        LogError(id, "Allocate memory space for quering cddc information fail...");
        status.SetError(kToolError, "Allocate memory space fail");
        throw status;
    }
    if (platform::QUOR_MMRf_QueryCddcInfo_DQ_data_r(static_cast<int>(id), kTargetTimeoutMs,
                                                    &dataRequest, &data) != 0) {
        LogError(id, "query cddc information data fail...");
        status.SetError(kDutCommandFailed, "QUOR_MMRf_QueryCddcInfo_DQ_data_r");
        throw status;
    }

    for (size_t rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
        if (!arrays[rat].empty()) {
            LogError(id, IncompleteDataFormat(arrays[rat].front().kind), kCddcArrayNames[rat]);
            status.SetError(kDutRfCheckFailed, "");
            throw status;
        }
    }
    return 0;
}

bool QUORCalibrationLibrary_HANDLE::NotifyCalibrationComplete() {
    try {
        S_MMRF_UE_CAPABILITY mmrf;
        if ((MmrfByte(*GetMmrfUeCapability(&mmrf), kMmrfCalibrationCompleteByte) & 0x03) != 0x03) {
            return true;
        }
        if (!AnyCalibrationItemEnabled()) {
            return true;
        }
        const MMRfTestCmd_CalibrationCompleteReq request{1, 0};
        if (platform::QUOR_MMRf_NotifyCalibrationComplete_r(static_cast<int>(m_handleId),
                                                            kTargetTimeoutMs, &request) == 0) {
            return true;
        }
    } catch (...) {
        // A capability that cannot be read leaves the phone unnotified, which is a failure.
    }
    LogError(m_handleId, "Notify Calibration complete event fail.");
    return false;
}

}  // namespace QUORCalibrationLibrary
