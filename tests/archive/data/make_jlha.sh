#!/bin/sh
# Makes the jlha fixtures: archives of header levels 0, 1, 2 with -lh0-, -lh5-, -lh6- and
# -lh7-, written by jlha (an independent LHA writer) from the tree in jlha/src.
# Run from this folder after changing jlha/src; the archives are committed.
set -e
cd "$(dirname "$0")/jlha"
export TZ=UTC
touch -d '2021-03-04 05:06:08' src/empty.dat src/sub/nested.txt src/sub/deeper/x.c \
    src/text.txt src/random.bin src/sub/deeper src/sub
touch -d '2021-03-04 05:06:09' src/hello.txt
for level in 0 1 2; do
    for m in lh0:z lh5:o5 lh6:o6 lh7:o7; do
        name=${m%%:*} opt=${m##*:}
        rm -f "jlha_l${level}_${name}.lzh"
        (cd src && jlha "a${level}${opt}q" "../jlha_l${level}_${name}.lzh" \
            hello.txt empty.dat sub text.txt random.bin)
    done
done
