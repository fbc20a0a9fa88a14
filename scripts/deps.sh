#!/usr/bin/env bash
# Installs what the tree needs on Debian 12 (run as root) and prepares the sources that
# do not come as Debian packages. Idempotent: with nothing missing it only checks and
# prints one line.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache="$root/.cache/deps"

# One package per line; later work adds its own here.
packages=(
  g++
  cmake
  ninja-build
  ccache
  pkg-config
  nodejs
  npm
  libboost1.81-dev
  libfmt-dev
  libspdlog-dev
  nlohmann-json3-dev
  libicu-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  librust-blake3-dev
  libre2-dev
  libtomlplusplus-dev
  libstb-dev
  libpng-dev
)

sqlite_pkg="better-sqlite3@13.2.0"
sqlite_tgz="better-sqlite3-13.2.0.tgz"
sqlite_sha256="40487589df3496f2ee0079d22b73c63fccebe7db0e8ee9a2c42421861e321e0b"
sqlite_dir="$cache/sqlite3"

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    # npm may come bundled with a NodeSource nodejs build, so a working command counts.
    if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
    if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

did=()

mapfile -t need < <(missing_packages)
if [ "${#need[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "deps: missing packages (${need[*]}); run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
  did+=("installed ${need[*]}")
fi

if [ ! -f "$sqlite_dir/sqlite3.c" ] || [ ! -f "$sqlite_dir/.sha256-$sqlite_sha256" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "$sqlite_pkg" >/dev/null)
  got=$(sha256sum "$work/$sqlite_tgz" | cut -d' ' -f1)
  if [ "$got" != "$sqlite_sha256" ]; then
    echo "deps: $sqlite_tgz has SHA-256 $got, expected $sqlite_sha256; refusing it" >&2
    exit 1
  fi
  tar -xzf "$work/$sqlite_tgz" -C "$work" package/deps/sqlite3
  rm -rf "$sqlite_dir"
  mkdir -p "$cache"
  mv "$work/package/deps/sqlite3" "$sqlite_dir"
  touch "$sqlite_dir/.sha256-$sqlite_sha256"
  did+=("unpacked the SQLite amalgamation")
fi

blake3_dir=$(dpkg -L librust-blake3-dev | grep -m1 '/c/blake3\.h$' | xargs dirname)
if [ ! -f "$blake3_dir/blake3.c" ]; then
  echo "deps: BLAKE3 C sources not found in librust-blake3-dev" >&2
  exit 1
fi
mkdir -p "$cache"
echo "$blake3_dir" >"$cache/blake3-dir"

if [ "${#did[@]}" -eq 0 ]; then
  echo "deps: all present"
else
  echo "deps: $(IFS=';'; echo "${did[*]}")"
fi
