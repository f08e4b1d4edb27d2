#pragma once
// UTF-8 checks for INI text: the engine keeps only valid UTF-8, so text from a file or a
// caller that is not valid is decoded leniently (U+FFFD for each stray byte) on its way in.

#include <string>
#include <string_view>

namespace QUORCalibrationLibrary {

bool IsValidUtf8(std::string_view text);

// `text` itself when it is valid UTF-8, else its lenient decoding stored in `scratch`.
std::string_view CleanUtf8(std::string_view text, std::string& scratch);

}  // namespace QUORCalibrationLibrary
