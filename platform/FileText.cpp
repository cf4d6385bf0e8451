/*
 * Reads a file into one string piece by piece; a failed read discards what came before.
 */
#include "platform/FileText.h"

#include "platform/ReadOnlyFile.h"

std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes) {
    ReadOnlyFile file;
    if (!file.Open(path)) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const long got = file.Read(buffer, sizeof buffer);
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(buffer, static_cast<size_t>(got));
        // Counting the bytes actually read bounds the excess to one buffer.
        if (text.size() > maxBytes) return std::nullopt;
    }
}
