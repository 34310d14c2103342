// SPDX-License-Identifier: GPL-3.0-or-later
// The saving side of the killed-save test: in the data folder given, loads
// the encounter "Grows" (when there is one) and saves it again and again with
// one combatant more, until it is killed, writing the count after each save
// ("ready" before the first). A full encounter waits for the kill as it is.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "encounter/EncounterFile.h"
#include "support/HelperReady.h"

int main(int argc, char** argv) {
    if (argc != 2 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: encounter_save_loop <data folder>\n");
        return 2;
    }
    std::string error;
    CEncounter e;
    if (EncounterExists("Grows")) {
        std::optional<CEncounter> loaded = LoadEncounter("Grows", error);
        if (!loaded) return 3;
        e = std::move(*loaded);
    }
    e.name = "Grows";
    if (!SayReady()) return 5;
    while (e.combatants.size() < kMaxCombatants) {
        Combatant c;
        c.name = "C" + std::to_string(e.combatants.size());
        c.notes = std::string(200, 'n');
        if (!e.Add(c, error) || !SaveEncounter(e, error)) return 4;
        const std::string line = std::to_string(e.combatants.size()) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
    for (;;) ::pause();
}
