#!/usr/bin/env bash
# check-completion.sh COMPLETION PROGRAM RECORDER: the bash completion, sourced as
# bash-completion does, completes each program's options, every one its --help lists and
# nothing else; after an option whose value is a FILE or a DIR it offers files or folders, and
# after one whose value is a number nothing.
set -euo pipefail
completion=$(realpath "$1") program=$(realpath "$2") recorder=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder" && touch "$work/file"
export SDL_VIDEODRIVER=dummy
status=0
fail() { echo "$*"; status=1; }
# complete NAME WORD...: what the completion offers for the last word, on one line.
complete_() {
  (
    PATH=$(dirname "$program"):$(dirname "$recorder"):$PATH
    source "$completion"
    [[ $(complete -p "$1") == *"-F _wormfall $1" ]] || { echo "no completion for $1"; exit 1; }
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _wormfall "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
  )
}
for binary in "$program" "$recorder"; do
  name=$(basename "$binary")
  listed=$("$binary" --help | grep -oE '^  --[a-z][a-z0-9-]*' | sed 's/^ *//' | sort | tr '\n' ' ')
  [[ -n $listed ]] || fail "$name --help lists no option"
  offered=$(complete_ "$name" "")
  [[ $offered == "$listed" ]] || fail "$name: offers '$offered', --help lists '$listed'"
done
cd "$work"
# Each case: what is typed, then what is offered.
while IFS='|' read -r typed wanted; do
  read -ra words <<<"$typed"
  [[ $typed == *' ' ]] && words+=("")
  offered=$(complete_ "${words[@]}")
  [[ $offered == "$wanted" ]] || fail "'$typed': offers '$offered', not '$wanted'"
done <<'CASES'
wormfall-record --gif|--gif --gif-until 
wormfall --sc|--scale 
wormfall-record --out f|folder 
wormfall-record --wav f|file folder 
wormfall --scale |
wormfall-record --max-frames 1|
CASES
exit "$status"
