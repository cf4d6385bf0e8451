// ReadImageFile on arbitrary file contents: a measuring pass, then a filling
// pass with the measured size as capacity into an image with guard cells past
// it, as a programming run does. Both passes must agree on size, lowest and
// highest when both succeed; the filling pass stores nothing at or past its
// capacity and nothing outside the span it reports. The same lines with
// CR-only and with mixed line ends must read exactly the same: results,
// values, messages and image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The first rule the file breaks, or an empty text.
std::string ImageFileViolation(const uint8_t* data, size_t size);
