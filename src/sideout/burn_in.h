// Installing a compiled interface: into the editor executable (-b), whose
// configuration area receives the settings and behind whose own bytes the
// interface is appended, or as two files beside it (-s): "orvoui.dat" with
// the interface and "orvocfg.dat" with the whole configuration area.
//
// The editor is never damaged: its image is read whole, patched in memory
// and written to a work file in its directory, which one rename puts in
// its place once it is complete (see the top of source/files.h). Until
// then the editor stays byte for byte as it was, whatever fails or stops
// the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quip {

// What installation needs from the system, replaceable by tests.
struct BurnInHooks {
    // The current time in UTC as packed FAT time and date; false when it
    // cannot be had.
    bool (*currentTime)(std::uint16_t& time, std::uint16_t& date) = &platform::CurrentUtcDosDateTime;
};

struct BurnInState {
    BurnInHooks hooks;

    void Reset();
};

extern BurnInState g_burnIn;

// Installs the interface of this compilation (the driver's phase 16 with
// -b or -s): burns it into the editor, or writes the separate files when
// that is asked for or accepted after a failed burn-in. `body` is the
// compiled interface without its header: the key-table area, the public
// table and the code; empty when there is nothing of it to install.
// Reports "Error burning in configuration in '%s'" when nothing was
// installed. Returns whether something was.
bool InstallInterface(std::span<const std::uint8_t> body);

// Where the configuration area lies in an editor image, or why none can be
// used.
enum class AreaFault {
    None,
    NotFound,       // no signature at all
    CutOff,         // the first signature is not followed by a whole area
    WrongVersion,   // the area is of another version
    BadBaseSize,    // the recorded base size leaves the area outside the editor's own bytes
    FoundTwice,     // the editor's own bytes hold a second signature
};
struct AreaLocation {
    AreaFault fault = AreaFault::NotFound;
    std::size_t offset = 0;    // of the area in the image
    std::size_t baseSize = 0;  // the editor's own bytes: the image before any appended interface
};
AreaLocation LocateConfigArea(std::span<const std::uint8_t> image);

// The user's home directory: USERPROFILE, else HOMEDRIVE followed by
// HOMEPATH, else (on POSIX systems, where those are not set) HOME; empty
// when none is set.
std::string HomeDirectory();

// `path` with a leading `home` (compared as a plain prefix, without regard
// to letter case) replaced by "~"; unchanged when `home` is empty.
std::string ContractHomePath(std::string_view path, std::string_view home);

// The source path recorded in an installed interface: the home directory
// contracted, and with `digitDirectoryToUi` a directory whose name begins
// with a digit replaced by the directory "ui" beside it.
std::string RecordedSourcePath(std::string_view source, std::string_view home, bool digitDirectoryToUi);

}  // namespace quip
