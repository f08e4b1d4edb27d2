#pragma once
// The NR FR2 traditional test commands of the phone: the 368-byte PUSCH request and its
// sync-status confirm, the head check, the AWV training and the Tx beam conversion, the one-byte
// phone environment (AIF only), the 564-byte mixed Rx request with the AWVs of each
// polarisation and its sync-status confirm.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct QUOR_NR_FR2_PUSCH_TX_REQ {
    uint8_t one0;
    uint8_t reserved1[3];
    uint32_t mode;  // 2 tone, 1 PUSCH
    uint16_t headIdx;
    uint16_t bankIdx;
    uint8_t one12;
    uint8_t txBeamIdx;
    uint8_t reserved14[10];
    uint32_t zero24[3];
    uint32_t one36;
    uint32_t toneValue;
    uint8_t one44;
    uint8_t zero45;
    uint8_t reserved46[2];
    uint8_t zero48;
    uint8_t slotConfig;
    uint16_t bandNo;
    int16_t backoffV256;  // dB x 256
    int16_t backoffH256;
    uint16_t rbOffset;
    uint16_t rbLength;
    uint32_t mcsMode;
    uint32_t scs;
    uint32_t ulFrequencyKhz;
    uint32_t bandwidth;
    uint8_t zero76;
    uint8_t mprFlag;
    uint8_t carrierSearch;
    uint8_t reserved79;
    uint16_t zero80;
    uint8_t reserved82[2];
    uint32_t zero84;
    uint8_t reserved88[280];
};
struct QUOR_NR_FR2_PUSCH_TX_CNF {
    uint32_t syncStatus;  // 2: no sync before the uplink
};
struct QUOR_NR_FR2_HEAD_CHECK_REQ {
    uint16_t headId;
};
struct QUOR_NR_FR2_HEAD_CHECK_CNF {
    uint8_t result;  // 2: bad head
};
struct QUOR_NR_FR2_AWV_TRAINING_REQ {
    uint8_t zero0;
    uint8_t one1;
    uint16_t bandNo;
    uint16_t zero4[4];
    uint32_t one12;
    uint32_t scs;
    uint32_t frequencyKhz;  // the case's own RF, also in AIF-only mode
    uint32_t bandwidth;
    uint8_t zero28;
    uint8_t reserved29;
    uint16_t ten30;
    uint16_t headIdx;
    uint16_t bankIdx;
};
struct QUOR_NR_FR2_AWV_TRAINING_CNF {
    uint8_t reserved0[10];
    uint8_t awvV[16];
    uint8_t awvH[16];
    uint8_t txBeamIdx;
    uint8_t reserved43;
};
struct QUOR_NR_FR2_CONVERT_TX_BEAM_REQ {
    uint32_t trainedBeamIdx;
    uint32_t polarisation;  // 0 V, 1 H
};
struct QUOR_NR_FR2_CONVERT_TX_BEAM_CNF {
    uint32_t conversionResult;  // 0: converted
    uint8_t convertedBeamIdx;
    uint8_t reserved5[3];
};
struct QUOR_MMRF_ENVIRONMENT_REQ {
    uint8_t aifOnly;
};
struct QUOR_NR_FR2_MIX_RX_REQ {
    uint8_t one0;  // 1; a list entry's op mode: 3 RSSI, 7 sync or sensitivity
    uint8_t reserved1[3];
    uint16_t headIdx;
    uint16_t bankIdx;
    uint8_t zero8;
    uint8_t zero9;
    uint8_t reserved10[2];
    uint8_t zero12;
    uint8_t one13;
    uint16_t awvMaskV;  // 0: the V elements do not listen
    uint16_t awvMaskH;
    uint8_t awvV[16];  // phase shifts
    uint8_t awvH[16];
    uint8_t reserved50[254];
    uint32_t zero304[3];
    uint32_t zero316;
    uint8_t one320;
    uint8_t zero321;
    uint8_t reserved322[2];
    uint8_t zero324;
    uint8_t zero325;
    uint16_t bandNo;
    uint8_t reserved328[4];
    uint16_t zero332;
    uint16_t zero334;
    uint32_t mcsMode;
    uint32_t scs;             // FR2 enumeration: 2 60 kHz, 3 120 kHz, 4 240 kHz
    uint32_t dlFrequencyKhz;  // the case's own RF, also in AIF-only mode
    uint32_t bandwidth;       // kHz
    uint8_t zero352;
    uint8_t reserved353;
    uint16_t measurementCount;
    uint8_t reserved356[200];
    int16_t dlPower32;  // the list's entry: the cell power in 1/32 dBm; 0 in the traditional test
    uint8_t reserved558[2];
    int32_t toneOffsetKhz;  // the list's entry: the tone a sync or sensitivity entry listens for
};
struct QUOR_NR_FR2_MIX_RX_CNF {
    uint32_t syncStatus;  // 2: no sync on the downlink
};
#pragma pack(pop)

static_assert(sizeof(QUOR_NR_FR2_PUSCH_TX_REQ) == 368, "NR FR2 PUSCH request");
static_assert(offsetof(QUOR_NR_FR2_PUSCH_TX_REQ, txBeamIdx) == 13, "beam index");
static_assert(offsetof(QUOR_NR_FR2_PUSCH_TX_REQ, zero24) == 24, "");
static_assert(offsetof(QUOR_NR_FR2_PUSCH_TX_REQ, bandNo) == 50, "band");
static_assert(offsetof(QUOR_NR_FR2_PUSCH_TX_REQ, ulFrequencyKhz) == 68, "frequency");
static_assert(offsetof(QUOR_NR_FR2_PUSCH_TX_REQ, zero84) == 84, "");
static_assert(sizeof(QUOR_NR_FR2_AWV_TRAINING_REQ) == 36, "AWV training request");
static_assert(offsetof(QUOR_NR_FR2_AWV_TRAINING_REQ, headIdx) == 32, "training head");
static_assert(sizeof(QUOR_NR_FR2_AWV_TRAINING_CNF) == 44, "AWV training confirm");
static_assert(offsetof(QUOR_NR_FR2_AWV_TRAINING_CNF, txBeamIdx) == 42, "trained beam");
static_assert(sizeof(QUOR_NR_FR2_MIX_RX_REQ) == 564, "NR FR2 mixed Rx request");
static_assert(offsetof(QUOR_NR_FR2_MIX_RX_REQ, awvV) == 18 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, zero304) == 304 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, bandNo) == 326 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, mcsMode) == 336 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, measurementCount) == 354 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, dlPower32) == 556 &&
                  offsetof(QUOR_NR_FR2_MIX_RX_REQ, toneOffsetKhz) == 560,
              "NR FR2 mixed Rx request fields");

}  // namespace QUORCalibrationLibrary
