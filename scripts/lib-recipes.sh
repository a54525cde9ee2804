# What the library recipes of the browser, Windows and today's handhelds (scripts/web-libs.sh,
# scripts/win64-libs.sh, scripts/handheld-libs.sh) share, read by each with ". lib-recipes.sh"
# after it sets who (the name its messages begin with): the module player, the Debian sources,
# the logged steps, the static builds and their .pc files, and the settings of SDL 2's family,
# which leave out every format the game does not read.
#
# The module player, one switch for both: QUILLVEX_MOD_PLAYER=modplug (the default, as Debian's
# own SDL2_mixer plays modules, looping the music without a seam) or xmp.
#
# The names set here are the recipes', as prefix, jobs, work and who are theirs. A recipe that
# installs into a root sets destdir to it (prefix is then the path inside the root); the others
# leave it empty.
# shellcheck shell=sh disable=SC2034,SC2154
destdir=${destdir:-}
player=${QUILLVEX_MOD_PLAYER:-modplug}
case "$player" in
    modplug | xmp) ;;
    *) echo "$who: QUILLVEX_MOD_PLAYER is '$player': modplug or xmp" >&2; exit 2 ;;
esac
# Its Debian source package, which installs lib$player.a.
player_source=lib$player

# The source packages, in the order they are built: the player before SDL2_mixer, whose build
# looks for the one it is given.
RECIPE_SOURCES="zlib libpng1.6 freetype $player_source libsdl2 libsdl2-image libsdl2-ttf
libsdl2-mixer"

# The recipe as the stamp of a prefix names it: the calling script's steps and these.
recipe_stamp() {
    echo "recipe $(cat "$0" "$(dirname "$0")/lib-recipes.sh" | sha256sum | cut -d' ' -f1)"
}

# source_tree PACKAGE DEST: unpacks Debian 12's PACKAGE into DEST; its version in version and
# its folder in tree (named without the epoch, whose colon upsets make).
source_tree() {
    version=$("$(dirname "$0")/debian-source.sh" "$1" "$2")
    tree="$2/$1-${version#*:}"
    [ -d "$tree" ] || tree="$2/$1-$version"
    [ -d "$tree" ] || { echo "$who: $1 $version is not in $2" >&2; exit 1; }
}

# recipe_sources SRC PACKAGE...: unpacks each package into a folder of its own under SRC (an
# older version's tree goes), adds "PACKAGE VERSION" to want, and sets tree_NAME and
# upstream_NAME (NAME is the package's with every other character than a-z0-9 as _; the
# upstream version has no epoch, no Debian revision, no repacking suffix).
recipe_sources() {
    src=$1
    shift
    for p in "$@"; do
        dest="$src/$p"
        source_tree "$p" "$dest"
        find "$dest" -mindepth 1 -maxdepth 1 ! -path "$tree" -exec rm -rf {} +
        echo "$who: $p $version" >&2
        want="$want
$p $version"
        upstream=$(echo "${version#*:}" | sed -e 's/-[^-]*$//' -e 's/[+~].*//')
        var=$(echo "$p" | tr -c 'a-z0-9\n' '_')
        eval "tree_$var=\$tree upstream_$var=\$upstream"
    done
}

# copy_licences DEST PACKAGE...: Debian's copyright file of each package recipe_sources
# unpacked, for what ships with the program, as DEST/PACKAGE.txt.
copy_licences() {
    dest=$1
    shift
    mkdir -p "$dest"
    for p in "$@"; do
        var=$(echo "$p" | tr -c 'a-z0-9\n' '_')
        eval "tree=\$tree_$var"
        cp "$tree/debian/copyright" "$dest/$p.txt"
    done
}

# logged LOG COMMAND...: runs one step with its output in LOG, shown only when it fails.
logged() {
    log=$1
    shift
    if ! "$@" >> "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "$who: failed; the whole log is $log" >&2
        exit 1
    fi
}

# zlib_static env NAME=VALUE...: zlib's own configure, run in that environment (the compilers),
# static, for the archive alone (Debian's repacked tree has no Windows resource file).
zlib_static() {
    "$@" ./configure --static --prefix="$prefix"
    make -j"$jobs" libz.a
    make install
}

# The CMake options of SDL 2 and its family, static and without their samples or tests, and
# without the libraries they bundle: each reads what it needs through the libraries built here.
SDL2_OPTIONS="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF"
# PNG through libpng, not through the bundled stb_image.
SDL2_IMAGE_OPTIONS="-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF
-DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF
-DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF"
SDL2_TTF_OPTIONS="-DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF"
# Music is the module and the effects are WAV: the mixer's other formats stay out.
SDL2_MIXER_OPTIONS="-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
-DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
-DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MOD=ON"
if [ "$player" = modplug ]; then
    SDL2_MIXER_OPTIONS="$SDL2_MIXER_OPTIONS -DSDL2MIXER_MOD_MODPLUG=ON
