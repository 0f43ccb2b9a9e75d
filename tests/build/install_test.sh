#!/bin/sh
# make install into a scratch DESTDIR, then the installed engine started from an empty folder:
# it finds its installed books and settings, plays its first moves from the book, and writes
# its learning files into the user's data folder, never into the install tree or the working
# folder; a tavik.rc in the working folder still holds.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR (a clean clone and its new build folder will do)
set -u
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() { echo "FAIL: $*"; exit 1; }

make -s -C "$src" install BUILD="$build" JOBS=4 PREFIX=/usr DESTDIR="$root" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "make install"; }
for f in bin/tavik share/tavik/normal.opn share/tavik/zh.opn share/tavik/bug.opn share/tavik/suicide.opn \
         share/tavik/losers.opn share/tavik/tavik.rc share/tavik/tactics.epd share/man/man6/tavik.6 \
         share/doc/tavik/LICENSE share/doc/tavik/README.md; do
  [ -f "$root/usr/$f" ] || fail "not installed: /usr/$f"
done
grep -q '^\.TH TAVIK 6' "$root/usr/share/man/man6/tavik.6" || fail "the manual page has no title line"
tree_before=$(cd "$root" && find . -type f -exec md5sum {} + | sort)

# Book moves for both sides, then a searched position deep enough to be learned.
session='new
d
sd 3
go
go
go
go
force
setboard r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5
go
test
tactics.epd
0
quit'
mkdir "$work/empty" "$work/home"
out=$(cd "$work/empty" && printf '%s\n' "$session" | env -u XDG_DATA_HOME HOME="$work/home" "$root/usr/bin/tavik" 2>&1)
status=$?
[ $status -eq 0 ] || { echo "$out" | tail -20; fail "the installed engine ended with status $status"; }
echo "$out" | grep -q "No configuration file!" && fail "the installed tavik.rc was not read"
echo "$out" | grep -q "Opening book normal.opn: " || fail "the installed text book was not read"
books=$(echo "$out" | grep -c "(Book Move)")
[ "$books" -ge 2 ] || { echo "$out" | grep -B2 -A2 "Book"; fail "only $books book moves"; }
echo "$out" | grep -q "Solved: " || fail "the installed tactics.epd was not found"
user=$work/home/.local/share/tavik
for f in standard.lrn bug.lrn suicide.lrn losers.lrn; do
  [ -f "$user/$f" ] || fail "no $f in the user's data folder"
done
[ "$(wc -c < "$user/standard.lrn")" -gt 8 ] || fail "nothing learned in standard.lrn"
[ -z "$(ls -A "$work/empty")" ] || fail "files written into the working folder: $(ls -A "$work/empty")"
tree_after=$(cd "$root" && find . -type f -exec md5sum {} + | sort)
[ "$tree_before" = "$tree_after" ] || fail "the install tree changed"

# XDG_DATA_HOME names the user's folder; a tavik.rc in the working folder holds over the installed one.
mkdir "$work/mine"
echo 1000 > "$work/mine/tavik.rc"
out=$(cd "$work/mine" && echo quit | XDG_DATA_HOME="$work/xdg" HOME="$work/home" "$root/usr/bin/tavik" 2>&1)
echo "$out" | grep -q "Allocated 2\*1000 hash entries" || fail "the working folder's tavik.rc did not hold"
[ -f "$work/xdg/tavik/standard.lrn" ] || fail "XDG_DATA_HOME was not used"
[ "$(ls -A "$work/mine")" = tavik.rc ] || fail "files written into the working folder: $(ls -A "$work/mine")"
echo "installed and played: $books book moves, learning in the user's folder"
