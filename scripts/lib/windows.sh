# The Windows cross-build's libraries, and Wine to run what it makes. Source it after common.sh.
# shellcheck shell=bash disable=SC2154 # root comes from common.sh

# Raise the number when the set of libraries or the way they are built changes.
export ZELVIK_WINDOWS_LIBRARIES=$ZELVIK_CACHE/windows-libraries-1

readonly mingw=x86_64-w64-mingw32 debian_suite=bookworm

# Runs a function that fills a folder of the cache, unless that was done before. Of two parallel
# runs the second waits for the first.
fill_once() {
  local folder=$1 fill=$2
  [ ! -e "$folder/.complete" ] || return 0
  (
    flock 9
    [ ! -e "$folder/.complete" ] || exit 0
    rm -rf "$folder"
    mkdir -p "$folder"
    "$fill" 9>&-
    touch "$folder/.complete"
  ) 9>"$folder.lock"
}

# Unpacks Debian source packages into the current folder, leaving the machine's own apt state alone.
fetch_debian_sources() {
  local mirror
  mirror=$(apt-get update --print-uris | sed -n "s|^'\(.*\)/dists/$debian_suite/InRelease'.*|\1|p" | sed -n 1p)
  [ -n "$mirror" ] || die "apt has no source for Debian $debian_suite"
  mkdir -p apt/lists/partial apt/none
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $debian_suite main" >apt/sources.list
  local apt=(apt-get -qq -o "Dir::Etc::SourceList=$PWD/apt/sources.list" -o "Dir::Etc::SourceParts=$PWD/apt/none"
    -o "Dir::State::Lists=$PWD/apt/lists" -o "Dir::Cache=$PWD/apt" -o "APT::Sandbox::User=$(id -un)")
  "${apt[@]}" update
  "${apt[@]}" source "$@"
}

cross_build_openssl() (
  cd "$1" || exit
  CC=gcc-posix ./Configure mingw64 "--cross-compile-prefix=$mingw-" "--prefix=$ZELVIK_WINDOWS_LIBRARIES" --libdir=lib \
    no-shared no-tests no-module no-legacy no-engine no-autoload-config -ffunction-sections
  make -j "$ZELVIK_JOBS" build_libs
  make install_dev
)

# Builds and installs the CMake project in the given folder; further arguments go to CMake.
cross_build() {
  local source=$1
  shift
  cmake -S "$source" -B "$source/cross-build" -G Ninja --toolchain "$root/cmake/mingw.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "-DCMAKE_INSTALL_PREFIX=$ZELVIK_WINDOWS_LIBRARIES" \
    "-DZLIB_LIBRARY=/usr/$mingw/lib/libz.a" "$@"
  cmake --build "$source/cross-build" -j "$ZELVIK_JOBS" --target install
}

# brotli always builds DLLs too, and gives them the plain names.
cross_build_brotli() {
  cross_build "$1" -DBROTLI_DISABLE_TESTS=ON
  local library
  for library in "$ZELVIK_WINDOWS_LIBRARIES"/lib/libbrotli{common,dec,enc}; do
    rm "$library.dll.a"
    mv "$library-static.a" "$library.a"
  done
}

cross_build_libraries() {
  fetch_debian_sources openssl curl brotli libpng1.6 utf8proc fmtlib googletest
  cross_build_openssl openssl-*/
  cross_build_brotli brotli-*/
  cross_build libpng*/ -DPNG_SHARED=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
  cross_build utf8proc-*/
  cross_build fmtlib-*/ -DFMT_TEST=OFF -DFMT_DOC=OFF
  cross_build googletest-*/
  # OpenSSL rather than Schannel, so that certificates are checked by the same code everywhere.
  cross_build curl-*/ -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_UNICODE=ON

  # These are headers alone. The compiler must never see the rest of the host's include folder.
  ln -s /usr/include/{boost,nlohmann} "$ZELVIK_WINDOWS_LIBRARIES/include/"
}

build_windows_libraries() {
  say "Building the libraries for Windows (once; a few minutes)"
  local work=$ZELVIK_WINDOWS_LIBRARIES/work
  mkdir "$work"
  (
    trap '[ $? = 0 ] || tail -n 40 "$work/log" >&2' EXIT
    cd "$work" || exit
    cross_build_libraries >log 2>&1
  )
  rm -rf "$work"
}

# Installs the cross compiler and builds the static libraries that the Windows programs link.
need_windows_libraries() {
  need_group build
  need_group windows
  fill_once "$ZELVIK_WINDOWS_LIBRARIES" build_windows_libraries
}

create_wine_prefix() {
  say "Setting up Wine"
  env -u DISPLAY wine winecfg -v win10 >/dev/null 2>&1
  wineserver --wait
  # Wine links Desktop, Documents and the like to the real ones, which no test may touch.
  find "$WINEPREFIX/drive_c/users" -type l -exec rm {} \; -exec mkdir {} \;
  # The end-to-end tests each start a machine of their own from this untouched state.
  mkdir -p "$WINEPREFIX/pristine/drive_c"
  cp -a "$WINEPREFIX"/{*.reg,.update-timestamp,dosdevices} "$WINEPREFIX/pristine/"
  cp -a "$WINEPREFIX"/drive_c/{users,ProgramData} "$WINEPREFIX/pristine/drive_c/"
  ln -s "$WINEPREFIX/drive_c/windows" "$WINEPREFIX/pristine/drive_c/"
}

# Makes `wine program.exe` work. Any number of runs may share the prefix.
need_wine() {
  need_group windows
  export WINEPREFIX=$ZELVIK_CACHE/wine-2 WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d'
  export USER='张 三' # Names the Windows profile folder, which should be as awkward as real ones are.
  fill_once "$WINEPREFIX" create_wine_prefix
  # A server that lingers for a minute starts a test in 0.1 s instead of 1.6 s. Wine's own
  # processes start here too, or they would inherit a test's output and hold it open.
  { wineserver -p60 && env -u DISPLAY wine wineboot; } </dev/null >/dev/null 2>&1 || true
}