-DSDL2MIXER_MOD_MODPLUG_SHARED=OFF -DSDL2MIXER_MOD_XMP=OFF"
else
    SDL2_MIXER_OPTIONS="$SDL2_MIXER_OPTIONS -DSDL2MIXER_MOD_MODPLUG=OFF -DSDL2MIXER_MOD_XMP=ON
-DSDL2MIXER_MOD_XMP_SHARED=OFF"
fi

# mixer_project_include FOLDER: the mixer's finder for libxmp calls
# find_package_handle_standard_args without including the module that defines it; the project
# includes it first, from a file in FOLDER, instead of a patch to the source. Prints the option.
mixer_project_include() {
    printf 'include(FindPackageHandleStandardArgs)\n' > "$1/find-args.cmake"
    echo "-DCMAKE_PROJECT_INCLUDE=$1/find-args.cmake"
}

# cmake_build NAME TREE OPTION...: a static CMake build of TREE in $work/NAME, installed under
# $destdir$prefix; the recipe's toolchain_cmake runs cmake with its toolchain's options.
cmake_build() {
    name=$1
    tree=$2
    shift 2
    echo "$who: building $name" >&2
    logged "$work/$name-configure.log" toolchain_cmake -S "$tree" -B "$work/$name" -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
    logged "$work/$name.log" cmake --build "$work/$name" -j "$jobs"
    logged "$work/$name-install.log" env DESTDIR="$destdir" cmake --install "$work/$name"
}

# configure_build NAME TREE OPTION...: a static autotools build, in a copy of the tree (which
# stays as Debian made it), installed under $destdir$prefix; the recipe's toolchain_configure
# runs ./configure with its host and compilers.
configure_build() {
    name=$1
    tree=$2
    shift 2
    echo "$who: building $name" >&2
    cp -a "$tree" "$work/$name"
    (
        cd "$work/$name" || exit 1
        logged "$work/$name-configure.log" toolchain_configure --prefix="$prefix" \
            --disable-shared --enable-static CPPFLAGS="-I$destdir$prefix/include" \
            LDFLAGS="-L$destdir$prefix/lib" PKG_CONFIG_LIBDIR="$destdir$prefix/lib/pkgconfig" "$@"
        logged "$work/$name.log" make -j "$jobs"
        logged "$work/$name-install.log" make install DESTDIR="$destdir"
    )
}

# satellite_pc NAME TREE VERSION REQUIRES [public]: the static CMake builds of the SDL2
# satellites install no .pc file; this one is made from the library's own template. The
# requirements are what a static link needs: private ones, read by a link that asks for
# --static (everything else is static too), or with "public" in Requires, for a link whose
# other libraries are shared.
satellite_pc() {
    name=$1
    tree=$2
    version=$3
    requires=$4
    private=$requires
    public=""
    if [ "${5:-}" = public ]; then private="" public=", $requires"; fi
    # The .pc file names pkg-config's variables, which the shell must leave alone.
    # shellcheck disable=SC2016
    sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
        -e 's|@includedir@|${prefix}/include|' -e "s|@PACKAGE@|$name|" -e "s|@VERSION@|$version|" \
        -e 's|@SDL_VERSION@|2.0.9|' -e "s|^Requires: .*|&$public|" -e "s|@PC_REQUIRES@|$private|" \
        -e 's|@PC_LIBS@||' "$tree/$name.pc.in" > "$destdir$prefix/lib/pkgconfig/$name.pc"
}

# prefix_current STAMP: whether STAMP records want, that is, the prefix needs no build.
prefix_current() {
    [ -f "$1" ] && [ "$(cat "$1")" = "$want" ]
}

# recipe_begin: an empty prefix and work folder for a whole new build.
recipe_begin() {
    rm -rf "${destdir}${prefix:?}" "${work:?}"
    mkdir -p "$destdir$prefix/lib/pkgconfig" "$destdir$prefix/include" "$work"
    started=$(date +%s)
}

# recipe_end STAMP: the work folder goes, STAMP records want; prints the prefix.
recipe_end() {
    rm -rf "$work"
    echo "$want" > "$1"
    echo "$who: built in $(($(date +%s) - started)) s" >&2
    echo "$destdir$prefix"
}
