#pragma once
// The three version texts shared by all handles: the library's own, QuorCore's and the
// instrument library's. QUORCalibrationLibrary_Init writes them; the run start logs them and
// the common-information record stores them. They start empty.

#include <cstddef>
#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

// The library's own version, fixed by the build.
struct LibraryVersion {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    uint32_t revision;
};
LibraryVersion GetLibraryVersion();

// "<name> v<major>.<minor>.<build, two digits at least>", followed by ".<revision, two digits
// at least>" when the revision is not 0. The text holds fewer than 260 characters; false and
// an empty text when it would not.
bool FormatVersionText(const char* name, const LibraryVersion& version, std::string* text);

// Writes the three texts: the library's, then QuorCore's and the instrument library's as their
// version queries answer (their first calls bind those libraries). A text whose query fails or
// that cannot be formatted is left empty.
void BuildVersionTexts();

std::string GetLibraryVersionText();
std::string GetQuorCoreVersionText();
std::string GetInstrumentVersionText();

}  // namespace QUORCalibrationLibrary
