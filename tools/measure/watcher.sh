# Sourced after xServers.sh: builds the watcher (watchProgram.cpp) as $work/watchProgram.
# X installs the damage and test extensions' libraries without their development links, so
# they are linked by their full names.
watcherLibrary() {
    local found
    found=$(ldconfig -p | awk -v name="$1" '$1 ~ "^"name"\\.so" {print $NF; exit}')
    [[ -n $found ]] || { echo "$(basename "$0"): no $1 library" >&2; exit 1; }
    echo "$found"
}
damageLibrary=$(watcherLibrary libXdamage)
testLibrary=$(watcherLibrary libXtst)
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic \
    "$(dirname "${BASH_SOURCE[0]}")/watchProgram.cpp" -o "$work/watchProgram" -lX11 \
    "$damageLibrary" "$testLibrary"
