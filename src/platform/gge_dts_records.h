#pragma once
// Records of the GSM downlink fast-hopping sequence (DTS): the tester steps through a list of
// carriers and powers while the phone measures each step as its request tells it, and one
// confirm returns every measurement. Four generations: 50 points, 100 points ("big"), 512
// points and 512 points V5 (main and diversity paths). Bands are numbered 1 GSM850, 2 GSM900,
// 3 DCS1800, 4 PCS1900; powers and gains in phone records are in 1/8 dB. Every record is
// cleared before use: bytes that no item writes stay zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// Instrument step kinds.
inline constexpr std::uint32_t kDtsStepRoughSync = 0;  // also the AFC companion's steps
inline constexpr std::uint32_t kDtsStepFineSync = 1;   // also the low-power synchronisation step
inline constexpr std::uint32_t kDtsStepPathLoss = 2;

inline constexpr std::size_t kDtsEqSteps = 100;
inline constexpr std::size_t kDtsEqSteps512 = 512;

// The tester's step list of the 50- and 100-point generations.
struct DtsEqList {
    std::uint32_t type[kDtsEqSteps];
    double freq_mhz[kDtsEqSteps];
    std::uint32_t frame_cnt[kDtsEqSteps];
    double power_dbm[kDtsEqSteps];
    std::uint8_t band[kDtsEqSteps];
    std::uint8_t reserved0[4];
    std::uint32_t total_steps;  // phone steps of the round, written just before the list is sent
    std::uint8_t afc_flag;      // 1 once the AFC companion has added its steps
    std::uint8_t reserved1[3];
};
static_assert(offsetof(DtsEqList, freq_mhz) == 400, "DtsEqList frequencies");
static_assert(offsetof(DtsEqList, frame_cnt) == 1200, "DtsEqList frame counts");
static_assert(offsetof(DtsEqList, power_dbm) == 1600, "DtsEqList powers");
static_assert(offsetof(DtsEqList, band) == 2400, "DtsEqList bands");
static_assert(offsetof(DtsEqList, total_steps) == 2504, "DtsEqList total steps");
static_assert(offsetof(DtsEqList, afc_flag) == 2508, "DtsEqList AFC flag");
static_assert(sizeof(DtsEqList) == 2512, "DtsEqList is 2,512 bytes");

// The tester's step list of the 512-point generations.
struct DtsEqList512 {
    std::uint32_t type[kDtsEqSteps512];
    double freq_mhz[kDtsEqSteps512];
    std::uint32_t frame_cnt[kDtsEqSteps512];
    double power_dbm[kDtsEqSteps512];
    std::uint8_t band[kDtsEqSteps512];
    std::uint8_t reserved0[4];
    std::uint32_t total_steps;  // instrument steps of the round
    std::uint8_t reserved1[8];
};
static_assert(offsetof(DtsEqList512, freq_mhz) == 2048, "DtsEqList512 frequencies");
static_assert(offsetof(DtsEqList512, frame_cnt) == 6144, "DtsEqList512 frame counts");
static_assert(offsetof(DtsEqList512, power_dbm) == 8192, "DtsEqList512 powers");
static_assert(offsetof(DtsEqList512, band) == 12288, "DtsEqList512 bands");
static_assert(offsetof(DtsEqList512, total_steps) == 12804, "DtsEqList512 total steps");
static_assert(sizeof(DtsEqList512) == 12816, "DtsEqList512 is 12,816 bytes");

inline constexpr std::size_t kDtsAfcDacListSize = 33;
inline constexpr std::uint16_t kDtsUnusedAfcDac = 0xFFFF;

// Synchronisation and AFC settings of a request (offsets below are from the request start).
struct DtsAfcDss {
    std::int16_t dl_power;  // downlink cell power x 8
    std::uint8_t reserved0[2];
    std::uint32_t band;  // band of the synchronisation carrier
    std::uint16_t arfcn;
    std::uint16_t afc_dac[kDtsAfcDacListSize];  // two DACs then 0xFFFF, or 33 initial values
    std::int16_t gain;                          // (DSP set point - downlink cell power) x 8
    std::uint16_t afc_count;                    // AFC measurement count
    std::uint8_t capid_cal;                     // 1: the CAP ID companion searches in this sequence
    std::uint8_t two_dac_list;                  // 1: two-value AFC DAC list, 0: 33 values
    std::uint8_t reserved1[2];
    std::int32_t capid_min;  // CAP ID search range
    std::int32_t capid_max;
};
static_assert(sizeof(DtsAfcDss) == 92, "AfcDSS is 92 bytes");

