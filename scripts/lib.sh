# Shared steps of scripts/run and scripts/test: install what is missing, configure, build.
# Sourced, not run.

VORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

vora_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of scripts/packages.txt that dpkg does not know as installed;
# a prepared machine never calls apt.
vora_install_packages() {
    local missing=() p
    while read -r p; do
        case "$p" in ''|'#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done < "$VORA_ROOT/scripts/packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        vora_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        vora_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# vora_build BUILD_DIR [extra cmake args...]
vora_build() {
    local dir=$1; shift
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        # The cache lives outside the clone so that fresh clones on one machine share it.
        export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vora-ccache}
        export CCACHE_BASEDIR=$VORA_ROOT
        export CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$VORA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${VORA_BUILD_TYPE:-RelWithDebInfo} \
        "${launcher[@]}" "$@" || return 1
    cmake --build "$dir" -j "$(nproc)" || return 1
}
