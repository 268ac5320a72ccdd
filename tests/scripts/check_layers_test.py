#!/usr/bin/env python3
"""scripts/check-layers on small made-up trees: what it lets through and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-layers")

CMAKE = """
vardelune_module(app)
vardelune_module(bridge)
vardelune_module(sound)
vardelune_module(data vd_app)
vardelune_module(quest)
vardelune_module(battle vd_data)
vardelune_module(campaign vd_battle)
vardelune_module(challenge)
vardelune_module(shop)
vardelune_module(menu)
vardelune_top_module(nav vd_battle)
"""

BASE = {
    "CMakeLists.txt": CMAKE,
    "engine/core/Node.h": "#pragma once\n#include <vector>\n",
    "src/app/Screen.h": '#pragma once\n#include "engine/core/Node.h"\n',
    "src/data/UserFile.h": '#pragma once\n#include "app/Screen.h"\n',
    "src/battle/GameLayer.h": '#pragma once\n#include "data/UserFile.h"\n',
    "src/battle/BattleHost.h": "#pragma once\n",
    "src/campaign/GameEnd.cpp": '#include "battle/BattleHost.h"\n',
    "src/nav/Navigation.cpp": '#include "battle/GameLayer.h"\n',
    "src/main_desktop.cpp": "#include <SDL.h>\n",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, "--graph"],
                              capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_directions_passes(self):
        code, out, err = run(BASE)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("Layer cycle: none", out)
        self.assertIn("battle    -> data (1)", out)

    def test_includes_against_the_direction_are_refused(self):
        cases = [
            # The floor reaching a screen, the battle reaching its panel, a save file reaching
            # the battle: each names the file, the line and what the layer may include.
            ("src/app/FirstScene.cpp", '#include "app/Screen.h"\n#include "data/UserFile.h"\n',
             "src/app/FirstScene.cpp:2: app includes data/UserFile.h (data)"),
            ("src/battle/GameLayerEnd.cpp", '#include "campaign/GameEnd.h"\n',
             "src/battle/GameLayerEnd.cpp:1: battle includes campaign/GameEnd.h (campaign)"),
            ("src/data/Save.cpp", '#include "battle/GameLayer.h"\n',
             "src/data/Save.cpp:1: data includes battle/GameLayer.h (battle)"),
            ("src/menu/SoundManager.cpp", '#include "data/UserFile.h"\n',
             "sound includes data/UserFile.h (data)"),
        ]
        for path, text, message in cases:
            with self.subTest(path=path):
                files = dict(BASE)
                files[path] = text
                files["src/campaign/GameEnd.h"] = "#pragma once\n"
                code, _, err = run(files)
                self.assertEqual(code, 1)
                self.assertIn(message, err)

    def test_the_cmake_lists_must_match_the_includes(self):
        files = dict(BASE)
        files["CMakeLists.txt"] = CMAKE.replace("vardelune_module(battle vd_data)",
                                                "vardelune_module(battle vd_app vd_quest)")
        code, _, err = run(files)
        self.assertEqual(code, 1)
        self.assertIn("vardelune_module(battle ...) does not match what its files include: "
                      "add vd_data; drop vd_app vd_quest", err)

    def test_sdl_stays_in_the_engine_and_the_program(self):
        files = dict(BASE)
        files["src/battle/Draw.cpp"] = "#include <SDL.h>\n"
        code, _, err = run(files)
        self.assertEqual(code, 1)
        self.assertIn("src/battle/Draw.cpp:1: includes <SDL.h>", err)

    def test_the_engine_includes_nothing_of_the_game(self):
        files = dict(BASE)
        files["engine/core/Node.cpp"] = '#include "battle/GameLayer.h"\n'
        code, _, err = run(files)
        self.assertEqual(code, 1)
        self.assertIn("engine/core/Node.cpp:1: the engine includes the game's battle/GameLayer.h",
                      err)

    def test_a_file_outside_every_layer_is_named(self):
        files = dict(BASE)
        files["src/tools/Extra.cpp"] = "\n"
        code, _, err = run(files)
        self.assertEqual(code, 1)
        self.assertIn("src/tools/Extra.cpp: belongs to no layer", err)

    def test_the_folder_graph_is_printed_with_its_cycles(self):
        # The sound singletons live in menu/ but form their own layer: a main menu that reads
        # the save files and a title that plays music make a folder cycle, not a layer cycle.
        files = dict(BASE)
        files["src/menu/SoundManager.h"] = "#pragma once\n"
        files["src/menu/MenuLayer.cpp"] = '#include "data/UserFile.h"\n'
        files["src/data/Title.cpp"] = '#include "menu/SoundManager.h"\n'
        files["CMakeLists.txt"] = CMAKE.replace(
            "vardelune_module(menu)", "vardelune_module(menu vd_data)").replace(
                "vardelune_module(data vd_app)", "vardelune_module(data vd_app vd_sound)")
        code, out, err = run(files)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("Layer cycle: none", out)
        self.assertIn("Folder cycle: data -> menu -> data", out)


if __name__ == "__main__":
    unittest.main()
