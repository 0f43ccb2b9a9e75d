#!/bin/sh
# The Makefile's configure step with stand-ins for cmake and dpkg-query: a configure that
# fails for want of libgdbm-dev names the package and leaves no cache behind, so that the
# next make, once the package is there, configures afresh instead of failing for ever.
# Usage: configure_test.sh /path/to/Makefile
set -u
makefile=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/src"

cat > "$work/bin/cmake" <<'FAKE'
#!/bin/sh
case "$1" in
  --build) echo built >> "$STATE/log"; exit 0 ;;
esac
mkdir -p build
touch build/CMakeCache.txt
if [ -f "$STATE/no-gdbm" ]; then
  echo "CMake Error: Could NOT find GDBM_LIBRARY"
  exit 1
fi
touch build/Makefile
echo configured >> "$STATE/log"
FAKE

cat > "$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
if [ "$last" = libgdbm-dev ] && [ -f "$STATE/no-gdbm" ]; then exit 1; fi
printf 'install ok installed'
FAKE
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"

export STATE="$work"
export PATH="$work/bin:$PATH"
fail() { echo "FAIL: $*"; echo "--- make said:"; cat "$work/out"; exit 1; }

touch "$work/no-gdbm"
if make --no-print-directory -C "$work/src" -f "$makefile" > "$work/out" 2>&1; then
  fail "make succeeded without libgdbm-dev"
fi
grep -q "libgdbm-dev" "$work/out" || fail "the missing package is not named"
[ ! -e "$work/src/build/CMakeCache.txt" ] || fail "the failed configure left build/CMakeCache.txt"

rm "$work/no-gdbm"
make --no-print-directory -C "$work/src" -f "$makefile" > "$work/out" 2>&1 || fail "make failed once the package was there"
grep -q configured "$work/log" || fail "the second make did not configure again"
grep -q built "$work/log" || fail "the second make did not build"

# A configured tree is not configured again.
: > "$work/log"
make --no-print-directory -C "$work/src" -f "$makefile" > "$work/out" 2>&1 || fail "the third make failed"
! grep -q configured "$work/log" || fail "a configured tree was configured again"
echo "ok"
