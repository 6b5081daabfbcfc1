#!/usr/bin/env bash
# Builds the Debian package, checks its contents, licence and metadata with Debian's validators, unpacks it into
# a temporary root (never installing it) and plays the unpacked game as an ordinary user who may not write the
# program's folder: its settings must go to that user's configuration folder.
#
# The build folder, the test's own scripts and the current folder are reached only through a folder that only
# its owner may enter, as in a clone inside such a folder (mktemp -d makes one; so are /root and many home
# folders): every step as the other user must start in a folder of its own and find what it needs copied out.
#
# Usage: package_test.sh CPACK BUILD_DIR
# Needs dpkg-deb and dpkg-shlibdeps (dpkg-dev); desktop-file-validate (desktop-file-utils), appstreamcli
# (appstream) and lintian are run when present; run as root, setpriv (util-linux) drops to the user nobody.
set -euo pipefail

Cpack=${1:?usage: package_test.sh CPACK BUILD_DIR}
Build=$(cd "${2:?usage: package_test.sh CPACK BUILD_DIR}" && pwd)
Here=$(cd "$(dirname "$0")" && pwd)

Root=$(mktemp -d "${TMPDIR:-/tmp}/qim-package.XXXXXX")
trap 'Status=$?; if ((Status == 0)); then rm -rf "$Root"; else echo "package and unpacked files kept in $Root" >&2; fi' EXIT

Private=$Root/private
mkdir -m 700 "$Private"
ln -s "$Build" "$Private/build"
cp -r "$Here" "$Private/e2e"
Licence=$Here/../../LICENSE
Build=$Private/build Here=$Private/e2e
# The current folder lies inside it as well, as build/tests/e2e of such a clone would.
cd "$Here"

Fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for Tool in dpkg-deb dpkg-shlibdeps dpkg; do
    command -v "$Tool" >/dev/null || Fail "missing tool: $Tool (install dpkg-dev)"
done

echo "-- cpack -G DEB"
"$Cpack" -G DEB --config "$Build/CPackConfig.cmake" -B "$Root/out" >"$Root/cpack.log" 2>&1 ||
    Fail "cpack failed:
$(cat "$Root/cpack.log")"
Version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$Build/CPackConfig.cmake")
Deb=$Root/out/qim_${Version}_$(dpkg --print-architecture).deb
[[ -n $Version && -f $Deb ]] || Fail "no $Deb; cpack made: $(ls "$Root/out")"
echo "   $(basename "$Deb"), $(stat -c %s "$Deb") bytes"

# --- what the package says of itself and holds
Field() { dpkg-deb -f "$Deb" "$1"; }
[[ $(Field Package) == qim && $(Field Section) == games ]] || Fail "package $(Field Package), section $(Field Section)"
Depends=$(Field Depends)
echo "   Depends: $Depends"
for Library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    [[ $Depends =~ (^|, )"$Library (>=" ]] || Fail "Depends names no versioned $Library: $Depends"
done

