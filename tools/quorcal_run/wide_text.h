#pragma once
// Narrow command-line text (UTF-8) to the wide paths of the start record.

#include <string>

namespace QUORCalibrationLibrary {
namespace host {

// Decodes UTF-8; a byte that does not start a well-formed sequence becomes U+FFFD. The
// program refuses such paths before they get here (run_checks.h).
std::wstring Utf8ToWide(const std::string& text);

}  // namespace host
}  // namespace QUORCalibrationLibrary
