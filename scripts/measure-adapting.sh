#!/usr/bin/env bash
# Measures readout-train --adapt as a user would use it: for each source of a labels file, adapts the shipped
# models on N of its photos (chosen by a hash of their paths) and reads the rest of that source with the adapted
# models and with the shipped ones.
#   scripts/measure-adapting.sh LABELS.tsv WORK [N] [THREADS] [SOURCE...]
# WORK gets each source's labels files, adapted models and logs (never commit them: adapted on evaluation photos,
# they are measurements, not models). REALTRAIN names the real photos mixed in (default ../shared/data/real-train).
# Run from the repository root after `make build`.
set -euo pipefail

labels=${1:?usage: scripts/measure-adapting.sh LABELS.tsv WORK [N] [THREADS] [SOURCE...]}
work=${2:?usage: scripts/measure-adapting.sh LABELS.tsv WORK [N] [THREADS] [SOURCE...]}
count=${3:-20}
threads=${4:-4}
real=${REALTRAIN:-../shared/data/real-train}
shift $(( $# < 4 ? $# : 4 ))
folder=$(cd "$(dirname "$labels")" && pwd)
mkdir -p "$work"

header=$(head -1 "$labels")
column() { awk -F'\t' -v name="$1" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == name) print i }' "$labels"; }
path_column=$(column path)
source_column=$(column source)
sources=("$@")
if [[ ${#sources[@]} -eq 0 ]]; then
  mapfile -t sources < <(tail -n +2 "$labels" | cut -f"$source_column" | sort -u)
fi

# The labels of a source with absolute paths, each line led by a hash of its path, in that order.
hashed() {
  tail -n +2 "$labels" | awk -F'\t' -v s="$1" -v c="$source_column" '$c == s' |
    while IFS= read -r line; do
      path=$(cut -f"$path_column" <<< "$line")
      printf '%s\t%s\n' "$(sha1sum <<< "$path" | cut -c1-12)" \
        "$(awk -F'\t' -v OFS='\t' -v c="$path_column" -v f="$folder" '{ $c = f "/" $c; print }' <<< "$line")"
    done | sort
}

accuracy() {  # MODELS LABELS: the line of readout --expect's table for all photos
  build/cli/readout -m "$1" --expect "$2" --jobs "$threads" 2>/dev/null | awk '/^accuracy/ { on = 1 } on && /overall/ { print; exit }'
}

for source in "${sources[@]}"; do
  dir="$work/$source-$count"
  rm -rf "$dir"
  mkdir -p "$dir"
  hashed "$source" > "$dir/hashed.tsv"
  { echo "$header"; head -n "$count" "$dir/hashed.tsv" | cut -f2-; } > "$dir/adapt.tsv"
  { echo "$header"; tail -n +"$(( count + 1 ))" "$dir/hashed.tsv" | cut -f2-; } > "$dir/test.tsv"
  start=$(date +%s)
  build/train/readout-train --adapt "$dir/adapt.tsv" --output "$dir/models" --real "$real" --threads "$threads" \
    --force > "$dir/adapt.log" 2>&1
  seconds=$(( $(date +%s) - start ))
  echo "== $source: adapted on $count photos in $seconds s on $threads threads"
  grep -E "read right, the starting|validation part \(" "$dir/adapt.log" | sed 's/^ */  /'
  echo "  the rest ($(( $(wc -l < "$dir/test.tsv") - 1 )) photos), images exact digits:"
  echo "    shipped: $(accuracy models "$dir/test.tsv")"
  echo "    adapted: $(accuracy "$dir/models" "$dir/test.tsv")"
done
