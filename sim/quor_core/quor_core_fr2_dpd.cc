// QuorCore stand-in: the NR FR2 DPD factory calibration of the phone (quorsim/etdpd.h has the
// rule).

#include <cstring>

#include "bench/etdpd/fr2_dpd.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;
using quorsim::ZeroAnswer;

extern "C" {

// Argument checks come after BeginReadyCommand here, as in the other commands of this group, so
// its result wins: if it refuses the handle and capability is also null, the caller gets the
// refusal, not kQuorInvalidArgument.
QUOR_RESULT QUOR_NRf_QueryFr2DpdConfig_r(int handleId, unsigned int timeoutMs,
                                         Fr2DpdCapability* capability) {
    ZeroAnswer(capability);
    // An engaged result ends the command at once with that value; an empty one means go on. The
    // text carries the call's arguments, so it is built before any of them is judged.
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (capability == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *capability = etdpd::Fr2DpdCapabilityOf(handleId);
    return quorsim::kQuorOk;
}

// Takes one block of initial values. The header's type, last and count go on unjudged; only null
// pointers are refused here, and the answer is written by StoreFr2DpdInitialValues into confirm.
QUOR_RESULT QUOR_NRf_SetFr2DpdFacCal_V8_r(int handleId, unsigned int timeoutMs,
                                          const Fr2DpdSetHeader* header,
                                          const Fr2DpdSetBuffer* records, Fr2DpdShortCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // The header is read before its null check further down, so it needs its own guard. A null
    // header leaves just the timeout in the text and is refused later.
    if (header != nullptr) {
        fields +=
            quorsim::Format(" type=%u last=%u count=%u", header->type, header->last, header->count);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (header == nullptr || records == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::StoreFr2DpdInitialValues(handleId, *header, *records, confirm);
    return quorsim::kQuorOk;
}

// Takes one chunk of a pattern per call; chunkIndex and chunkCount travel in the request, and
// nothing is kept in this function between calls.
QUOR_RESULT QUOR_NRf_SetFr2DpdPattern_V8_r(int handleId, unsigned int timeoutMs,
                                           const Fr2DpdPatternReq* request,
                                           const std::uint8_t* chunk, Fr2DpdShortCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" chunk=%u/%u bytes=%u total=%u", request->chunkIndex,
                                  request->chunkCount, request->chunkBytes, request->totalBytes);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    // chunk is a bare pointer, so chunkBytes is the sole statement of its length and must be
    // bounded before the bytes are taken. A chunk of exactly kFr2DpdPatternChunkBytes passes; one
    // byte more is refused.
    if (request == nullptr || chunk == nullptr || confirm == nullptr ||
        request->chunkBytes > kFr2DpdPatternChunkBytes) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::TakeFr2DpdPatternChunk(handleId, *request, chunk, confirm);
    return quorsim::kQuorOk;
}

// The bitmaps and bands of the request serve the command text and the checks; the start itself is
// given the handle and the confirm.
QUOR_RESULT QUOR_NRf_StartFr2DpdFacCal_V8_r(int handleId, unsigned int timeoutMs,
                                            const Fr2DpdStartReq* request,
                                            Fr2DpdStartCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" cal=0x%x check=0x%x bands=%u", request->calBitmap,
                                  request->checkBitmap, request->bandCount);
        // bandCount is not validated until after the text is built, so the loop has its own limit
        // of 16. Bands 257, 258 and 260 give " bands=3:257,258,260"; a count of 20 prints
        // "bands=20" with 16 values and is then refused.
        for (unsigned k = 0; k < request->bandCount && k < 16; ++k) {
            fields += quorsim::Format("%c%u", k == 0 ? ':' : ',', request->bands[k]);
        }
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->bandCount > 16) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::StartFr2Dpd(handleId, confirm);
    return quorsim::kQuorOk;
}

// Both outputs are cleared before the command begins, so a refused read does not leave an earlier
// call's data looking like a new answer.
QUOR_RESULT QUOR_NRf_GetFr2DpdFacCalAll_V8_r(int handleId, unsigned int timeoutMs,
                                             const Fr2DpdReadReq* request, Fr2DpdShortCnf* confirm,
                                             Fr2DpdReadBuffer* data) {
    ZeroAnswer(confirm);
    ZeroAnswer(data);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u", request->count);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The reader returns nothing that is checked here: kQuorOk says the command was carried out,
    // and what it found is in confirm and data.
    etdpd::ReadFr2Dpd(handleId, *request, confirm, data);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
