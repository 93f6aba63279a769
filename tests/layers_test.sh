#!/usr/bin/env bash
# The layers of the libraries: each folder includes headers, and links
# libraries, only of the folders its row of the table below names (and its
# own). Nothing points back up the table: the core knows no other folder of
# ours, batch/ knows no form, the window and the CLI never know each other.
# Usage: layers_test.sh SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
root=$1

declare -A may_use=(
  [design]=""
  [formats]="design"
  [form]="design formats"
  [batch]="design formats"
  [print]="design formats"
  [window]="design formats form batch print"
  [cli]="design formats form batch print"
)

# The folder of each library target of ours.
declare -A folder_of=(
  [ferrovane_design]=design [ferrovane_formats]=formats [ferrovane_form]=form
  [ferrovane_batch]=batch [ferrovane_print]=print [ferrovane_print_stream]=print
  [ferrovane_window]=window [ferrovane_charts]=window [ferrovane_cli]=cli
)

allowed() {  # allowed FOLDER USED: whether FOLDER may use USED
  [ "$1" = "$2" ] && return 0
  local other
  for other in ${may_use[$1]}; do [ "$other" = "$2" ] && return 0; done
  return 1
}

check_tree() {  # check_tree ROOT: prints a line for each use the table forbids
  local tree=$1 folder file used target
  for folder in "${!may_use[@]}"; do
    [ -d "$tree/$folder" ] || continue
    while IFS=: read -r file used; do
      allowed "$folder" "$used" || echo "$file includes $used/"
    done < <(grep -rsoE --include='*.cpp' --include='*.h' --include='*.def' \
      '^#include "[a-z_]+/' "$tree/$folder" | sed -E 's/#include "//; s#/$##')
    while read -r file target; do
      used=${folder_of[$target]:-}
      [ -n "$used" ] && ! allowed "$folder" "$used" && echo "$file links $target"
    done < <(find "$tree/$folder" -name CMakeLists.txt -exec grep -oHE 'ferrovane_[a-z_]+' {} + |
      sed 's/:/ /')
  done
}

forbidden=$(check_tree "$root")
expect "every include and link the layer table allows" "" "$forbidden"

# The check itself sees a use that points back up the table.
mkdir -p "$tmp/design" "$tmp/batch"
printf '#include "design/numeric.h"\n#include "form/design_form.h"\n' > "$tmp/design/step.cpp"
printf 'target_link_libraries(ferrovane_batch PUBLIC ferrovane_form)\n' > "$tmp/batch/CMakeLists.txt"
expect "a forbidden include and a forbidden link are found" \
  "$(printf '%s\n' "$tmp/batch/CMakeLists.txt links ferrovane_form" "$tmp/design/step.cpp includes form/" | sort)" \
  "$(check_tree "$tmp" | sort)"

finish "layers: every folder uses only what its layer may"
