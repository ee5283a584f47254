#!/usr/bin/env bash
# Builds the libraries the game links as Windows x64 DLLs (with import libraries, headers, pkg-config
# files and CMake package files) from Debian's source packages, at the versions the Linux build uses.
#   tools/windows/build-deps.sh [--jobs N]
# The last line printed is the prefix; ${FERIONDA_WINDOWS_DEPS}/current points at the last complete one.
# A prefix is keyed by the library versions, the cross compiler and this script, so a new version makes
# a new prefix, and a complete one is reused at once.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
script="$repo/tools/windows/build-deps.sh"
toolchain="$repo/cmake/toolchain-windows-x64.cmake"
host=x86_64-w64-mingw32

jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    *) echo "usage: $0 [--jobs N]" >&2; exit 2 ;;
  esac
done

# The Linux -dev package that fixes each version, and the step that builds its source for Windows, in
# the order they depend on each other.
libraries=(
  libsdl2-dev:sdl2
  libz-mingw-w64-dev:zlib
  libfreetype-dev:freetype
  libharfbuzz-dev:harfbuzz
  libsdl2-image-dev:sdl2_image
  libsdl2-ttf-dev:sdl2_ttf
  libogg-dev:ogg
  libvorbis-dev:vorbis
  libflac-dev:flac
  libopus-dev:opus
  libopusfile-dev:opusfile
  libsndfile1-dev:sndfile
  libmpg123-dev:mpg123
  libtheora-dev:theora
  libmp3lame-dev:lame
  libsqlite3-dev:sqlite
  libebur128-dev:ebur128
  libgtest-dev:gtest
  libbenchmark-dev:benchmark
)

tools=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev libz-mingw-w64 dpkg-dev pkg-config
  cmake ninja-build make autoconf automake libtool tcl
)

