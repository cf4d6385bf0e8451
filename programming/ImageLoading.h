// The two reading passes that start a Flash or EEPROM run, and the rule that
// keeps every address within what the wire carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageBuffer.h"
#include "platform/MessageSink.h"
#include "programming/RunOutcome.h"

class CQuellmarkCore;

// Measuring pass. Succeeded with `size` one past the highest address the file
// counts; NothingToDo for a file that gives no data (size 0); Failed at
// ReadFile for a file that does not read (the reader has reported why).
RunOutcome MeasureImage(MessageSink& sink, const std::string& path, uint32_t& size);

// The boot loader's addresses have 24 bits: an image that reaches 0x1000000
// or beyond cannot be sent without landing somewhere else. False, after
// "ファイルデータがデバイスのサイズを越えています。", for such an image.
bool FitsWireAddresses(MessageSink& sink, uint32_t size);

// Allocates `cells` cells (all absent) and fills them from the file, with
// `capacity` as the reader's cell limit; `size` becomes one past the highest
// address. Null after a failure: memory that cannot be had (reported here), a
// file that no longer reads (the reader reported it), or a file that has
// grown past `capacity` since it was measured (a walk over it would read
// past the image). The window's events are dispatched while a large image
// is prepared.
std::unique_ptr<ImageBuffer> LoadImage(CQuellmarkCore& core, const std::string& path, uint64_t cells,
                                       uint32_t capacity, uint32_t& size);
