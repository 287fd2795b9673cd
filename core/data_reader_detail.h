#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace core::detail {

// ReadTextFile with a call after its first chunk, where a test changes the file under it.
bool ReadTextFileWatched(const std::string& path, int64_t maxBytes, std::string* text, std::string* error,
                         const std::function<void()>& afterFirstChunk);

}  // namespace core::detail
