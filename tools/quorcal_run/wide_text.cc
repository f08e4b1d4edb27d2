#include "wide_text.h"

#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace host {

std::wstring Utf8ToWide(const std::string& text) {
    return QUORCalibrationLibrary::Utf8ToWide(text);
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