// One phone step. The 512-point generation adds the LNA mode code.
struct DtsPathLossDss {
    std::uint32_t band;
    std::uint16_t Arfcn;
    std::int16_t gain[6];
    std::uint16_t flag;
};
static_assert(sizeof(DtsPathLossDss) == 20, "a phone step is 20 bytes");

struct DtsPathLossDss512 {
    std::uint32_t band;
    std::uint16_t Arfcn;
    std::int16_t gain[6];
    std::uint16_t flag;
    std::uint32_t lna_mode;
};
static_assert(sizeof(DtsPathLossDss512) == 24, "a 512-point phone step is 24 bytes");

inline constexpr std::size_t kDtsReqSteps = 48;
inline constexpr std::size_t kDtsBigReqSteps = 98;
inline constexpr std::size_t kDts512ReqSteps = 510;

// The request header: byte 0 AFC steps present, byte 1 path-loss steps present, byte 2 the
// fine-synchronisation frame count.
struct RF_DTS_REQ {
    std::uint8_t afc_cal;
    std::uint8_t pl_cal;
    std::uint8_t fine_sync_frames;
    std::uint8_t reserved0;
    DtsAfcDss AfcDSS;
    std::uint8_t step_cnt;
    std::uint8_t reserved1[3];
    DtsPathLossDss PathLossDSS[kDtsReqSteps];
};
static_assert(offsetof(RF_DTS_REQ, AfcDSS) == 4, "AfcDSS at 4");
static_assert(offsetof(RF_DTS_REQ, AfcDSS) + offsetof(DtsAfcDss, afc_dac) == 14, "DACs at 14");
static_assert(offsetof(RF_DTS_REQ, AfcDSS) + offsetof(DtsAfcDss, gain) == 80, "gain at 80");
static_assert(offsetof(RF_DTS_REQ, AfcDSS) + offsetof(DtsAfcDss, capid_cal) == 84, "CAP ID at 84");
static_assert(offsetof(RF_DTS_REQ, AfcDSS) + offsetof(DtsAfcDss, two_dac_list) == 85, "form at 85");
static_assert(offsetof(RF_DTS_REQ, AfcDSS) + offsetof(DtsAfcDss, capid_min) == 88, "range at 88");
static_assert(offsetof(RF_DTS_REQ, step_cnt) == 96, "step count at 96");
static_assert(offsetof(RF_DTS_REQ, PathLossDSS) == 100, "phone steps at 100");
static_assert(sizeof(RF_DTS_REQ) == 1060, "RF_DTS_REQ is 1,060 bytes");

// The Ex commands add the low-power synchronisation-burst count.
struct RF_DTS_REQ_EX {
    RF_DTS_REQ req;
    std::uint16_t lpm_sync_burst_count;
    std::uint8_t reserved[2];
};
static_assert(sizeof(RF_DTS_REQ_EX) == 1064, "RF_DTS_REQ with its trailer is 1,064 bytes");

struct RF_DTS_BIG_REQ {
    std::uint8_t afc_cal;
    std::uint8_t pl_cal;
    std::uint8_t fine_sync_frames;
    std::uint8_t reserved0;
    DtsAfcDss AfcDSS;
    std::uint8_t step_cnt;
    std::uint8_t reserved1[3];
    DtsPathLossDss PathLossDSS[kDtsBigReqSteps];
};
static_assert(offsetof(RF_DTS_BIG_REQ, PathLossDSS) == 100, "big phone steps at 100");
static_assert(sizeof(RF_DTS_BIG_REQ) == 2060, "RF_DTS_BIG_REQ is 2,060 bytes");

struct RF_DTS_BIG_REQ_EX {
    RF_DTS_BIG_REQ req;
    std::uint32_t trailer;
};
static_assert(sizeof(RF_DTS_BIG_REQ_EX) == 2064, "RF_DTS_BIG_REQ with its trailer is 2,064 bytes");

