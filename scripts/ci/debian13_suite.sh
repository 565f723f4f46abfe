#!/usr/bin/env bash
# The normal suite on Debian 13 (trixie: Qt 6.8, GCC 14, CMake 3.31), in a chroot this script makes with
# mmdebstrap from the mirror the machine's own apt uses: `CI=true ./test.sh` inside, so warnings are
# errors there too. A change that breaks the current Debian stable fails this step. Needs root.
#   scripts/ci/debian13_suite.sh [ctest args...]
# The chroot lives in build-debian13/root and is made anew on every run (about 600 MB of packages).
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
tolvan_install_deps mmdebstrap
[ "$(id -u)" -eq 0 ] || { echo "debian13_suite.sh: needs root (mmdebstrap, chroot, mount)"; exit 1; }

suite="${TOLVAN_DEBIAN_SUITE:-trixie}"
# The Debian archive the machine's apt reads (not its security or third-party sources).
mirror="$(apt-get indextargets --format '$(LABEL)|$(REPO_URI)' | awk -F'|' '$1 == "Debian" { print $2; exit }')"
[ -n "$mirror" ] || mirror="http://deb.debian.org/debian/"

work="$TOLVAN_ROOT/build-debian13"
root="$work/root"
mounted() { findmnt -rn -o TARGET | grep -q "^$root\(/\|\$\)"; }
cleanup() {
    local m
    for m in dev sys proc; do umount -R -l "$root/$m" 2>/dev/null || true; done
}
trap cleanup EXIT
cleanup
# Never delete through a mount of the machine's own /dev or /sys.
if mounted; then
    echo "debian13_suite.sh: something is still mounted under $root; not removing it"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work"

# Everything test.sh would install, so that nothing is fetched inside the chroot.
packages="$(echo $TOLVAN_PACKAGES | tr ' ' ',')"
echo "--- making a $suite chroot from $mirror"
aptopts=()
# A mirror that is a dated snapshot serves an unstable whose Release file has expired; the stable
# suite of CI is checked as usual.
[ "$suite" = trixie ] || aptopts+=(--aptopt='Acquire::Check-Valid-Until "false"')
mmdebstrap --mode=root --variant=apt --include="$packages" "${aptopts[@]}" \
    "$suite" "$root" "deb $mirror $suite main"

echo "--- copying the sources"
mkdir -p "$root/src"
tar -C "$TOLVAN_ROOT" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root/src" -xf -

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
chmod 1777 "$root/tmp"

echo "--- $(chroot "$root" sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), Qt $(chroot "$root" qtpaths6 --qt-version 2>/dev/null || echo ?), $(chroot "$root" g++ --version | head -n1), $(chroot "$root" cmake --version | head -n1)"
status=0
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI=true \
    /bin/bash -c 'cd /src && ./test.sh "$@"' test.sh "$@" || status=$?
exit "$status"
