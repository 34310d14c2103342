#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of arvendo, run as bash runs it, on the sample data.
# Usage: completion_test.sh COMPLETION DATA
set -u
source "$1"
data=$2
COMPLETE=_arvendo
source "$(dirname "$0")/../support/completion.sh"

expect '--cards' arvendo --ca
expect $'--paper' arvendo --cards Elandra --out x.pdf --pa
expect $'Elandra\nThornwick' arvendo --data "$data" --cards ""
expect 'Thornwick' arvendo --data="$data" --cards T
expect 'letter' arvendo --paper l
expect '--lang' arvendo --la
expect $'en\nit\noriginal' arvendo --lang ""
expect 'original' arvendo --data "$data" --lang o
# Without --data, the current folder when it is a data folder.
(cd "$data" && [[ $(candidates arvendo --cards E) == Elandra ]]) || {
    echo 'FAIL: the books of the current data folder'
    failed=1
}
# A name that looks like a command is only a name.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/SpellBook" && touch "$tmp/arvendo.cfg" "$tmp/SpellBook/\$(touch pwned).bk"
(cd "$tmp" && candidates arvendo --cards "" >/dev/null)
[[ ! -e $tmp/pwned ]] || { echo 'FAIL: a book name was run'; failed=1; }
exit $failed
