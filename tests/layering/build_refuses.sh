#!/usr/bin/env bash
# Shows that the build itself keeps a folder out of a folder it may not use: a one-line source that
# includes FORBIDDEN must fail to compile for want of that header, and one that includes ALLOWED
# must compile with the same command, so that the failure is the missing header and not a missing
# compiler or a bad flag.
# Usage: build_refuses.sh FORBIDDEN_HEADER ALLOWED_HEADER COMPILER ARGS...
set -uo pipefail
forbidden=$1 allowed=$2
shift 2
probes=$(mktemp -d)
trap 'rm -rf "$probes"' EXIT

compile() {  # compile HEADER COMPILER ARGS...: prints what the compiler says, returns its status
  local header=$1
  shift
  printf '#include "%s"\n' "$header" >"$probes/probe.cpp"
  "$@" -fsyntax-only "$probes/probe.cpp" 2>&1
}

if ! output=$(compile "$allowed" "$@"); then
  echo "FAIL: a source including $allowed does not compile, so the probe proves nothing:"
  echo "$output"
  exit 1
fi
if output=$(compile "$forbidden" "$@"); then
  echo "FAIL: a source including $forbidden compiles: the build lets the folder reach it"
  exit 1
fi
# GCC says "x.h: No such file or directory", clang "'x.h' file not found".
if ! grep -qE "$forbidden'?: No such file|'$forbidden' file not found" <<<"$output"; then
  echo "FAIL: including $forbidden fails, but not for want of the header:"
  echo "$output"
  exit 1
fi
echo "$forbidden is not found where the folder's sources compile; $allowed is"
