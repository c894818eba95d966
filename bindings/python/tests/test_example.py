"""The folder-reading example, in one process."""

import subprocess
import sys
from pathlib import Path

EXAMPLE = Path(__file__).parents[1] / "examples" / "read_folder.py"


def run_example(*arguments):
    return subprocess.run([sys.executable, str(EXAMPLE), *map(str, arguments)], capture_output=True, text=True)


def test_prints_each_image_and_the_rate(network_dir, scene, tmp_path):
    for blocks in (2, 4):
        tmp_path.joinpath(scene(blocks).name).write_bytes(scene(blocks).read_bytes())
    done = run_example(tmp_path, "--model", network_dir(7))
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [f"{tmp_path}/panel2.png\t77", f"{tmp_path}/panel4.png\t7777"]
    assert "2 images in " in done.stderr and "images/s" in done.stderr


def test_reads_files_and_folders_in_the_order_given_and_exits_1_when_one_fails(network_dir, scene, tmp_path):
    tmp_path.joinpath("notes.png").write_text("no picture")
    done = run_example(scene(3), tmp_path, "--model", network_dir(7))
    assert done.returncode == 1
    lines = done.stdout.splitlines()
    assert lines[0] == f"{scene(3)}\t777"
    assert lines[1].startswith(f"{tmp_path}/notes.png\tNotAnImageError: ")


def test_reads_with_the_engine_named(row_model, row, tmp_path):
    tmp_path.joinpath("row.png").write_bytes(row(3).read_bytes())
    done = run_example(tmp_path, "--model", row_model(5), "--engine", "learned")
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [f"{tmp_path}/row.png\t555"]
