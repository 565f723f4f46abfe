#!/usr/bin/env bash
# One Debian 13 (trixie) chroot for the two CI steps that need Debian 13: the Windows build (Qt 6.8's moc,
# rcc and uic, mingw-w64, Wine 10, NSIS) and the Debian 13 suite (Qt 6.8, GCC 14, CMake 3.31). Made with
# mmdebstrap from the mirror the machine's own apt uses, with every package both steps need, so that
# nothing is fetched inside. Needs root.
#   scripts/ci/debian13_chroot.sh [--copy <file> <folder in the chroot>]... <command> [args...]
# runs the command in the checkout's sources, copied to /src of the chroot (the build-* folders of an
# earlier run there are kept), as root with a clean environment (CI and TOLVAN_* are passed on). --copy
# puts a file of the machine into the chroot first (the Qt archive for the Windows build).
#
# The chroot lives in build-debian13/root and is made when there is none, or when the one there was made
# for another suite, mirror or package list (its stamp file says which); TOLVAN_CHROOT_FRESH=1 makes it
# anew in any case. A fresh clone (CI's) has none: the first step of a run makes it, the second reuses it.
# TOLVAN_DEBIAN_SUITE=sid takes unstable instead. The chroot's ccache folder is the machine's
# ~/.cache/ccache-<suite> (TOLVAN_CHROOT_CCACHE names another).
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
[ "$(id -u)" -eq 0 ] || { echo "debian13_chroot.sh: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }
tolvan_install_deps mmdebstrap

copies=()
while [ "${1:-}" = --copy ]; do
    [ $# -ge 3 ] || { echo "debian13_chroot.sh: --copy <file> <folder>" >&2; exit 2; }
    copies+=("$2" "$3")
    shift 3
done
[ $# -ge 1 ] || { echo "usage: $0 [--copy <file> <folder>]... <command> [args...]" >&2; exit 2; }

suite="${TOLVAN_DEBIAN_SUITE:-trixie}"
# The Debian archive the machine's apt reads (not its security or third-party sources).
mirror="$(apt-get indextargets --format '$(LABEL)|$(REPO_URI)' | awk -F'|' '$1 == "Debian" { print $2; exit }')"
[ -n "$mirror" ] || mirror="http://deb.debian.org/debian/"
# What test.sh would install, and what scripts/windows.sh needs: mingw-w64, Wine, NSIS, and the host's Qt
# tools (moc, rcc, uic and their CMake packages) that the cross-build runs.
packages="$(echo $TOLVAN_PACKAGES $TOLVAN_WINDOWS_PACKAGES qt6-base-dev-tools | tr ' ' '\n' | sort -u | paste -sd, -)"
stamp_text="suite=$suite
mirror=$mirror
packages=$packages"

work="$TOLVAN_ROOT/build-debian13"
root="$work/root"
stamp="$root/.tolvan-chroot"
mkdir -p "$work"
# One user of the chroot at a time: a second run waits rather than remaking it under the first.
exec 9>"$work/lock"
flock 9

mounted() { findmnt -rn -o TARGET | grep -q "^$root\(/\|\$\)"; }
unmount() {
    local m
    for m in dev sys proc root/.cache/ccache; do umount -R -l "$root/$m" 2>/dev/null || true; done
}
trap unmount EXIT
unmount
# Never delete through a mount of the machine's own /dev or /sys.
if mounted; then
    echo "debian13_chroot.sh: something is still mounted under $root; not touching it" >&2
    exit 1
fi

if [ "${TOLVAN_CHROOT_FRESH:-0}" = 1 ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$stamp_text" ]; then
    rm -rf "$root"
    echo "--- making a $suite chroot from $mirror"
    start=$SECONDS
    aptopts=()
    # A mirror that is a dated snapshot serves an unstable whose Release file has expired; the stable
    # suite of CI is checked as usual.
    [ "$suite" = trixie ] || aptopts+=(--aptopt='Acquire::Check-Valid-Until "false"')
    mmdebstrap --mode=root --variant=apt --include="$packages" "${aptopts[@]}" \
        "$suite" "$root" "deb $mirror $suite main"
    printf '%s\n' "$stamp_text" >"$stamp"
    echo "--- chroot made in $((SECONDS - start)) s ($(du -sm "$root" | cut -f1) MB)"
else
    echo "--- reusing the $suite chroot made $(date -r "$stamp" '+%F %R')"
fi

echo "--- copying the sources"
mkdir -p "$root/src"
find "$root/src" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
tar -C "$TOLVAN_ROOT" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root/src" -xf -
for ((i = 0; i < ${#copies[@]}; i += 2)); do
    mkdir -p "$root/${copies[i + 1]}"
    cp "${copies[i]}" "$root/${copies[i + 1]}/"
done

# The chroot's compilers keep their objects on the machine, beside its own ccache, so that a later run
# rebuilds little (a fresh machine starts empty).
cache="${TOLVAN_CHROOT_CCACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache-$suite}"
mkdir -p "$cache" "$root/root/.cache/ccache"
mount --bind "$cache" "$root/root/.cache/ccache"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
chmod 1777 "$root/tmp"

echo "--- $(chroot "$root" sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), Qt $(chroot "$root" qtpaths6 --qt-version 2>/dev/null || echo ?), $(chroot "$root" g++ --version | head -n1), $(chroot "$root" cmake --version | head -n1)"
passed=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8)
while IFS='=' read -r name _; do
    case "$name" in CI | TOLVAN_*) passed+=("$name=${!name}") ;; esac
done < <(env)
status=0
chroot "$root" /usr/bin/env -i "${passed[@]}" /bin/bash -c 'cd /src && "$@"' chroot "$@" || status=$?
exit "$status"
