#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a synthetic spell library with its arvendo.cfg, for timing the
library walks on a large data folder.

    gen_library.py OUTDIR [--count N] [--seed S]

The spells (default 20000) are spread over four casters and nine levels each;
every tenth spell of a level lies one folder deeper, some spells are
reversible, and the school lines use both school groups and the "All" word,
so a school-filtered listing has real work to do. The same arguments always
give the same files.
"""

import argparse
import os
import random
import sys

CASTERS = {
    "Wizard": (
        ["Abjuration", "Alteration", "Conjuration/Summoning", "Divination",
         "Enchantment/Charm", "Evocation/Invocation", "Illusion/Phantasm", "Necromancy"],
        ["Abiurazione", "Alterazione", "Convocazione/Evocazione", "Divinazione",
         "Ammaliamento/Incantamento", "Invocazione", "Illusione/Fantasma", "Necromanzia"],
    ),
    "Priest": (
        ["Animal", "Charm", "Combat", "Creation", "Divination", "Elemental", "Guardian",
         "Healing", "Necromantic", "Plant", "Protection/Warding", "Summoning", "Sun/Light",
         "Weather"],
        ["Animale", "Fascino", "Combattimento", "Creazione", "Divinazione", "Elementale",
         "Guardiano", "Guarigione", "Necromantica", "Vegetale", "Protezione/Difesa", "Richiamo",
         "Sole/Luce", "Clima"],
    ),
    "Druid": (
        ["Animal", "Elemental", "Healing", "Plant", "Weather/Storm", "Divination"],
        ["Animale", "Elementale", "Guarigione", "Vegetale", "Clima/Tempesta", "Divinazione"],
    ),
    "Bard": (
        ["Lore", "Song", "Trickery", "Travel"],
        ["Sapere", "Canto", "Inganno", "Viaggio"],
    ),
}

LEVELS = ["1st Level", "2nd Level", "3rd Level", "4th Level", "5th Level", "6th Level",
          "7th Level", "8th Level", "9th Level"]

SYLLABLES = ["ar", "ven", "do", "mir", "tal", "es", "quo", "rin", "sel", "bra", "no", "ka",
             "lum", "ith", "or", "za"]

WORDS = ("the caster calls a faint light that gathers in the air and settles on the target "
         "while the spell lasts any creature within range may feel its weight and must "
         "decide whether to resist or to yield").split()


def write_config(root):
    lines = ["; Synthetic library for timing the walks", "", "[New Caster]"]
    lines += list(CASTERS)
    for caster, (english, italian) in CASTERS.items():
        lines += ["", "[" + caster + "]", ">" + english[0]] + english[1:]
        lines += [">" + italian[0]] + italian[1:]
    with open(os.path.join(root, "arvendo.cfg"), "w", newline="\n", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def bare(name):
    slash = name.find("/")
    return name if slash <= 0 else name[:slash]


def school_line(rng, caster):
    wizard_english, wizard_italian = CASTERS["Wizard"]
    english, italian = CASTERS[caster]
    index = rng.randrange(len(english))
    own = bare((italian if rng.random() < 0.2 else english)[index])
    if rng.random() < 0.03:
        own = "All"
    if caster == "Wizard":
        return "(" + own + ")"
    w = rng.randrange(len(wizard_english))
    school = bare((wizard_italian if rng.random() < 0.2 else wizard_english)[w])
    return "(" + school + ")(" + own + ")"


def spell_text(rng, title, caster):
    lines = [title, school_line(rng, caster)]
    if rng.random() < 0.15:
        lines.append(rng.choice(["Reversible", "Reversibile"]))
    lines += [
        "",
        "Range: %d yards" % rng.choice([0, 10, 30, 60, 120]),
        "Components: " + rng.choice(["V", "V, S", "V, S, M", "S, M"]),
        "Duration: %d %s" % (rng.randint(1, 10), rng.choice(["rounds", "turns", "rounds/level"])),
        "Casting Time: %d" % rng.randint(1, 9),
        "Area of Effect: " + rng.choice(["one creature", "the caster", "20-foot radius"]),
        "Saving Throw: " + rng.choice(["None", "Neg.", "1/2"]),
        "",
    ]
    for _ in range(rng.randint(2, 5)):
        lines.append(" ".join(rng.choice(WORDS) for _ in range(rng.randint(12, 40))).capitalize()
                     + ".")
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)
    if args.count < 0:
        parser.error("--count must not be negative")

    rng = random.Random(args.seed)
    os.makedirs(args.outdir, exist_ok=True)
    write_config(args.outdir)
    casters = list(CASTERS)
    for n in range(args.count):
        caster = casters[n % len(casters)]
        level = LEVELS[(n // len(casters)) % len(LEVELS)]
        folder = os.path.join(args.outdir, caster, level)
        if (n // (len(casters) * len(LEVELS))) % 10 == 9:
            folder = os.path.join(folder, "Rare")
        os.makedirs(folder, exist_ok=True)
        name = "".join(rng.choice(SYLLABLES) for _ in range(3)).capitalize()
        title = "%s %05d" % (name, n)
        with open(os.path.join(folder, title + ".txt"), "w", newline="\n",
                  encoding="ascii") as f:
            f.write(spell_text(rng, title, caster))
    print("wrote %d spells below %s" % (args.count, args.outdir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
