#pragma once

#include "image/ReadImageFile.h"

// The name the command line shows for the reader that ran.
inline const char* ImageFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::IntelHex: return "ihex";
    case ImageFormat::SRecord: return "srec";
    case ImageFormat::AddressData: return "addrdata";
    case ImageFormat::None: break;
    }
    return "none";
}
