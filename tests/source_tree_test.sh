#!/usr/bin/env bash
# The format check of scripts/test.sh in a tree without git, as a source
# archive is unpacked (no .git) where git may not be installed: it lists
# every C++ file of the tree but the build trees' generated ones, and finds
# a badly formatted file as in a clone.
# usage: source_tree_test.sh SOURCE_DIR
set -u
root=${1:?usage: source_tree_test.sh SOURCE_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A tree of the scripts and the format, and a PATH of the tools the check
# uses, git not among them.
tree=$tmp/tree
mkdir -p "$tree/scripts" "$tree/core" "$tree/build/gen" "$tmp/bin"
cp "$root/scripts/common.sh" "$tree/scripts/"
cp "$root/.clang-format" "$tree/"
for tool in bash dirname find test sort xargs clang-format; do
  ln -s "$(type -P "$tool")" "$tmp/bin/$tool"
done
printf 'int Answer() {\n  return 42;\n}\n' >"$tree/core/answer.cpp"
touch "$tree/build/CMakeCache.txt"
printf 'int   Generated(){return 1;}\n' >"$tree/build/gen/moc_generated.cpp"

check() {  # the format check's output and exit status in the tree
  PATH=$tmp/bin bash -c 'source "$1/scripts/common.sh" && check_format' check "$tree" 2>&1
  echo "exit $?"
}
expect "no git, a formatted tree: the check passes" "exit 0" "$(check)"
printf 'int   Bad(){return 1;}\n' >"$tree/core/bad.h"
out=$(check)
[ "$(tail -1 <<<"$out")" != "exit 0" ] || fail "no git: a badly formatted file passes the check"
case $out in
  *core/bad.h*) ;;
  *) fail "no git: the badly formatted file not named: $out" ;;
esac
case $out in
  *moc_generated*) fail "no git: a build tree's file checked: $out" ;;
esac

finish "the format check without git: all checks passed"
