#!/usr/bin/env bash
# ferrovane-cli design --format pdf as a user runs it, with no display: the
# PDF as poppler's tools read it, the page sizes, the exit codes and
# messages, -o replacing its file only when the PDF is whole, and no PDF
# to a terminal.
# usage: pdf_cli_test.sh GOLDEN_DIR
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
golden=${1:?usage: pdf_cli_test.sh GOLDEN_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

normalised() { tr -s ' \t\n\f' ' ' | sed 's/^ //; s/ $//'; }

# The card's text: the statblock's lines, a stopped run's mark and message.
card_text() {  # card_text NAME
  sed 's/^error: /Design stopped: /' "$golden/$1.expected"
}

designs=(laser_pistol shots_no_dice plasma_gun)
files=()
for name in "${designs[@]}"; do files+=("$golden/$name.design"); done

"$cli" design "${files[@]}" --format pdf >"$tmp/sheet.pdf" 2>"$tmp/err"
expect "a stopped design: exit" 1 "$?"
expect "a stopped design: message" "$golden/shots_no_dice.design: Floating point division by zero." \
  "$(cat "$tmp/err")"
pdfinfo "$tmp/sheet.pdf" >"$tmp/info" 2>&1 || fail "pdfinfo cannot read the sheet: $(cat "$tmp/info")"
grep -q '^Page size: *595 x 842 pts (A4)$' "$tmp/info" || fail "not A4 in the C locale: $(cat "$tmp/info")"
fonts=$(pdffonts "$tmp/sheet.pdf" | tail -n +3)
[ -n "$fonts" ] || fail "no fonts in the sheet"
not_embedded=$(awk '$(NF-4) != "yes"' <<<"$fonts")
[ -z "$not_embedded" ] || fail "fonts not embedded: $not_embedded"

# The document's title and creator: the weapon's name for one card, the
# folder's for a sheet of its files; the program and its version.
version=$("$cli" --version | sed 's/^ferrovane-cli //')
expect "a sheet: its folder's name as the title" "$(basename "$golden")" \
  "$(sed -n 's/^Title: *//p' "$tmp/info")"
expect "a sheet: the creator" "Ferrovane $version" "$(sed -n 's/^Creator: *//p' "$tmp/info")"
"$cli" design "$golden/laser_pistol.design" --format pdf -o "$tmp/one.pdf"
expect "one card: the weapon's name as the title" "Zap Pistol" \
  "$(pdfinfo "$tmp/one.pdf" | sed -n 's/^Title: *//p')"

# Every card's text whole, in the order of the files, in both of
# pdftotext's readings.
for mode in "" -layout; do
  text=$(pdftotext $mode "$tmp/sheet.pdf" - | normalised)
  rest=$text
  for name in "${designs[@]}"; do
    card=$(card_text "$name" | normalised)
    case $rest in
      *"$card"*) rest=${rest#*"$card"} ;;
      *) fail "pdftotext $mode: $name not found whole after the cards before" ;;
    esac
  done
done

# A run stopped at an edit's text: its card names the edit, as the window's
# box does; the message on standard error stays the statblock's own.
printf 'NameEdit=Typo\nDamEdit=abc\n' >"$tmp/typo.design"
"$cli" design "$tmp/typo.design" --format pdf -o "$tmp/typo.pdf" 2>"$tmp/err"
expect "stopped at an edit: message" "'abc' is not a valid floating point value." \
  "$(cat "$tmp/err")"
case $(pdftotext "$tmp/typo.pdf" - | normalised) in
  *"is not a valid floating point value The design could not read Damage (DamEdit)."*) ;;
  *) fail "the stopped card does not name the edit: $(pdftotext "$tmp/typo.pdf" - | normalised)" ;;
esac

