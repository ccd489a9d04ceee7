#!/usr/bin/env bash
# Builds and tests the game on Debian 13 ("trixie", Qt 6.8) in a chroot made with debootstrap from Debian's
# registry, kept between runs in a cache folder.
#
#   tools/debian13.sh [test]       makes or checks the chroot, installs the game's packages in it with
#                                  tools/setup.sh, copies this tree's git-tracked files into it and runs
#                                  the normal build's tests and the journeys there (tools/test.sh --no-sanitizer)
#   tools/debian13.sh prepare      makes or checks the chroot and installs the packages; builds nothing
#   tools/debian13.sh shell        a shell in the chroot, in the copy of the tree
#   tools/debian13.sh run CMD...   runs CMD in the chroot, in the copy of the tree
#
# RILLMINT_DEBIAN13_CHROOT is the chroot's folder (default ${XDG_CACHE_HOME:-$HOME/.cache}/rillmint/trixie).
# It is made again when it is missing, unfinished or broken. The copy of the tree is /srv/rillmint in the
# chroot; its build folders are kept there, apart from the machine's own build/ (another Qt). Everything
# this script mounts in the chroot it unmounts when it ends, however it ends, and it never deletes a chroot
# that has anything mounted in it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mirror=http://deb.debian.org/debian
suite=trixie
chroot_dir=${RILLMINT_DEBIAN13_CHROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/rillmint/$suite}
# Written once debootstrap has finished and the chroot has answered; a chroot without it is unfinished.
marker=.rillmint-debootstrap-complete
tree=/srv/rillmint

if [ "$(id -u)" -ne 0 ]; then
    # chroot and mount need root; the folder is chosen here, with the caller's own cache folder.
    exec sudo RILLMINT_DEBIAN13_CHROOT="$chroot_dir" CI="${CI:-}" "$0" "$@"
fi

say() { echo "debian13: $*" >&2; }
die() { say "$*"; exit 1; }

mkdir -p "$(dirname "$chroot_dir")"
# The real path, as /proc and findmnt name it.
chroot_dir=$(cd "$(dirname "$chroot_dir")" && pwd -P)/$(basename "$chroot_dir")
[ "$chroot_dir" != / ] || die "the chroot cannot be /"

# One run at a time uses a chroot; whatever is mounted in it when the lock is taken was left by a run that
# was killed outright, and is unmounted before anything else.
exec 9>"$chroot_dir.lock"
flock -n 9 || { say "another run is using $chroot_dir; waiting for it"; flock 9; }

mounts_in_chroot() {
    findmnt -rn -o TARGET | awk -v dir="$chroot_dir" 'index($0, dir "/") == 1' | sort -r
}

