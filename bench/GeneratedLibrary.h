// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The library of `count` generated spell files below `root` (root/<count>),
// made by bench/spells/gen_library.py on first use and kept for later runs;
// a failure to make it ends the bench.
inline std::string GeneratedLibrary(const std::string& root, int count) {
    const std::string dir = root + "/" + std::to_string(count);
    const std::string done = dir + "/.complete";
    if (::access(done.c_str(), F_OK) == 0) return dir;
    std::fprintf(stderr, "generating %d spell files into %s\n", count, dir.c_str());
    const std::string cmd =
        "rm -rf '" + dir + "' && python3 '" ARVENDO_SOURCE_DIR "/bench/spells/gen_library.py' '" +
        dir + "' --count " + std::to_string(count) + " > /dev/null && touch '" + done + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "could not generate the library\n");
        std::exit(2);
    }
    return dir;
}