"$cli" design "$golden/laser_pistol.design" --format pdf --page letter -o "$tmp/letter.pdf" >"$tmp/out"
expect "-o: exit" 0 "$?"
expect "-o: nothing on standard output" "" "$(cat "$tmp/out")"
pdfinfo "$tmp/letter.pdf" | grep -q '^Page size: *612 x 792 pts (letter)$' || fail "--page letter"
expect "-o: the file's mode follows the umask" "-rw-r-----" \
  "$(umask 027 && "$cli" design "$golden/laser_pistol.design" --format pdf -o "$tmp/mode.pdf" &&
    stat -c %A "$tmp/mode.pdf")"

# A file that cannot be read: no PDF, the old file left as it was.
echo old >"$tmp/kept.pdf"
err=$("$cli" design "$golden/laser_pistol.design" "$tmp/missing.design" --format pdf \
  -o "$tmp/kept.pdf" 2>&1)
expect "unreadable file: exit" 2 "$?"
expect "unreadable file: message" \
  "ferrovane-cli: cannot read '$tmp/missing.design': No such file or directory" "$err"
expect "unreadable file: old file kept" old "$(cat "$tmp/kept.pdf")"
expect "no temporary file left" "kept.pdf" "$(cd "$tmp" && ls kept.pdf*)"

# -o writes as every file the program writes: a FIFO or a device is never
# replaced (nothing is written to them either), a link is followed and the
# file it leads to replaced whole, an old file keeps its mode, and a write
# that fails part way leaves the old file as it was.
mkdir "$tmp/o"
mkfifo "$tmp/o/fifo"
ln -s /dev/null "$tmp/o/null"
echo old >"$tmp/o/private.pdf"
chmod 600 "$tmp/o/private.pdf"
ln -s private.pdf "$tmp/o/link.pdf"
for target in fifo null; do
  err=$(timeout 20 "$cli" design "$golden/laser_pistol.design" --format pdf -o "$tmp/o/$target" 2>&1)
  expect "-o $target: exit" 3 "$?"
  case $target in
    fifo) want="it is a FIFO, not a regular file" ;;
    null) want="it leads to '/dev/null', a character device, not a regular file" ;;
  esac
  expect "-o $target: message" "ferrovane-cli: cannot write '$tmp/o/$target': $want" "$err"
done
[ -p "$tmp/o/fifo" ] || fail "-o fifo: the FIFO replaced"
[ -c /dev/null ] && [ -L "$tmp/o/null" ] || fail "-o null: the link or the device replaced"
"$cli" design "$golden/laser_pistol.design" --format pdf -o "$tmp/o/link.pdf"
expect "-o link: exit" 0 "$?"
[ -L "$tmp/o/link.pdf" ] || fail "-o link: the link replaced"
pdfinfo "$tmp/o/private.pdf" >/dev/null 2>&1 || fail "-o link: the file it leads to holds no PDF"
expect "-o link: the file keeps its mode" "-rw-------" "$(stat -c %A "$tmp/o/private.pdf")"
echo old >"$tmp/o/private.pdf"
err=$(ulimit -f 8 && "$cli" design "$golden/laser_pistol.design" --format pdf -o "$tmp/o/private.pdf" 2>&1)
expect "-o past the file size limit: exit" 3 "$?"
expect "-o past the file size limit: message" \
  "ferrovane-cli: the PDF renderer stopped: File size limit exceeded" "$err"
expect "-o past the file size limit: old file kept" old "$(cat "$tmp/o/private.pdf")"
expect "-o: no new file left beside the old" "fifo link.pdf null private.pdf" \
  "$(ls -A "$tmp/o" | tr '\n' ' ' | sed 's/ $//')"
err=$("$cli" design "$golden/laser_pistol.design" --format pdf -o /proc/x.pdf 2>&1)
expect "-o in /proc: exit" 3 "$?"
case $err in
  "ferrovane-cli: cannot write '/proc/x.pdf': "*"No such file"*) fail "-o in /proc: $err" ;;
  "ferrovane-cli: cannot write '/proc/x.pdf': "?*) ;;
  *) fail "-o in /proc: $err" ;;
