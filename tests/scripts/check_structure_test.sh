#!/bin/sh
# Plants file calls in a small copy of the tree and expects scripts/check-structure to refuse each
# one outside platform/, naming the file, the line and the door, while platform/, tests/ and look-
# alikes (the std::remove algorithm, a Prefs:: call, a comment) pass.
#   check_structure_test.sh <source folder>
set -eu
source_dir="$1"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/mj-structure-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/src/platform/core" "$tmp/src/storage" "$tmp/tests"
cp "$source_dir/scripts/check-structure" "$tmp/scripts/"
printf 'platform/core:\nstorage: platform\n' >"$tmp/src/layers.txt"
fail() { echo "check_structure_test: $*" >&2; exit 1; }

cat >"$tmp/src/platform/core/door.cpp" <<'CPP'
#include <filesystem>
#include <fstream>
namespace fs = std::filesystem;
bool Gone(const char* _path) { return std::remove(_path) == 0 && !fs::exists(_path); }
CPP
cat >"$tmp/src/storage/clean.cpp" <<'CPP'
#include <algorithm>
#include <vector>
// Paths go through the door, never std::filesystem::path or fopen() here.
void Drop(std::vector<int>& _v) { _v.erase(std::remove(_v.begin(), _v.end(), 0), _v.end()); }
int Read() { return Prefs::GetInt("x"); }
CPP
printf '#include <fstream>\n' >"$tmp/tests/free_test.cpp"
"$tmp/scripts/check-structure" >"$tmp/out" || fail "a clean tree was refused: $(cat "$tmp/out")"

# name|the line planted as line 3 of src/storage/bad.cpp, after a comment and a blank line
while IFS='|' read -r name planted; do
  printf '// planted\n\n%s\n' "$planted" >"$tmp/src/storage/bad.cpp"
  if "$tmp/scripts/check-structure" >"$tmp/out"; then fail "$name: not refused"; fi
  grep -q "^src/storage/bad.cpp:3: .*platform/core/file_system.h" "$tmp/out" ||
    fail "$name: the refusal names no file, line or door: $(cat "$tmp/out")"
  [ "$(grep -c '^src/' "$tmp/out")" -eq 1 ] || fail "$name: more than its own refusal: $(cat "$tmp/out")"
done <<'CASES'
filesystem header|#include <filesystem>
fstream header|  #  include <fstream>
rename|int Move() { return std::rename("a", "b"); }
remove on a path|void Drop(const std::string& _p) { std::remove(_p.c_str()); }
fopen|FILE* Open() { return fopen("a", "r"); }
std::filesystem|auto Name(const char* _p) { return std::filesystem::path(_p).filename(); }
fs alias|bool There(const char* _p) { return fs::exists(_p); }
CASES
echo "check_structure_test: passed"
