#pragma once
// The eighth generation's DPD smart-characterisation database: the query of the blanks of a
// band (in the adjusted-power form with MPR and wanted-power offset, or in the older form
// without them) and the group record the phone answers per blank, in the matching form.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kDpdScDbV8Blanks = 1024;

#pragma pack(push, 1)
struct DpdScDbV8Req {
    std::uint32_t ratSel;  // 0 LTE, 1 NR
    std::uint16_t blankQueryNum;
    std::uint8_t paQuery;
    std::uint8_t vpaQuery;  // always 1
};

// A blank of the older form: no maximum-power flag, MPR or wanted-power offset.
struct DpdScBlankInputLegacy {
    std::uint16_t band;
    std::uint16_t compRoute;
    std::uint32_t ulFreqKhz;
    std::uint32_t ulBwKhz;
    std::uint32_t waveform;
    std::uint32_t modulationOrder;
    std::uint32_t scsIndex;
    std::uint16_t rbLength;
    std::int16_t prf;  // 1/32 dBm
};

struct DpdScDbV8Cnf {
    std::uint8_t paErrCnt;
    std::uint8_t vpaErrCnt;
};

struct DpdScGroupInfoV8 {
    std::uint16_t paBiasCandidateNum;
    std::int16_t checkPower;  // 1/32 dBm; 0: the blank's power runs in APT mode
    std::uint8_t lutIdx;
    std::uint8_t vpaSubbandIdx;
    std::uint8_t vpaBlkIdx;
    std::uint8_t reserved0;
    std::uint8_t paBiasValid;
    std::uint8_t reserved1[3];
    std::uint32_t paBiasGroupIdx;
    std::uint32_t paBiasSubGroupIdx;
    std::uint8_t vpaValid;
    std::uint8_t reserved2[3];
    std::uint32_t vpaGroupIdx;
    std::uint32_t vpaSubGroupIdx;
};

// The older form's record: no check power, the indexes packed after the candidate count.
struct DpdScGroupInfoLegacy {
    std::uint16_t paBiasCandidateNum;
    std::uint8_t lutIdx;
    std::uint8_t vpaSubbandIdx;
    std::uint8_t vpaBlkIdx;
    std::uint8_t reserved0[3];
    std::uint8_t paBiasValid;
    std::uint8_t reserved1[3];
    std::uint32_t paBiasGroupIdx;
    std::uint32_t paBiasSubGroupIdx;
    std::uint8_t vpaValid;
    std::uint8_t reserved2[3];
    std::uint32_t vpaGroupIdx;
    std::uint32_t vpaSubGroupIdx;
};

struct DpdScDbV8Result {
    char paErrMsg[kEtSmartCharErrorTexts][70];
    char vpaErrMsg[kEtSmartCharErrorTexts][32];
    union {
        DpdScGroupInfoV8 groups[kDpdScDbV8Blanks];
        DpdScGroupInfoLegacy legacyGroups[kDpdScDbV8Blanks];
    };
};
#pragma pack(pop)

static_assert(sizeof(DpdScDbV8Req) == 8, "the V8 query header is 8 bytes");
static_assert(sizeof(DpdScBlankInputLegacy) == 28, "an older-form blank is 28 bytes");
static_assert(sizeof(DpdScDbV8Cnf) == 2, "the V8 query confirm is 2 bytes");
static_assert(sizeof(DpdScGroupInfoV8) == 32 && offsetof(DpdScGroupInfoV8, paBiasValid) == 8 &&
                  offsetof(DpdScGroupInfoV8, vpaGroupIdx) == 24,
              "a V8 group record is 32 bytes");
static_assert(sizeof(DpdScGroupInfoLegacy) == 32 &&
                  offsetof(DpdScGroupInfoLegacy, paBiasValid) == 8,
              "an older-form group record is 32 bytes");
static_assert(sizeof(DpdScDbV8Result) == 37868 && offsetof(DpdScDbV8Result, groups) == 5100,
              "the V8 answer is 37,868 bytes, groups at 5,100");

}  // namespace QUORCalibrationLibrary
