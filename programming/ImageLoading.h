// The two reading passes that start a Flash or EEPROM run, and the rule that
// keeps every address within the memory of the board that answered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageBuffer.h"
#include "platform/MessageSink.h"
#include "programming/RunOutcome.h"

class CQuellmarkCore;

// What a reading pass tells of a file: one past its highest address, its
// lowest and its highest address.
struct ImageExtent {
    uint32_t size = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    bool operator==(const ImageExtent&) const = default;
};

// Measuring pass. Succeeded with the file's extent; NothingToDo for a file
// that gives no data (size 0); Failed at ReadFile for a file that does not
// read (the reader has reported why).
RunOutcome MeasureImage(MessageSink& sink, const std::string& path, ImageExtent& extent);

// False, after "ファイルデータがデバイスのサイズを越えています。", for an image
// whose data reach past the first `memoryBytes` bytes: nothing of it may be
// written, since the board would refuse that page or block only after the
// pages before it were erased and written with a foreign image.
bool FitsMemory(MessageSink& sink, uint32_t size, uint32_t memoryBytes);

// Allocates `cells` cells (all absent) and fills them from the file, the
// reader never writing past them. Null after a failure: memory that cannot be
// had (reported here), a file that no longer reads (the reader reported it),
// or a file whose extent is no longer the `measured` one (reported here: the
// file was replaced or rewritten between the two passes, and the run was
// sized for the other file). The window's events are dispatched while a
// large image is prepared.
std::unique_ptr<ImageBuffer> LoadImage(CQuellmarkCore& core, const std::string& path, uint64_t cells,
                                       const ImageExtent& measured);
