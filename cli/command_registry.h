#pragma once

#include <span>
#include <string_view>

#include "cli/command.h"

namespace ferrovane::cli {

// Every command, in the order the program's usage lists them.
std::span<const Command* const> Commands();

// The command of that name, or null.
const Command* FindCommand(std::string_view name);

}  // namespace ferrovane::cli
