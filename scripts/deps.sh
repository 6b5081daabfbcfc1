#!/usr/bin/env bash
# Installs the Debian packages that a command of ours needs, or says how when not run as root.
# Usage: deps.sh play|test|web
set -euo pipefail

mode=${1:-play}
# The web page is built with emscripten, whose optimiser needs acorn, and with Node, whose zlib writes the
# site's brotli and gzip copies; Node serves it too.
web_packages=(cmake make emscripten node-acorn)
packages=(build-essential cmake qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation)
if [[ "$mode" == web ]]; then
    packages=("${web_packages[@]}")
fi
# Node and npm count by their commands: a Node from elsewhere serves as well as Debian's.
command -v node >/dev/null || packages+=(nodejs)
if [[ "$mode" == test ]]; then
    # The page's tests: headless Chromium driven by puppeteer-core from npm.
    packages+=("${web_packages[@]}" chromium)
    command -v npm >/dev/null || packages+=(npm)
    packages+=(libgtest-dev libbenchmark-dev qt6-base-private-dev clang libclang-rt-14-dev clang-format
        clang-tidy xvfb xdotool imagemagick x11-utils dbus-daemon at-spi2-core python3-pyatspi openbox orca
        speech-dispatcher speech-dispatcher-espeak-ng espeak-ng dpkg-dev
        desktop-file-utils appstream lintian)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Some packages are missing. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi
