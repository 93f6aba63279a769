#!/usr/bin/env bash
# Changes each cell of the rules' constant tables in design/ in turn (a
# number by one or by half of it, a text by its first letter, a flag to its
# opposite), rebuilds the core's tests and runs them: a change that every
# test still passes is a survivor, a cell that no test reads. Prints each
# survivor, and those known to be equivalent (a change that cannot alter any
# statblock, listed below with the reason) apart from the others, and each
# change that did not build (the compiler refused it, or the build failed:
# run it again on a quieter machine); exits 1 when a survivor is not known
# to be equivalent.
#
#   scripts/mutate-tables.sh [-j JOBS] [TABLE...]     (default: every table)
#
# Not run by CI: it rebuilds once a cell, some minutes a table. Each job
# works in a copy of the tracked files of its own under $TMPDIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tests that read the tables: each step's cases and every golden run.
targets=(numeric_test round_trunc_test dice_to_text_test design_inputs_test run_frame_test
  damage_lines_test weapon_weight_test power_cells_test accuracy_range_test notes_test
  rate_of_fire_test strength_bulk_test cost_legality_test property_test stat_values_test
  golden_test statblock_export_test)

for ((k = 0; k < jobs; k++)); do
  mkdir -p "$scratch/$k"
  (cd "$root" && git ls-files -z | xargs -0 tar -cf - --) | tar -xf - -C "$scratch/$k"
  cmake -S "$scratch/$k" -B "$scratch/$k/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DFERROVANE_WINDOW=OFF -DFERROVANE_BENCHMARKS=OFF >/dev/null
  cmake --build "$scratch/$k/build" --parallel "$(nproc)" --target "${targets[@]}" >/dev/null
done

python3 - "$scratch" "$jobs" "$*" "${targets[@]}" <<'PYTHON'
import concurrent.futures, pathlib, re, subprocess, sys

scratch, jobs, wanted, targets = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split(), sys.argv[4:]

# Changes that cannot alter a statblock, by table and cell (its number in the
# table, from 0, as this script reports it), with the reason.
EQUIVALENT = {
    ('kDamageTypes', 12): 'the freeze ray builds its own type text',
    ('kDamageTypes', 13): 'the high-output pulse laser takes its type by its dice',
    ('kDamageTypes', 20): 'the singularity beam builds its own type text',
    ('kBeamPrices', 20): 'the plasma flamer is priced by its damage, not by the pound',
    ('kStylingFactors', 0): 'no styling adds no factor, whatever the cell holds',
    # A beam whose backblast is the same at every TL reads only its first
    # factor: the graser (beam 8), the mind disruptor (18), the disintegrator
    # (19), five cells a row.
    **{('kBackblastFactors', 5 * beam + column): 'the factor of every TL is the first'
       for beam in (8, 18, 19) for column in (1, 2, 3)},
    ('kNotes', 26): 'the backblast row writes its own line in place of its text',
    # A row of the shots table that no flag chooses never reads whether its
    # flag is on: nine cells a row, the flag's third; only rows 0 to 3 (the
    # chemical pack) and 19 and 20 (the plasma gun's house rule) have a flag.
    **{('kShotsRows', 9 * row + 2): 'a row with no flag never reads it'
       for row in [*range(4, 19), *range(21, 33)]},
    # The controls table: the value of another kind that a text, a flag or a
    # choice carries (a text's start check and start item, a flag's start
    # item, a choice's start check) is never read for it.
    ('kControls', 0): "a text control's start check is never read",
    ('kControls', 1): "a text control's start item is never read",
    ('kControls', 3): "a flag's start item is never read",
    ('kControls', 5): "a choice's start check is never read",
}

# Cells equivalent by what they hold, wherever they stand in their table.
EQUIVALENT_VALUES = {
    ('kTLWeightRows', '12'): 'a TL above 12 weighs nothing before the table is read, so a '
                             "row's last TL of 12 is the same as any higher",
}

