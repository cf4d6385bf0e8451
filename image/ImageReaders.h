// The three firmware-file readers. Each starts from the first line of the
// open file, shows its own errors, and fills `image` (filling pass) or only
// counts (measuring pass, image == nullptr). `size` is the capacity on input
// to a filling pass; on output `size`, `lowest` and `highest` give the span
// of the data read.
#pragma once

#include <cstdint>

#include "image/ImageBuffer.h"
#include "image/LineFields.h"
#include "platform/MessageSink.h"

int ReadIntelHex(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size, uint32_t& lowest,
                 uint32_t& highest);
int ReadSRecord(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size, uint32_t& lowest,
                uint32_t& highest);
int ReadAddressDataText(MessageSink& sink, LineReader& file, ImageBuffer* image, uint32_t& size,
                        uint32_t& lowest, uint32_t& highest);
