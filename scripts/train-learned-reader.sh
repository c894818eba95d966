#!/usr/bin/env bash
# Trains the learned reader's models from real photos and rendered ones, as the shipped files were made:
# the pump photos' rows harvested through their labels by the models before, the recogniser and the finder
# trained on them, harvested again with what was trained, and so on; then the reading scorer on the last models.
#   scripts/train-learned-reader.sh REALTRAIN OUTPUT [THREADS]
# OUTPUT gets the model folder (row-recogniser.*, row-finder.*, reading-scorer.txt) and, in OUTPUT/work, each
# round's models, logs and harvested rows (for inspection; never committed). Run from the repository root after
# `make build`. READOUT_ROUNDS (default 3), READOUT_EARLY_EPOCHS (12) and READOUT_FINAL_EPOCHS (24) set the
# rounds and how long the rounds before the last and the last train.
set -euo pipefail

real=${1:?usage: scripts/train-learned-reader.sh REALTRAIN OUTPUT [THREADS]}
output=${2:?usage: scripts/train-learned-reader.sh REALTRAIN OUTPUT [THREADS]}
threads=${3:-$(nproc)}
rounds=${READOUT_ROUNDS:-3}
early=${READOUT_EARLY_EPOCHS:-12}
final=${READOUT_FINAL_EPOCHS:-24}
train=build/train/readout-train
work="$output/work"
mkdir -p "$work"

# The recogniser and the finder train side by side, the recogniser on the larger share of the threads.
recogniser_threads=$(( threads * 3 / 5 > 0 ? threads * 3 / 5 : 1 ))
finder_threads=$(( threads - recogniser_threads > 0 ? threads - recogniser_threads : 1 ))

models=models
for round in $(seq 1 "$rounds"); do
  epochs=$early
  [[ $round -eq $rounds ]] && epochs=$final
  dir="$work/round-$round"
  mkdir -p "$dir"
  "$train" --harvest "$real" "$dir/harvested.tsv" --model "$models" --threads "$threads" | tee "$dir/harvest.log"
  "$train" --recogniser --rows 30000 --real-rows 30000 --real "$real" --harvested "$dir/harvested.tsv" \
      --epochs "$epochs" --threads "$recogniser_threads" --seed 1 --output "$dir" > "$dir/recogniser.log" &
  recogniser=$!
  "$train" --finder --fronts 10000 --real-examples 6000 --real "$real" --harvested "$dir/harvested.tsv" \
      --validation-fronts 300 --epochs $(( epochs / 3 > 4 ? epochs / 3 : 4 )) --threads "$finder_threads" --seed 2 \
      --output "$dir" > "$dir/finder.log"
  wait "$recogniser"
  models=$dir
done
"$train" --harvest "$real" "$work/harvested.tsv" --model "$models" --threads "$threads" | tee "$work/harvest.log"
"$train" --scorer --real "$real" --harvested "$work/harvested.tsv" --model "$models" --threads "$threads" \
    --output "$models" | tee "$models/scorer.log"
cp "$models"/row-recogniser.* "$models"/row-finder.* "$models/reading-scorer.txt" "$output/"
echo "wrote the learned reader's models to $output"