esac

# The renderer is found beside the program or in the private folder of its
# prefix; without it, a message naming the private folder.
mkdir "$tmp/alone"
cp "$cli" "$tmp/alone/"
err=$("$tmp/alone/ferrovane-cli" design "$golden/laser_pistol.design" --format pdf 2>&1 >/dev/null)
expect "no renderer: exit" 3 "$?"
expect "no renderer: message" \
  "ferrovane-cli: cannot start the PDF renderer '$tmp/alone/../libexec/ferrovane/ferrovane-pdf': No such file or directory" "$err"

# NAME | EXIT | MESSAGE (first line) | COMMAND (run by bash -c with $cli, $golden and $tmp)
pistol='"$golden/laser_pistol.design"'
cases=(
  "to a terminal|2|ferrovane-cli: design: a PDF is not written to a terminal; give -o OUT.pdf or redirect standard output|script -qec \"\$cli design $pistol --format pdf\" /dev/null | tr -d '\\r' >&2; exit \${PIPESTATUS[0]}"
  "to a full disk|3|ferrovane-pdf: cannot write the PDF: No space left on device|\"\$cli\" design $pistol --format pdf >/dev/full"
  "into a missing folder|3|ferrovane-cli: cannot write '$tmp/none/x.pdf': No such file or directory|\"\$cli\" design $pistol --format pdf -o \"\$tmp/none/x.pdf\""
  "another paper|2|ferrovane-cli design: --page needs a4 or letter|\"\$cli\" design $pistol --format pdf --page a5"
  "QR and no QR|2|ferrovane-cli design: --qr and --no-qr do not go together|\"\$cli\" design $pistol --format pdf --qr --no-qr"
  "a PNG on paper|2|ferrovane-cli design: --page goes with --format pdf|\"\$cli\" design $pistol --format png --page a4 -o \"\$tmp/x.png\""
  "PNGs without a folder|2|ferrovane-cli: design: the images of several designs need -o DIR|\"\$cli\" design $pistol $pistol --format png"
  "PNGs into a file|2|ferrovane-cli: design: -o '$tmp/kept.pdf' is not a folder; images of several designs go into one|\"\$cli\" design $pistol $pistol --format png -o \"\$tmp/kept.pdf\""
  "a PNG to a terminal|2|ferrovane-cli: design: a PNG image is not written to a terminal; give -o OUT.png or redirect standard output|script -qec \"\$cli design $pistol --format png\" /dev/null | tr -d '\\r' >&2; exit \${PIPESTATUS[0]}"
  "a table's card|2|ferrovane-cli table: --card, --qr and --no-qr go with design --format pdf|\"\$cli\" table $pistol --format pdf --card poker"
  "a table's -o|2|ferrovane-cli table: -o and --page go with --format pdf|\"\$cli\" table $pistol -o \"\$tmp/x.pdf\""
  "-o without pdf|2|ferrovane-cli design: -o, --page, --card, --qr and --no-qr go with --format pdf or png|\"\$cli\" design $pistol -o \"\$tmp/x.pdf\""
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want_code want_err command <<<"$entry"
  err=$(cli=$cli golden=$golden tmp=$tmp bash -c "$command" 2>&1 >/dev/null | head -1)
  code=$(cli=$cli golden=$golden tmp=$tmp bash -c "$command" >/dev/null 2>&1; echo $?)
  expect "$name: exit" "$want_code" "$code"
  expect "$name: message" "$want_err" "$err"
done

err=$("$cli" design "$golden/laser_pistol.design" --format pdf --card tarot 2>&1 >/dev/null | head -1)
expect "another card: exit" 2 "$("$cli" design "$golden/laser_pistol.design" --format pdf --card tarot \
  >/dev/null 2>&1; echo $?)"
expect "another card: message" "ferrovane-cli design: --card needs poker|index35|index46|a6|page" "$err"

finish "design --format pdf: the sheet as poppler reads it, its failures told"
