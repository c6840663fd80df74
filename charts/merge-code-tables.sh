#!/usr/bin/env bash
# Writes the built-in code table from two listings (UTF-8, code TAB name):
#   charts/merge-code-tables.sh NEWER OLDER > charts/code-table.tsv
# The newer listing's rows come first, so a lookup by code answers with the
# current name; then the older rows whose names the newer one lacks, so an
# old name is still found. A name the newer listing has under two codes is
# kept only under the code(s) the older listing also has: the other one is a
# code that was delisted (or never listed) and would catch the lookup by name.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 NEWER OLDER" >&2; exit 2; }
awk -F'\t' -v OFS='\t' '
  FNR == NR { older[$1] = 1; olderRows[++n] = $0; olderName[n] = $2; next }
  { newer[++m] = $0; code[m] = $1; name[m] = $2; count[$2]++; if ($1 in older) confirmed[$2]++ }
  END {
    for (i = 1; i <= m; i++) {
      if (count[name[i]] > 1 && confirmed[name[i]] > 0 && !(code[i] in older)) continue
      print newer[i]; seen[name[i]] = 1
    }
    for (i = 1; i <= n; i++) if (!(olderName[i] in seen)) print olderRows[i]
  }' "$2" "$1"
