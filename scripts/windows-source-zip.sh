#!/usr/bin/env bash
# Makes the source archive that goes with the Windows downloads, which link Qt statically under
# the LGPL 3: this project's source at the commit the program was built from, Debian's qt6-base
# source package it was built with, and how to rebuild the program with a changed Qt.
# windows-source-zip.sh OUTPUT.zip QT_SOURCE_PACKAGE_FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "$1")
shift

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "windows-source-zip.sh: the checkout has uncommitted changes; the archive holds $commit" >&2
fi
name=$(basename "$output" .zip)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name" "$stage/$name/qt6-base-source-package"
git archive --format=tar --prefix=project/ HEAD | tar -x -C "$stage/$name"
cp "$@" "$stage/$name/qt6-base-source-package/"
sed -e "s/@COMMIT@/$commit/" app/REBUILD-WITH-QT.txt.in >"$stage/$name/README.txt"
rm -f "$output"
(cd "$stage" && python3 -m zipfile -c "$output" "$name")
