#!/usr/bin/env bash
# A fresh Debian 12 (bookworm) machine as a chroot, to run CI where only what the project's scripts install
# is present: mmdebstrap's apt variant (Essential packages and apt) with git and ca-certificates, from the
# archive and security mirrors the machine's own apt uses. Needs root.
#   scripts/ci/fresh_machine.sh [--root <folder>] [--new] [--clone <repository> [--branch <b>]]
#                               [--copy <file> <folder in the chroot>]... [command [args...]]
# --root    where the chroot is (default build-fresh12/root of this checkout); made when missing
# --new     makes it anew even when it is there
# --clone   puts a fresh `git clone` of the repository (a path of this machine or a URL) at /src/tolvan
# --copy    puts a file of this machine into the chroot (the Windows build's Qt archive, which CI's machine
#           has beside the checkout: --copy ../shared/windows/qt6.8-mingw64.tar.xz /src/shared/windows)
# The command runs as root in /src/tolvan (/root when there is no clone) with a clean environment
# (CI and TOLVAN_* are passed on), /proc, /sys and /dev of the machine, a /dev/shm and a login's
# XDG_RUNTIME_DIR (/run/user/0) of its own. Without a command, it only makes the chroot (and the clone).
# e.g. scripts/ci/fresh_machine.sh --root /work/fresh12 --new --clone "$PWD" env CI=true .ci/run
set -euo pipefail
TOLVAN_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
. "$TOLVAN_ROOT/scripts/deps.sh"
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine.sh: needs root (mmdebstrap, chroot, mount)" >&2; exit 1; }

root="$TOLVAN_ROOT/build-fresh12/root" new=0 clone="" branch="" copies=()
while [ $# -gt 0 ]; do
    case "$1" in
    --root) root="$(realpath -m "$2")"; shift 2 ;;
    --new) new=1; shift ;;
    --clone) clone="$2"; shift 2 ;;
    --branch) branch="$2"; shift 2 ;;
    --copy) [ $# -ge 3 ] || { echo "fresh_machine.sh: --copy <file> <folder>" >&2; exit 2; }
        copies+=("$2" "$3"); shift 3 ;;
    --) shift; break ;;
    -*) echo "fresh_machine.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
case "$root" in / | /work | /usr* | /etc* | /home) echo "fresh_machine.sh: refusing root $root" >&2; exit 2 ;; esac

mounts=(dev/shm run/user/0 dev sys proc)
mounted() { findmnt -rn -o TARGET | grep -q "^$root/"; }
unmount() {
    local m
    for m in "${mounts[@]}"; do umount -R -l "$root/$m" 2>/dev/null || true; done
}
trap unmount EXIT
unmount
# Never delete through a mount of the machine's own /dev or /sys.
if mounted; then
    echo "fresh_machine.sh: something is still mounted under $root; not touching it" >&2
    exit 1
fi

if [ "$new" = 1 ] || [ ! -x "$root/bin/bash" ]; then
    tolvan_install_deps mmdebstrap
    # The archive and the security mirror the machine's apt reads, as a Debian 12 installation has them.
    targets="$(apt-get indextargets --format '$(LABEL)|$(REPO_URI)')"
    mirror="$(awk -F'|' '$1 == "Debian" { print $2; exit }' <<<"$targets")"
    security="$(awk -F'|' '$1 == "Debian-Security" { print $2; exit }' <<<"$targets")"
    mirror="${mirror:-http://deb.debian.org/debian/}"
    security="${security:-http://deb.debian.org/debian-security/}"
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    echo "--- making a fresh bookworm chroot at $root from $mirror"
    start=$SECONDS
    mmdebstrap --mode=root --variant=apt --include=git,ca-certificates bookworm "$root" \
        "deb $mirror bookworm main" "deb $mirror bookworm-updates main" "deb $security bookworm-security main"
    echo "--- chroot made in $((SECONDS - start)) s ($(du -sm "$root" | cut -f1) MB, $(chroot "$root" dpkg-query -W | wc -l) packages)"
fi

if [ -n "$clone" ]; then
    # A path is cloned from the machine; the clone is what CI gets, with nothing of the checkout's own.
    [ -d "$clone" ] && clone="$(realpath "$clone")"
    rm -rf "$root/src/tolvan"
    mkdir -p "$root/src"
    git clone -q ${branch:+--branch "$branch"} "$clone" "$root/src/tolvan"
    echo "--- cloned $clone at $(git -C "$root/src/tolvan" log -1 --format='%h %s')"
fi

for ((i = 0; i < ${#copies[@]}; i += 2)); do
    mkdir -p "$root/${copies[i + 1]}"
    cp "${copies[i]}" "$root/${copies[i + 1]}/"
done

[ $# -ge 1 ] || exit 0
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mkdir -p "$root/run/user/0"
mount -t tmpfs -o mode=700 runtime "$root/run/user/0"
chmod 1777 "$root/tmp"

dir=/root
[ -d "$root/src/tolvan" ] && dir=/src/tolvan
passed=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
        XDG_RUNTIME_DIR=/run/user/0 TERM="${TERM:-dumb}")
while IFS='=' read -r name _; do
    case "$name" in CI | TOLVAN_*) passed+=("$name=${!name}") ;; esac
done < <(env)
status=0
chroot "$root" /usr/bin/env -i "${passed[@]}" /bin/bash -c 'cd "$0" && "$@"' "$dir" "$@" || status=$?
exit "$status"
