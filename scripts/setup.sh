#!/usr/bin/env bash
# Installs what building and testing Orvane needs on Debian 12, and generates the Japanese
# locale the Windows tests run under. Quick no-op when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev googletest clang-tidy clang-format
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    wine64 wine
    xvfb xauth openbox xdotool imagemagick
    # Libraries Wine's X11 driver loads at run time (only recommended by libwine), and
    # GnuTLS for its crypto; needed under Xvfb, not by the headless tests.
    libxrender1 libxrandr2 libxcursor1 libxi6 libxfixes3 libxcomposite1 libxinerama1
    libxxf86vm1 libgnutls30
    locales fonts-ipafont-gothic fonts-ipafont-mincho
    lhasa p7zip-full libarchive-tools unar jlha-utils
    # The help compiler (chmcmd) and the installer's compiler.
    fp-utils-3.2.2 nsis
    # The benchmarks: peers and measuring.
    rsync time python3
)
locale_name=ja_JP.UTF-8

say() { printf 'setup: %s\n' "$*"; }

# One dpkg-query for all of them; a package dpkg has never heard of is simply not listed.
declare -A installed=()
while read -r name status; do
    [[ $status == installed ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done

# glibc lists generated locales as "ja_JP.utf8".
has_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }

need_root() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup: $1 needs root; run scripts/setup.sh as root" >&2
        exit 1
    fi
}

if ((${#missing[@]})); then
    need_root "installing ${missing[*]}"
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! has_locale; then
    need_root "generating $locale_name"
    say "generating $locale_name"
    if grep -q "^# *$locale_name UTF-8" /etc/locale.gen; then
        sed -i "s/^# *\($locale_name UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$locale_name UTF-8" /etc/locale.gen; then
        echo "$locale_name UTF-8" >>/etc/locale.gen
    fi
    locale-gen
    has_locale || { echo "setup: $locale_name is still missing after locale-gen" >&2; exit 1; }
fi

# jlha is a Java program: the package's dependency brings a runtime, but check it starts.
# -UsePerfData: no hsperfdata folder left in /tmp.
if ! JAVA_TOOL_OPTIONS=-XX:-UsePerfData jlha </dev/null >/dev/null 2>&1; then
    echo "setup: jlha does not run (no Java runtime?)" >&2
    exit 1
fi

say "ready"
