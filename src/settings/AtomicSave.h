// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a file so that a crash or a full disk leaves the old one whole: the text goes into
// a temporary file beside it, which is renamed over it only when complete.
// AtomicSavePosix.cpp and AtomicSaveWin.cpp.
#include <string>

// Where a save must write: the file a chain of symbolic links ends in, so a linked
// settings file (dotfiles, a shared folder) stays linked and its target gets the text.
std::string LinkTarget(const std::string& path);

// Writes text to tmp, flushed to the disk, then renames tmp over target. On failure why
// says what went wrong, or stays empty and errno tells.
bool WriteAndReplace(const std::string& tmp, const std::string& target, const std::string& text, std::string& why);

// LinkTarget and WriteAndReplace through "<target>.tmp", which a failure removes. On
// failure why says what went wrong.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why);
