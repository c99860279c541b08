# Shared by scripts/run and scripts/test: installs what is missing, then builds.
# Quick and quiet when everything is already in place.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian 12 packages the build, the tests and the benchmarks need.
PACTORA_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev qcoro-qt6-dev qt6-translations-l10n
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-declarative-dev qt6-svg-dev
  qtkeychain-qt6-dev libpoppler-qt6-dev libzip-dev libuchardet-dev
  libtesseract-dev tesseract-ocr-chi-sim tesseract-ocr-eng
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs
  xvfb xauth dbus dbus-x11 gnome-keyring
  fonts-noto-cjk fonts-noto-color-emoji fonts-noto-mono
  poppler-utils docx2txt zip qpdf tesseract-ocr
  libreoffice-writer-nogui python3-docx
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  local pkg
  for pkg in "${PACTORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  # npm comes with nodejs on some machines and as its own package on others.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The three page libraries (marked, DOMPurify, mermaid) are pinned in resources/web.
install_web_libraries() {
  local web="$ROOT/resources/web"
  [ -f "$web/package-lock.json" ] || return 0
  local stamp="$web/node_modules/.pactora-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$web/package-lock.json" "$stamp"; then
    echo "Installing page libraries (npm ci)"
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$web/package-lock.json" "$stamp"
  fi
}

# build_tree DIR [cmake options...]: configures when the tree is new or its options changed, then
# builds incrementally.
build_tree() {
  local dir="$1"; shift
  local stamp="$dir/.pactora-options"
  if [ ! -f "$dir/build.ninja" ] || [ "$*" != "$(cat "$stamp" 2>/dev/null)" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s' "$*" >"$stamp"
  fi
  cmake --build "$dir" -- -j"$(nproc)" | grep -vE '^(\[[0-9]+/[0-9]+\]|-- )' || true
  [ "${PIPESTATUS[0]}" -eq 0 ]
}
