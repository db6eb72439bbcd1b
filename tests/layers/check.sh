#!/usr/bin/env bash
# Each folder of the magazine includes only the headers of the folders it is built on, as
# the top CMakeLists.txt links them: no cycle, and no part reaching into one beside it.
set -u
top="$1"
declare -A allowed=(
  [screens]="screens platform assets"
  [session]="session screens platform assets"
  [articles]="articles screens platform assets"
  [gallery]="gallery session screens extract platform assets"
  [shell]="shell articles gallery session screens platform assets"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$hit")
    first=${header%%/*}
    [ "$first" = "$header" ] && continue  # a generated header beside the sources
    if [[ " ${allowed[$folder]} " != *" $first "* ]]; then
      # The entry point may name the host it starts (the one place that does).
      [ "$file" = "$top/shell/main.cpp" ] && [[ "$header" == platform/host/* ]] && continue
      echo "$file: includes $header, but $folder is not built on $first"
      status=1
    fi
  done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$top/$folder"/*.cpp "$top/$folder"/*.h 2>/dev/null)
done
[ $status -eq 0 ] && echo "every magazine folder includes only what it is built on"
exit $status
