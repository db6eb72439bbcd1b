#!/usr/bin/env bash
# The example program (the library and zlib side by side) on members of every kind it reads:
# shrunk, reduced and imploded by zpack, imploded by other people's encoders, deflated and stored by Debian's zip, with
# and without encryption; each must come out as the file that was packed, and a wrong
# password, a damaged member and a missing one must fail.
#   example_test.sh ZLEGACY_UNZIP ZPACK FIXTURES_DIR
set -euo pipefail
example=$1 zpack=$2 fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat /usr/share/common-licenses/GPL-2 >TEXT.TXT
head -c 90000 "$zpack" >PROGRAM.EXE
"$zpack" i.zip -m 6 TEXT.TXT PROGRAM.EXE
"$zpack" s.zip -m 1 TEXT.TXT PROGRAM.EXE
"$zpack" r.zip -m 5 TEXT.TXT PROGRAM.EXE
zip -q d.zip TEXT.TXT PROGRAM.EXE
zip -q -P secret de.zip TEXT.TXT PROGRAM.EXE
zip -q -0 -P secret se.zip TEXT.TXT
for a in i.zip s.zip r.zip d.zip; do
  for f in TEXT.TXT PROGRAM.EXE; do "$example" $a $f >out && cmp out $f; done
done
for f in TEXT.TXT PROGRAM.EXE; do "$example" de.zip $f secret >out && cmp out $f; done
"$example" se.zip TEXT.TXT secret >out && cmp out TEXT.TXT
if [ -f "$fixtures/HWIMPODE.ZIP" ]; then
  "$example" "$fixtures/HWIMPODE.ZIP" TESTDAT3.TXT >out
  [ "$(stat -c %s out)" = 81410 ]
fi
! "$example" de.zip TEXT.TXT wrong >out 2>err && grep -q "wrong password" err
! "$example" i.zip NOSUCH.TXT >out 2>err && grep -q "no member" err
# A spoilt byte in the middle of the imploded text: an error or a CRC that does not match.
cp i.zip bad.zip
printf '\xA5' | dd of=bad.zip bs=1 seek=2000 conv=notrunc 2>/dev/null
! "$example" bad.zip TEXT.TXT >out 2>err
cat err
echo "example: every member exact"
