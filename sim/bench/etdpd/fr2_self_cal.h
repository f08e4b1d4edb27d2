#pragma once
// The phone's NR FR2 RF self-calibration (quorsim/etdpd.h has the rule): its profile entries
// and their write, the start that computes its result items from the profile written, and the
// reads and writes of the items' data. Each answers the command's result; the callers have
// checked the pointers and zeroed the outputs.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

void Fr2ProfileEntries(int handle, std::uint16_t* count,
                       QUORCalibrationLibrary::Fr2ProfileEntry* entries);
int WriteFr2Profile(int handle, const QUORCalibrationLibrary::Fr2ProfileWriteReq& request,
                    std::uint32_t totalBytes, const std::uint8_t* data,
                    QUORCalibrationLibrary::Fr2ProfileWriteReq* confirm);
void StartFr2SelfCal(int handle, bool aifOnly, QUORCalibrationLibrary::Fr2SelfCalStartCnf* confirm);
// The debug messages of the last start: `count` all of them, at most `capacity` written.
void Fr2DebugMessages(int handle, std::uint16_t* count,
                      QUORCalibrationLibrary::Fr2DebugMessage* messages, std::uint16_t capacity);
void Fr2Items(int handle, std::uint16_t* count, QUORCalibrationLibrary::Fr2SelfCalItem* items);
int ReadFr2ItemData(int handle, const QUORCalibrationLibrary::Fr2SelfCalDataReq& request,
                    QUORCalibrationLibrary::Fr2SelfCalPlacedList* confirm, std::uint8_t* data,
                    std::uint32_t capacity);
int WriteFr2ItemData(int handle, const QUORCalibrationLibrary::Fr2SelfCalPlacedList& request,
                     std::uint32_t totalBytes, const std::uint8_t* data,
                     QUORCalibrationLibrary::Fr2SelfCalSetCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
