#pragma once
// The phone's LTE PUSCH request of two uplink carriers, as the two-uplink contiguous CA test
// fills it: the 80-byte form of generations 2 and 3 (the bytes of `ErfTxPuschV2Req` with two
// carrier entries of 38 bytes) and the 84-byte form of generations 4 and later (the bytes of
// `ErfTxPuschV5Req` with two carrier blocks of 26 bytes). All other bytes are zero.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/quor_core_co_clock_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct ErfTxPuschCarrierEntry {
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    uint8_t bandwidth;  // bandwidth index
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    uint8_t txPowerMode;
    uint8_t reserved0;
    int16_t txPowerValue;  // dBm x 256
    uint8_t networkSelection;
    uint8_t closeLoopDisable;
    uint8_t bypassMpr;
    uint8_t reserved1;
    int16_t bbBackoff;  // x 256
    uint8_t rfGain;
    uint8_t paMode;
    uint8_t paVcc;
    uint8_t vm0;
    uint8_t vm1;
    uint8_t reserved2;
    uint16_t txRoute;
    uint8_t multiClusterEnable;
    uint8_t multiClusterVrbStart;
    uint8_t multiClusterVrbLength;
    uint8_t carrierSearchEnable;
    uint16_t dlFrequency;  // 100 kHz
    uint16_t txPathSelBitmap;
};

struct ErfTxPusch2UlRequest {
    uint8_t ulCCNum;  // 2
    uint8_t reserved0;
    uint16_t afcdac;
    ErfTxPuschCarrierEntry carriers[2];
};

struct ErfTxPuschV5CarrierBlock {
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    uint8_t bandwidth;
    uint8_t vrbLength;  // resource-block count
    uint8_t vrbStart;
    uint8_t mcsMode;
    int16_t txPowerValue;  // dBm x 256
    uint8_t networkSelection;
    uint8_t closeLoopDisable;
    uint8_t bypassMpr;
    uint8_t reserved0;
    uint16_t txRoute;
    uint8_t multiClusterEnable;
    uint8_t multiClusterVrbStart;
    uint8_t multiClusterVrbLength;
    uint8_t carrierSearchEnable;
    uint16_t dlFrequency;  // 100 kHz
};

struct ErfTxPusch2UlV5Request {
    uint8_t command;  // the carrier count, 2
    uint8_t reserved0;
    uint16_t headerValue;  // the AFC DAC
    uint8_t headerFlag;
    uint8_t reserved1;
    ErfTxPuschV5CarrierBlock carriers[2];
    uint8_t reserved2[26];
};
#pragma pack(pop)
static_assert(sizeof(ErfTxPuschCarrierEntry) == 38 &&
                  offsetof(ErfTxPuschCarrierEntry, txPowerValue) == 14 &&
                  offsetof(ErfTxPuschCarrierEntry, bbBackoff) == 20 &&
                  offsetof(ErfTxPuschCarrierEntry, txRoute) == 28 &&
                  offsetof(ErfTxPuschCarrierEntry, multiClusterEnable) == 30 &&
                  offsetof(ErfTxPuschCarrierEntry, dlFrequency) == 34 &&
                  offsetof(ErfTxPuschCarrierEntry, txPathSelBitmap) == 36,
              "a two-uplink PUSCH carrier entry is 38 bytes");
static_assert(sizeof(ErfTxPusch2UlRequest) == sizeof(ErfTxPuschV2Req) &&
                  offsetof(ErfTxPusch2UlRequest, carriers) == 4,
              "the two-uplink PUSCH request is the 80-byte PUSCH request");
static_assert(sizeof(ErfTxPuschV5CarrierBlock) == 26 &&
                  offsetof(ErfTxPuschV5CarrierBlock, txPowerValue) == 12 &&
                  offsetof(ErfTxPuschV5CarrierBlock, txRoute) == 18 &&
                  offsetof(ErfTxPuschV5CarrierBlock, carrierSearchEnable) == 23 &&
                  offsetof(ErfTxPuschV5CarrierBlock, dlFrequency) == 24,
              "a V5 carrier block is 26 bytes");
static_assert(sizeof(ErfTxPusch2UlV5Request) == sizeof(ErfTxPuschV5Req) &&
                  offsetof(ErfTxPusch2UlV5Request, carriers) == 6 &&
                  sizeof(ErfTxPusch2UlV5Request::carriers) == 52,
              "the V5 two-uplink PUSCH request is the 84-byte PUSCH request");

// The same bytes in the form the command takes, and back.
template <class To, class From>
To SameBytesAs(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "the same size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace QUORCalibrationLibrary
