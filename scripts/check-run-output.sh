#!/usr/bin/env bash
# Checks what the run command wrote to standard output without a display: the check report and
# nothing else (no line of the set-up or the build before or after it), with its OpenGL facts
# from EGL as the report says in its EGL line.
# Usage: scripts/check-run-output.sh REPORT_FILE
set -euo pipefail
file=${1:?usage: $0 REPORT_FILE}
first=$(head -n 1 "$file")
if [[ "$first" != "========================== チェックレポート ========================" ]]; then
  echo "check-run-output: standard output does not start with the report's heading; it starts with:" >&2
  head -n 5 "$file" >&2
  exit 1
fi
if ! iconv -f UTF-8 -t UTF-8 "$file" > /dev/null 2>&1; then
  echo "check-run-output: the report is not valid UTF-8" >&2
  exit 1
fi
if ! grep -q "^OS バージョン: " "$file"; then
  echo "check-run-output: the report has no OS line" >&2
  exit 1
fi
if ! grep -q "^取得方法:        | EGL (X ディスプレイなし, " "$file"; then
  echo "check-run-output: the report does not say that its OpenGL facts come from EGL" >&2
  exit 1
fi
if ! grep -qE "^(GL レンダラー:   \| .+|OpenGL情報なし:  \| .+)$" "$file"; then
  echo "check-run-output: the report has neither the OpenGL renderer nor why it is missing" >&2
  exit 1
fi
if grep -q "^ビデオモード:" "$file"; then
  echo "check-run-output: the report shows a video mode without a display" >&2
  exit 1
fi
if grep -nE '^\[ *[0-9]+%\]|^-- (Configuring|Generating|Build files)|^(Installing|Setting up) ' "$file" >&2; then
  echo "check-run-output: lines of the set-up or the build are mixed into the report (above)" >&2
  exit 1
fi
echo "run command: standard output is the check report ($(wc -l < "$file") lines)"