log() { echo "build-deps: $*" >&2; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Installs whatever of the build tools and reference -dev packages is missing.
install_missing() {
  local wanted=("${tools[@]}") missing=() entry
  for entry in "${libraries[@]}"; do wanted+=("${entry%%:*}"); done
  mapfile -t missing < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
    awk '$NF == "installed" { print $1 }' | sort -u | comm -13 - <(printf '%s\n' "${wanted[@]}" | sort -u))
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries: one derived from the machine's own Debian sources.
ensure_deb_src() {
  if grep -rqs '^deb-src \|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$deb822" | "${sudo[@]}" tee /etc/apt/sources.list.d/ferionda-deb-src.sources >/dev/null
  else
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/ferionda-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

install_missing

# "dev-package source-package version" for every library.
versions=$(for entry in "${libraries[@]}"; do
  dpkg-query -W -f='${Package} ${source:Package} ${source:Version}\n' "${entry%%:*}"
done)
compiler=$($host-gcc-posix --version | head -1)
key=$({ echo "$versions"; echo "$compiler"; cat "$script" "$toolchain"; } | sha256sum | cut -c1-12)
root="${FERIONDA_WINDOWS_DEPS:-$HOME/.cache/ferionda/windows-deps}"
prefix="$root/$key"
work="$prefix.work"

if [ -f "$prefix/.complete" ]; then
  ln -sfn "$key" "$root/current"
  echo "$prefix"
  exit 0
fi

ensure_deb_src
mkdir -p "$prefix"/{bin,lib/pkgconfig,include,share/licenses} "$prefix/.built" "$work"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" PKG_CONFIG_SYSROOT_DIR=""

# Fetches a source package from Debian's archive and unpacks it, patched, into $src. A missing
# signature file is skipped; a package whose Debian part is missing is unpacked from its upstream tarball.
unpack() {
  local pkg="$1" version="$2" dl="$work/$pkg/dl"
  mkdir -p "$dl"
  (cd "$dl" && apt-get source --download-only -qq "$pkg=$version" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2) || true
  local dsc="$dl/${pkg}_${version#*:}.dsc" files missing=() f
  [ -f "$dsc" ] || { log "the archive serves no $pkg $version"; return 1; }
  files=$(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc")
  for f in $files; do [ -f "$dl/$f" ] || missing+=("$f"); done
  src="$work/$pkg/src"
  rm -rf "$src"
  local trimmed="$dl/trimmed.dsc"
  grep -v -F -f <(printf '%s\n' "${missing[@]}" '^$no-such-file$') "$dsc" >"$trimmed"
  for f in "${missing[@]}"; do
    case "$f" in
      *.asc) ;;
      *.debian.tar.*)
        log "$pkg: the archive serves no $f; building the upstream source unpatched"
        mkdir -p "$src"
        for f in "$dl"/*.orig.tar.*; do
          case "$f" in *.asc) ;; *) tar -xf "$f" -C "$src" --strip-components=1 ;; esac
        done
        return 0 ;;
      *) log "$pkg: the archive serves no $f"; return 1 ;;
    esac
  done
  dpkg-source --no-check -x "$trimmed" "$src" >/dev/null
}

# Copies the package's licence where the release zip picks it up.
install_licence() {
  local pkg="$1" dev="$2" from="$src/debian/copyright"
  [ -f "$from" ] || from="/usr/share/doc/$dev/copyright"
  mkdir -p "$prefix/share/licenses/$pkg"
  cp "$from" "$prefix/share/licenses/$pkg/copyright"
}

c_ldflags="-static-libgcc"
# The C++ libraries carry their own copy of the C++ runtime, so no libstdc++, libgcc or winpthread
# DLL has to ship beside them; that copy stays private, or a DLL built on another would export it twice.
cxx_ldflags="-static -Wl,--exclude-libs,ALL"

# Configures, builds and installs the CMake project in $src (extra arguments are its options).
cmake_project() {
  local ldflags="$1"
  shift
  cmake -S "$src" -B "$build" -G Ninja --toolchain "$toolchain" -DFERIONDA_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@"
  nice -n 10 cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# Configures, builds and installs the autotools project in $src (extra arguments go to configure).
# The generated configure scripts and makefiles are used as shipped (or as a build step made them): the
# order a source package is unpacked in can leave one older than its inputs, and make would then try to
# regenerate it with whatever autotools macros this machine happens to have.
autotools_project() {
  local keep=(ACLOCAL=true AUTOCONF=true AUTOMAKE=true AUTOHEADER=true)
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --host=$host --prefix="$prefix" --enable-shared --disable-static \
    CC=$host-gcc-posix CXX=$host-g++-posix CFLAGS="-O2" CXXFLAGS="-O2" CPPFLAGS="-I$prefix/include" \
    LDFLAGS="$c_ldflags -L$prefix/lib" "$@")
  nice -n 10 make -C "$build" -j "$jobs" "${keep[@]}"
  make -C "$build" install "${keep[@]}"
}

build_sdl2() {
  cmake_project "$c_ldflags" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
}

# Debian's MinGW zlib, copied so the prefix holds every DLL the game ships.
build_zlib() {
  local from=/usr/$host
  cp "$from/include/zlib.h" "$from/include/zconf.h" "$prefix/include/"
  cp "$from/lib/libz.dll.a" "$prefix/lib/"
  cp "$from/lib/zlib1.dll" "$prefix/bin/"
  sed -e "s|^prefix=.*|prefix=$prefix|" -e 's|^exec_prefix=.*|exec_prefix=${prefix}|' \
    -e 's|^libdir=.*|libdir=${prefix}/lib|' -e 's|^sharedlibdir=.*|sharedlibdir=${prefix}/lib|' \
    -e 's|^includedir=.*|includedir=${prefix}/include|' "$from/lib/pkgconfig/zlib.pc" >"$prefix/lib/pkgconfig/zlib.pc"
}

build_freetype() {
  cmake_project "$c_ldflags" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Text is shaped by HarfBuzz as on Linux (kerning from the fonts' positioning tables among the rest), so the
# same string draws the same pixels on both systems. Only the library SDL2_ttf uses: no subsetter, no tools.
build_harfbuzz() {
  cmake_project "$cxx_ldflags" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
}

# PNG through the built-in stb_image reader; no other format.
build_sdl2_image() {
  local format formats=()
  for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
    formats+=("-DSDL2IMAGE_$format=OFF")
  done
  cmake_project "$c_ldflags" -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF "${formats[@]}"
}

build_sdl2_ttf() {
  cmake_project "$c_ldflags" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}

# Its export list names the DLL ogg.dll while the build makes libogg.dll; without the name the import
# library points at the file that is built.
build_ogg() {
  sed -i '/^LIBRARY/d' "$src/win32/ogg.def"
  cmake_project "$c_ldflags" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
}

# Its export lists carry a LIBRARY line without a name, which the GNU linker refuses.
build_vorbis() {
  sed -i '/^LIBRARY$/d' "$src"/win32/*.def
  cmake_project "$c_ldflags" -DBUILD_TESTING=OFF
}

# The stack protector would tie the DLL to libssp.
build_flac() {
  cmake_project "$c_ldflags" -DWITH_OGG=ON -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF
}

# Its configure adds _FORTIFY_SOURCE unless it is already set; MinGW's fortified calls would need libssp.
build_opus() {
  autotools_project --disable-doc --disable-extra-programs --disable-stack-protector \
    CPPFLAGS="-I$prefix/include -D_FORTIFY_SOURCE=0"
}

# Files only: no HTTP streams, so no TLS library.
build_opusfile() {
  autotools_project --disable-http --disable-examples --disable-doc
}

build_sndfile() {
  cmake_project "$c_ldflags" -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
}

build_mpg123() {
  autotools_project --disable-components --enable-libmpg123
}

# Debian's patches change the autotools inputs, so they are regenerated. Its export lists have CRLF line
# ends, which hide their EXPORTS line from libtool. Its format document is typeset only where pdflatex is
# found: answering "not found" keeps it out of the build whatever the machine has.
build_theora() {
  sed -i 's/\r$//' "$src"/win32/xmingw32/*.def
  (cd "$src" && autoreconf -fi -I m4)
  autotools_project --with-ogg="$prefix" --disable-oggtest --disable-vorbistest --disable-sdltest \
    --disable-examples ac_cv_prog_HAVE_PDFLATEX=no
}

# 3.100's export list still names lame_init_old, which the library no longer defines, and a Windows
# DLL cannot export a symbol it lacks.
build_lame() {
  sed -i '/^lame_init_old$/d' "$src/include/libmp3lame.sym"
  (cd "$src" && autoreconf -fi)
  autotools_project --disable-frontend --disable-gtktest
}

# The amalgamation made on the build machine, compiled as sqlite3.dll with a plain sqlite3.pc.
build_sqlite() {
  local version
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --disable-tcl >/dev/null && nice -n 10 make -j "$jobs" sqlite3.c sqlite3.h)
  nice -n 10 $host-gcc-posix -O2 -shared $c_ldflags -DSQLITE_THREADSAFE=1 "$build/sqlite3.c" \
    -o "$prefix/bin/sqlite3.dll" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
  cp "$build/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/"
  version=$(cat "$src/VERSION")
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_ebur128() {
  cmake_project "$c_ldflags" -DENABLE_TESTS=OFF
}

build_gtest() {
  cmake_project "$cxx_ldflags" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# Debian's patches take the version from the build instead of git.
build_benchmark() {
  cmake_project "$cxx_ldflags" -DGIT_VERSION="${version%-*}" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF
}

summary=()
started=$SECONDS
mapfile -t rows <<<"$versions"
for row in "${rows[@]}"; do
  read -r dev pkg version <<<"$row"
  step=""
  for entry in "${libraries[@]}"; do [ "${entry%%:*}" = "$dev" ] && step="${entry#*:}"; done
  marker="$prefix/.built/$pkg"
  if [ -f "$marker" ]; then
    summary+=("$(printf '%-16s %-28s %6s s (earlier run)' "$pkg" "$version" "$(cat "$marker")")")
    continue
  fi
  log "$pkg $version"
  begun=$SECONDS
  src=""
  build="$work/$pkg/build"
  rm -rf "$build"
  logfile="$work/$pkg.log"
  mkdir -p "$work/$pkg"
  if [ "$step" != zlib ]; then unpack "$pkg" "$version" </dev/null; fi
  # A subshell outside any condition, so that its first failing command ends it.
  set +e
  (set -e; "build_$step") </dev/null >"$logfile" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$logfile" >&2
    log "$pkg failed; its whole log: $logfile"
    exit 1
  fi
  install_licence "$pkg" "$dev"
  echo $((SECONDS - begun)) >"$marker"
  summary+=("$(printf '%-16s %-28s %6s s' "$pkg" "$version" $((SECONDS - begun)))")
done

# Keep the prefix small: no libtool archives, programs, manuals or debug sections.
rm -f "$prefix"/lib/*.la "$prefix"/bin/*.exe
rm -rf "$prefix/share/man" "$prefix/share/doc"
$host-strip --strip-unneeded "$prefix"/bin/*.dll

echo "$versions" >"$prefix/.complete"
ln -sfn "$key" "$root/current"
rm -rf "$work"
printf '%s\n' "${summary[@]}" >&2
log "total $((SECONDS - started)) s"
echo "$prefix"
