// The two reading passes that start a Flash or EEPROM run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageBuffer.h"
#include "platform/Host.h"

// Measuring pass: true when the run has something to program (the file read
// without failure and gives a size above 0); the reader has reported any error.
bool MeasureImage(MessageSink& sink, const std::string& path, uint32_t& size);

// Allocates `cells` cells (all absent) and fills them from the file with
// `capacity` as the reader's cell limit; `size` becomes one past the highest
// address. Null after a reported failure: an image too large for any board,
// or a file that no longer reads.
std::unique_ptr<ImageBuffer> LoadImage(MessageSink& sink, const std::string& path, uint64_t cells,
                                       uint32_t capacity, uint32_t& size);
