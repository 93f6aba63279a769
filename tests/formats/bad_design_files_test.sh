#!/usr/bin/env bash
# Files that are not designs, given to ferrovane-cli and to the window
# (through ferrovane-screenshot, which opens its file as File > Open does):
# both refuse each within 2 s, with exit 2, the same reason and the same line.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
screenshot=${FERROVANE_SCREENSHOT:?set FERROVANE_SCREENSHOT to the ferrovane-screenshot executable}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

printf 'DamEdit=4\nNameEdit=Caf\351\n' >"$tmp/latin1.design"
printf 'DamEdit=4\nBeamTypeBox=0\nNameEdit=a\0b\n' >"$tmp/nul.design"
truncate -s 17M "$tmp/huge.design"
mkfifo "$tmp/fifo.design"
mkdir "$tmp/folder.design"
ln -s "$tmp/loop2.design" "$tmp/loop1.design"
ln -s "$tmp/loop1.design" "$tmp/loop2.design"

# FILE | REASON (the CLI's message after "cannot read 'FILE': ", or the whole
# message for a bad line)
cases=(
  "$tmp/latin1.design|design file line 2: not UTF-8 text"
  "$tmp/nul.design|design file line 3: a NUL byte, not text"
  "$tmp/huge.design|larger than the 16 MiB a design file may be"
  "/dev/zero|not a regular file"
  "$tmp/fifo.design|not a regular file"
  "$tmp/folder.design|Is a directory"
  "$tmp/missing.design|No such file or directory"
  "$tmp/loop1.design|Too many levels of symbolic links"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file reason <<<"$entry"
  if [[ $reason == "design file line "* ]]; then
    want_cli=$reason
  else
    want_cli="ferrovane-cli: cannot read '$file': $reason"
  fi
  cli_err=$(timeout 2 "$cli" design "$file" 2>&1 >/dev/null)
  expect "$file: ferrovane-cli exit" 2 $?
  expect "$file: ferrovane-cli message" "$want_cli" "$cli_err"
  window_err=$(timeout 2 "$screenshot" "$tmp/shot.png" "$file" 2>&1 >/dev/null)
  expect "$file: window exit" 2 $?
  expect "$file: window message" "Cannot open $(basename "$file"):"$'\n'"$reason" "$window_err"
done

finish "bad design files: the CLI and the window agree on each"
