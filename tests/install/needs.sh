# Sourced by the install checks: `needs TOOL...` skips the check (status 77, CTest's skip) with
# its reason when a tool it runs is missing, as in a package build without the test tools, and
# fails instead under CI=true, where every tool must be there. A TOOL of the form python3:MODULE
# is a Python module.
needs() {
  local tool missing=()
  for tool in "$@"; do
    if [[ $tool == python3:* ]]; then
      /usr/bin/python3 -c "import ${tool#python3:}" 2>/dev/null || missing+=("$tool")
    else
      command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    fi
  done
  ((${#missing[@]} == 0)) && return 0
  skip "missing ${missing[*]} (scripts/install-deps test installs it)"
}

# skip REASON: skips the check, or fails it under CI=true.
skip() {
  if [[ ${CI:-} == true ]]; then
    echo "$(basename "$0"): FAILED under CI=true: $1" >&2
    exit 1
  fi
  echo "$(basename "$0"): skipped: $1" >&2
  exit 77
}
