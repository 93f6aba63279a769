#pragma once

// Move to Trash the way the desktop's own trash works (freedesktop.org): a file
// goes to the trash of its own disk, with the record of where it stood, so
// that the desktop's trash lists it and can put it back. The user's home
// trash ($XDG_DATA_HOME/Trash, ~/.local/share/Trash by default) takes the
// files of the disk it stands on, made where it is missing; a file on
// another disk goes to that disk's $topdir/.Trash/$uid or $topdir/.Trash-$uid.
// A file that no trash can take stays where it is: it is never moved
// anywhere else.

#include <optional>
#include <string>
#include <string_view>

namespace ferrovane {

// Moves the file at `path` (as the file system spells it, not always UTF-8)
// to its trash; why it could not, in a few words, when it stays.
std::optional<std::string> MoveToTrash(const std::string& path);

// The trash of the user's home, as the environment names it (it may not be
// there yet).
std::string HomeTrash();

// A path as a trash's record writes it: every byte but the unreserved
// characters of RFC 2396 and the slash as %XX.
std::string TrashInfoPath(std::string_view path);

}  // namespace ferrovane
