# SPDX-License-Identifier: GPL-3.0-or-later
# What the completion tests share, sourced after the completion under test.
# COMPLETE names its function (_arvendo, _arvendo_cli); `failed` turns 1 at
# the first candidate list that is not the one expected.
failed=0

# The candidates for the command line whose words are given; the last word is
# the one being completed.
candidates() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    "$COMPLETE"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
}

expect() {
    local want=$1
    shift
    local got
    got=$(candidates "$@")
    if [[ $got != "$want" ]]; then
        printf 'FAIL: %s\n  got:  %q\n  want: %q\n' "$*" "$got" "$want"
        failed=1
    fi
}
