#!/usr/bin/env bash
# Builds the Debian package with Debian's build flags into build-package/, checks it with
# lintian and tests it unpacked: build-package/package/tarnwicks-redcode-editor_<version>_<arch>.deb.
# With --install (CI: root on a disposable machine) the test also installs it, uses the
# installed editor as an unprivileged user and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package

# Debian's hardening and optimisation flags, as its own packages are built with.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS" # CMake reads no CPPFLAGS
cmake --workflow --preset package
rm -f build-package/package/*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/package/tarnwicks-redcode-editor_*.deb)
echo "$deb"
# Errors fail the run; the warnings kept are explained in the README.
lintian --fail-on error --tag-display-limit 0 "$deb"
python3 tests/package/package_test.py "$deb" build-package/bin/redcode-compile "$@"
