#!/usr/bin/env bash
# An installed program finds its plug-ins and its library wherever the prefix is, and works with
# the build folder out of reach: install into a fresh prefix, then list the classes and render.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/a prefix" >/dev/null
root="$prefix/a prefix"
for file in bin/minihost lib/libminihost.so lib/libminihost-images.so plugins/kestrum.dlt; do
  [[ -e "$root/$file" ]] || { echo "FAIL: $file not installed"; exit 1; }
done
# Nothing may come from the build folder: its library is hidden by running the copy alone.
if ldd "$root/bin/minihost" | grep -q "$build/"; then
  echo "FAIL: the installed program still loads from the build folder"; exit 1
fi
classes=$("$root/bin/minihost" classes)
grep -q '^module kestrum.dlt ' <<<"$classes" || { echo "FAIL: classes: $classes"; exit 1; }
cd "$prefix"
"$root/bin/minihost" footage --out clip/f%04d.png --size 32x24 --frames 2 >/dev/null
"$root/bin/minihost" render --map clip/f.ifl --out r%04d.png --filter none >/dev/null
[[ -s r0000.png && -s r0001.png ]] || { echo "FAIL: the installed program rendered nothing"; exit 1; }
# Another format than PNG loads the image library from beside the installed host library.
"$root/bin/minihost" render --map clip/f.ifl --out t%04d.tga --filter none >/dev/null
[[ -s t0000.tga ]] || { echo "FAIL: the installed program wrote no TGA file"; exit 1; }
echo "installed program: classes and a render work from $root"
