#pragma once
// The third generation of the multi-mode RF DPD commands takes the same buffers for every RAT;
// their layout follows the RAT mask that heads each request (WCDMA 0x0008, C2K 0x0004). A
// request and its confirm are used through the member of the RAT that fills them; every form
// begins with the 16-bit RAT mask where a request has one.

#include "platform/quor_core_c2k_dpd_records.h"
#include "platform/quor_core_wcdma_dpd_records.h"

namespace QUORCalibrationLibrary {

union MmrfDpdV3SetPartialRequest {
    WcdmaDpdSetPartialRequestV3 wcdma;
    C2kDpdSetPartialRequest c2k;
};
union MmrfDpdV3SetPartialConfirm {
    WcdmaDpdSetPartialConfirmV3 wcdma;
    C2kDpdSetPartialConfirm c2k;
};
union MmrfDpdV3StartRequest {
    WcdmaDpdStartRequestV3 wcdma;
    C2kDpdStartRequest c2k;
};
union MmrfDpdV3StartConfirm {
    WcdmaDpdStartConfirmV3 wcdma;
    C2kDpdStartConfirm c2k;
};
union MmrfDpdV3GetAllRequest {
    WcdmaDpdGetAllRequestV3 wcdma;
    C2kDpdGetAllRequest c2k;
};
union MmrfDpdV3GetAllConfirm {
    WcdmaDpdGetAllConfirmV3 wcdma;
    C2kDpdGetAllConfirm c2k;
};

static_assert(sizeof(MmrfDpdV3SetPartialRequest) == 62904 &&
                  sizeof(MmrfDpdV3SetPartialConfirm) == 68 &&
                  sizeof(MmrfDpdV3StartRequest) == 8248 && sizeof(MmrfDpdV3StartConfirm) == 36 &&
                  sizeof(MmrfDpdV3GetAllRequest) == 48 && sizeof(MmrfDpdV3GetAllConfirm) == 150576,
              "every RAT's form of a V3 DPD buffer has the buffer's size");

}  // namespace QUORCalibrationLibrary