struct RF_DTS_512P_REQ {
    std::uint8_t afc_cal;
    std::uint8_t pl_cal;
    std::uint8_t fine_sync_frames;
    std::uint8_t reserved0;
    DtsAfcDss AfcDSS;
    std::uint16_t step_cnt;
    std::uint8_t reserved1[2];
    DtsPathLossDss512 PathLossDSS[kDts512ReqSteps];
    std::uint32_t trailer;
};
static_assert(offsetof(RF_DTS_512P_REQ, step_cnt) == 96, "512-point step count at 96");
static_assert(offsetof(RF_DTS_512P_REQ, PathLossDSS) == 100, "512-point phone steps at 100");
static_assert(sizeof(RF_DTS_512P_REQ) == 12344, "RF_DTS_512P_REQ is 12,344 bytes");

// Rx path selector of the V5 request.
inline constexpr std::uint8_t kDtsRxPathMain = 1;
inline constexpr std::uint8_t kDtsRxPathDiversity = 2;
inline constexpr std::uint8_t kDtsRxPathBoth = 3;

struct RF_DTS_512P_V5_REQ {
    std::uint8_t afc_cal;
    std::uint8_t pl_cal;
    std::uint8_t fine_sync_frames;
    std::uint8_t reserved0;
    DtsAfcDss AfcDSS;
    std::uint16_t step_cnt;
    std::uint8_t reserved1[2];
    DtsPathLossDss PathLossDSS[kDts512ReqSteps];
    std::uint8_t reserved2[2];
    std::uint8_t rx_path;  // kDtsRxPathMain, kDtsRxPathDiversity or kDtsRxPathBoth
    std::uint8_t reserved3;
};
static_assert(offsetof(RF_DTS_512P_V5_REQ, PathLossDSS) == 100, "V5 phone steps at 100");
static_assert(offsetof(RF_DTS_512P_V5_REQ, rx_path) == 10302, "V5 Rx path at 10302");
static_assert(sizeof(RF_DTS_512P_V5_REQ) == 10304, "RF_DTS_512P_V5_REQ is 10,304 bytes");

// The AFC results of a sequence: the new initial DAC, the inverse slope and the verdict. The
// CAP ID companion's calibrated value sits just before them.
struct DtsAfcResult {
    std::uint8_t reserved0[332];
    std::int32_t capid;
    std::uint16_t init_dac;
    std::uint8_t reserved1[2];
    std::int32_t slope_inv;
    std::uint8_t ok;  // 1: the AFC measurement succeeded
    std::uint8_t reserved2[3];
};
static_assert(offsetof(DtsAfcResult, capid) == 332, "calibrated CAP ID");
static_assert(offsetof(DtsAfcResult, init_dac) == 336, "initial DAC");
static_assert(offsetof(DtsAfcResult, slope_inv) == 340, "inverse slope");
static_assert(offsetof(DtsAfcResult, ok) == 344, "AFC verdict");
static_assert(sizeof(DtsAfcResult) == 348, "AfcResult is 348 bytes");

inline constexpr std::size_t kDtsCapIdSearchPoints = 16;
inline constexpr std::size_t kDtsPreCapIdFlags = 9;

