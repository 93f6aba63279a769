#!/usr/bin/env bash
# Cards for the table through ferrovane-cli, as a game master prints them:
# nine poker cards a page of A4, fifty random designs on six pages at most,
# each card's QR code the design's code, a card as a PNG image for a chat,
# and a weapon table of 200 designs on pages lying across, each weapon's
# name and damage on one line, its notes as footnotes.
# usage: cards_cli_test.sh GOLDEN_DIR
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
golden=${1:?usage: cards_cli_test.sh GOLDEN_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

# COUNT random designs from SEED, a file each, into the folder.
random_designs() {  # random_designs FOLDER COUNT SEED
  mkdir -p "$1"
  "$cli" randomize --count "$2" --seed "$3" |
    awk -v dir="$1" 'BEGIN { n = 0; f = sprintf("%s/random-%03d.design", dir, n) }
      /^$/ { n++; f = sprintf("%s/random-%03d.design", dir, n); next } { print > f }'
}

# Nine cards of the sample weapon fill one page of A4.
pistol=$golden/laser_pistol.design
nine=()
for k in 1 2 3 4 5 6 7 8 9; do nine+=("$pistol"); done
"$cli" design "${nine[@]}" --format pdf --card poker --page a4 -o "$tmp/nine.pdf"
expect "nine poker cards: pages" 1 "$(pages "$tmp/nine.pdf")"
expect "nine poker cards: every heading" 9 "$(pdftotext "$tmp/nine.pdf" - | grep -c '^Zap Pistol (TL10)$')"

random_designs "$tmp/fifty" 50 11
"$cli" design "$tmp"/fifty/*.design --format pdf --card poker --page a4 -o "$tmp/fifty.pdf" 2>/dev/null
[ "$(pages "$tmp/fifty.pdf")" -le 6 ] || fail "50 poker cards on $(pages "$tmp/fifty.pdf") pages of A4"
# A design without a name is headed by its file's name, and each card's
# heading comes in the order of the files.
want=$(for f in "$tmp"/fifty/*.design; do
  name=$(sed -n 's/^NameEdit=//p' "$f")
  echo "${name:-$(basename "$f" .design)}"
done)
# The headings found in the files' order, each after the one before.
got=$(pdftotext -raw "$tmp/fifty.pdf" - | tr -d '\f' | awk 'NR == FNR { want[++n] = $0; next }
  k < n && index($0, want[k + 1] " (TL") == 1 { k++ } END { print k }' <(echo "$want") -)
expect "fifty cards: their headings in order" 50 "$got"

# The QR code of each card, scanned from a 300 dpi picture of the sheet, is
# exactly the design's code, for the sample weapon and twenty random designs.
random_designs "$tmp/coded" 20 17
cp "$golden/../../docs/sample-weapon.design" "$tmp/coded/"
"$cli" design "$tmp"/coded/*.design --format pdf --card poker --page a4 -o "$tmp/coded.pdf" 2>/dev/null
pdftoppm -r 300 -gray -png "$tmp/coded.pdf" "$tmp/coded-page"
expect "QR codes: the designs' codes" "$("$cli" code "$tmp"/coded/*.design | sort)" \
  "$(zbarimg -q --raw "$tmp"/coded-page-*.png 2>/dev/null </dev/null | sort)"
# A code in place of a file: its card, its image named by its place.
code=$("$cli" code "$pistol")
"$cli" design "$code" "$pistol" --format png -o "$tmp" && [ -s "$tmp/design-1.png" ] ||
  fail "a code's image: $(ls "$tmp")"

# Every size on both papers: a PDF poppler reads, of pages of the paper.
for card in poker index35 index46 a6 page; do
  for page in a4 letter; do
    "$cli" design "$pistol" "$golden/plasma_gun.design" --format pdf --card "$card" --page "$page" \
      -o "$tmp/$card-$page.pdf" || fail "$card on $page: exit $?"
    pdfinfo "$tmp/$card-$page.pdf" >/dev/null 2>&1 || fail "$card on $page: no PDF"
  done
done

# A card as an image for a chat: a PNG some 800 pixels wide.
"$cli" design "$pistol" --format png -o "$tmp/card.png"
expect "png: exit" 0 "$?"
file "$tmp/card.png" | grep -q 'PNG image data' || fail "png: not a PNG: $(file "$tmp/card.png")"
width=$(identify -format '%w' "$tmp/card.png")
[ "$width" -ge 700 ] && [ "$width" -le 1000 ] || fail "png: $width pixels wide"
"$cli" design "$pistol" --format png >"$tmp/piped.png"
cmp -s "$tmp/card.png" "$tmp/piped.png" || fail "png: standard output differs from -o"
mkdir "$tmp/images"
"$cli" design "$pistol" "$golden/plasma_gun.design" --format png --card index35 -o "$tmp/images"
expect "pngs into a folder" "laser_pistol.png plasma_gun.png" "$(cd "$tmp/images" && echo *)"

# The weapon table of 200 designs.
random_designs "$tmp/armoury" 200 5
"$cli" table "$tmp/armoury" --format pdf --page a4 -o "$tmp/table.pdf" 2>/dev/null
pdfinfo "$tmp/table.pdf" | grep -q '^Page size: *841.89 x 595.276 pts (A4)$\|^Page size: *842 x 595 pts (A4)$' ||
  fail "table: not A4 lying across: $(pdfinfo "$tmp/table.pdf" | grep 'Page size')"
pdftotext -layout "$tmp/table.pdf" - | tr -d '\f' >"$tmp/table.txt"
# Every page with rows of weapons starts with the table's heading.
expect "table: the heading on every page of rows" "" \
  "$(pdftotext -layout "$tmp/table.pdf" - | awk -v RS='\f' '/random-[0-9]/ && $0 !~ \
    /^ *Name +TL +Damage +Acc +Range +Weight +RoF +Shots +ST +Bulk +Rcl +Cost +LC +Notes\n/ \
    { print "page " NR }')"
[ "$(grep -c '^ *Name  ' "$tmp/table.txt")" -gt 1 ] ||
  fail "table: the rows on one page only"
"$cli" table "$tmp/armoury" --columns File,Name,Damage --format csv 2>/dev/null | tail -n +2 |
  tr -d '\r' >"$tmp/rows"
missing=0
while IFS=, read -r file name damage _; do
  name=${name:-$(basename "$file" .design)}
  damage=${damage% }
  awk -v n="$name" -v d="$damage" 'index($0, n) && index($0, d) > index($0, n) { found = 1 }
    END { exit !found }' "$tmp/table.txt" || { missing=$((missing + 1)); echo "not on one line: $name | $damage"; }
done <"$tmp/rows"
expect "table: every name with its damage on one line" 0 "$missing"
grep -qE '^ *1\. ' "$tmp/table.txt" || fail "table: no footnotes"
expect "table: the footnotes numbered from 1 without a gap" "" \
  "$(grep -oE '^ *[0-9]+\. ' "$tmp/table.txt" | tr -d ' .' | awk '$1 != NR { print; exit }')"

finish "cards, images and tables: as a game master prints them"
