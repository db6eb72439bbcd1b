#!/usr/bin/env bash
# The regression corpus: archives of every kind a user meets, built here from the machine's own
# files (executables, natural text, pictures, data already compressed) by Debian's zip, 7zz and
# Python's zipfile, each unpacked by zunzip, by Debian's unzip and by 7zz. Every member either
# peer writes must come out of zunzip with the same bytes and the same name, and zunzip must
# write nothing neither peer writes.
#
# usage: corpus.sh ZUNZIP [ARCHIVES]   (ARCHIVES: how many, at least 200 by default)
set -u
zunzip=$(readlink -f "$1")
count=${2:-216}
export LC_ALL=C.UTF-8 LANG=C.UTF-8
for tool in zip unzip 7zz python3 cmp; do
  command -v "$tool" >/dev/null || { echo "corpus: needs $tool"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zunzip-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The pools: small enough that the run stays short, varied enough to reach every decoder path.
pool() {  # pool NAME MAXBYTES FILES...
  local name=$1 max=$2
  shift 2
  local f
  for f in "$@"; do
    [ -f "$f" ] && [ -r "$f" ] && [ ! -L "$f" ] || continue
    local s
    s=$(stat -c %s "$f")
    [ "$s" -gt 0 ] && [ "$s" -le "$max" ] && echo "$f"
  done | sort | head -n 40 >"$name.list"
}
pool exe 200000 /usr/bin/[a-m]*
pool text 150000 /usr/share/common-licenses/* /usr/share/doc/*/copyright
pool gz 100000 /usr/share/doc/*/changelog.Debian.gz
pool pic 150000 /usr/share/pixmaps/* /usr/share/icons/hicolor/48x48/apps/*
# Uncompressed pictures, as the era kept them: BMPs made from the machine's icons.
mkdir -p bmp
n=0
while read -r f && [ $n -lt 12 ]; do
  if command -v convert >/dev/null && convert "$f" "bmp/pic$n.bmp" 2>/dev/null; then n=$((n + 1)); fi
done <pic.list
ls bmp/*.bmp 2>/dev/null >>pic.list
for p in exe text gz pic; do
  [ -s "$p.list" ] || { echo "corpus: no files for the $p pool"; exit 1; }
done
mapfile -t EXE <exe.list
mapfile -t TEXT <text.list
mapfile -t GZ <gz.list
mapfile -t PIC <pic.list

pick() {  # pick ARRAY-NAME INDEX
  local -n arr=$1
  echo "${arr[$(($2 % ${#arr[@]}))]}"
}

# One archive's input folder: four files of the four kinds, two of them in folders.
stage() {  # stage DIR I
  local d=$1 i=$2
  mkdir -p "$d/data/sub"
  cp "$(pick EXE "$i")" "$d/data/prog$i.exe"
  cp "$(pick TEXT $((i * 7)))" "$d/data/sub/read$i.txt"
  cp "$(pick GZ $((i * 3)))" "$d/data/log$i.gz"
  cp "$(pick PIC $((i * 5)))" "$d/data/sub/pic$i.img"
}

py_zip() {  # py_zip ARCHIVE COMPRESSION FOLDER  (Python's zipfile)
  python3 - "$@" <<'PY'
import os, sys, zipfile
archive, kind, folder = sys.argv[1:4]
comp = {"stored": zipfile.ZIP_STORED, "deflate": zipfile.ZIP_DEFLATED,
        "bzip2": zipfile.ZIP_BZIP2, "lzma": zipfile.ZIP_LZMA}[kind]
with zipfile.ZipFile(archive, "w", comp) as z:
    for root, dirs, files in sorted(os.walk(folder)):
        for f in sorted(files):
            z.write(os.path.join(root, f))
PY
}

# Names in the DOS code page with the made-by host DOS, as PKZIP wrote them: the names are
# patched in after Python wrote placeholders of the same length.
py_cp437() {  # py_cp437 ARCHIVE FOLDER
  python3 - "$@" <<'PY'
import os, sys, zipfile
archive, folder = sys.argv[1:3]
names = ["caf\x82.txt", "\x8eRGER.TXT", "na\xefve\\r\xe9sum\xe9.doc", "\xc9\xcd\xbb BOX.ANS"]
files = sorted(os.path.join(r, f) for r, d, fs in os.walk(folder) for f in fs)
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for i, n in enumerate(names):
        info = zipfile.ZipInfo("P" * len(n.encode("latin-1")) + str(i))
        info.create_system = 0
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, open(files[i % len(files)], "rb").read())
data = open(archive, "rb").read()
for i, n in enumerate(names):
    data = data.replace(("P" * len(n.encode("latin-1")) + str(i)).encode(),
                        n.encode("latin-1") + str(i).encode())
open(archive, "wb").write(data)
PY
}

kinds=(zip zip0 zip9 ziprec pipe pipe0 zip64 zipenc sfx sfxraw
       7deflate 7copy 7bzip2 7lzma 7xz 7d64 7crypt 7ppmd 7ppmdcrypt
       pystored pydeflate pybzip2 pylzma pyutf8 cp437)
pw='corpus pw'
made=0
for ((i = 0; i < count; i++)); do
  kind=${kinds[$((i % ${#kinds[@]}))]}
  d=a$i
  stage "$d" "$i"
  a="$work/$d.zip"
  (
    cd "$d" || exit 1
    case $kind in
      zip) zip -q -r "$a" data ;;
      zip0) zip -q -0 -r "$a" data ;;
      zip9) zip -q -9 -r "$a" data ;;
      ziprec) zip -q -r -D "$a" data ;;
      pipe) zip -q -r - data | cat >"$a" ;;
      pipe0) zip -q -0 -r - data | cat >"$a" ;;
      zip64) zip -q -fz -r "$a" data ;;
      zipenc) zip -q -r -P "$pw" "$a" data ;;
      sfx) zip -q -r z.zip data && cat /usr/bin/true z.zip >"$a" && zip -q -A "$a" ;;
      sfxraw) zip -q -r z.zip data && cat /usr/bin/true z.zip >"$a" ;;
      7deflate) 7zz a -tzip -mm=Deflate "$a" data >/dev/null ;;
      7copy) 7zz a -tzip -mm=Copy "$a" data >/dev/null ;;
      7bzip2) 7zz a -tzip -mm=BZip2 "$a" data >/dev/null ;;
      7lzma) 7zz a -tzip -mm=LZMA "$a" data >/dev/null ;;
      7xz) 7zz a -tzip -mm=XZ "$a" data >/dev/null ;;
      7d64) 7zz a -tzip -mm=Deflate64 "$a" data >/dev/null ;;
      7crypt) 7zz a -tzip -mm=Deflate -mem=ZipCrypto "-p$pw" "$a" data >/dev/null ;;
      7ppmd) 7zz a -tzip -mm=PPMd "$a" data >/dev/null ;;
      7ppmdcrypt) 7zz a -tzip -mm=PPMd -mem=ZipCrypto "-p$pw" "$a" data >/dev/null ;;
      pystored) py_zip "$a" stored data ;;
      pydeflate) py_zip "$a" deflate data ;;
      pybzip2) py_zip "$a" bzip2 data ;;
      pylzma) py_zip "$a" lzma data ;;
      pyutf8) mkdir -p "data/Ünïcødé ñame" && cp data/sub/read$i.txt "data/Ünïcødé ñame/€uro.txt" &&
        py_zip "$a" deflate data ;;
      cp437) py_cp437 "$a" data ;;
    esac
  ) || { echo "corpus: could not make archive $i ($kind)"; exit 1; }
  made=$((made + 1))
done

failures=0
members=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
# Compares one archive's three outputs: compare.py ZUNZIP-DIR KIND PEER-DIR... prints one line
# per fault and, last, the number of member files compared.
cat >compare.py <<'PY'
import os, sys, subprocess
zdir, kind = sys.argv[1], sys.argv[2]
peers = sys.argv[3:]
def files(top):
    out = {}
    for root, dirs, fs in os.walk(os.fsencode(top)):
        for f in fs:
            full = os.path.join(root, f)
            out[os.path.relpath(full, os.fsencode(top))] = full
    return out
def as_zunzip(raw):
    # The DOS archives' names as zunzip writes them: CP437 decoded, '\\' a separator.
    if kind == "cp437":
        return raw.decode("cp437").replace("\\", "/").encode()
    return raw
z = files(zdir)
seen, compared = set(), 0
for p in peers:
    for raw, full in files(p).items():
        name = as_zunzip(raw)
        seen.add(name)
        compared += 1
        if name not in z:
            print("FAIL", name, "written by", os.path.basename(p), "not by zunzip")
        elif open(full, "rb").read() != open(z[name], "rb").read():
            print("FAIL", name, "differs from", os.path.basename(p) + "'s")
for name in z:
    if name not in seen:
        print("FAIL zunzip wrote", name, "which no peer writes")
print(compared)
PY
for ((i = 0; i < count; i++)); do
  kind=${kinds[$((i % ${#kinds[@]}))]}
  a="$work/a$i.zip"
  mkdir -p "x$i/z" "x$i/u" "x$i/7"
  "$zunzip" -q -o -P "$pw" -d "x$i/z" "$a" >"x$i/z.out" 2>&1
  zcode=$?
  unzip -qq -o -P "$pw" -d "x$i/u" "$a" >/dev/null 2>&1
  ucode=$?
  7zz x -y "-p$pw" "-ox$i/7" "$a" >/dev/null 2>&1
  scode=$?
  want=0
  # Offsets that do not count the code before the archive are corrected with a warning, as
  # unzip does (exit 1); the list says so too.
  [ "$kind" = sfxraw ] && want=1
  "$zunzip" -l --json "$a" >"x$i/list.json" 2>/dev/null
  lcode=$?
  [ $lcode -eq $want ] || fail "a$i ($kind): zunzip -l exit $lcode"
  [ $zcode -eq $want ] || fail "a$i ($kind): zunzip exit $zcode: $(head -c 300 "x$i/z.out")"
  # The peers' files: unzip's where it succeeded, 7zz's where it did.
  peers=()
  # (Debian's unzip turns DOS names into Latin-1 bytes, not the names a UTF-8 system shows:
  # for those archives 7zz's raw CP437 names are the reference.)
  [ $ucode -le 1 ] && [ "$kind" != cp437 ] && peers+=("x$i/u")
  [ $scode -eq 0 ] && peers+=("x$i/7")
  [ ${#peers[@]} -gt 0 ] || { fail "a$i ($kind): neither peer reads it"; continue; }
  out=$(python3 compare.py "x$i/z" "$kind" "${peers[@]}")
  while IFS= read -r line; do
    case $line in
      FAIL*) fail "a$i ($kind): ${line#FAIL }" ;;
      *) members=$((members + line)) ;;
    esac
  done <<<"$out"
  # Testing reads the same archive without a complaint.
  "$zunzip" -t -qq -P "$pw" "$a" >/dev/null 2>&1
  tcode=$?
  [ $tcode -eq $want ] || fail "a$i ($kind): zunzip -t exit $tcode"
  rm -rf "x$i"
done
echo "corpus: $made archives, $members member files compared, $failures failures"
[ $failures -eq 0 ]