// Sequence-measurement information: path-loss progress, synchronisation and CAP ID search.
struct DtsMeasurementInfo {
    std::uint32_t path_loss_cnt;
    std::int32_t freq_offset;
    std::int32_t capid_freq_offset_min;
    std::int32_t capid_freq_offset[kDtsCapIdSearchPoints];
    std::int32_t capid_search_order[kDtsCapIdSearchPoints];
    std::int32_t capid;
    std::int32_t capid_high;
    std::int32_t capid_low;
    std::int32_t capid_best;
    std::int16_t afc_dac;
    std::int16_t arfcn;
    std::int16_t capid_cnt;
    std::int16_t repeat_index;
    std::int8_t state;
    std::int8_t capid_index;
    std::int8_t capid_okay_cnt;
    std::int8_t afc_dac_index;
    std::int8_t sb_okay_cnt;
    std::uint8_t sb_fail_cnt;
    std::uint8_t fb_fail_cnt;
    std::uint8_t pl_started;
    std::uint8_t pre_capid_cal_ok[kDtsPreCapIdFlags];
    std::uint8_t reserved[3];
};
static_assert(offsetof(DtsMeasurementInfo, capid_freq_offset) == 12, "CAP ID offsets");
static_assert(offsetof(DtsMeasurementInfo, capid_search_order) == 76, "CAP ID order");
static_assert(offsetof(DtsMeasurementInfo, capid) == 140, "CAP ID");
static_assert(offsetof(DtsMeasurementInfo, afc_dac) == 156, "AFC DAC");
static_assert(offsetof(DtsMeasurementInfo, repeat_index) == 162, "repeat index");
static_assert(offsetof(DtsMeasurementInfo, state) == 164, "state");
static_assert(offsetof(DtsMeasurementInfo, afc_dac_index) == 167, "AFC DAC index");
static_assert(offsetof(DtsMeasurementInfo, pl_started) == 171, "path loss started");
static_assert(offsetof(DtsMeasurementInfo, pre_capid_cal_ok) == 172, "CAP ID pre-calibration");
static_assert(sizeof(DtsMeasurementInfo) == 184, "DTSMInfo is 184 bytes");

// Confirm status word: 1 while the phone still runs the sequence, 0 once complete.
inline constexpr std::uint32_t kDtsStatusRunning = 1;
inline constexpr std::uint32_t kDtsStatusComplete = 0;

template <std::size_t Steps>
struct DtsPathLossResult {
    std::int32_t power[Steps];  // 1/8 dBm
    std::uint16_t value[Steps];
    std::uint8_t ok;  // 1: every step measured
    std::uint8_t reserved[3];
};

struct RF_DTS_CNF {
    std::uint32_t status;
    DtsPathLossResult<kDtsReqSteps> PLResult;
    DtsAfcResult AfcResult;
    DtsMeasurementInfo DTSMInfo;
};
static_assert(offsetof(RF_DTS_CNF, PLResult) == 4, "powers at 4");
static_assert(offsetof(RF_DTS_CNF, PLResult) + offsetof(DtsPathLossResult<kDtsReqSteps>, value) ==
                  196,
              "values at 196");
static_assert(offsetof(RF_DTS_CNF, PLResult) + offsetof(DtsPathLossResult<kDtsReqSteps>, ok) == 292,
              "path-loss verdict at 292");
static_assert(offsetof(RF_DTS_CNF, AfcResult) == 296, "AfcResult at 296");
static_assert(offsetof(RF_DTS_CNF, AfcResult) + offsetof(DtsAfcResult, init_dac) == 632, "DAC");
static_assert(offsetof(RF_DTS_CNF, AfcResult) + offsetof(DtsAfcResult, ok) == 640, "AFC ok");
static_assert(offsetof(RF_DTS_CNF, DTSMInfo) == 644, "DTSMInfo at 644");
static_assert(offsetof(RF_DTS_CNF, DTSMInfo) + offsetof(DtsMeasurementInfo, afc_dac) == 800,
              "DTSMInfo AFC DAC at 800");
static_assert(sizeof(RF_DTS_CNF) == 828, "RF_DTS_CNF is 828 bytes");

// The Ex confirm adds the low-power cload result.
struct RF_DTS_CNF_EX {
    RF_DTS_CNF cnf;
    std::int32_t cload_freq_offset;
    std::uint8_t lpm_ok;
    std::uint8_t is_perform_cal;
    std::uint8_t reserved[2];
};
static_assert(offsetof(RF_DTS_CNF_EX, cload_freq_offset) == 828, "cload offset at 828");
static_assert(sizeof(RF_DTS_CNF_EX) == 836, "RF_DTS_CNF with its trailer is 836 bytes");

struct RF_DTS_BIG_CNF {
    std::uint32_t status;
    DtsPathLossResult<kDtsBigReqSteps> PLResult;
    DtsAfcResult AfcResult;
    DtsMeasurementInfo DTSMInfo;
};
static_assert(offsetof(RF_DTS_BIG_CNF, PLResult) +
                      offsetof(DtsPathLossResult<kDtsBigReqSteps>, value) ==
                  396,
              "big values at 396");
