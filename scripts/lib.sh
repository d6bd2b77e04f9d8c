# Shared steps of scripts/run and scripts/test: install what is missing, configure, build.
# Sourced, not run.

VORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The options that reach the compile lines, the same for scripts/run, scripts/test and CI: the
# compiler cache serves a unit only to the same compile line, so whichever command builds
# second takes the first one's work. Warnings are errors in all of them (the compiler is the
# one of scripts/packages.txt, the same as CI's).
VORA_COMPILE_OPTIONS=(-DVORA_WERROR=ON)

vora_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Qt wants a private runtime folder: a session without one gets the user's one place of the
# program's own (/tmp/vora-<uid>, where its instance lock is), made private when missing. When
# that name is not a private folder of the user's (another user made it first), none is set
# and Qt makes its own: a folder another user controls is never used, and none is made anew
# at each start.
vora_runtime_folder() {
    [ -z "${XDG_RUNTIME_DIR:-}" ] || return 0
    local own
    own=/tmp/vora-$(id -u)
    mkdir -m 700 "$own" 2>/dev/null || true
    if [ -d "$own" ] && [ ! -L "$own" ] && [ -O "$own" ] && [ "$(stat -c %a "$own")" = 700 ]; then
        export XDG_RUNTIME_DIR=$own
    else
        echo "$own is not a private folder of yours: Qt chooses its own runtime folder." >&2
    fi
}

# Installs the packages of scripts/packages.txt that dpkg does not know as installed (one
# dpkg-query for the whole list); a prepared machine never calls apt.
vora_install_packages() {
    local wanted=() installed=() missing=() p
    while read -r p; do
        case "$p" in ''|'#'*) continue ;; esac
        wanted+=("$p")
    done < "$VORA_ROOT/scripts/packages.txt"
    mapfile -t installed < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null \
                             | sed -n 's/^ii  *//p')
    for p in "${wanted[@]}"; do
        [[ " ${installed[*]} " == *" $p "* ]] || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        vora_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        vora_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# vora_configure BUILD_DIR [-DNAME=VALUE...]: configures the folder with Ninja (through ccache
# when present), unless it is configured already with these values: Ninja runs CMake again by
# itself when a CMake file changed, so a second start configures nothing.
vora_configure() {
    local dir=$1; shift
    local args=(-DCMAKE_BUILD_TYPE=${VORA_BUILD_TYPE:-RelWithDebInfo} "$@") a
    if command -v ccache >/dev/null 2>&1; then
        # The cache lives outside the clone so that fresh clones on one machine share it.
        export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vora-ccache}
        export CCACHE_BASEDIR=$VORA_ROOT
        export CCACHE_NOHASHDIR=1
        # Precompiled headers: ccache may reuse a unit compiled with one when the header's
        # sources are unchanged (time_macros, pch_defines), and the header, rebuilt in the same
        # build, is newer than the units that include it (include_file_*time).
        export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        # Hash the checksum written beside a compiled header (cmake/pch/pch-launcher), not the
        # header itself: a hit then costs milliseconds instead of reading 160 MB.
        export CCACHE_PCH_EXTSUM=1
        args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    # What Qt's CMake package tries to compile on every first configure (std::atomic without
    # libatomic, threads in the C library): a try-compile each, ten seconds of a fresh clone's
    # configure on a busy machine. The answers are those of the g++ and glibc of
    # scripts/packages.txt (and of its clang).
    args+=(-DHAVE_STDATOMIC=1 -DCMAKE_HAVE_LIBC_PTHREAD=1)
    if [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ]; then
        local same=1
        for a in "${args[@]}"; do
            a=${a#-D}
            [ "$(sed -n "s/^${a%%=*}:[A-Z]*=//p" "$dir/CMakeCache.txt")" = "${a#*=}" ] || { same=0; break; }
        done
        [ $same = 1 ] && return 0
    fi
    cmake -S "$VORA_ROOT" -B "$dir" -G Ninja "${args[@]}"
}

# vora_build BUILD_DIR [-DNAME=VALUE...]: configures when needed and builds every target.
vora_build() {
    vora_configure "$@" || return 1
    cmake --build "$1" -j "$(nproc)" || return 1
}
