// The one entry point for firmware files: picks the reader by the file's
// first line and runs it, as a measuring pass (image == nullptr) or as a
// filling pass into `image` with `size` cells of capacity.
#pragma once

#include <cstdint>
#include <string>

#include "image/ImageBuffer.h"
#include "platform/MessageSink.h"

enum class ImageFormat { None, IntelHex, SRecord, AddressData };

// Returns 1 for success, 0 for failure. `size` (one past the highest byte
// address), `lowest` and `highest` keep their input values when no reader
// runs. `format`, when given, tells which reader ran.
int ReadImageFile(MessageSink& sink, const std::string& path, ImageBuffer* image, uint32_t& size,
                  uint32_t& lowest, uint32_t& highest, ImageFormat* format = nullptr);
