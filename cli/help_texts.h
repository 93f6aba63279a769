/*
 * Holds the help output as string constants built at compile time, so showing one needs no
 * allocation or file at run time. Being inline, they can be included by several sources and still
 * be one object each. Adjacent literals join without a separator, so every line carries its own
 * \n, and each text ends with one. The wording is written by hand: a change to an option, default
 * or exit code in a command has to be repeated here. The table command keeps its text beside its
 * code and hands it over in kTableCommand.
 */
#pragma once

// The texts of --help, one for the program and one for each command; the man
// page (cli/ferrovane-cli.1) says the same at more length.

#include <string_view>

namespace ferrovane::cli {

// The descriptions start 28 characters after the two-blank indent: the longest entry, 'randomize
// [--seed N] [FILE]', takes 27 and leaves one blank. A longer entry means moving every
// description, those of the options included.
inline constexpr std::string_view kUsage =
    "Usage: ferrovane-cli <command> [options]\n"
    "\n"
    "Commands:\n"
    "  design [FILE...]            run design files and print their statblocks\n"
    "  sweep FILE NAME=VALUES...   a table of the variants of a design\n"
    "  randomize [--seed N] [FILE] randomize a design and print it as a design file\n"
    "  fields                      list every control of a design file\n"
    "\n"
    "Options:\n"
    "  -h, --help                  this text\n"
    "  --version                   the program's name and version\n"
    "\n"
    "Run 'ferrovane-cli <command> --help' for a command's details and examples.\n";

// Design() keeps these promises: an empty file list becomes the single entry '-', and the codes of
// the files are merged with std::max, so one stopped run (1) and one unreadable file (2) give 2.
// DesignOne flushes standard output before reporting a stopped run, so the lines so far come ahead
// of the message.
inline constexpr std::string_view kDesignHelp =
    "Usage: ferrovane-cli design [--format F] [FILE...]\n"
    "\n"
    "Reads a design file (FILE, or standard input when FILE is absent or '-') and\n"
    "writes the weapon's statblock to standard output, one line each. With several\n"
    "files each statblock is headed '# FILE' and followed by a blank line; a file\n"
    "that cannot be read is reported on standard error with its name, and the\n"
    "others still run.\n"
    "\n"
    "A design file holds one control a line as Name=value ('ferrovane-cli fields'\n"
    "lists them); empty lines and lines starting with '#' are ignored, and controls\n"
    "not named keep their start values.\n"
    "\n"
    "Options:\n"
    "  --format F  text (the default), markdown, json or jsonl: json writes one\n"
    "              object for one file and an array for several, jsonl one object\n"
    "              a line\n"
    "\n"
    "Exit codes: 0 the statblock is complete; 1 the design stopped on an error\n"
    "(the lines so far on standard output, the message on standard error);\n"
    "2 the design file or the command line is wrong. With several files, the\n"
    "highest code of any file.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli design laser.design\n"
    "  ferrovane-cli design --format json pistol.design rifle.design > arms.json\n";

// A header written before the first variant runs cannot depend on whether a later one stops, hence
// the fixed Error column in Markdown and CSV. With A=1,2 and B=0,1 the rows are 1/0, 1/1, 2/0,
// 2/1. The counts multiply: three controls of 100 values each make 1000000 variants, just within
// the default of --max, and one more value in any of them exceeds it.
inline constexpr std::string_view kSweepHelp =
    "Usage: ferrovane-cli sweep [--format F] [--columns LIST] [--max N] [--jobs N]\n"
    "                           FILE NAME=VALUES...\n"
    "\n"
    "Runs the design of FILE ('-' reads standard input) once for each variant of\n"
    "the controls named and writes a table, one row per variant: the varied\n"
    "values, then Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost\n"
    "and LC of its statblock. When a variant's run stops, its message is in the\n"
    "Error column (in text only when a run stops; Markdown and CSV, written row by\n"
    "row as the variants run, always have it). With two or more controls every\n"
    "combination runs, the first control changing slowest, on every core; the\n"
    "rows come in that order.\n"
    "\n"
    "VALUES is FROM..TO or FROM..TO:STEP (a step of 1 unless given) for a number\n"
    "edit or a choice, a comma list for a number edit, a choice or a flag, or\n"
    "'all' for every item of a choice or both states of a flag. Choices are item\n"
    "indices and flags 0 or 1, as in a design file.\n"
    "\n"
    "Options:\n"
    "  --format F      text (an aligned table, the default), markdown, csv, json\n"
    "                  (an array of the design objects, each with 'varied') or jsonl\n"
    "  --columns LIST  the statblock columns, comma-separated, from Damage, Acc,\n"
    "                  Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC,\n"
    "                  HP, HT and DR\n"
    "  --max N         the most variants a sweep may have (1000000 unless given);\n"
    "                  a larger sweep runs nothing\n"
    "  --jobs N        the designs run on N threads at once (every core unless\n"
    "                  given)\n"
    "\n"
    "Exit codes: 0 every run is complete; 1 a variant's run stopped; 2 the design\n"
    "file, a range or the command line is wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli sweep pistol.design DamEdit=1..10\n"
    "  ferrovane-cli sweep --format csv rifle.design TLEdit=9..12 BeamTypeBox=all\n"
    "  ferrovane-cli sweep --columns Damage,Cost laser.design DamEdit=2..4:0.5 SuperBox=all\n";

// The two trailing lines must start with '#', because a design file's reader skips such lines;
// that is what lets 'design' read the output. The highest seed is 2^64 - 1, the largest unsigned
// 64-bit number. Since the k-th weapon uses S+k, '--count 50 --seed 5' covers seeds 5 to 54, and
// its weapon 3 can be made again alone with '--seed 8'.
inline constexpr std::string_view kRandomizeHelp =
    "Usage: ferrovane-cli randomize [--seed N] [FILE]\n"
    "       ferrovane-cli randomize --count N [--seed N] [--format F] [FILE]\n"
    "\n"
    "Applies the fields of the design file FILE (if given; '-' reads standard input)\n"
    "as a user's changes, presses Randomize, and prints the resulting design: every\n"
    "field as a design file, then '# disabled:' with the disabled controls and\n"
    "'# MaxRoFLabel: ' with the label's text. With --seed N the random generator is\n"
    "seeded with N instead of the clock, so the output is reproducible.\n"
    "\n"
    "The disabled controls follow '# disabled:' each after one blank, in form order;\n"
    "the line is '# disabled:' alone when every control is enabled. The output is\n"
    "itself a design file: 'ferrovane-cli design' reads it.\n"
    "\n"
    "Options:\n"
    "  --seed N    seed the generator with N, from 0 to 18446744073709551615\n"
    "  --count N   N weapons, each from FILE's design: the k-th (from 0) is the one\n"
    "              '--seed S+k' gives, S the seed given or one from the clock; the\n"
    "              design files are separated by a blank line\n"
    "  --format F  the weapons' statblocks instead: text (each followed by a blank\n"
    "              line), markdown, json (an array with --count, else an object) or\n"
    "              jsonl (one object a line)\n"
    "\n"
    "Exit codes: 0 done; 1 a statblock written stopped on an error; 2 the design\n"
    "file or the command line is wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli randomize --seed 7 > random.design\n"
    "  ferrovane-cli randomize --count 50 --seed 5 --format json > loot.json\n";

// Fields() prints a control's name, kind, start value and caption on one line and each item on a
// line below, which is why grep needs -A here; a choice with more than 21 items would be cut
// short. No exit codes are listed, as Fields() returns only 0.
inline constexpr std::string_view kFieldsHelp =
    "Usage: ferrovane-cli fields\n"
    "\n"
    "Lists every control a design file can set, in form order: its name, kind,\n"
    "start value and caption, and for choices the items with their indices.\n"
    "\n"
    "Example:\n"
    "  ferrovane-cli fields | grep -A21 BeamTypeBox\n";

}  // namespace ferrovane::cli
