#!/bin/sh
# Compares two folders of screen captures pixel by pixel.
#   tools/compare_captures.sh BEFORE AFTER [DIFFS]
# Prints one line per picture (the number of differing pixels, or why it could
# not be compared) and exits with 1 when any picture differs or is missing on
# one side. Given DIFFS, a picture of each difference is written there.
set -u
if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 BEFORE_DIR AFTER_DIR [DIFF_DIR]" >&2
    exit 2
fi
command -v compare >/dev/null 2>&1 || { echo "$0: ImageMagick's compare is missing (apt-get install imagemagick)" >&2; exit 2; }
before=$1 after=$2 diffs=${3:-}
[ -n "$diffs" ] && mkdir -p "$diffs"
# Names are read one a line, so spaces in file names are kept.
list=$( ( (cd "$before" && find . -name '*.png'); (cd "$after" && find . -name '*.png') ) | sed 's|^\./||' | sort -u)
printf '%s\n' "$list" | while IFS= read -r name; do
    [ -z "$name" ] && continue
    a="$before/$name" b="$after/$name"
    if [ ! -f "$a" ]; then echo "only in after: $name"; echo x >> "${TMPDIR:-/tmp}/.cmp.$$"; continue; fi
    if [ ! -f "$b" ]; then echo "only in before: $name"; echo x >> "${TMPDIR:-/tmp}/.cmp.$$"; continue; fi
    out=/dev/null
    [ -n "$diffs" ] && out="$diffs/$(printf '%s' "$name" | tr '/' '_')"
    # compare prints the metric on stderr; a size mismatch is an error, not a count.
    count=$(compare -metric AE "$a" "$b" "$out" 2>&1 >/dev/null)
    case $count in
        0) ;;
        ''|*[!0-9.e+]*) echo "cannot compare $name: $count"; echo x >> "${TMPDIR:-/tmp}/.cmp.$$" ;;
        *) echo "$count pixels differ: $name"; echo x >> "${TMPDIR:-/tmp}/.cmp.$$" ;;
    esac
done
status=0
if [ -s "${TMPDIR:-/tmp}/.cmp.$$" ]; then
    status=1
    echo "$(wc -l < "${TMPDIR:-/tmp}/.cmp.$$") of $(printf '%s\n' "$list" | grep -c .) pictures differ"
else
    echo "all $(printf '%s\n' "$list" | grep -c .) pictures are identical"
fi
rm -f "${TMPDIR:-/tmp}/.cmp.$$"
exit $status
