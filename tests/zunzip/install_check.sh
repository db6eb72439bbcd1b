#!/usr/bin/env bash
# install_check.sh BUILD-DIR MAN-PAGE: installs into a scratch prefix and looks at the result.
set -eu
build=$1
page=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zunzip share/man/man1/zunzip.1 share/bash-completion/completions/zunzip; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$prefix/bin/zunzip" --version | grep -q '^zunzip '
# The page is well-formed man: groff renders it without a warning, and every option of --help
# is in it.
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; exit 1; }
fi
text=$(sed 's/\\-/-/g; s/\\f[BIR]//g' "$page")
for option in $("$prefix/bin/zunzip" --help | grep -oE '^  (-[a-zA-Z]|--[a-z]+)' | sort -u); do
  grep -qF -- "$option" <<<"$text" || { echo "the page lacks $option"; exit 1; }
done
echo "installed: zunzip, zunzip.1, completion"
