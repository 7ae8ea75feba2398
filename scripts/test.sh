#!/usr/bin/env bash
# Runs every test: C++ (GoogleTest through CTest, including the desktop host end to end under
# Xvfb), the interface's type check, lint and unit tests, the backend conformance tests with the
# real aws-amplify client, and the browser end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
step() { printf '\n==> %s (%ss)\n' "$1" "$(( $(date +%s) - start ))"; }

step "formatting (clang-format, Prettier)"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/install-system-packages.sh installs it)" >&2
  exit 1
fi
unformatted=$(git ls-files -- '*.cc' '*.h' | xargs clang-format --dry-run 2>&1 | grep -- '-Wclang-format-violations' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  printf 'not formatted with clang-format (run clang-format -i on them):\n%s\n' "$unformatted" >&2
  exit 1
fi
(cd ui && npx prettier --check --log-level warn .)

step "build (sanitizers on)"
bash scripts/build.sh test

step "static analysis (clang-tidy)"
bash scripts/tidy.sh

step "C++ tests"
(cd build-test && ctest --output-on-failure -j 2 --timeout 600)

export TAVRIMO_BACKEND_BIN="$PWD/build-test/backend/tavrimo_backend"
cd ui
step "generated record types are current"
npm run --silent codegen:check || {
  echo "ui/domain/generated/schema-types.ts does not match backend/schema/schema.graphql: run 'npm run codegen' in ui/ and commit the result" >&2
  exit 1
}
step "interface type check"
npx tsc --noEmit -p tsconfig.json
npx tsc --noEmit -p tsconfig.conformance.json
step "interface lint"
npx eslint . --max-warnings 0
step "interface unit tests"
npx vitest run
if [ -f vitest.conformance.config.ts ]; then
  step "backend conformance (aws-amplify client)"
  npx vitest run --config vitest.conformance.config.ts
fi
step "end to end (system Chromium)"
npx vitest run --config vitest.e2e.config.ts
step "all tests passed"
