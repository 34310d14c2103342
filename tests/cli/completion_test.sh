#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of arvendo-cli, run as bash runs it, on the sample data.
# Usage: completion_test.sh PROGRAM COMPLETION DATA
set -u
prog=$1
source "$2"
data=$3
COMPLETE=_arvendo_cli
source "$(dirname "$0")/../support/completion.sh"

expect roll "$prog" ro
expect import "$prog" imp
expect library "$prog" lib
expect '--on-conflict' "$prog" import list.json --on
expect overwrite "$prog" import list.json --on-conflict ov
expect $'open5e' "$prog" import list.json --format o
expect export "$prog" library ""
expect $'Druid\nPriest\nWizard' "$prog" --data "$data" library export ""
expect '--csv' "$prog" library export --cs
expect $'spells\nspell' "$prog" spel
expect '--school' "$prog" spells Wizard --sch
expect $'Druid\nPriest\nWizard' "$prog" --data "$data" spells ""
expect '1st\ Level' "$prog" --data "$data" spells Wizard --level 1
expect 'Healing' "$prog" --data "$data" spells Priest --school Heal
expect 'Long\ sword' "$prog" --data "$data" crit --weapon 'Long\ s'
expect 'Long sword' "$prog" --data "$data" crit --weapon '"Long s'
expect 'Glimmer\ Mote' "$prog" --data "$data" spell Wizard Gli
expect 'Glimmer\ Mote' "$prog" --data "$data" spell Wizard --level '1st\ Level' Gli
expect '' "$prog" --data "$data" spell Wizard --level '2nd\ Level' Gli
expect $'Humanoids' "$prog" crit --target-type Hu
expect $'search' "$prog" sea
expect $'--reversible' "$prog" search Wizard --rev
expect $'Abjuration' "$prog" --data "$data" search Wizard --school Abj
expect $'show' "$prog" book sh
expect $'Elandra' "$prog" --data "$data" book show El
expect $'Priest' "$prog" --data "$data" book add Elandra Pri
expect $'2nd\\ Level' "$prog" --data "$data" book add Elandra Priest 2n
expect $'it' "$prog" --lang i
expect $'--lang' "$prog" --la
expect $'Elandra' "$prog" --lang it --data "$data" book show El
expect $'Feverward' "$prog" --data "$data" book add Elandra Priest '2nd\ Level' Fev
expect $'--rtf' "$prog" book export Elandra --r
expect $'encounter' "$prog" enc
expect $'damage' "$prog" encounter dam
expect $'Goblin\ ambush' "$prog" --data "$data" encounter show Gob
expect $'combatant' "$prog" encounter round Goblin --by com
expect $'--caster-level' "$prog" encounter effect Goblin --spell Wizard 1 Glimmer --caster
expect $'memorize' "$prog" day mem
expect $'Elandra' "$prog" --data "$data" day cast El
expect $'Wizard' "$prog" --data "$data" day memorize Elandra Wiz
expect $'Glimmer\\ Mote' "$prog" --data "$data" day memorize Elandra Wizard '1st\ Level' Gli
expect $'--copies' "$prog" day memorize Elandra --cop
expect $'--sides\n--seed\n--stats\n--saved\n--svg' "$prog" roll --s
# The saved rolls of the window program's settings, as @name.
config=$(mktemp -d)
mkdir -p "$config/Dravik"
printf '[SavedRolls]\nCount=2\nName1=attack\nExpression1=1d20+5\nName2=bless\nExpression2=1d4\n' \
    >"$config/Dravik/arvendo.conf"
XDG_CONFIG_HOME=$config expect $'@attack' "$prog" roll @a
XDG_CONFIG_HOME=$config expect $'@attack\n@bless' "$prog" roll 1d6 @
rm -rf "$config"
exit $failed
