#!/usr/bin/env python3
"""Prints what python's plistlib reads from a property list, as one line of JSON.

The plist tests use it to check that other readers accept the files the game writes."""
import json
import plistlib
import sys

with open(sys.argv[1], "rb") as f:
    print(json.dumps(plistlib.load(f), ensure_ascii=False))
