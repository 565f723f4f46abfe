#!/bin/sh
# make_ico.sh <out.ico> <size>=<file.png>...
# Writes a Windows icon file whose images are the given PNG files, stored as they are (Windows reads PNG
# icon images since Vista, makensis takes them too): the installer's icon. CMake cannot write binary files.
set -eu
out="$1"; shift
byte() { printf "\\$(printf '%03o' "$1")"; }
le16() { byte $(($1 & 255)); byte $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
{
    # ICONDIR: reserved, type 1 (icon), image count; one ICONDIRENTRY per image: width and height (0 stands
    # for 256), colour count, reserved, planes, bits per pixel, size, offset of the image in the file.
    le16 0; le16 1; le16 $#
    offset=$((6 + 16 * $#))
    for image in "$@"; do
        size="${image%%=*}"; file="${image#*=}"
        bytes=$(wc -c <"$file")
        byte $((size % 256)); byte $((size % 256)); byte 0; byte 0
        le16 1; le16 32; le32 "$bytes"; le32 "$offset"
        offset=$((offset + bytes))
    done
    for image in "$@"; do cat "${image#*=}"; done
} >"$out.new"
mv "$out.new" "$out"