TABLE = re.compile(r'^(?:inline )?constexpr [^=(\n]*?\b(k\w+)(?:\[[^\]]*\])+ *= *\{', re.M)
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\''
                   r'|(?<![\w.])\d+(?:\.\d*)?(?:[eE][-+]?\d+)?[LlUuFf]*(?![\w.])|\b(?:true|false)\b', re.S)

def initializer_end(text, start):
    depth = 0
    for match in re.finditer(r'//[^\n]*|"(?:[^"\\\n]|\\.)*"|[{}]', text[start:]):
        if match.group() == '{':
            depth += 1
        elif match.group() == '}':
            depth -= 1
            if depth == 0:
                return start + match.end()
    raise ValueError('unbalanced table')

def mutated(token):
    if token.startswith('"'):
        body = token[1:-1]
        if not body:
            return '"X"'
        return '"' + ('Y' if body[0] == 'X' else 'X') + body[1:] + '"'
    if token in ('true', 'false'):
        return 'false' if token == 'true' else 'true'
    digits = token.rstrip('LlUuFf')
    suffix = token[len(digits):]
    if re.fullmatch(r'\d+', digits):
        return str(int(digits) + 1) + suffix
    value = float(digits)
    return repr(value * 1.5 if value else 1.0) + suffix

def cells():
    for path in sorted((scratch / '0' / 'design').glob('*.[ch]*')):
        text = path.read_text()
        for table in TABLE.finditer(text):
            name = table.group(1)
            if wanted and name not in wanted:
                continue
            end = initializer_end(text, table.end() - 1)
            number = 0
            for token in TOKEN.finditer(text, table.end() - 1, end):
                if token.group().startswith(('//', '/*', "'")):
                    continue
                line_start = text.rfind('\n', 0, token.start()) + 1
                if text.startswith('#', line_start):
                    continue  # a preprocessor line: #include "design/controls.def"
                line = text.count('\n', 0, token.start()) + 1
                yield (path.relative_to(scratch / '0'), name, number, line,
                       token.start(), token.group(), mutated(token.group()))
                number += 1

def survives(job, cell):
    relative, name, number, line, offset, before, after = cell
    path = scratch / str(job) / relative
    original = path.read_text()
    path.write_text(original[:offset] + after + original[offset + len(before):])
    try:
        # Two compilers a job at most: the jobs share the machine's cores.
        build = subprocess.run(['cmake', '--build', str(scratch / str(job) / 'build'), '--parallel', '2',
                                '--target', *targets],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if build.returncode != 0:
            return None  # not built: refused by the compiler, or the build failed
        for binary in sorted((scratch / str(job) / 'build' / 'tests').glob('*/*_test')):
            if binary.name not in targets:
                continue
            if subprocess.run([str(binary), '--gtest_brief=1'], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                return False
        return True
    finally:
        path.write_text(original)

everything = list(cells())
print(f'{len(everything)} cells in {len({c[1] for c in everything})} tables, {jobs} jobs', flush=True)
free = list(range(jobs))
def run(cell):
    job = free.pop()
    try:
        return cell, survives(job, cell)
    finally:
        free.append(job)

unexplained = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for cell, survived in pool.map(run, everything):
        relative, name, number, line, _, before, after = cell
        if survived is None:
            print(f'not built {relative}:{line}: {name} cell {number}: {before} -> {after}', flush=True)
        if not survived:
            continue
        reason = EQUIVALENT.get((name, number)) or EQUIVALENT_VALUES.get((name, before))
        where = f'{relative}:{line}: {name} cell {number}: {before} -> {after}'
        if reason:
            print(f'equivalent {where} ({reason})', flush=True)
        else:
            unexplained += 1
            print(f'SURVIVOR {where}', flush=True)
print(f'{unexplained} survivors not known to be equivalent')
sys.exit(1 if unexplained else 0)
PYTHON
