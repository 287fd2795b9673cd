#pragma once
#include <string>
#include <string_view>

#include "resources/ids.h"

// The program's string table: window titles, status-bar texts, command prompts and the
// framework's file messages, keyed by resource number (resources/ids.h).
namespace resources {

// The string of resource number `id` in the program's language; empty when there is none. A command's string is
// its status-bar prompt.
std::string_view LoadString(int id);

// `pattern` with %1 replaced by `arg` (the framework's one-argument message format).
std::string FormatString1(std::string_view pattern, std::string_view arg);

}  // namespace resources