# Processes whose root is the chroot (a sound server or a desktop that a test left running) keep its mounts
# busy; they are ended, by their ids.
end_chroot_processes() {
    local signal pid pids
    for signal in TERM KILL; do
        pids=()
        for pid_dir in /proc/[0-9]*; do
            pid=${pid_dir#/proc/}
            [ "$(readlink "$pid_dir/root" 2>/dev/null)" = "$chroot_dir" ] && pids+=("$pid")
        done
        [ "${#pids[@]}" -eq 0 ] && return 0
        say "ending ${#pids[@]} processes left in the chroot (SIG$signal)"
        kill -s "$signal" "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            local alive=0
            for pid in "${pids[@]}"; do [ -d "/proc/$pid" ] && alive=1; done
            [ "$alive" = 0 ] && return 0
            sleep 0.1
        done
    done
}

unmount_all() {
    local target
    end_chroot_processes
    while read -r target; do
        [ -n "$target" ] || continue
        umount "$target" 2>/dev/null || umount -l "$target" || say "could not unmount $target"
    done < <(mounts_in_chroot)
    if [ -n "$(mounts_in_chroot)" ]; then
        say "still mounted in the chroot:"
        mounts_in_chroot >&2
        return 1
    fi
}

if [ -n "$(mounts_in_chroot)" ]; then
    say "unmounting what an earlier run left mounted in $chroot_dir"
    unmount_all || die "could not unmount what is mounted in $chroot_dir"
fi

# A long command (debootstrap, a command in the chroot) runs in a process group of its own, in the
# background, and is waited for: a signal to this script is then handled at once, and the group is ended.
child=
run_child() {
    set -m
    "$@" &
    child=$!
    set +m
    local status=0
    wait "$child" || status=$?
    child=
    return "$status"
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$child" ]; then
        kill -TERM -- "-$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    unmount_all || status=1
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mount_chroot() {
    mount -t proc proc "$chroot_dir/proc"
    # Debian's sysfs, or the machine's own where a container may not mount one.
    mount -t sysfs sysfs "$chroot_dir/sys" 2>/dev/null || mount --rbind /sys "$chroot_dir/sys"
    mount --make-rslave "$chroot_dir/sys"
    mount --bind /dev "$chroot_dir/dev"
    mount --make-slave "$chroot_dir/dev"
    mkdir -p "$chroot_dir/dev/pts" "$chroot_dir/dev/shm"
    mount --bind /dev/pts "$chroot_dir/dev/pts"
    # The chroot's own shared memory, run and temporary folders: nothing of the machine's, nothing kept.
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$chroot_dir/dev/shm"
    mount -t tmpfs -o mode=755,nosuid,nodev run "$chroot_dir/run"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$chroot_dir/tmp"
}

in_chroot() {
    run_child chroot_env "$@"
}

chroot_env() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
        CI="${CI:-}" "$@"
}

# The chroot answers: it runs its own shell and apt, and dpkg finds nothing half-installed.
chroot_works() {
    [ -f "$chroot_dir/$marker" ] || return 1
    in_chroot /bin/sh -c 'apt-get --version >/dev/null && [ -z "$(dpkg --audit)" ]' 2>/dev/null
}

remove_chroot() {
    unmount_all || die "not removing $chroot_dir: something is still mounted in it"
    [ -z "$(mounts_in_chroot)" ] || die "not removing $chroot_dir: something is still mounted in it"
    say "removing $chroot_dir"
    # --one-file-system: never into anything mounted there after all.
    rm -rf --one-file-system -- "$chroot_dir"
}

make_chroot() {
    if ! command -v debootstrap >/dev/null; then
        say "installing debootstrap"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
    fi
    say "debootstrap --variant=minbase $suite from $mirror into $chroot_dir"
    run_child debootstrap --variant=minbase "$suite" "$chroot_dir" "$mirror" >"$chroot_dir.debootstrap.log" 2>&1 ||
        { tail -n 30 "$chroot_dir.debootstrap.log" >&2; die "debootstrap failed (log: $chroot_dir.debootstrap.log)"; }
    # apt inside needs the machine's name servers. Manual pages are not indexed after each package, and
    # dpkg does not wait for each file to reach the disk: a chroot that is cut short is made again anyway.
    cp -L /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    echo "force-unsafe-io" >"$chroot_dir/etc/dpkg/dpkg.cfg.d/rillmint-unsafe-io"
    echo 'APT::Install-Recommends "false";' >"$chroot_dir/etc/apt/apt.conf.d/90rillmint-no-recommends"
    echo "man-db man-db/auto-update boolean false" | chroot_env debconf-set-selections
    touch "$chroot_dir/$marker"
}

# The tree's git-tracked files as they are in the working tree, into the chroot's copy; the copy's build
# folders stay, so that a second run only builds what changed.
copy_tree() {
    local dest=$chroot_dir$tree
    mkdir -p "$dest"
    find "$dest" -mindepth 1 -maxdepth 1 ! -name 'build' ! -name 'build-*' -exec rm -rf --one-file-system {} +
    git -C "$root" ls-files -z | while IFS= read -r -d '' file; do
        if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then printf '%s\0' "$file"; fi
    done | tar -C "$root" --null -T - -cf - | tar -C "$dest" -xf -
}

prepare() {
    if [ -e "$chroot_dir" ] && ! chroot_works; then
        say "$chroot_dir is unfinished or broken; making it again"
        remove_chroot
    fi
    if [ ! -e "$chroot_dir" ]; then
        make_chroot
    fi
    mount_chroot
    chroot_works || die "the new chroot does not work"
    cp -L /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    copy_tree
    # The game's own set-up, by Debian 12's package names; D-Bus wants the machine's id.
    in_chroot bash -c "cd $tree && tools/setup.sh --for-tests --packages-only"
    in_chroot /bin/sh -c '[ -s /etc/machine-id ] || dbus-uuidgen --ensure=/etc/machine-id'
}

command=${1:-test}
[ $# -gt 0 ] && shift
case "$command" in
    prepare)
        prepare
        ;;
    test)
        prepare
        in_chroot bash -c "cd $tree && tools/test.sh --no-sanitizer"
        ;;
    shell)
        prepare
        chroot "$chroot_dir" /usr/bin/env HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" bash -c "cd $tree && exec bash -i"
        ;;
    run)
        prepare
        [ $# -gt 0 ] || die "run: no command"
        in_chroot bash -c 'cd "$0" && exec "$@"' "$tree" "$@"
        ;;
    *)
        die "no such command: $command (test, prepare, shell or run)"
        ;;
esac
