#pragma once
// printf-style formatting into a std::string for the bench's journal fields and bus traffic.

#include <string>

namespace quorsim {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies text into a fixed field, cut to fit, zero-filled after the end.
void CopyToField(char* field, std::size_t fieldSize, const std::string& text);

// " bytes=" and the record as the phone received it, two hex digits a byte, for a caller that
// checks its layout.
std::string BytesField(const void* record, std::size_t size);

}  // namespace quorsim
