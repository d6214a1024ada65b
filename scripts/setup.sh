#!/usr/bin/env bash
# Installs the Debian packages Corvalen needs to build, test and run.
# Only Debian's own packages; what is already installed is skipped.
set -euo pipefail

packages=(
  # compiler tools
  g++ cmake ninja-build ccache mold pkg-config clang-format
  # libFuzzer targets: clang, and its fuzzer runtime (only recommended by clang)
  clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libicu-dev libfontconfig-dev libharfbuzz-dev zlib1g-dev
  # PDF streams deflated quickly
  libdeflate-dev
  # pictures: JPEG through libjpeg-turbo (SVG through qt6-svg-dev above)
  libjpeg62-turbo-dev
  # tests and benchmarks; valgrind gives the benchmarks' callgrind counts
  libgtest-dev libbenchmark-dev valgrind
  # the PDF tests read the files they print back: pdftotext and pdffonts, and qpdf checks them
  poppler-utils qpdf
  # the package tests check what the writers make with other programs: xmllint and unzip
  libxml2-utils unzip
  # printing tests run a private print scheduler with a queue that writes PDF files
  cups-daemon cups-client cups-filters
  # peer readers of the Word binary files the DOC writer makes: catdoc's and antiword's text, wvHtml's
  # pictures and wvText's text
  catdoc antiword wv
  # the tests on a virtual X display: Xvfb (and xvfb-run with xauth, for runs by hand), xdotool for real input and
  # setxkbmap for a French keyboard, xmodmap for keys of their own for dead keys
  xvfb xauth xdotool x11-xkb-utils x11-xserver-utils
  # a window manager on that display, for the tests that run again under one (tests/e2e/xvfb.sh -wm),
  # and xwininfo (x11-utils), which tells where the window manager put a window
  openbox x11-utils
  # the program's desktop files are checked where they install (desktop-file-validate,
  # update-mime-database); mail goes through xdg-email; the end-to-end tests read the clipboard with
  # xclip and archives with unzip
  desktop-file-utils shared-mime-info xdg-utils xclip unzip
  # keyboard layouts: the X server's keymap and the layouts' key tables
  libxkbcommon-dev libxkbcommon-x11-dev xkb-data
  # the fonts that layout and drawing tests see, and that stand in for faces documents name:
  # Liberation (Arial, Times New Roman, Courier New), Carlito (Calibri), Caladea (Cambria), DejaVu
  # with its condensed and oblique faces (fonts-dejavu-extra); fonts-liberation brings Liberation
  # Sans Narrow (Arial Narrow) and a second copy of the other Liberation faces, which only the test
  # of printing with two copies of a family sees
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core fonts-dejavu-extra
  fonts-liberation
  # sound output (Qt Multimedia over PulseAudio or PipeWire) and downloads (libcurl over HTTPS,
  # OpenSSL for signatures); the download tests serve files over loopback HTTPS with Python and a
  # certificate made by openssl at test time
  qt6-multimedia-dev libcurl4-openssl-dev libssl-dev openssl python3
  # hyphenation patterns and thesauri seeded into the user's spelling folder (French, American English)
  hyphen-fr hyphen-en-us mythes-fr mythes-en-us
  # spelling: the system's engine and the French and American English dictionaries seeded at start
  libhunspell-dev hunspell-fr hunspell-en-us
  # SCOWL's English word lists, made into the English lexicons by the build
  scowl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: these packages are missing: ${missing[*]}" >&2
    echo "setup.sh: installing them needs root, and sudo is not installed;" \
         "run this script as root or install them yourself" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