Unpacked=$Root/root
dpkg-deb -x "$Deb" "$Unpacked"
Listing=$(cd "$Unpacked" && find . ! -type d -printf '%p %y %m %l\n' | sort)
Expected="./usr/games/qim l 777 ../lib/games/qim/qim
./usr/lib/games/qim/RARURI.HLP l 777 ../../../share/games/qim/RARURI.HLP
./usr/lib/games/qim/qim f 755 
./usr/share/applications/qim.desktop f 644 
./usr/share/doc/qim/changelog.gz f 644 
./usr/share/doc/qim/copyright f 644 
./usr/share/games/qim/RARURI.HLP f 644 
./usr/share/icons/hicolor/128x128/apps/qim.png f 644 
./usr/share/icons/hicolor/32x32/apps/qim.png f 644 
./usr/share/icons/hicolor/scalable/apps/qim.svg f 644 
./usr/share/man/man6/qim.6.gz f 644 
./usr/share/metainfo/$(sed -n 's/^QIM_APPSTREAM_ID:STRING=//p' "$Build/CMakeCache.txt").metainfo.xml f 644 "
[[ $Listing == "$Expected" ]] || Fail "the package holds:
$Listing
expected:
$Expected"
# The licence, MIT, in the copyright file (as Debian names it, Expat) and the AppStream data; no address that
# is not a real one, so none at all until the game has a home page.
Copyright=$Unpacked/usr/share/doc/qim/copyright
Metainfo=$(echo "$Unpacked"/usr/share/metainfo/*.metainfo.xml)
grep -qx 'License: Expat' "$Copyright" || Fail "the copyright file names no Expat (MIT) licence"
diff <(sed -n '/^Permission is hereby granted/,$p' "$Licence") \
    <(sed -n '/^ Permission is hereby granted/,/^ SOFTWARE\.$/{s/^ //; s/^\.$//; p}' "$Copyright") >/dev/null ||
    Fail "the copyright file's licence text is not that of LICENSE"
grep -q '<project_license>MIT</project_license>' "$Metainfo" || Fail "the AppStream data names no MIT licence"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$Metainfo" || Fail "the AppStream metadata is not under CC0-1.0"
grep -q '<control>keyboard</control>' "$Metainfo" && grep -q '<control>pointing</control>' "$Metainfo" ||
    Fail "the AppStream data does not declare keyboard and pointer control"
zgrep -q '^\.SH KEYS' "$Unpacked/usr/share/man/man6/qim.6.gz" || Fail "the manual page tells no keys"
Addresses=$(
    cat "$Metainfo" "$Copyright" "$Unpacked/usr/share/applications/qim.desktop" <(zcat "$Unpacked"/usr/share/man/man6/qim.6.gz) |
        grep -oE '(https?|ftp)://[^ <"]*|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[a-z]+' |
        grep -vxF 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || true
)
[[ -z $Addresses && -z $(Field Homepage) ]] || Fail "the package names addresses: $(Field Homepage) $Addresses"
for Size in 32 128; do
    Icon=$Unpacked/usr/share/icons/hicolor/${Size}x$Size/apps/qim.png
    [[ $(identify -format '%m %wx%h' "$Icon") == "PNG ${Size}x$Size" ]] || Fail "$Icon is not a ${Size}x$Size PNG picture"
done
# Stripped: no symbol table and no debugging information left in the program.
Sections=$(objdump -h "$Unpacked/usr/lib/games/qim/qim" | awk '$2 ~ /^\./ { print $2 }')
! grep -qE '^\.(symtab|debug_)' <<<"$Sections" || Fail "the packaged program is not stripped: $(tr '\n' ' ' <<<"$Sections")"
grep -qx 'Exec=/usr/games/qim' "$Unpacked/usr/share/applications/qim.desktop" || Fail "the menu entry does not start the qim command"

# --- the game's user: one of the machine's users, to whom the program's folder is read-only; their own
# settings folder is private to this test. Root may write anywhere, so root hands over to the user nobody.
chmod 755 "$Root"
chmod -R a+rX "$Unpacked" "$Root/out"
mkdir -p "$Root/e2e" "$Root/tmp"
chmod 1777 "$Root/tmp"
# The test's scripts, where the user may read them whatever the checkout's permissions.
cp "$Here/desktop_test.sh" "$Here/timing.sh" "$Here/readboard.awk" "$Root/e2e/"
chmod -R a+rX "$Root/e2e"
# A default for every user beside the program, which the first start must find.
printf '; for every player of this machine\n[Game]\nSize=9\n' >"$Unpacked/usr/lib/games/qim/Raruri.ini"
chmod 644 "$Unpacked/usr/lib/games/qim/Raruri.ini"
if (($(id -u) == 0)); then
    command -v setpriv >/dev/null || Fail "missing tool: setpriv (install util-linux)"
    # Xvfb's socket folder, which root's X servers want root's own and other users' servers must be able to use.
    mkdir -p /tmp/.X11-unix
    chmod 1777 /tmp/.X11-unix
    Player=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$Root/tmp")
else
    chmod -R a-w "$Unpacked/usr"
    Player=(env)
fi
# AsPlayer COMMAND...: runs COMMAND as the player, in the player's own temporary folder.
AsPlayer() { (cd "$Root/tmp" && "${Player[@]}" "$@"); }
AsPlayer test -x "$Unpacked/usr/games/qim" ||
    Fail "$(AsPlayer id -un) may not reach $Unpacked: set TMPDIR to a folder every user may enter"

# --- the validators, each when it is installed; any error fails the test, what they only warn of is shown
Validate() { # Validate NAME COMMAND...: runs the validator NAME by COMMAND, shows what it says, fails on its failure
    local Name=$1 Out Status=0
    shift
    if ! command -v "$Name" >/dev/null; then
        echo "   $Name: not installed, skipped"
        return 0
    fi
    Out=$("$@" 2>&1) || Status=$?
    echo "   $Name: status $Status${Out:+; says:}"
    [[ -z $Out ]] || sed 's/^/      /' <<<"$Out"
    ((Status == 0)) || Fail "$Name found errors in the package"
}
echo "-- validators"
Validate desktop-file-validate desktop-file-validate "$Unpacked/usr/share/applications/qim.desktop"
Validate appstreamcli appstreamcli validate --no-net "$Unpacked"/usr/share/metainfo/*.metainfo.xml
# Lintian fails only on error-level tags; warnings and notes are listed. It would rather not run as root.
Validate lintian AsPlayer lintian --fail-on error --display-info "$Deb"

echo "-- playing $Unpacked/usr/games/qim as $(AsPlayer id -un)"
AsPlayer TMPDIR="$Root/tmp" bash "$Root/e2e/desktop_test.sh" --shared "$Unpacked/usr/games/qim" 9
[[ $(id -u) == 0 ]] || chmod -R u+w "$Unpacked/usr"
