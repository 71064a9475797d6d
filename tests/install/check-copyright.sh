#!/usr/bin/env bash
# check-copyright.sh SOURCE_DIR COPYRIGHT: the installed copyright file, parsed strictly by
# Debian's own Python library: every Files pattern but '*' matches a file git tracks in the
# sources (any file of them where they are no git work tree); it says plainly that no licence
# is chosen for wormfall's own files; and for each library compiled in (CLI11, JSON for Modern
# C++) it carries the copyright notices of the Files: * paragraph of that library's Debian
# copyright file and that file's licence text, word for word.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs python3:debian
for package in libcli11-dev nlohmann-json3-dev; do
  [[ -f /usr/share/doc/$package/copyright ]] || skip "no copyright file of $package"
done
# The sources' files: git's list, or every file where the sources are no git work tree.
git -C "$1" ls-files >"${TMPDIR:-/tmp}/copyright-files.$$" 2>/dev/null ||
  (cd "$1" && find . -type f | sed 's|^\./||') >"${TMPDIR:-/tmp}/copyright-files.$$"
trap 'rm -f "${TMPDIR:-/tmp}/copyright-files.$$"' EXIT
/usr/bin/python3 - "$2" "${TMPDIR:-/tmp}/copyright-files.$$" <<'PY'
import fnmatch, re, sys
from debian.copyright import Copyright

def load(path):
    with open(path, encoding="utf-8") as f:
        return Copyright(f, strict=True)

def words(text):
    return " ".join(text.split())

ours = load(sys.argv[1])
tracked = open(sys.argv[2], encoding="utf-8").read().split("\n")
failed = []
for paragraph in ours.all_files_paragraphs():
    for pattern in paragraph.files:
        if pattern != "*" and not any(fnmatch.fnmatchcase(f, pattern) for f in tracked):
            failed.append(f"the pattern {pattern} matches no file of the sources")
star = ours.find_files_paragraph("README.md")
if star.license.synopsis != "none-chosen" or "No licence has been chosen" not in star.license.text:
    failed.append("the sources' own files are not said to have no licence chosen")
everything = words(str(ours.dump()))
licences = {p.license.synopsis: words(p.license.text) for p in ours.all_license_paragraphs()}
for package, licence in (("libcli11-dev", "BSD-3-clause"), ("nlohmann-json3-dev", "Expat")):
    theirs = load(f"/usr/share/doc/{package}/copyright")
    for holder in theirs.find_files_paragraph("README.md").copyright.split("\n"):
        if words(holder) not in everything:
            failed.append(f"{package}: no notice '{holder}'")
    text = next(p.license.text for p in theirs.all_license_paragraphs()
                if p.license.synopsis == licence)
    if licences.get(licence) != words(text):
        failed.append(f"{package}: the licence {licence} is not theirs word for word")
print("\n".join(failed))
sys.exit(1 if failed else 0)
PY