static_assert(offsetof(RF_DTS_BIG_CNF, PLResult) +
                      offsetof(DtsPathLossResult<kDtsBigReqSteps>, ok) ==
                  592,
              "big verdict at 592");
static_assert(offsetof(RF_DTS_BIG_CNF, AfcResult) == 596, "big AfcResult at 596");
static_assert(offsetof(RF_DTS_BIG_CNF, DTSMInfo) == 944, "big DTSMInfo at 944");
static_assert(sizeof(RF_DTS_BIG_CNF) == 1128, "RF_DTS_BIG_CNF is 1,128 bytes");

struct RF_DTS_BIG_CNF_EX {
    RF_DTS_BIG_CNF cnf;
    std::uint32_t trailer[2];
};
static_assert(sizeof(RF_DTS_BIG_CNF_EX) == 1136, "RF_DTS_BIG_CNF with its trailer is 1,136 bytes");

struct RF_DTS_512P_CNF {
    std::uint32_t status;
    DtsPathLossResult<kDts512ReqSteps> PLResult;
    DtsAfcResult AfcResult;
    DtsMeasurementInfo DTSMInfo;
    std::uint32_t trailer[2];
};
static_assert(offsetof(RF_DTS_512P_CNF, PLResult) +
                      offsetof(DtsPathLossResult<kDts512ReqSteps>, value) ==
                  2044,
              "512-point values at 2044");
static_assert(offsetof(RF_DTS_512P_CNF, PLResult) +
                      offsetof(DtsPathLossResult<kDts512ReqSteps>, ok) ==
                  3064,
              "512-point verdict at 3064");
static_assert(offsetof(RF_DTS_512P_CNF, AfcResult) == 3068, "512-point AfcResult at 3068");
static_assert(offsetof(RF_DTS_512P_CNF, DTSMInfo) == 3416, "512-point DTSMInfo at 3416");
static_assert(offsetof(RF_DTS_512P_CNF, trailer) == 3600, "512-point trailer at 3600");
static_assert(sizeof(RF_DTS_512P_CNF) == 3608, "RF_DTS_512P_CNF is 3,608 bytes");

// V5 results per Rx path: index 0 main, 1 diversity.
inline constexpr std::size_t kDtsRxPaths = 2;

struct RF_DTS_512P_V5_CNF {
    std::int32_t power[kDtsRxPaths][kDts512ReqSteps];  // PLResult.power, 1/8 dBm
    std::uint16_t value[kDtsRxPaths][kDts512ReqSteps];
    std::uint8_t ok;  // PLResult.ok
    std::uint8_t reserved0[3];
    DtsAfcResult AfcResult;
    DtsMeasurementInfo DTSMInfo;
    std::uint32_t trailer[2];
};
static_assert(offsetof(RF_DTS_512P_V5_CNF, value) == 4080, "V5 values at 4080");
static_assert(offsetof(RF_DTS_512P_V5_CNF, ok) == 6120, "V5 verdict at 6120");
static_assert(offsetof(RF_DTS_512P_V5_CNF, AfcResult) == 6124, "V5 AfcResult at 6124");
static_assert(offsetof(RF_DTS_512P_V5_CNF, DTSMInfo) == 6472, "V5 DTSMInfo at 6472");
static_assert(offsetof(RF_DTS_512P_V5_CNF, trailer) == 6656, "V5 trailer at 6656");
static_assert(sizeof(RF_DTS_512P_V5_CNF) == 6664, "RF_DTS_512P_V5_CNF is 6,664 bytes");

// The V5 confirm travels in a wrapper with its own status word.
struct RF_DTS_512P_V5_CNF_WRAPPER {
    std::uint32_t status;
    RF_DTS_512P_V5_CNF cnfPeer;
};
static_assert(offsetof(RF_DTS_512P_V5_CNF_WRAPPER, cnfPeer) == 4, "V5 confirm at 4");
static_assert(sizeof(RF_DTS_512P_V5_CNF_WRAPPER) == 6668, "the V5 wrapper is 6,668 bytes");

}  // namespace QUORCalibrationLibrary
