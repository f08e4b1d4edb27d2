#pragma once
// printf-style formatting into a std::string for the bench's journal fields and bus traffic.

#include <string>

namespace quorsim {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies text into a fixed field, cut to fit, zero-filled after the end.
void CopyToField(char* field, std::size_t fieldSize, const std::string& text);

}  // namespace quorsim
