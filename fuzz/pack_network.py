#!/usr/bin/env python3
"""Packs a network's description and weights into one input of the init fuzzer: a 2-byte big-endian length of
the description, the description, then the weights."""
import sys

description = open(sys.argv[1], "rb").read()
weights = open(sys.argv[2], "rb").read()
if len(description) > 0xFFFF:
    sys.exit("the description is too long to pack")
with open(sys.argv[3], "wb") as out:
    out.write(len(description).to_bytes(2, "big") + description + weights)
