#pragma once
// The generation-7 phone exchange of one round as the round executor needs it: the request
// packed into the phone's data stream (verify entries, the blocks of every element type, the
// elements in their order), the phone's answered elements sorted into the confirm record by
// element type, the check that the confirm answers the request, and the merge of a second
// antenna iteration's diversity readings into the first confirm.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fhc/fhc_round_context.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmrf_fhc_v9_confirm_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"

namespace QUORCalibrationLibrary {

// Where the answers of one element type go in the confirm, and its block data in the request.
struct FhcV9ElementKind {
    const char* overflowLine;  // the list full (count, capacity)
    const char* missingLine;   // fewer answers than elements of the type (requested, answered)
    size_t listOffset;         // byte offset of the list in the confirm record
    size_t entryBytes;         // a list entry: the request index, padding and the payload
    size_t capacity;           // entries of the list
    size_t counterSlot;        // the list's counter in MmrfFhcV9StartConfirm::count
    size_t blockOffset;        // byte offset of the type's block area in the request
    size_t blockBytes;
    size_t blockCapacity;
};
// Nothing for a type above 11.
const FhcV9ElementKind* FhcV9Kind(uint32_t type);
uint32_t ConfirmCount(const MmrfFhcV9StartConfirm& confirm, uint32_t type);
// Entry `index` of a type's list; the caller bounds the index by the kind's capacity.
const uint8_t* ConfirmEntry(const MmrfFhcV9StartConfirm& confirm, uint32_t type, size_t index);

// The element order entry k of the request names: its bytes and type; false when its index
// lies outside its kind's list.
bool RequestElement(const MmrfFhcV9StartRequest& request, const MmrfFhcV9ElementOrder& order,
                    const uint8_t** bytes, size_t* size);

// The packed stream of a normal round; false (logged) when it would exceed the phone's
// 61,440 bytes or an index or count lies outside the request's areas.
bool GenerateDutCommand(uint32_t logHandle, const MmrfFhcV9StartRequest& request,
                        MmrfFhcV9RequestHeader* header, std::vector<uint8_t>* data);
// The Rx-trigger form: the parameter record and the stream of a round of Rx elements only;
// false (logged) as the normal form; a Tx verify entry or element fails 3000.
bool GenerateDutCommand(uint32_t logHandle, const FhcRoundContext& context,
                        const MmrfFhcV9StartRequest& request, MmrfFhcRxTriggerRequest* parameter,
                        std::vector<uint8_t>* data, CQuorErrorStatus& status);

// Sorts the phone's answers, in the request's element order, into `confirm`. An answer of
// another type than its request element, a count above the request's or an answer past the
// data fails 4005; a full list 3000; a type above 11 gives false.
bool SaveDutResult(uint32_t logHandle, const MmrfFhcV9ConfirmHeader& header, const uint8_t* data,
                   size_t dataSize, const MmrfFhcV9StartRequest& request,
                   MmrfFhcV9StartConfirm* confirm, CQuorErrorStatus& status);

// True when the confirm holds as many answers of every type as the request asked.
bool CheckDutReqCnfV9(uint32_t logHandle, const MmrfFhcV9StartRequest& request,
                      const MmrfFhcV9StartConfirm& confirm);

// Copies the diversity path's readings of every Rx answer of the second confirm into the same
// entry of the first.
void MergeRxdResultV9(uint32_t logHandle, MmrfFhcV9StartConfirm* first,
                      const MmrfFhcV9StartConfirm& second);

}  // namespace QUORCalibrationLibrary
