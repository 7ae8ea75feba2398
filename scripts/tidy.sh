#!/usr/bin/env bash
# Static analysis of the server and the shared helpers with clang-tidy, the checks of .clang-tidy,
# every finding an error. Reads the compile commands of build-test/ (scripts/build.sh test makes
# them) and analyses the backend library's unity batches, which cover each source once at a
# fraction of the parsing, plus the sources compiled on their own and common/src.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if ! command -v clang-tidy >/dev/null || ! command -v run-clang-tidy >/dev/null; then
  echo "clang-tidy is not installed (scripts/install-system-packages.sh installs it)" >&2
  exit 1
fi
db=build-test/compile_commands.json
[ -f "$db" ] || { echo "$db is missing: run scripts/build.sh test first" >&2; exit 1; }
out=build-test/tidy
mkdir -p "$out"
# The build precompiles headers for GCC; clang cannot read those, so the analysis includes the
# same headers as text from a copy that has no precompiled file beside it.
python3 - "$db" "$out" "$root" <<'PY'
import json, os, re, shutil, sys
db, out, root = sys.argv[1:]
wanted = re.compile(r"(tavrimo_backend_lib\.dir/Unity/unity_\d+_cxx\.cxx|/backend/src/.*\.cc|/common/src/.*\.cc)$")
entries = []
for entry in json.load(open(db)):
    if not wanted.search(entry["file"]):
        continue
    command = entry["command"]
    match = re.search(r"-include (\S+cmake_pch\.hxx)", command)
    if match:
        header = match.group(1)
        copy = os.path.join(root, out, header.replace("/", "_").lstrip("_"))
        shutil.copyfile(header, copy)
        command = command.replace(match.group(0), "-include " + copy)
    # Compiler warnings are the build's business (GCC, -Werror); clang-tidy reports its checks.
    command = command.replace(" -Werror", "") + " -w"
    entries.append(dict(entry, command=command))
json.dump(entries, open(os.path.join(out, "compile_commands.json"), "w"), indent=1)
PY
start=$(date +%s)
# Any arguments narrow the run to the files whose path matches them (regular expressions).
status=0
run-clang-tidy -quiet -p "$out" -j 2 -header-filter="$root/(backend|common)/src/" "$@" \
  >"$out/report.txt" 2>&1 || status=$?
findings=$(grep -E '(warning|error): ' "$out/report.txt" | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  printf '%s\n' "${findings:-$(tail -20 "$out/report.txt")}" >&2
  echo "clang-tidy found problems (full report: $out/report.txt)" >&2
  exit 1
fi
echo "clang-tidy: no findings in $(( $(date +%s) - start ))s"
