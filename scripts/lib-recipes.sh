# What the browser's and Windows' library recipes (scripts/web-libs.sh, scripts/win64-libs.sh)
# share, read by both with ". lib-recipes.sh" after they set who (the name their messages
# begin with): the module player, the Debian sources, the logged steps and the settings of
# SDL 2's family, which leave out every format the game does not read.
#
# The module player, one switch for both: QUILLVEX_MOD_PLAYER=modplug (the default, as Debian's
# own SDL2_mixer plays modules, looping the music without a seam) or xmp.
#
# The names set here are the recipes', as prefix, jobs and who are theirs.
# shellcheck shell=sh disable=SC2034,SC2154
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
